#pragma once

#include "platform/TextFile.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

// What a file looked like from outside: which file the path led to, its size
// and when it last changed. A file written or replaced since shows another
// stamp, unless it was written again within one tick of a coarse clock;
// settledBefore tells when that can no longer be.
struct FileStamp
{
    using Clock = std::chrono::system_clock;

    TextFile::FileIdentity file;
    qint64 size = 0;
    Clock::time_point modified;
    Clock::time_point changed;  // also moved by a modification time set back

    friend bool operator==(const FileStamp &, const FileStamp &) = default;

    // Whether the file had been still for a while at that moment: longer than
    // the coarsest clock a shared folder keeps file times with (two seconds
    // on FAT), so that a write after it must show in the stamp.
    bool settledBefore(Clock::time_point moment) const;

    // How long that is.
    static constexpr std::chrono::seconds SettleTime{3};
};

// The stamp of the file at path, or none when it cannot be looked at.
std::optional<FileStamp> fileStamp(const QString &path);

// What files held when they were last read, handed out again while each file
// keeps its stamp: a look at the file in place of opening, locking, reading
// and decoding it at every use. For files read far more often than they
// change, such as the sites' templates, which a teacher may still edit in the
// middle of a lesson: an edited file is read again at its next use. A file
// that cannot be read is read again at every use, so that its failure is
// told each time. Safe to use from several threads.
template<typename Content>
class FileCache
{
public:
    using Read = std::function<Content(const QString &path)>;

    explicit FileCache(Read read)
        : m_read(std::move(read))
    {
    }

    // What read(path) returns now.
    Content content(const QString &path)
    {
        const FileStamp::Clock::time_point lookedAt = FileStamp::Clock::now();
        const std::optional<FileStamp> stamp = fileStamp(path);
        {
            const QMutexLocker locker(&m_mutex);
            const auto kept = m_kept.constFind(path);
            if (stamp && kept != m_kept.cend() && kept->stamp == *stamp && kept->settled)
                return kept->content;
        }
        // Read after the stamp was taken: a change in between shows as another
        // stamp at the next use, so what is kept is never older than its stamp.
        Content content = m_read(path);
        const QMutexLocker locker(&m_mutex);
        if (stamp) {
            if (m_kept.size() >= MostFiles && !m_kept.contains(path))
                m_kept.clear();
            m_kept.insert(path, Kept{*stamp, stamp->settledBefore(lookedAt), content});
        }
        return content;
    }

private:
    struct Kept
    {
        FileStamp stamp;
        // A file that had not settled when it was read may change again
        // without changing its stamp, so it is read again until it has.
        bool settled;
        Content content;
    };

    // The sites read a few dozen files; a folder of many pages read once
    // each must not grow the cache without end.
    static constexpr qsizetype MostFiles = 256;

    Read m_read;
    QMutex m_mutex;
    QHash<QString, Kept> m_kept;
};
