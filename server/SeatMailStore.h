#pragma once

#include "mail/MailFolder.h"

#include <QByteArray>
#include <QString>

class MailBox;
class MailClient;

// A seat's inbox and outbox kept in the server's state folder, so that a
// restart of the server loses no mail a seat has received: each box a file
// of mailbox lines (MailBox::mailboxContent), only the server's account may
// read it, replaced whole when the box changed.
class SeatMailStore
{
public:
    SeatMailStore(const QString &stateFolder, const QString &seatName);

    QString pathOf(MailFolder folder) const;
    // The boxes as last kept, put in the client's (empty) boxes; a seat
    // without files starts empty. AppError naming the file and the reason.
    void restore(MailClient &client);
    // Writes each box that differs from what was last kept. AppError naming
    // the file and the reason; the box stays as it was kept before.
    void keep(const MailClient &client);
    // As keep, for one box.
    void keep(MailFolder folder, const MailBox &box);

private:
    QString m_inboxPath;
    QString m_outboxPath;
    QByteArray m_keptInbox;
    QByteArray m_keptOutbox;
};

// Writes the bytes to path in place of what was there, all or nothing: a
// new file beside it (only the owner may read it), synced, renamed over it,
// the folder synced.
void replaceFileForOwner(const QString &path, const QByteArray &bytes);
