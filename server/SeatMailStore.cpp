/*
 * Moves a seat's mail between two mailbox files and the client's boxes. restore loads both files
 * and remembers their bytes; keep compares each box with the remembered bytes and writes through
 * replaceFileForOwner when they differ. The remembered copy changes after the file work has
 * succeeded, so a write that threw is tried again at the next keep while the box still differs.
 */
#include "server/SeatMailStore.h"

#include "mail/MailClient.h"
#include "platform/AppError.h"
#include "platform/FileErrorReason.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

SeatMailStore::SeatMailStore(const QString &stateFolder, const QString &seatName)
    : m_inboxPath(stateFolder + u'/' + seatName + u".inbox"_s)
    , m_outboxPath(stateFolder + u'/' + seatName + u".outbox"_s)
{
}

QString SeatMailStore::pathOf(MailFolder folder) const
{
    return folder == MailFolder::Inbox ? m_inboxPath : m_outboxPath;
}

void SeatMailStore::restore(MailClient &client)
{
    for (const MailFolder folder : {MailFolder::Inbox, MailFolder::Outbox}) {
        QFile file(pathOf(folder));
        // No file leaves the remembered bytes empty, so keep creates one only once the box has
        // content.
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(u"ファイル \"%1\" を読み込めません: %2"_s.arg(file.fileName(), file.errorString()));
        const QByteArray content = file.readAll();
        client.box(folder).appendMailbox(content);
        (folder == MailFolder::Inbox ? m_keptInbox : m_keptOutbox) = content;
    }
}

void SeatMailStore::keep(const MailClient &client)
{
    for (const MailFolder folder : {MailFolder::Inbox, MailFolder::Outbox})
        keep(folder, client.box(folder));
}

void SeatMailStore::keep(MailFolder folder, const MailBox &box)
{
    QByteArray &kept = folder == MailFolder::Inbox ? m_keptInbox : m_keptOutbox;
    const QByteArray content = box.mailboxContent();
    if (content == kept)
        return;
    replaceFileForOwner(pathOf(folder), content);
    kept = content;
}

void replaceFileForOwner(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".new";
    const auto fail = [&path](int error) {
        return AppError(u"ファイル \"%1\" に書き込めません: %2"_s.arg(path, fileErrorReason(error)));
    };
    // O_TRUNC clears what an interrupted run left under this name, and O_NOFOLLOW makes the open
    // fail on a symbolic link instead of writing through it.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw fail(errno);
    qsizetype written = 0;
    // One write may take fewer bytes than asked: of 10 bytes, if 4 go first, the next call starts
    // at offset 4 with 6 left. EINTR repeats the call without moving on.
    while (written < bytes.size()) {
        const ssize_t result = ::write(fd, bytes.constData() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result < 0) {
            // Saved first, as close and unlink can overwrite errno.
            const int error = errno;
            ::close(fd);
            ::unlink(temporary.constData());
            throw fail(error);
        }
        written += result;
    }
    // A file left by an earlier owner keeps its mode through O_CREAT.
    int error = ::fchmod(fd, 0600) != 0 || ::fsync(fd) != 0 ? errno : 0;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    // Reached with the bytes synced and the descriptor closed. Any earlier error skips the rename,
    // so the old file stays whole.
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        throw fail(error);
    }
    // The rename itself on the disk too: what a caller lets go of once this
    // returns (a mailbox it empties) must be here after a power cut.
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        throw fail(errno);
    error = ::fsync(folder) != 0 ? errno : 0;
    ::close(folder);
    if (error != 0)
        throw fail(error);
}
