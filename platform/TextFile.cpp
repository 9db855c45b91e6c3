#include "platform/TextFile.h"

#include "platform/FileErrorReason.h"
#include "platform/OpenFileUnder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString ReadFailed = u"ファイル \"%1\" を読み込めません: %2"_s;
const QString AppendFailed = u"ファイル \"%1\" に追記できません: %2"_s;
const QString RewriteFailed = u"ファイル \"%1\" に書き込めません: %2"_s;
const QString CreateFailed = u"ファイル \"%1\" を作成できません: %2"_s;

// How long a file another program holds is waited for: long enough for a
// class-wide burst of posts or mails, short enough for a pupil to wait.
using Clock = std::chrono::steady_clock;
constexpr std::chrono::microseconds LockPatience = std::chrono::milliseconds(2000);
constexpr std::chrono::microseconds FirstPause(250);
constexpr std::chrono::microseconds LongestPause = std::chrono::milliseconds(32);

[[noreturn]] void fail(const QString &failure, const QString &path, int error)
{
    throw AppError(failure.arg(QFileInfo(path).absoluteFilePath(), fileErrorReason(error)));
}

struct Opened
{
    int fd;
    int error;
};

Opened openPath(const QString &path, int flags)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), flags | O_CLOEXEC);
    return {fd, fd < 0 ? errno : 0};
}

// Creates the file, failing with EEXIST when something is there. Its bits are
// its folder's less the execute bits, set after the umask has had its say: a
// pupil account's umask must not lock the other accounts of the room out.
Opened createExclusively(const QString &path, int flags)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), flags | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return {fd, errno};
    struct stat folder;
    const QByteArray folderName = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::stat(folderName.constData(), &folder) != 0 || ::fchmod(fd, folder.st_mode & 0666) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(name.constData());
        return {-1, error};
    }
    return {fd, 0};
}

// Opens the file, creating it when it is missing.
Opened openOrCreate(const QString &path, int flags)
{
    Opened opened = openPath(path, flags);
    if (opened.fd < 0 && opened.error == ENOENT) {
        opened = createExclusively(path, flags);
        // Another program created it in between.
        if (opened.fd < 0 && opened.error == EEXIST)
            opened = openPath(path, flags);
    }
    return opened;
}

