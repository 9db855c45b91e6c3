/*
 * Takes a file's stamp with one stat call and judges whether its times lie far enough back.
 */
#include "platform/FileCache.h"

#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace {

FileStamp::Clock::time_point timeOf(const timespec &time)
{
    return FileStamp::Clock::time_point(std::chrono::duration_cast<FileStamp::Clock::duration>(
        std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec)));
}

}

bool FileStamp::settledBefore(Clock::time_point moment) const
{
    // The later of the two times counts, and the comparison is strict: a file last changed at
    // second 10 is settled only after second 13.
    return std::max(modified, changed) + SettleTime < moment;
}

std::optional<FileStamp> fileStamp(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileStamp{{quint64(status.st_dev), quint64(status.st_ino)}, qint64(status.st_size), timeOf(status.st_mtim),
                     timeOf(status.st_ctim)};
}
