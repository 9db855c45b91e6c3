#include "mail/MailClient.h"

#include "mail/MailLine.h"
#include "mail/Recipients.h"
#include "platform/AppError.h"
#include "platform/Cp932.h"
#include "platform/DataFolder.h"
#include "platform/DateTimeText.h"
#include "platform/ErrorBox.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

using namespace Qt::StringLiterals;

MailClient::MailClient(const RoomPc &pc, const ActivityLog &activityLog, QObject *parent)
    : QObject(parent), m_pc(pc), m_activityLog(activityLog), m_pollTimer(new QTimer(this))
{
    m_pollTimer->setObjectName(u"pollTimer"_s);
    connect(m_pollTimer, &QTimer::timeout, this, [this] { guarded([this] { poll(); }); });
}

void MailClient::startPolling()
{
    m_pollTimer->setInterval(PollIntervalMs);
    m_pollTimer->start();
}

QStringList MailClient::mailboxFileNames() const
{
    // By name, as the classroom's Windows PCs list a folder.
    return QDir(m_pc.dataDir + u"mail_box"_s).entryList({u"*.dat"_s}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString MailClient::mailboxOf(const QString &computerName) const
{
    const QString own = DataFolder::perPcFile(m_pc.dataDir, u"mail_box"_s, computerName);
    // The folder is listed only when the name's own file is missing.
    if (QFileInfo::exists(own))
        return own;
    const std::optional<QString> file = Recipients::mailboxFileFor(computerName, mailboxFileNames());
    return file ? m_pc.dataDir + u"mail_box/"_s + *file : own;
}

QStringList MailClient::recipientNames() const
{
    QStringList names;
    for (const QString &file : mailboxFileNames())
        names.append(Recipients::pcNameOf(file));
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
    const QList<MailEntry> mails = MailLine::readAll(taken.lines);
    for (const MailEntry &mail : mails)
        m_inbox.append(mail);
    const qsizetype arrived = mails.size();
    if (arrived > 0) {
        emit mailsArrived(arrived);
        // The mails are in the inbox before their log lines: the mailbox is
        // already empty, so a failing log must not cost a mail.
        try {
            m_activityLog.write(QList<LogEntry>(arrived, LogEntry{u"メール受信"_s, QString()}));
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

bool MailClient::send(const QString &recipient, const QString &subject, const QString &body)
{
    const auto lineTo = [&](const QString &name) {
        return MailLine::compose(m_pc.computerName, m_pc.localIp, dateTimeTextNow(), name, subject, body);
    };
    const QString mailboxOfRecipient = mailboxOf(recipient);
    const QString sentLog = DataFolder::perPcFile(m_pc.dataDir, u"mail_log"_s, m_pc.computerName);

    switch (Recipients::kindOf(recipient, QFileInfo::exists(mailboxOfRecipient))) {
    case Recipients::Kind::OnePc: {
        const QByteArray line = lineTo(recipient);
        TextFile::appendLine(mailboxOfRecipient, line);
        TextFile::appendLine(sentLog, line);
        break;
    }
    case Recipients::Kind::Broadcast: {
        // The sent-mail log keeps the line of the last mailbox.
        QByteArray line = lineTo(recipient);
        for (const QString &file : mailboxFileNames()) {
            line = lineTo(Recipients::pcNameOf(file));
            TextFile::appendLine(m_pc.dataDir + u"mail_box/"_s + file, line);
        }
        TextFile::appendLine(sentLog, line);
        break;
    }
    case Recipients::Kind::SpamResponder: {
        const QByteArray line = lineTo(recipient);
        const QString ownMailbox = mailboxOf(m_pc.computerName);
        for (const QByteArray &source : TextFile::readLines(m_pc.dataDir + u"spam_Mail/spam_Mail.txt"_s)) {
            const MailLine::SpamMail spam = MailLine::cutSpamLine(Cp932::toUnicode(source));
            TextFile::appendLine(ownMailbox, MailLine::compose(Recipients::SpamResponder, m_pc.localIp,
                                                               dateTimeTextNow(), m_pc.computerName,
                                                               spam.subject, spam.body));
        }
        TextFile::appendLine(sentLog, line);
        break;
    }
    case Recipients::Kind::Nobody:
        return false;
    }

    m_outbox.append({recipient, dateTimeTextNow(), subject, body});
    emit mailSent();
    m_activityLog.write(u"メール送信"_s);
    return true;
}
