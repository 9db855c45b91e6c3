#pragma once

#include "mail/MailEntry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// The lines of the mail files: the mailbox line, which the sent-mail log uses
// too, and the line of the spam source.
namespace MailLine {

inline constexpr QLatin1String Separator("#c#");

// A mailbox line without its line end, in code page 932: sender, sender's
// address, date-time, recipient, subject and body joined by the separator.
// Every field travels in the one-line form (OneLineText), the fields before
// the body in that of a field, so every mail stays one physical line and
// every field arrives exactly as it was written, "#c#" and line breaks
// included, and so does every character code page 932 lacks. A text without
// line breaks, ESC and such characters (and, before the body, without "#c")
// is written exactly as it is.
QByteArray compose(const QString &sender, const QString &address, const QString &dateTime,
                   const QString &recipient, const QString &subject, const QString &body);

// The mail a mailbox line holds: sender, date-time, subject and body. A line
// without a separator holds none. The body is everything after the fifth
// separator; a line short of separators leaves the missing fields empty.
std::optional<MailEntry> read(QByteArrayView line);

// Whether a mailbox line holds a mail, as read tells, without decoding it.
bool holdsMail(QByteArrayView line);

// The subject of a line that holds a mail, as read gives it, and nothing else
// decoded.
QString subjectOf(QByteArrayView line);

// The recipient of a line that holds a mail, as its writer recorded it,
// and nothing else decoded.
QString recipientOf(QByteArrayView line);

struct SpamMail
{
    QString subject;
    QString body;
};

// A line of the spam source, cut at its first separator. A line without one
// is all body.
SpamMail cutSpamLine(const QString &line);

}
