#include "platform/TextFile.h"

#include "platform/AppError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString ReadFailed = u"ファイル \"%1\" を読み込めません: %2"_s;
const QString AppendFailed = u"ファイル \"%1\" に追記できません: %2"_s;
const QString RewriteFailed = u"ファイル \"%1\" に書き込めません: %2"_s;
const QString CreateFailed = u"ファイル \"%1\" を作成できません: %2"_s;

QString reason(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return u"ファイルまたはフォルダーが見つかりません"_s;
    case EACCES:
    case EPERM:
    case EROFS:
        return u"アクセスが拒否されました"_s;
    case ENOSPC:
    case EDQUOT:
        return u"ディスクに空きがありません"_s;
    case EISDIR:
        return u"フォルダーです"_s;
    case EWOULDBLOCK:
        return u"他のプログラムが使用中です"_s;
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

[[noreturn]] void fail(const QString &failure, const QString &path, int error)
{
    throw AppError(failure.arg(QFileInfo(path).absoluteFilePath(), reason(error)));
}

struct Opened
{
    int fd;
    int error;
};

Opened openPath(const QString &path, int flags)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), flags | O_CLOEXEC, 0666);
    return {fd, fd < 0 ? errno : 0};
}

// Owns one open descriptor, so that every way out of a call closes it.
class OpenFile
{
public:
    OpenFile(Opened opened, const QString &path, const QString &failure)
        : m_path(path)
        , m_failure(failure)
        , m_fd(opened.fd)
    {
        if (m_fd < 0)
            fail(m_failure, m_path, opened.error);
    }
    ~OpenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    // Never waits: a file another program holds is an error at once.
    void lock(int operation) const
    {
        if (::flock(m_fd, operation | LOCK_NB) != 0)
            fail(m_failure, m_path, errno);
    }

    // A file that refuses part of a write has run out of room.
    void writeOnce(const QByteArray &bytes) const
    {
        ssize_t written;
        do {
            written = ::write(m_fd, bytes.constData(), bytes.size());
        } while (written < 0 && errno == EINTR);
        if (written < 0)
            fail(m_failure, m_path, errno);
        if (written != bytes.size())
            fail(m_failure, m_path, ENOSPC);
    }

    void writeAll(const QByteArray &bytes) const
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(m_fd, bytes.constData() + done, bytes.size() - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                fail(m_failure, m_path, errno);
            if (written == 0)
                fail(m_failure, m_path, ENOSPC);
            done += written;
        }
    }

    QByteArray readAll() const
    {
        QByteArray content;
        char buffer[65536];
        for (;;) {
            const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                fail(m_failure, m_path, errno);
            if (count == 0)
                return content;
            content.append(buffer, count);
        }
    }

    // Whether the last line lacks its end, as in a file edited by hand.
    bool endsInsideALine() const
    {
        struct stat status;
        if (::fstat(m_fd, &status) != 0)
            fail(m_failure, m_path, errno);
        if (status.st_size == 0)
            return false;
        char last = '\n';
        if (::pread(m_fd, &last, 1, status.st_size - 1) != 1)
            fail(m_failure, m_path, errno);
        return last != '\n';
    }

    void truncate() const
    {
        if (::ftruncate(m_fd, 0) != 0)
            fail(m_failure, m_path, errno);
    }

    void rewind() const
    {
        if (::lseek(m_fd, 0, SEEK_SET) != 0)
            fail(m_failure, m_path, errno);
    }

    // From here on a failure is told as this one.
    void failuresAre(const QString &failure) { m_failure = failure; }

    // Writers close explicitly: some file systems report a failed write only here.
    void close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        if (result != 0)
            fail(m_failure, m_path, errno);
    }

private:
    QString m_path;
    QString m_failure;
    int m_fd;
};

QList<QByteArray> splitLines(const QByteArray &content)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype end; (end = content.indexOf('\n', start)) >= 0; start = end + 1) {
        const bool carriageReturn = end > start && content.at(end - 1) == '\r';
        lines.append(content.sliced(start, end - start - (carriageReturn ? 1 : 0)));
    }
    if (start < content.size())
        lines.append(content.sliced(start));
    return lines;
}

}

namespace TextFile {

void appendLine(const QString &path, const QByteArray &line)
{
    OpenFile file(openPath(path, O_RDWR | O_APPEND), path, AppendFailed);
    file.lock(LOCK_EX);
    // Looked at under the lock, where no other writer is halfway through a line.
    const QByteArray lineStart = file.endsInsideALine() ? QByteArrayLiteral("\r\n") : QByteArray();
    // One write per line keeps concurrent writers from mixing inside a line.
    file.writeOnce(lineStart + line + "\r\n");
    file.close();
}

void rewrite(const QString &path, const QByteArray &content)
{
    // Emptying only once the lock is held spares a file another program is using.
    OpenFile file(openPath(path, O_WRONLY | O_CREAT), path, RewriteFailed);
    file.lock(LOCK_EX);
    file.truncate();
    file.writeAll(content);
    file.close();
}

QList<QByteArray> readLines(const QString &path)
{
    OpenFile file(openPath(path, O_RDONLY), path, ReadFailed);
    file.lock(LOCK_SH);
    return splitLines(file.readAll());
}

QList<QByteArray> takeLines(const QString &path)
{
    // Read and write on one descriptor under one exclusive lock: a sender
    // either appends before it is taken or meets the lock and fails.
    OpenFile file(openPath(path, O_RDWR), path, ReadFailed);
    file.lock(LOCK_EX);
    const QByteArray content = file.readAll();
    file.failuresAre(RewriteFailed);
    file.truncate();
    file.rewind();
    file.writeAll(QByteArrayLiteral("\r\n"));
    file.close();
    return splitLines(content);
}

bool createIfMissing(const QString &path, const QByteArray &content)
{
    const Opened opened = openPath(path, O_WRONLY | O_CREAT | O_EXCL);
    if (opened.fd < 0 && opened.error == EEXIST)
        return false;
    OpenFile file(opened, path, CreateFailed);
    file.writeAll(content);
    file.close();
    return true;
}

void takeContent(const QString &path, const std::function<void(const QByteArray &)> &keep)
{
    OpenFile file(openPath(path, O_RDWR), path, ReadFailed);
    file.lock(LOCK_EX);
    keep(file.readAll());
    file.failuresAre(RewriteFailed);
    file.truncate();
    file.rewind();
    file.writeAll(QByteArrayLiteral("\r\n"));
    file.close();
}

}
