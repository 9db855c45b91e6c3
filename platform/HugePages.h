#pragma once

#include <QtGlobal>

// A buffer of megabytes about to be written from its start: the system is
// asked to back it with huge pages (2 MiB), so that filling it costs one page
// fault per 2 MiB instead of one per 4 KiB. A fresh buffer of that size is
// mapped afresh at every allocation, and its faults cost more than the
// writing. Only a hint: where the system has no huge pages nothing changes.
void preferHugePages(void *buffer, qsizetype bytes);
