#pragma once

#include "mail/MailBox.h"
#include "mail/MailDelivery.h"
#include "mail/MailFolder.h"
#include "platform/ActivityLog.h"
#include "platform/RoomPc.h"

#include <QObject>
#include <QStringList>

#include <functional>

class ChangeWatch;
class MailCourier;
class QTimer;

// This PC's mail: the boxes of the run, the poll of its mailbox in the data
// folder, and sending into the mailboxes of the room. A PC's mailbox is a file
// that every PC appends to and only its own PC empties; its existence puts
// the PC in every address list. Where the file system reports changes, a
// mail is taken as soon as it is in the mailbox; the poll stays for shares
// that report nothing.
class MailClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int PollIntervalMs = 25000;

    MailClient(const RoomPc &pc, const ActivityLog &activityLog, QObject *parent = nullptr);

    MailBox &box(MailFolder folder) { return folder == MailFolder::Inbox ? m_inbox : m_outbox; }
    const MailBox &box(MailFolder folder) const { return folder == MailFolder::Inbox ? m_inbox : m_outbox; }

    // Who watches the room's files for what the file system reports: the
    // client itself, or a watch that a program of many clients shares (the
    // system grants each account few watches), which tells each of them by
    // lookAtReportedChange().
    enum class Watch { Own, Shared };

    // Polls from now on, one poll each PollIntervalMs; with its own watch,
    // watches this PC's mailbox, the mailbox folder and the data folder.
    void startPolling(Watch watch = Watch::Own);
    // What a report of the watch leads to: the mails, when the mailbox holds
    // any, then roomLooked; after the send on its way, if one is.
    void lookAtReportedChange();

    // The names of the room's PCs, one per mailbox file, by name.
    QStringList recipientNames() const;

    // What the poll does: lists the room's PCs, then receives.
    void poll();

    // Takes every mail out of this PC's mailbox into the inbox; returns how
    // many arrived. A mail that has left the mailbox is in the inbox, also
    // when emptying the mailbox or writing the log fails after it; that error
    // is thrown then.
    qsizetype receive();

    // For a program whose inbox outlives its run (the room server keeps a
    // seat's on disk): keep is given the inbox with the mails just read,
    // under the mailbox's lock and before the mailbox is emptied. When it
    // throws, the mails stay in the mailbox for the next look, the inbox
    // stays as it was, and receive throws that error. A kill between the two
    // leaves a mail in both, to arrive twice rather than never.
    void keepInboxWith(std::function<void(const MailBox &inbox)> keep);

    // Sends a mail to a PC, to the whole room ("All", "全員") or to the spam
    // responder. Its files are written on a thread of their own (MailCourier,
    // deliver()), and sendFinished follows on this one; sends go out one after
    // the other, in order. Returns false, and sends nothing, when the
    // recipient is nobody. Once the mail reached a mailbox the send completes
    // (sent-mail log, log line, outbox, mailSent) whatever fails after:
    // sending again would deliver it twice.
    bool send(const QString &recipient, const QString &subject, const QString &body);
    // A send is on its way: its sendFinished has not come yet.
    bool sending() const;

signals:
    void recipientsListed(const QStringList &names);
    // The mails are in the inbox; their log lines follow.
    void mailsArrived(qsizetype count);
    // The mail is in the outbox; its files are written.
    void mailSent();
    // A send is over, after mailSent when it went out.
    void sendFinished(const SendOutcome &outcome);
    // A poll that the timer started, or a look at a reported change, failed:
    // its text and what the pupil reads of it (pupilWordsOf).
    void pollFailed(const QString &text, const QString &toPupil);
    // The room's files were looked at, by the poll timer or at a reported
    // change in the watched folders (failed or not): whoever follows another
    // file of the data folder looks at it now too.
    void roomLooked();

private:
    // What the poll timer does; its failure is signalled.
    void pollOnTimer();
    // What a reported change leads to: the mails, when the mailbox holds
    // more than its one empty line; its failure is signalled.
    void lookAtChange();
    using Look = void (MailClient::*)();
    // The poll timer's tick or a report: looked at now, or once the send on
    // its way is over.
    void lookWhenNotSending(Look look);
    void finishSend(const OutgoingMail &mail, const SendOutcome &outcome);

    const RoomPc &m_pc;
    const ActivityLog &m_activityLog;
    MailBox m_inbox;
    MailBox m_outbox;
    QTimer *m_pollTimer;
    // Only with a watch of its own, once polling started.
    ChangeWatch *m_watch = nullptr;
    MailCourier *m_courier;
    std::function<void(const MailBox &)> m_keepInbox;
    // The poll timer ticked, or a change was reported, while a send was on
    // its way: the poll or the look follows the send, as the poll did when a
    // send held the thread.
    Look m_lookAfterSend = nullptr;
};
