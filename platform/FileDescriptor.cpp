/*
 * Passes a descriptor from owner to owner through release, which leaves -1 behind so that the old
 * owner closes nothing.
 */
#include "platform/FileDescriptor.h"

#include <unistd.h>

#include <utility>

FileDescriptor::FileDescriptor(int descriptor) noexcept
    : m_descriptor(descriptor)
{
}

FileDescriptor::~FileDescriptor()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

FileDescriptor::FileDescriptor(FileDescriptor &&other) noexcept
    : m_descriptor(other.release())
{
}

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept
{
    // Without this check a self-move would close the descriptor and then keep its number.
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = other.release();
    }
    return *this;
}

int FileDescriptor::release() noexcept
{
    return std::exchange(m_descriptor, -1);
}
