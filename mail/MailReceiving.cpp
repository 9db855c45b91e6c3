// Receiving mail: the poll of the PC's own mailbox and the arrival alert.

#include "shell/keitai.h"

#include "mail/ArrivalShake.h"
#include "mail/MailLine.h"
#include "mail/Recipients.h"
#include "platform/TextFile.h"
#include "shell/DataFolder.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>

using namespace Qt::StringLiterals;

void TForm1::Timer1Timer()
{
    PollMail();
}

void TForm1::PollMail()
{
    const QString typed = ComboBoxMail->currentText();
    ComboBoxMail->clear();
    for (const QString &file : MailboxFileNames())
        ComboBoxMail->addItem(Recipients::pcNameOf(file));
    ComboBoxMail->setEditText(typed);
    ReceiveMail();
}

void TForm1::ReceiveMail()
{
    const QList<QByteArray> lines =
        TextFile::takeLines(DataFolder::perPcFile(DataDir, u"mail_box"_s, ComputerName));
    qsizetype arrived = 0;
    for (const QByteArray &line : lines) {
        if (const std::optional<MailEntry> mail = MailLine::read(line)) {
            Inbox.append(*mail);
            ++arrived;
        }
    }
    if (arrived == 0)
        return;
    StartArrivalAlert();
    // The mails are in the inbox before the first log line: the mailbox is
    // already empty, so a failing log must not cost a mail.
    LogTitle = u"メール受信"_s;
    LogDetail.clear();
    for (qsizetype i = 0; i < arrived; ++i)
        WriteLog();
}

void TForm1::StartArrivalAlert()
{
    ShakeTick = 0;
    Timer2->setInterval(ArrivalShake::IntervalMs);
    if (!Timer2->isActive())
        Timer2->start();
}

void TForm1::Timer2Timer()
{
    const QPoint offset = ArrivalShake::offsetAt(ShakeTick);
    move(FormLeft + offset.x(), FormTop + offset.y());
    if (ArrivalShake::showsBanner(ShakeTick)) {
        lblMailSend->setText(u"メールを受信しました"_s);
        lblMailSend->show();
    }
    ++ShakeTick;
    if (!ArrivalShake::isOver(ShakeTick))
        return;
    lblMailSend->hide();
    Timer2->stop();
    if (Mode == u"RM") {
        ShowInbox();
        OpenBox();
    }
}