// A pause of about the given length; the random part keeps programs that met
// on a lock from meeting again at their next try.
void pauseAbout(std::chrono::microseconds pause)
{
    const auto half = pause.count() / 2;
    std::this_thread::sleep_for(std::chrono::microseconds(half + QRandomGenerator::global()->bounded(quint32(2 * half + 1))));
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
    // A file openFileUnder opened, at folder/relativePath.
    OpenFile(FileDescriptor opened, const QString &folder, const QString &relativePath, const QString &failure)
        : m_path(QDir(folder).filePath(relativePath))
        , m_failure(failure)
        , m_fd(opened.release())
    {
    }
    ~OpenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    // Waits for a lock another program holds, pausing a little longer at each
    // try, and fails only once the patience is spent. Every lock the program
    // takes comes through here.
    void lock(int operation) const
    {
        const Clock::time_point giveUp = Clock::now() + LockPatience;
        std::chrono::microseconds pause = FirstPause;
        while (::flock(m_fd, operation | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error != EWOULDBLOCK || Clock::now() >= giveUp)
                fail(m_failure, m_path, error);
            pauseAbout(pause);
            pause = std::min(pause * 2, LongestPause);
        }
    }

    struct stat status() const
    {
        struct stat status;
        if (::fstat(m_fd, &status) != 0)
            fail(m_failure, m_path, errno);
        return status;
    }

    off_t size() const { return status().st_size; }

    // Up to length bytes from offset; fewer only at the file's end.
    QByteArray readAt(qint64 offset, qint64 length) const
    {
        QByteArray bytes(qsizetype(length), Qt::Uninitialized);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t count = ::pread(m_fd, bytes.data() + done, bytes.size() - done, offset + done);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                fail(m_failure, m_path, errno);
            if (count == 0)
                break;
            done += count;
        }
        bytes.truncate(done);
        return bytes;
    }

    // Whether the last line of a file of this size lacks its end, as in a file
    // edited by hand.
    bool endsInsideALine(off_t size) const
    {
        if (size == 0)
            return false;
        char last = '\n';
        if (::pread(m_fd, &last, 1, size - 1) != 1)
            fail(m_failure, m_path, errno);
        return last != '\n';
    }

    // One write at the end of a file of this size, under the caller's
    // exclusive lock: the line end the file lacks, if any, then the bytes. A
    // file that takes only part of it (out of room) is cut back to its size,
    // so that no other writer's line can follow a half one.
    void appendWhole(QByteArrayView lineEnd, QByteArrayView bytes, off_t size) const
    {
        iovec parts[2] = {{const_cast<char *>(lineEnd.data()), size_t(lineEnd.size())},
                          {const_cast<char *>(bytes.data()), size_t(bytes.size())}};
        ssize_t written;
        do {
            written = ::writev(m_fd, parts, 2);
        } while (written < 0 && errno == EINTR);
        if (written == lineEnd.size() + bytes.size())
            return;
        const int error = written < 0 ? errno : ENOSPC;
        if (::ftruncate(m_fd, size) != 0)
            fail(m_failure, m_path, errno);
        fail(m_failure, m_path, error);
    }

    // Writes into a file emptied under the caller's lock; a failure empties it
    // again rather than leave part of the content.
    void writeAll(const QByteArray &bytes) const
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(m_fd, bytes.constData() + done, bytes.size() - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                const int error = written < 0 ? errno : ENOSPC;
                if (::ftruncate(m_fd, 0) != 0)
                    fail(m_failure, m_path, errno);
                fail(m_failure, m_path, error);
            }
            done += written;
        }
    }

    // Read straight into one buffer the size the file has, grown only when
    // the file grows meanwhile.
    QByteArray readAll() const
    {
        QByteArray content(qsizetype(size()) + 1, Qt::Uninitialized);
        qsizetype done = 0;
        for (;;) {
            if (done == content.size())
                content.resize(2 * content.size());
            const ssize_t count = ::read(m_fd, content.data() + done, content.size() - done);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                fail(m_failure, m_path, errno);
            if (count == 0) {
                content.truncate(done);
                return content;
            }
            done += count;
        }
    }

    // Cut to length; a file that cannot be cut is emptied, so that it never
    // holds new bytes followed by old ones.
    void truncate(off_t length = 0) const
    {
        if (::ftruncate(m_fd, length) != 0) {
            const int error = errno;
            if (length > 0)
                ::ftruncate(m_fd, 0);
            fail(m_failure, m_path, error);
        }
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


// The open file of a readSharedUnder call. Under the shared lock no program
// writes the file, so one look at its status holds for the whole call.
class OpenForReading : public TextFile::SharedRead
{
public:
    explicit OpenForReading(const OpenFile &file)
        : m_file(file)
        , m_status(file.status())
    {
    }

    TextFile::FileIdentity identity() const override { return {quint64(m_status.st_dev), quint64(m_status.st_ino)}; }

    qint64 size() const override { return m_status.st_size; }

    QByteArray readAt(qint64 offset, qint64 length) const override { return m_file.readAt(offset, length); }

private:
    const OpenFile &m_file;
    struct stat m_status;
};

// Every byte of an open file, read under a shared lock.
QByteArray readLockedContent(const OpenFile &file)
{
    file.lock(LOCK_SH);
    return file.readAll();
}

// Every line of an open file, read under a shared lock.
QList<QByteArray> readLocked(const OpenFile &file)
{
    const QByteArray content = readLockedContent(file);
    const QList<QByteArrayView> views = TextFile::linesOf(content);
    QList<QByteArray> lines;
    lines.reserve(views.size());
    for (const QByteArrayView line : views)
        lines.append(line.toByteArray());
    return lines;
}

// Hands every byte of an open file to keep, then leaves it one empty line,
// both under one exclusive lock.
void takeLocked(OpenFile &file, const std::function<void(const QByteArray &)> &keep)
{
    file.lock(LOCK_EX);
    keep(file.readAll());
    file.failuresAre(RewriteFailed);
    file.truncate();
    file.rewind();
    file.writeAll(QByteArrayLiteral("\r\n"));
    file.close();
}

}

