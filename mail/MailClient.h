#pragma once

#include "mail/MailBox.h"
#include "mail/MailFolder.h"
#include "platform/ActivityLog.h"
#include "platform/AppError.h"
#include "platform/RoomPc.h"

#include <QObject>
#include <QStringList>

#include <optional>

class QTimer;

// What a send did: whether the mail went out, and what failed once it had
// (a broadcast's mailboxes that refused their copy, the sent-mail log, the
// activity log), to be shown once the pupil sees the send completed.
struct SendOutcome
{
    bool sent = false;
    std::optional<AppError> failedAfterSending;
};

// This PC's mail: the boxes of the run, the poll of its mailbox in the data
// folder, and sending into the mailboxes of the room. A PC's mailbox is a file
// that every PC appends to and only its own PC empties; its existence puts
// the PC in every address list.
class MailClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int PollIntervalMs = 25000;

    MailClient(const RoomPc &pc, const ActivityLog &activityLog, QObject *parent = nullptr);

    MailBox &box(MailFolder folder) { return folder == MailFolder::Inbox ? m_inbox : m_outbox; }
    const MailBox &box(MailFolder folder) const { return folder == MailFolder::Inbox ? m_inbox : m_outbox; }

    // Polls from now on, one poll each PollIntervalMs.
    void startPolling();

    // The names of the room's PCs, one per mailbox file, by name.
    QStringList recipientNames() const;

    // What the poll does: lists the room's PCs, then receives.
    void poll();

    // Takes every mail out of this PC's mailbox into the inbox; returns how
    // many arrived. A mail that has left the mailbox is in the inbox, also
    // when emptying the mailbox or writing the log fails after it; that error
    // is thrown then.
    qsizetype receive();

    // Sends a mail to a PC, to the whole room ("All", "全員") or to the spam
    // responder; not sent when the recipient is nobody. Throws when the mail
    // reached no mailbox. Once it reached one, the send completes (sent-mail
    // log, outbox, mailSent, log line) whatever fails after: sending again
    // would deliver it twice.
    SendOutcome send(const QString &recipient, const QString &subject, const QString &body);

signals:
    void recipientsListed(const QStringList &names);
    // The mails are in the inbox; their log lines follow.
    void mailsArrived(qsizetype count);
    // The mail is in the outbox; its log line follows.
    void mailSent();
    // A poll that the timer started failed.
    void pollFailed(const QString &text);

private:
    // A PC's mailbox in the mailbox folder.
    struct Mailbox
    {
        QString fileName;
        QString pcName;
    };
    // The mailbox folder, with its closing separator.
    QString mailboxFolder() const;
    // The files of the mailbox folder that name a PC (DataFolder::pcNameOfPerPcFile).
    QList<Mailbox> mailboxes() const;
    // The mailbox file of a PC name as the room's Windows PCs find it,
    // letter case aside (Recipients::mailboxFileFor).
    QString mailboxOf(const QString &computerName) const;
    // A mailbox line from this PC, stamped now.
    QByteArray lineTo(const QString &recipient, const QString &subject, const QString &body) const;
    // A copy to every mailbox of the room; the copy for the last mailbox that
    // took one, nothing when none is listed. The mailboxes that refused their
    // copy are added to failures; throws when every listed one refused.
    std::optional<QByteArray> broadcast(const QString &subject, const QString &body, QStringList &failures) const;
    // The spam responder's answer: every mail of the spam source into this
    // PC's own mailbox.
    void answerAsSpamResponder() const;

    const RoomPc &m_pc;
    const ActivityLog &m_activityLog;
    MailBox m_inbox;
    MailBox m_outbox;
    QTimer *m_pollTimer;
};
