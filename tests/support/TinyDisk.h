#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// A real, tiny file system for disk faults: a tmpfs of a few pages mounted on
// a temporary folder. Mounting needs root; without it isMounted() is false
// and the test that needs it skips.
class TinyDisk
{
public:
    static constexpr qsizetype PageSize = 4096;

    explicit TinyDisk(int pages)
        : m_options("size=" + QByteArray::number(pages * PageSize) + ",mode=0777")
    {
        const QByteArray path = QFile::encodeName(m_folder.path());
        m_mounted = ::mount("tmpfs", path.constData(), "tmpfs", 0, m_options.constData()) == 0;
    }
    ~TinyDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk &) = delete;
    TinyDisk &operator=(const TinyDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString path(const QString &relative = {}) const
    {
        return relative.isEmpty() ? m_folder.path() : m_folder.path() + u'/' + relative;
    }

    // Takes every free page with a filler file; true once the disk is full.
    bool fill() const
    {
        const int fd = ::open(QFile::encodeName(fillerPath()).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return false;
        const QByteArray page(PageSize, 'f');
        ssize_t written;
        while ((written = ::write(fd, page.constData(), page.size())) > 0) {
        }
        const bool full = written < 0 && errno == ENOSPC;
        ::close(fd);
        return full;
    }

    // Gives the filler's pages back.
    bool free() const { return QFile::remove(fillerPath()); }

    // The same disk, from now on read-only.
    bool makeReadOnly() const
    {
        const QByteArray path = QFile::encodeName(m_folder.path());
        return ::mount("tmpfs", path.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, m_options.constData()) == 0;
    }

private:
    QString fillerPath() const { return m_folder.path() + QStringLiteral("/.filler"); }

    QTemporaryDir m_folder;
    QByteArray m_options;
    bool m_mounted = false;
};