namespace TextFile {

void appendLine(const QString &path, const QByteArray &line)
{
    appendLines(path, {line});
}

void appendLines(const QString &path, const QList<QByteArray> &lines)
{
    qsizetype total = 0;
    for (const QByteArray &line : lines)
        total += line.size() + 2;
    QByteArray wholeLines;
    wholeLines.reserve(total);
    for (const QByteArray &line : lines) {
        wholeLines += line;
        wholeLines += "\r\n";
    }
    appendWholeLines(path, wholeLines);
}

void appendWholeLines(const QString &path, QByteArrayView wholeLines)
{
    if (wholeLines.isEmpty())
        return;
    OpenFile file(openPath(path, O_RDWR | O_APPEND), path, AppendFailed);
    file.lock(LOCK_EX);
    // Looked at under the lock, where no other writer is halfway through a line.
    const off_t size = file.size();
    // One write keeps concurrent writers from mixing inside a line.
    file.appendWhole(file.endsInsideALine(size) ? "\r\n" : "", wholeLines, size);
    file.close();
}

void rewrite(const QString &path, const QByteArray &content)
{
    // Written over what the file held, only once the lock is held, and then
    // cut to its length. Emptied first, the file would be pushed to the disk
    // at its closing (ext4's guard for files replaced by truncation): a wait
    // of milliseconds for every generated page, tens for a whole board. A
    // page as long as the last one, as a pupil's next fortune mostly is, needs
    // no cut, which costs a journal entry even when it changes nothing.
    OpenFile file(openOrCreate(path, O_WRONLY), path, RewriteFailed);
    file.lock(LOCK_EX);
    file.writeAll(content);
    if (file.size() > content.size())
        file.truncate(content.size());
    file.close();
}

void replace(const QString &path, const QByteArray &content)
{
    // The process's own name beside the file: two writers never share it,
    // and one left by a writer that stopped is taken over by the next one.
    const QString written = QFileInfo(path).absolutePath() + u"/."_s + QFileInfo(path).fileName() + u'.'
                            + QString::number(QCoreApplication::applicationPid());
    QFile::remove(written);
    try {
        OpenFile file(createExclusively(written, O_WRONLY), path, RewriteFailed);
        file.writeAll(content);
        file.close();
        if (::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()) != 0)
            fail(RewriteFailed, path, errno);
    } catch (const AppError &) {
        QFile::remove(written);
        throw;
    }
}

QList<QByteArray> readLines(const QString &path)
{
    return readLocked(OpenFile(openPath(path, O_RDONLY), path, ReadFailed));
}

QByteArray readContent(const QString &path)
{
    return readLockedContent(OpenFile(openPath(path, O_RDONLY), path, ReadFailed));
}

QList<QByteArray> readLinesUnder(const QString &folder, const QString &relativePath)
{
    return readLocked(OpenFile(openFileUnder(folder, relativePath, FileAccess::Read), folder, relativePath, ReadFailed));
}

QList<QByteArrayView> linesOf(QByteArrayView content)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype end; (end = content.indexOf('\n', start)) >= 0; start = end + 1) {
        const bool carriageReturn = end > start && content.at(end - 1) == '\r';
        lines.append(content.sliced(start, end - start - (carriageReturn ? 1 : 0)));
    }
    if (start < content.size())
        lines.append(content.sliced(start));
    return lines;
}

TakenLines takeLines(const QString &path)
{
    // Read and write on one descriptor under one exclusive lock: a sender
    // either appends before it is taken or waits for the lock.
    OpenFile file(openPath(path, O_RDWR), path, ReadFailed);
    file.lock(LOCK_EX);
    TakenLines taken{file.readAll(), std::nullopt};
    file.failuresAre(RewriteFailed);
    file.rewind();
    file.truncate();
    // The lines have left the file: from here on a failure must not cost them.
    try {
        file.writeAll(QByteArrayLiteral("\r\n"));
        file.close();
    } catch (const AppError &error) {
        taken.emptyingFailed = error;
    }
    return taken;
}

bool createIfMissing(const QString &path, const QByteArray &content)
{
    const Opened opened = createExclusively(path, O_WRONLY);
    if (opened.fd < 0 && opened.error == EEXIST)
        return false;
    OpenFile file(opened, path, CreateFailed);
    try {
        file.writeAll(content);
        file.close();
    } catch (const AppError &) {
        // Half a start-up file is no file: the next start-up tries again.
        QFile::remove(path);
        throw;
    }
    return true;
}

void takeContent(const QString &path, const std::function<void(const QByteArray &)> &keep)
{
    OpenFile file(openPath(path, O_RDWR), path, ReadFailed);
    takeLocked(file, keep);
}

void takeContentUnder(const QString &folder, const QString &relativePath,
                      const std::function<void(const QByteArray &)> &keep)
{
    OpenFile file(openFileUnder(folder, relativePath, FileAccess::ReadWrite), folder, relativePath, ReadFailed);
    takeLocked(file, keep);
}

void readSharedUnder(const QString &folder, const QString &relativePath,
                     const std::function<void(const SharedRead &)> &visit)
{
    OpenFile file(openFileUnder(folder, relativePath, FileAccess::Read), folder, relativePath, ReadFailed);
    file.lock(LOCK_SH);
    visit(OpenForReading(file));
}

}
