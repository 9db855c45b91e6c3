// Sending mail: into the mailboxes of the room, and the sending banner.

#include "shell/keitai.h"

#include "mail/MailLine.h"
#include "mail/Recipients.h"
#include "mail/SendingBanner.h"
#include "platform/Cp932.h"
#include "platform/DateTimeText.h"
#include "platform/TextFile.h"
#include "shell/DataFolder.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

// Bare file names without the folder, so callers put the path in front. Both the address list and
// a broadcast are built from them.
QStringList TForm1::MailboxFileNames() const
{
    // By name, as the classroom's Windows PCs list a folder.
    return QDir(DataDir + u"mail_box"_s)
        .entryList({u"*.dat"_s}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

// Writes the mail into the files first, then into the outbox, and only then empties the entries
// and starts the banner. The callers learn of a send from the grown outbox.
void TForm1::SendMail()
{
    const QString recipient = ComboBoxMail->currentText();
    const QString subject = txtNewSubject->text();
    const QString body = txtNewBody->toPlainText();
    // Each call takes the time anew, so the lines of one broadcast can carry different times.
    const auto lineTo = [&](const QString &name) {
        return MailLine::compose(ComputerName, LocalIp, dateTimeTextNow(), name, subject, body);
    };
    const QString mailboxOfRecipient = DataFolder::perPcFile(DataDir, u"mail_box"_s, recipient);
    const QString sentLog = DataFolder::perPcFile(DataDir, u"mail_log"_s, ComputerName);

    switch (Recipients::kindOf(recipient, QFileInfo::exists(mailboxOfRecipient))) {
    case Recipients::Kind::OnePc: {
        const QByteArray line = lineTo(recipient);
        TextFile::appendLine(mailboxOfRecipient, line);
        TextFile::appendLine(sentLog, line);
        break;
    }
    case Recipients::Kind::Broadcast: {
        // Composed once before the loop so that the sent log gets a line even when there is no
        // mailbox. Otherwise the log gets the line of the last mailbox: with PC01 and PC02, the
        // one to PC02.
        QByteArray line = lineTo(recipient);
        // The sender's own mailbox is not left out, so a broadcast also comes back to this PC.
        for (const QString &file : MailboxFileNames()) {
            line = lineTo(Recipients::pcNameOf(file));
            TextFile::appendLine(DataDir + u"mail_box/"_s + file, line);
        }
        TextFile::appendLine(sentLog, line);
        break;
    }
    case Recipients::Kind::SpamResponder: {
        const QByteArray line = lineTo(recipient);
        const QString ownMailbox = DataFolder::perPcFile(DataDir, u"mail_box"_s, ComputerName);
        // Each source line becomes a mail from the responder in this PC's own mailbox. They reach
        // the inbox when ReceiveMail next empties that file.
        for (const QByteArray &source : TextFile::readLines(DataDir + u"spam_Mail/spam_Mail.txt"_s)) {
            const MailLine::SpamMail spam = MailLine::cutSpamLine(Cp932::toUnicode(source));
            TextFile::appendLine(ownMailbox, MailLine::compose(Recipients::SpamResponder, LocalIp,
                                                               dateTimeTextNow(), ComputerName,
                                                               spam.subject, spam.body));
        }
        TextFile::appendLine(sentLog, line);
        break;
    }
    case Recipients::Kind::Nobody:
        // Leaves before the outbox and the entries are touched: what was typed stays, and the
        // unchanged count tells the callers that nothing was sent.
        return;
    }

    // One entry per send with the recipient as typed, even when a broadcast wrote many lines.
    Outbox.append({recipient, dateTimeTextNow(), subject, body});
    ComboBoxMail->setEditText(QString());
    txtNewSubject->clear();
    txtNewBody->clear();

    SendTick = 0;
    lblMailSend->setText(u"メール送信中"_s);
    lblMailSend->show();
    Timer3->setInterval(SendingBanner::IntervalMs);
    // A banner already running keeps the rhythm of its ticks.
    if (!Timer3->isActive())
        Timer3->start();

    LogTitle = u"メール送信"_s;
    LogDetail.clear();
    // Last, when files, outbox and banner are done. The title and detail it logs are members and
    // must be set before the call.
    WriteLog();
}

void TForm1::Timer3Timer()
{
    // Counted first: timeout 1 keeps the text, 2 says sent, 3 hides the banner and stops the
    // timer.
    ++SendTick;
    switch (SendingBanner::afterTick(SendTick)) {
    case SendingBanner::Step::Keep:
        break;
    case SendingBanner::Step::SaySent:
        lblMailSend->setText(u"送信しました"_s);
        break;
    case SendingBanner::Step::Hide:
        lblMailSend->hide();
        Timer3->stop();
        break;
    }
}
