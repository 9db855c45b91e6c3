/*
 * Lets one server at a time run on a state folder, by a flock on a file that also tells who holds
 * it. The lock alone decides whether a server runs; the process ID and address inside are only for
 * messages, so a file left by an ended server does no harm. take gets the lock and at once writes
 * the process ID with an empty address, and tell writes both again when there is an address to
 * give. holder asks from outside by trying a shared lock, and the two texts word its answer.
 */
#include "seats/ServerLock.h"

#include "platform/AppError.h"
#include "platform/FileErrorReason.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const QString &path, int error)
{
    throw AppError(u"ロックファイル \"%1\" を使えません: %2"_s.arg(path, fileErrorReason(error)));
}

// "PID\nURL\n" as the holder last wrote it.
ServerLock::Holder readHolder(int fd)
{
    QByteArray content;
    char chunk[256];
    // pread with an offset of its own leaves the descriptor's position alone.
    for (off_t offset = 0;;) {
        const ssize_t count = ::pread(fd, chunk, sizeof chunk, offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        content.append(chunk, count);
        offset += count;
    }
    // value() gives an empty entry for a missing line, so a file whose holder has not written yet
    // reads as process 0 without an address.
    const QList<QByteArray> lines = content.split('\n');
    return {lines.value(0).toLongLong(), QString::fromUtf8(lines.value(1))};
}

}

QString ServerLock::fileName()
{
    return u"server.lock"_s;
}

ServerLock::ServerLock(FileDescriptor file, const QString &path)
    : m_file(std::move(file))
    , m_path(path)
{
}

ServerLock ServerLock::take(const QString &stateFolder)
{
    const QString path = QDir(stateFolder).filePath(fileName());
    // Opened without O_TRUNC, because the lock is not held yet and a running server's entry must
    // survive. O_CLOEXEC keeps a started program from inheriting the descriptor, and with it the
    // lock, past the server's end. The folder must exist already.
    FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!file.isOpen())
        fail(path, errno);
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            fail(path, errno);
        throw AppError(secondServerText(readHolder(file.get()), stateFolder));
    }
    ServerLock lock(std::move(file), path);
    // Replaces what an earlier server left, so that its process ID is not reported as this one's.
    lock.tell(QString());
    return lock;
}

std::optional<ServerLock::Holder> ServerLock::holder(const QString &stateFolder)
{
    const QString path = QDir(stateFolder).filePath(fileName());
    // Opened without O_CREAT, so that asking leaves no file behind.
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!file.isOpen()) {
        if (errno == ENOENT)
            return std::nullopt;
        fail(path, errno);
    }
    // A shared lock is granted only while no server holds its own.
    if (::flock(file.get(), LOCK_SH | LOCK_NB) == 0)
        return std::nullopt;
    if (errno != EWOULDBLOCK)
        fail(path, errno);
    return readHolder(file.get());
}

void ServerLock::tell(const QString &url)
{
    // Written over the old bytes, then cut: a reader meanwhile still sees
    // this process, which both contents begin with.
    const QByteArray content = QByteArray::number(QCoreApplication::applicationPid()) + '\n' + url.toUtf8() + '\n';
    const ssize_t written = ::pwrite(m_file.get(), content.constData(), content.size(), 0);
    // A short write sets no errno; it is reported as a full disk.
    if (written != content.size())
        fail(m_path, written < 0 ? errno : ENOSPC);
    // Needed when the new content is shorter, or the end of the old address would remain behind
    // it.
    if (::ftruncate(m_file.get(), content.size()) != 0)
        fail(m_path, errno);
}

QString secondServerText(const ServerLock::Holder &holder, const QString &stateFolder)
{
    return runningServerText(holder)
         + u"。一つの教室には一つのサーバーしか動かせません。そのサーバーを使うか、止めてから起動してください"
           "（ロックファイル \"%1\"）"_s.arg(QDir(stateFolder).filePath(ServerLock::fileName()));
}

QString runningServerText(const ServerLock::Holder &holder)
{
    // Both places are filled in one call, so a "%2" in an address, as in an escaped character, is
    // not taken for the process ID's place.
    return u"この教室のサーバーが、もう動いています（アドレス %1、プロセス ID %2）"_s.arg(
        holder.url.isEmpty() ? u"起動中でまだありません"_s : holder.url, QString::number(holder.processId));
}
