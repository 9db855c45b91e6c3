#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// A line of a PC's sent-mail log, as the desk matches it to that PC's log.
struct SentLogEntry
{
    QString recipient;             // as recorded: a PC, 全員 or All as typed, spam_Mail
    QString subject;
    std::optional<qint64> sentAt;  // seconds of its stamp; none when unreadable
};

// A mail that went into a PC's mailbox, as the sent-mail logs tell it.
struct MailInto
{
    QString sender;                // the sending PC, or spam_Mail for an answer
    QString writer;                // the PC whose sent-mail log records it
    QString subject;
    std::optional<qint64> sentAt;  // by the writer's clock
};

// Which mail each mail record of a PC's activity log stands for. A PC
// writes a send's sent-mail line, then its activity line; a phone takes the
// mails of its mailbox in the order they went in, one activity line each.
// Nothing else ties the files together: where a record could stand for more
// than one mail, or the files do not add up, its mail is not known.
namespace MailDetails {

// A send writes its two lines within this many seconds, waits for busy
// files included.
inline constexpr qint64 SendSeconds = 60;
// The clocks of the room's PCs agree within this many seconds.
inline constexpr qint64 ClockSkewSeconds = 30;

// The sent-mail entry of each "メール送信" record, given the records' times
// in the log's order and the PC's sent-mail log: the one entry stamped after
// the send before it and not after the record, at most SendSeconds before
// it; none where there are more or none, and none for every record when a
// stamp cannot be read or the records' times go back. A phone's sends go out
// one after the other, each composed by hand, so no two complete in one
// second: that second can only be the record's own line.
QList<std::optional<SentLogEntry>> sentEntryOfEachSend(const QList<std::optional<qint64>> &sendTimes,
                                                      const QList<SentLogEntry> &sentLog);

// Every mail that the sent-mail logs (by their PC) put into pc's mailbox,
// each log's in its order: a mail to the PC its recipient reaches among
// mailboxFileNames (as a phone resolves it), every broadcast, and each
// spam answer of pc's own sends to spam_Mail, one per line of the spam
// source (spamSubjects). None when their number cannot be known: answers
// without the spam source, or a mail to pc's name that reaches no mailbox.
std::optional<QList<MailInto>> mailsInto(const QString &pc, const std::map<QString, QList<SentLogEntry>> &sentLogs,
                                         const QStringList &mailboxFileNames,
                                         const std::optional<QStringList> &spamSubjects);

// The mail of each "メール受信" record, given the records' times in the
// log's order, the mails that went into the PC's mailbox (mailsInto) and how
// many of them still wait there: the first mails in the order they went in,
// where every mail and every record is accounted for. A mail's place is
// known when no mail of another writer was sent within ClockSkewSeconds of
// it; none for the others, and none for all when the counts differ, a time
// cannot be read, a writer's times go back or a mail was taken before it was
// sent.
QList<std::optional<MailInto>> mailOfEachReceipt(const QList<std::optional<qint64>> &receiptTimes,
                                                 const QList<MailInto> &mails, qsizetype waiting);

}
