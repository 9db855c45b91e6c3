#include "mail/MailClient.h"

#include "mail/MailLine.h"
#include "mail/Recipients.h"
#include "platform/AppError.h"
#include "platform/Cp932.h"
#include "platform/DataFolder.h"
#include "platform/DateTimeText.h"
#include "platform/Failures.h"
#include "platform/LogTitles.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

using namespace Qt::StringLiterals;

MailClient::MailClient(const RoomPc &pc, const ActivityLog &activityLog, QObject *parent)
    : QObject(parent), m_pc(pc), m_activityLog(activityLog), m_pollTimer(new QTimer(this))
{
    m_pollTimer->setObjectName(u"pollTimer"_s);
    connect(m_pollTimer, &QTimer::timeout, this, [this] {
        try {
            poll();
        } catch (const std::exception &) {
            emit pollFailed(failureText(std::current_exception()));
        }
    });
}

void MailClient::startPolling()
{
    m_pollTimer->setInterval(PollIntervalMs);
    m_pollTimer->start();
}

QString MailClient::mailboxFolder() const
{
    return m_pc.dataDir + DataFolder::folderName(DataFolder::PerPcFolder::Mailbox) + u'/';
}

QList<MailClient::Mailbox> MailClient::mailboxes() const
{
    // By name, as the classroom's Windows PCs list a folder.
    QList<Mailbox> found;
    for (const QString &file : QDir(mailboxFolder()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (std::optional<QString> pcName = DataFolder::pcNameOfPerPcFile(file))
            found.append({file, std::move(*pcName)});
    }
    return found;
}

QString MailClient::mailboxOf(const QString &computerName) const
{
    const QString own = mailboxFolder() + DataFolder::perPcFileName(computerName);
    // The folder is listed only when the name's own file is missing.
    if (QFileInfo::exists(own))
        return own;
    QStringList fileNames;
    for (const Mailbox &mailbox : mailboxes())
        fileNames.append(mailbox.fileName);
    const std::optional<QString> file = Recipients::mailboxFileFor(computerName, fileNames);
    return file ? mailboxFolder() + *file : own;
}

QStringList MailClient::recipientNames() const
{
    QStringList names;
    for (const Mailbox &mailbox : mailboxes())
        names.append(mailbox.pcName);
    return names;
}

void MailClient::poll()
{
    emit recipientsListed(recipientNames());
    receive();
}

qsizetype MailClient::receive()
{
    const TextFile::TakenLines taken = TextFile::takeLines(mailboxOf(m_pc.computerName));
    const qsizetype arrived = m_inbox.appendMailbox(taken.content);
    if (arrived > 0) {
        emit mailsArrived(arrived);
        // The mails are in the inbox before their log lines: the mailbox is
        // already empty, so a failing log must not cost a mail.
        try {
            m_activityLog.write(QList<LogEntry>(arrived, LogEntry{QString::fromUtf16(LogTitles::MailReceived), QString()}));
        } catch (const AppError &logFailed) {
            if (taken.emptyingFailed)
                throw AppError(taken.emptyingFailed->text() + u'\n' + logFailed.text());
            throw;
        }
    }
    // The mails are kept; now the mailbox that could not be emptied is told.
    if (taken.emptyingFailed)
        throw *taken.emptyingFailed;
    return arrived;
}

SendOutcome MailClient::send(const QString &recipient, const QString &subject, const QString &body)
{
    const QString mailboxOfRecipient = mailboxOf(recipient);
    QByteArray sentLine = lineTo(recipient, subject, body);
    // What fails once the mail has gone out: sending again would deliver it
    // twice, so the send completes and these are shown after it.
    QStringList failures;

    switch (Recipients::kindOf(recipient, QFileInfo::exists(mailboxOfRecipient))) {
    case Recipients::Kind::OnePc:
        TextFile::appendLine(mailboxOfRecipient, sentLine);
        break;
    case Recipients::Kind::Broadcast:
        if (const std::optional<QByteArray> lastCopy = broadcast(subject, body, failures))
            sentLine = *lastCopy;
        break;
    case Recipients::Kind::SpamResponder:
        answerAsSpamResponder();
        break;
    case Recipients::Kind::Nobody:
        return {};
    }

    const auto noteFailure = [&failures](const auto &step) {
        try {
            step();
        } catch (const AppError &error) {
            failures.append(error.text());
        }
    };
    noteFailure([&] {
        TextFile::appendLine(m_pc.dataDir + DataFolder::perPcFile(DataFolder::PerPcFolder::SentMail, m_pc.computerName),
                             sentLine);
    });
    m_outbox.append({recipient, dateTimeTextNow(), subject, body});
    emit mailSent();
    noteFailure([&] { m_activityLog.write(QString::fromUtf16(LogTitles::MailSent)); });
    if (failures.isEmpty())
        return {true, std::nullopt};
    return {true, AppError(u"メールは送信しました。\n"_s + failures.join(u'\n'))};
}

QByteArray MailClient::lineTo(const QString &recipient, const QString &subject, const QString &body) const
{
    return MailLine::compose(m_pc.computerName, m_pc.localIp, dateTimeTextNow(), recipient, subject, body);
}

std::optional<QByteArray> MailClient::broadcast(const QString &subject, const QString &body,
                                               QStringList &failures) const
{
    // A mailbox that refuses its copy does not keep the copies from the
    // mailboxes listed after it.
    std::optional<QByteArray> lastCopy;
    QStringList refusedPcs;
    QStringList reasons;
    for (const Mailbox &mailbox : mailboxes()) {
        const QByteArray copy = lineTo(mailbox.pcName, subject, body);
        try {
            TextFile::appendLine(mailboxFolder() + mailbox.fileName, copy);
            lastCopy = copy;
        } catch (const AppError &error) {
            refusedPcs.append(mailbox.pcName);
            reasons.append(error.text());
        }
    }
    if (refusedPcs.isEmpty())
        return lastCopy;
    if (!lastCopy)
        throw AppError(u"メールはどのPCにも届きませんでした\n"_s + reasons.join(u'\n'));
    failures.append(u"次のPCには届いていません: "_s + refusedPcs.join(u", "_s));
    failures.append(reasons);
    // The sent-mail log keeps the copy for the last mailbox that took one.
    return lastCopy;
}

void MailClient::answerAsSpamResponder() const
{
    // The responder answers at once, into this PC's own mailbox.
    // All of its answers go in with one append, so that a failure leaves none of them.
    QList<QByteArray> answers;
    for (const QByteArray &source : TextFile::readLines(m_pc.dataDir + DataFolder::spamSource())) {
        const MailLine::SpamMail spam = MailLine::cutSpamLine(Cp932::toUnicode(source));
        answers.append(MailLine::compose(Recipients::SpamResponder, m_pc.localIp, dateTimeTextNow(),
                                         m_pc.computerName, spam.subject, spam.body));
    }
    TextFile::appendLines(mailboxOf(m_pc.computerName), answers);
}
