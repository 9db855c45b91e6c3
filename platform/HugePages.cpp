#include "platform/HugePages.h"

#include <sys/mman.h>

void preferHugePages(void *buffer, qsizetype bytes)
{
    // Only whole huge pages inside the buffer: the advice is for whole pages,
    // and the memory around it may belong to other allocations.
    constexpr quintptr HugePage = quintptr(2) << 20;
    const quintptr start = (quintptr(buffer) + HugePage - 1) & ~(HugePage - 1);
    const quintptr end = (quintptr(buffer) + quintptr(bytes)) & ~(HugePage - 1);
    if (end > start)
        madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
}
