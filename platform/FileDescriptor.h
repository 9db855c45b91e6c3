#pragma once

// An open file descriptor with one owner, closed when its owner goes. It is
// handed on by moving, never copied.
class FileDescriptor
{
public:
    // Owns descriptor; a negative one stands for none.
    explicit FileDescriptor(int descriptor = -1) noexcept;
    ~FileDescriptor();
    FileDescriptor(FileDescriptor &&other) noexcept;
    FileDescriptor &operator=(FileDescriptor &&other) noexcept;
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    bool isOpen() const { return m_descriptor >= 0; }
    int get() const { return m_descriptor; }

    // Hands the descriptor over: the caller closes it from now on.
    int release() noexcept;

private:
    int m_descriptor;
};
