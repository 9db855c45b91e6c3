#include "mail/MailClient.h"

#include "mail/MailCourier.h"
#include "mail/RoomMailboxes.h"
#include "platform/AppError.h"
#include "platform/ChangeWatch.h"
#include "platform/DateTimeText.h"
#include "platform/Failures.h"
#include "platform/LogTitles.h"
#include "platform/PupilWords.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QTimer>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

MailClient::MailClient(const RoomPc &pc, const ActivityLog &activityLog, QObject *parent)
    : QObject(parent)
    , m_pc(pc)
    , m_activityLog(activityLog)
    , m_pollTimer(new QTimer(this))
    , m_courier(new MailCourier(this))
{
    m_pollTimer->setObjectName(u"pollTimer"_s);
    connect(m_pollTimer, &QTimer::timeout, this, [this] { lookWhenNotSending(&MailClient::pollOnTimer); });
    connect(m_courier, &MailCourier::delivered, this, &MailClient::finishSend);
}

void MailClient::startPolling(Watch watch)
{
    m_pollTimer->setInterval(PollIntervalMs);
    m_pollTimer->start();
    // Made only here: a watch takes one of the few the system grants an
    // account as soon as it exists.
    if (watch == Watch::Shared)
        return;
    if (!m_watch) {
        m_watch = new ChangeWatch(this);
        connect(m_watch, &ChangeWatch::changed, this, &MailClient::lookAtReportedChange);
    }
    // The mailbox folder too: this PC's mailbox, when it is made or made
    // again, is watched from then on.
    m_watch->watch({RoomMailboxes::fileOf(m_pc.dataDir, m_pc.computerName), RoomMailboxes::folder(m_pc.dataDir),
                    m_pc.dataDir});
}

void MailClient::lookAtReportedChange()
{
    lookWhenNotSending(&MailClient::lookAtChange);
}

void MailClient::lookWhenNotSending(Look look)
{
    if (!sending())
        (this->*look)();
    else if (m_lookAfterSend != &MailClient::pollOnTimer)
        m_lookAfterSend = look;  // the whole poll covers a look at a change
}

QStringList MailClient::recipientNames() const
{
    QStringList names;
    for (const RoomMailboxes::Mailbox &mailbox : RoomMailboxes::list(m_pc.dataDir))
        names.append(mailbox.pcName);
    return names;
}

void MailClient::poll()
{
    emit recipientsListed(recipientNames());
    receive();
}

void MailClient::pollOnTimer()
{
    // What went silently (a mailbox replaced, a share away and back) is
    // watched again.
    if (m_watch)
        m_watch->rearm();
    try {
        poll();
    } catch (const std::exception &) {
        emit pollFailed(failureText(std::current_exception()), pupilWordsOf(std::current_exception()));
    }
    emit roomLooked();
}

void MailClient::lookAtChange()
{
    // Emptying the mailbox is itself a change reported: a mailbox left with
    // its one empty line is not read again, so that taking mail never feeds
    // on itself.
    const QFileInfo mailbox(RoomMailboxes::fileOf(m_pc.dataDir, m_pc.computerName));
    if (mailbox.size() > QByteArrayLiteral("\r\n").size()) {
        try {
            receive();
        } catch (const std::exception &) {
            emit pollFailed(failureText(std::current_exception()), pupilWordsOf(std::current_exception()));
        }
    }
    emit roomLooked();
}

qsizetype MailClient::receive()
{
    // A log line that fails keeps its own words: the mail came in.
    const QString failed = PupilWords::failed(PupilWords::Failed::Receive);
    const QString mailbox = RoomMailboxes::fileOf(m_pc.dataDir, m_pc.computerName);
    const qsizetype before = m_inbox.count();
    std::optional<AppError> emptyingFailed;
    withPupilWords(failed, [&] {
        if (!m_keepInbox) {
            TextFile::TakenLines taken = TextFile::takeLines(mailbox);
            m_inbox.appendMailbox(taken.content);
            emptyingFailed = std::move(taken.emptyingFailed);
            return;
        }
        try {
            TextFile::takeContent(mailbox, [this](const QByteArray &content) {
                MailBox grown = m_inbox;
                if (grown.appendMailbox(content) == 0)
                    return;
                m_keepInbox(grown);
                m_inbox = std::move(grown);
            });
        } catch (const AppError &error) {
            // Kept but not emptied: the mails are this PC's now, and the
            // error is told once they are in.
            if (m_inbox.count() == before)
                throw;
            emptyingFailed = error;
        }
    });
    const qsizetype arrived = m_inbox.count() - before;
    if (arrived > 0) {
        emit mailsArrived(arrived);
        // The mails are in the inbox before their log lines: the mailbox is
        // already empty, so a failing log must not cost a mail.
        try {
            m_activityLog.write(QList<LogEntry>(arrived, LogEntry{QString::fromUtf16(LogTitles::MailReceived), QString()}));
        } catch (const AppError &logFailed) {
            if (emptyingFailed)
                throw AppError(emptyingFailed->text() + u'\n' + logFailed.text(), failed);
            throw;
        }
    }
    // The mails are kept; now the mailbox that could not be emptied is told.
    if (emptyingFailed)
        throw AppError(emptyingFailed->text(), failed);
    return arrived;
}

void MailClient::keepInboxWith(std::function<void(const MailBox &inbox)> keep)
{
    m_keepInbox = std::move(keep);
}

bool MailClient::send(const QString &recipient, const QString &subject, const QString &body)
{
    // Who the recipient is takes no wait: the mailboxes are only looked at.
    const QString mailboxOfRecipient = RoomMailboxes::fileOf(m_pc.dataDir, recipient);
    const Recipients::Kind kind = Recipients::kindOf(recipient, QFileInfo::exists(mailboxOfRecipient));
    if (kind == Recipients::Kind::Nobody)
        return false;
    m_courier->carry({m_pc, kind, recipient, mailboxOfRecipient, subject, body});
    return true;
}

bool MailClient::sending() const
{
    return m_courier->onTheirWay() > 0;
}

void MailClient::finishSend(const OutgoingMail &mail, const SendOutcome &outcome)
{
    if (outcome.sent) {
        m_outbox.append({mail.recipient, dateTimeTextNow(), mail.subject, mail.body});
        emit mailSent();
    }
    emit sendFinished(outcome);
    if (!sending() && m_lookAfterSend)
        (this->*std::exchange(m_lookAfterSend, nullptr))();
}
