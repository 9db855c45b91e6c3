#pragma once

#include "mail/MailEntry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <variant>

// One mail as a box stores it. A mail that arrived stays the bytes of its
// mailbox line, in the buffer the poll read, and its texts are decoded only
// when they are asked for: a poll of many mails makes no string. A mail typed
// on this PC stays as typed.
class StoredMail
{
public:
    explicit StoredMail(const MailEntry &typed);
    // A mailbox line that holds a mail (MailLine::holdsMail); line lies
    // inside buffer, which the mail keeps alive (it is shared, not copied).
    StoredMail(const QByteArray &buffer, QByteArrayView line);

    MailEntry entry() const;
    QString subject() const;
    // The mail as a mailbox line (without its line end) that reads back as
    // the same entry: a received mail's own bytes, a typed one composed with
    // its party in the sender's place.
    QByteArray mailboxLine() const;

private:
    struct ReceivedLine
    {
        QByteArray buffer;
        qsizetype start;
        qsizetype size;
    };

    QByteArrayView receivedLine() const;

    // The typed mail lives apart, so that the many received ones stay small
    // in the box's list.
    std::variant<ReceivedLine, std::shared_ptr<const MailEntry>> m_mail;
};
