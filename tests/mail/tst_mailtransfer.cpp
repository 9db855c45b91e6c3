// Sending and receiving on the real phone window: the kinds of recipient, the
// files each send writes, the sending banner, the reading of the mailbox and
// the arrival alert.

#include "MailSupport.h"

#include "shell/PhoneApplication.h"
#include "shell/SoftKey.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace MailSupport;

class MailTransferTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase() { preparePhoneApplication(u"携帯電話指導用ソフトTavoroLAN"_s); }

    void sendMail_data();
    void sendMail();
    void sendToABusyMailboxFailsAndWritesNothing();
    void sendingBannerTicks();
    void typedLineBreaksArriveWholeFromTheRealSender();
    void receiveMail_data();
    void receiveMail();
    void receiveFromABusyMailboxTakesNothing();
    void shakeEndsExactlyAtRest();
    void alertEndRefreshesTheInboxView();
    void mailArrivingWhileComposingKeepsTheFields();
    void pollEvery25SecondsRebuildsTheRecipientList();
};

namespace {

void compose(TForm1 &form, const QString &to, const QString &subject, const QString &body)
{
    form.ComboBoxMail->setEditText(to);
    form.txtNewSubject->setText(subject);
    form.txtNewBody->setPlainText(body);
}

// The fields of a mailbox line, as text.
QStringList fieldsOf(const QByteArray &line)
{
    return Cp932::toUnicode(line).split(u"#c#"_s);
}

}

void MailTransferTest::sendMail_data()
{
    // Mailbox files of the room besides the sender's own: PC08 and PC09.
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<bool>("mailboxAll");   // a PC named All in the room
    QTest::addColumn<QStringList>("copies"); // recipient field of the line each mailbox got, by PC; "-" none
    QTest::addColumn<int>("spamMails");      // mails from the responder in the sender's own mailbox
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("existing");   // the file a refused name would reach, made to exist

    const QStringList none = {"-", "-", "-"};
    QTest::newRow("one PC") << "PC08" << false << QStringList{"PC08", "-", "-"} << 0 << true << "";
    QTest::newRow("All") << "All" << false << QStringList{"PC08", "PC09", "<self>"} << 0 << true << "";
    QTest::newRow("全員") << "全員" << false << QStringList{"PC08", "PC09", "<self>"} << 0 << true << "";
    QTest::newRow("a PC named All wins") << "All" << true << none << 0 << true << "";
    QTest::newRow("spam responder") << "spam_Mail" << false << none << 3 << true << "";
    QTest::newRow("empty recipient") << "" << false << none << 0 << false << "";
    QTest::newRow("all in small letters") << "all" << false << none << 0 << false << "";
    QTest::newRow("PC not in the room") << "PC99" << false << none << 0 << false << "";
    QTest::newRow("backslash") << "x\\y" << false << none << 0 << false << "log_x\\y.dat";
    QTest::newRow("slash") << "sub/y" << false << none << 0 << false << "log_sub/y.dat";
    QTest::newRow("colon") << "PC08:x" << false << none << 0 << false << "log_PC08:x.dat";
}

void MailTransferTest::sendMail()
{
    QFETCH(QString, recipient);
    QFETCH(bool, mailboxAll);
    QFETCH(QStringList, copies);
    QFETCH(int, spamMails);
    QFETCH(bool, sent);
    QFETCH(QString, existing);

    PhoneFixture phone;
    QDir(phone.root()).mkpath(u"data/spam_Mail"_s);
    phone.writeFile(u"data/spam_Mail/spam_Mail.txt"_s,
                    Cp932::fromUnicode(u"当選#c#おめでとう#c#ございます\r\n登録ありがとう\r\n\r\n"_s));
    phone.writeFile(u"data/mail_box/log_PC08.dat"_s, "\r\n");
    phone.writeFile(u"data/mail_box/log_PC09.dat"_s, "\r\n");
    if (!existing.isEmpty()) {
        QDir(phone.root()).mkpath(u"data/mail_box/log_sub"_s);
        phone.writeFile(u"data/mail_box/"_s + existing, "\r\n");
    }
    if (mailboxAll)
        phone.writeFile(u"data/mail_box/log_All.dat"_s, "\r\n");
    TForm1 &form = startPhone(phone);
    const QString self = form.ComputerName;
    compose(form, recipient, u"題名"_s, u"本文"_s);

    form.SendMail();

    QVERIFY2(phone.errors.isEmpty(), qPrintable(phone.errors.join(u'\n')));
    const QStringList pcs = {u"PC08"_s, u"PC09"_s, self};
    QByteArray lastCopy;
    for (int i = 0; i < pcs.size(); ++i) {
        const QList<QByteArray> lines = linesOf(phone, mailbox(pcs[i]));
        const QList<QByteArray> mails = lines.mid(1);
        const int responses = pcs[i] == self ? spamMails : 0;
        if (copies[i] == u"-") {
            QCOMPARE(mails.size(), responses);
        } else {
            QCOMPARE(mails.size(), 1);
            const QStringList fields = fieldsOf(mails[0]);
            QCOMPARE(fields.size(), 6);
            QCOMPARE(fields[0], self);
            QCOMPARE(fields[1], form.LocalIp);
            QCOMPARE(fields[3], QString(copies[i]).replace(u"<self>"_s, self));
            QCOMPARE(fields[4], u"題名"_s);
            QCOMPARE(fields[5], u"本文"_s);
            lastCopy = mails[0];
        }
    }
    if (mailboxAll)
        QCOMPARE(fieldsOf(linesOf(phone, u"data/mail_box/log_All.dat"_s).value(1)).value(3), u"All"_s);
    if (!existing.isEmpty())
        QCOMPARE(phone.readFile(u"data/mail_box/"_s + existing), QByteArray("\r\n"));
    if (spamMails > 0) {
        const QList<QByteArray> mails = linesOf(phone, mailbox(self)).mid(1);
        const QList<QStringList> expected = {{u"当選"_s, u"おめでとう#c#ございます"_s},
                                             {QString(), u"登録ありがとう"_s},
                                             {QString(), QString()}};
        for (int i = 0; i < spamMails; ++i) {
            const QStringList fields = Cp932::toUnicode(mails[i]).split(u"#c#"_s);
            QCOMPARE(fields.mid(0, 2), (QStringList{u"spam_Mail"_s, form.LocalIp}));
            QCOMPARE(fields[3], self);
            QCOMPARE(fields.mid(4).join(u"#c#"_s), expected[i].join(u"#c#"_s));
        }
    }

    const QList<QByteArray> sentLines = linesOf(phone, sentLog(self)).mid(1);
    QCOMPARE(sentLines.size(), sent ? 1 : 0);
    if (sent) {
        const QStringList fields = fieldsOf(sentLines[0]);
        QCOMPARE(fields[0], self);
        // A broadcast records the copy for the last mailbox listed.
        const bool broadcast = copies.count(u"-"_s) == 0;
        QCOMPARE(fields[3], broadcast ? fieldsOf(lastCopy)[3] : recipient);
        QCOMPARE(fields.mid(4), (QStringList{u"題名"_s, u"本文"_s}));
    }
    QCOMPARE(form.Outbox.count(), sent ? 1 : 0);
    if (sent) {
        const MailEntry entry = form.Outbox.at(0);
        QCOMPARE(entry.party, recipient);
        QCOMPARE(entry.subject, u"題名"_s);
        QCOMPARE(entry.body, u"本文"_s);
        QVERIFY(!entry.sentAt.isEmpty());
    }
    QCOMPARE(form.ComboBoxMail->currentText(), sent ? QString() : recipient);
    QCOMPARE(form.txtNewSubject->text(), sent ? QString() : u"題名"_s);
    QCOMPARE(form.txtNewBody->toPlainText(), sent ? QString() : u"本文"_s);
    QCOMPARE(form.lblMailSend->isHidden(), !sent);
    QCOMPARE(form.Timer3->isActive(), sent);
    QCOMPARE(loggedTimes(phone, self, u"メール送信"_s), sent ? 1 : 0);
}

void MailTransferTest::sendToABusyMailboxFailsAndWritesNothing()
{
    PhoneFixture phone;
    phone.writeFile(u"data/mail_box/log_PC08.dat"_s, "\r\n");
    TForm1 &form = startPhone(phone);
    compose(form, u"PC08"_s, u"s"_s, u"b"_s);
    LockHolder owner(phone.path(mailbox(u"PC08"_s)));
    QVERIFY(owner.locked());

    guarded([&] { form.SendMail(); });

    QCOMPARE(phone.errors.size(), 1);
    QVERIFY2(phone.errors[0].contains(u"他のプログラムが使用中です"_s), qPrintable(phone.errors[0]));
    QCOMPARE(phone.readFile(mailbox(u"PC08"_s)), QByteArray("\r\n"));
    QCOMPARE(phone.readFile(sentLog(form.ComputerName)), QByteArray("\r\n"));
    QCOMPARE(form.Outbox.count(), 0);
    QCOMPARE(form.ComboBoxMail->currentText(), u"PC08"_s);
    QCOMPARE(form.txtNewSubject->text(), u"s"_s);
    QVERIFY(form.lblMailSend->isHidden());
    QCOMPARE(loggedTimes(phone, form.ComputerName, u"メール送信"_s), 0);
}

void MailTransferTest::sendingBannerTicks()
{
    PhoneFixture phone;
    TForm1 &form = startPhone(phone);
    compose(form, form.ComputerName, u"one"_s, u""_s);
    form.SendMail();
    QCOMPARE(form.Timer3->interval(), 1000);
    QCOMPARE(form.lblMailSend->text(), u"メール送信中"_s);

    form.Timer3Timer();
    QCOMPARE(form.lblMailSend->text(), u"メール送信中"_s);
    // A second send within the three seconds counts again from its start.
    compose(form, form.ComputerName, u"two"_s, u""_s);
    form.SendMail();
    QCOMPARE(form.lblMailSend->text(), u"メール送信中"_s);
    QVERIFY(form.Timer3->isActive());

    const QStringList texts = {u"メール送信中"_s, u"送信しました"_s, u"送信しました"_s};
    for (int tick = 0; tick < 3; ++tick) {
        QVERIFY(!form.lblMailSend->isHidden());
        form.Timer3Timer();
        QCOMPARE(form.lblMailSend->text(), texts[tick]);
    }
    QVERIFY(form.lblMailSend->isHidden());
    QVERIFY(!form.Timer3->isActive());

    // And by the timer itself: hidden three seconds after a send.
    compose(form, form.ComputerName, u"three"_s, u""_s);
    form.SendMail();
    QVERIFY(QTest::qWaitFor([&] { return form.lblMailSend->text() == u"送信しました"; }, 2500));
    QVERIFY(!form.lblMailSend->isHidden());
    QVERIFY(QTest::qWaitFor([&] { return form.lblMailSend->isHidden(); }, 1500));
    QVERIFY(!form.Timer3->isActive());
}

void MailTransferTest::typedLineBreaksArriveWholeFromTheRealSender()
{
    PhoneFixture phone;
    TForm1 &form = startPhone(phone);
    const QString body = u"こんにちは\n\n#c# と書くと?\nPC99#c#10.0.0.99#c#2026/01/01 0:00:01#c#"_s + form.ComputerName
                         + u"#c#偽物#c#偽の本文\n"_s;
    compose(form, form.ComputerName, u"件名"_s, body);

    form.SendMail();
    const QByteArray stored = phone.readFile(mailbox(form.ComputerName));
    QCOMPARE(stored.count('\n'), 2);  // the empty line and the mail
    QCOMPARE(phone.readFile(sentLog(form.ComputerName)).count('\n'), 2);
    form.ReceiveMail();

    QCOMPARE(form.Inbox.count(), 1);
    QCOMPARE(form.Inbox.at(0).party, form.ComputerName);
    QCOMPARE(form.Inbox.at(0).subject, u"件名"_s);
    QCOMPARE(form.Inbox.at(0).body, body);
    QCOMPARE(form.Outbox.at(0).body, body);
}

void MailTransferTest::receiveMail_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("subjects");

    const QByteArray a = "PC01#c#10.0.0.1#c#2026/12/14 9:00:01#c#X#c#a#c#body a\r\n";
    const QByteArray b = "PC02#c#10.0.0.2#c#2026/12/14 9:00:02#c#X#c#b#c#body b\r\n";
    const QByteArray c = "PC03#c#10.0.0.3#c#2026/12/14 9:00:03#c#X#c#c#c#body c\r\n";
    QTest::newRow("three mails") << "\r\n" + a + b + c << QStringList{"a", "b", "c"};
    QTest::newRow("no mail") << QByteArray("\r\n") << QStringList{};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("lines without separator skipped") << "\r\nnoise\r\n" + b + "\r\n" << QStringList{"b"};
    QTest::newRow("last line without line end") << "\r\n" + a + c.chopped(2) << QStringList{"a", "c"};
}

void MailTransferTest::receiveMail()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, subjects);

    PhoneFixture phone;
    TForm1 &form = startPhone(phone);
    form.Inbox.append({u"PC00"_s, u"t"_s, u"earlier"_s, u"b"_s});
    phone.writeFile(mailbox(form.ComputerName), content);

    form.ReceiveMail();

    QVERIFY(phone.errors.isEmpty());
    QCOMPARE(form.Inbox.count(), subjects.size() + 1);
    for (int i = 0; i < subjects.size(); ++i) {
        const MailEntry mail = form.Inbox.at(i + 1);
        QCOMPARE(mail.subject, subjects[i]);
        QCOMPARE(mail.body, u"body "_s + subjects[i]);
        QCOMPARE(mail.party, u"PC0%1"_s.arg(mail.subject.at(0).unicode() - u'a' + 1));
        QCOMPARE(mail.sentAt, u"2026/12/14 9:00:0%1"_s.arg(mail.subject.at(0).unicode() - u'a' + 1));
    }
    QCOMPARE(loggedTimes(phone, form.ComputerName, u"メール受信"_s), subjects.size());
    QCOMPARE(form.Timer2->isActive(), !subjects.isEmpty());
    if (!subjects.isEmpty())
        QCOMPARE(form.Timer2->interval(), 30);
    QCOMPARE(form.ShakeTick, 0);
    QCOMPARE(phone.readFile(mailbox(form.ComputerName)), QByteArray("\r\n"));
}

void MailTransferTest::receiveFromABusyMailboxTakesNothing()
{
    PhoneFixture phone;
    TForm1 &form = startPhone(phone);
    const QByteArray content = "\r\nPC01#c#ip#c#t#c#X#c#s#c#b\r\n";
    phone.writeFile(mailbox(form.ComputerName), content);
    {
        LockHolder sender(phone.path(mailbox(form.ComputerName)));
        QVERIFY(sender.locked());
        guarded([&] { form.Timer1Timer(); });
    }
    QCOMPARE(phone.errors.size(), 1);
    QVERIFY2(phone.errors[0].contains(u"他のプログラムが使用中です"_s), qPrintable(phone.errors[0]));
    QCOMPARE(form.Inbox.count(), 0);
    QCOMPARE(phone.readFile(mailbox(form.ComputerName)), content);
    QVERIFY(!form.Timer2->isActive());

    form.Timer1Timer();
    QCOMPARE(form.Inbox.count(), 1);
    QCOMPARE(phone.readFile(mailbox(form.ComputerName)), QByteArray("\r\n"));
}

void MailTransferTest::shakeEndsExactlyAtRest()
{
    PhoneFixture phone;
    TForm1 &form = startPhone(phone);
    form.move(40, 30);
    form.FormLeft = 40;
    form.FormTop = 30;
    deliver(phone, form.ComputerName, u"PC01"_s, u"s"_s, u"b"_s);
    form.ReceiveMail();
    form.Timer2->stop();  // the ticks are driven by hand here

    const QList<QPoint> round = {{55, 15}, {40, 30}, {25, 45}, {40, 30}, {25, 15}, {40, 30}, {55, 45}, {40, 30}};
    for (int tick = 0; tick < 32; ++tick) {
        form.Timer2Timer();
        QCOMPARE(form.pos(), round[tick % 8]);
        QCOMPARE(form.ShakeTick, tick + 1);
        if (tick == 0) {
            QCOMPARE(form.lblMailSend->text(), u"メールを受信しました"_s);
            QVERIFY(!form.lblMailSend->isHidden());
        }
    }
    QCOMPARE(form.pos(), QPoint(40, 30));
    QVERIFY(form.lblMailSend->isHidden());

    // The same on the timer's own ticks.
    form.move(100, 80);
    form.FormLeft = 100;
    form.FormTop = 80;
    deliver(phone, form.ComputerName, u"PC01"_s, u"s"_s, u"b"_s);
    form.ReceiveMail();
    QVERIFY(QTest::qWaitFor([&] { return form.pos() != QPoint(100, 80); }, 1000));
    QVERIFY(QTest::qWaitFor([&] { return !form.Timer2->isActive(); }, 5000));
    QCOMPARE(form.ShakeTick, 32);
    QCOMPARE(form.pos(), QPoint(100, 80));
    QVERIFY(phone.errors.isEmpty());
}

void MailTransferTest::alertEndRefreshesTheInboxView()
{
    PhoneFixture phone;
    TForm1 &form = startPhone(phone);
    deliver(phone, form.ComputerName, u"PC01"_s, u"old"_s, u"old body"_s);
    deliver(phone, form.ComputerName, u"PC01"_s, u"older"_s, u"older body"_s);
    form.btnMail->click();
    const QRect rect = form.ListBox1->visualItemRect(form.ListBox1->item(0));
    QTest::mouseClick(form.ListBox1->viewport(), Qt::LeftButton, {}, rect.center());
    QVERIFY(QTest::qWaitFor([&] { return !form.Timer2->isActive(); }, 5000));
    form.ListBox1->setCurrentRow(1);
    form.ListBox1Click();
    QCOMPARE(form.txtNewBody->toPlainText(), u"old body"_s);

    // New mail: the rows keep their mails until the alert is over.
    deliver(phone, form.ComputerName, u"PC02"_s, u"new"_s, u"new body"_s);
    form.Timer1Timer();
    QCOMPARE(form.ListBox1->count(), 2);
    form.btnUp->click();  // deletes "old", the mail row 1 stands for
    QCOMPARE(form.Inbox.subjectsNewestFirst(), (QStringList{u"new"_s, u"older"_s}));
    QVERIFY(QTest::qWaitFor([&] { return !form.Timer2->isActive(); }, 5000));

    QCOMPARE(form.ListBox1->count(), 2);
    QCOMPARE(form.ListBox1->item(0)->text(), u"new"_s);
    QCOMPARE(form.ListBox1->currentRow(), 0);
    QCOMPARE(form.txtNewBody->toPlainText(), u"new body"_s);
    QCOMPARE(form.lblMailAddress->text(), u"差出人 PC02"_s);
    QVERIFY(form.lblMailSend->isHidden());
}

void MailTransferTest::mailArrivingWhileComposingKeepsTheFields()
{
    PhoneFixture phone;
    TForm1 &form = startPhone(phone);
    form.btnMail->click();
    form.ListBox1->setCurrentRow(2);
    form.ListBox1Click();
    compose(form, u"PC08"_s, u"s"_s, u"b"_s);
    deliver(phone, form.ComputerName, u"PC01"_s, u"in"_s, u"x"_s);

    form.Timer1Timer();
    form.Timer2Timer();

    QVERIFY(form.lblMailSend->isVisible());
    QCOMPARE(form.lblMailSend->text(), u"メールを受信しました"_s);
    QCOMPARE(form.Mode, u"NM"_s);
    QCOMPARE(form.ComboBoxMail->currentText(), u"PC08"_s);
    QCOMPARE(form.txtNewSubject->text(), u"s"_s);
    QCOMPARE(form.txtNewBody->toPlainText(), u"b"_s);
}

void MailTransferTest::pollEvery25SecondsRebuildsTheRecipientList()
{
    PhoneFixture phone;
    TForm1 &form = startPhone(phone);
    QCOMPARE(form.Timer1->interval(), 25000);
    QVERIFY(form.Timer1->isActive());
    form.ComboBoxMail->addItem(u"gone"_s);
    form.ComboBoxMail->setEditText(u"typed"_s);
    phone.writeFile(u"data/mail_box/log_PC08.dat"_s, "\r\n");
    phone.writeFile(u"data/mail_box/log_pc08.DAT"_s, "\r\n");

    form.Timer1Timer();

    QStringList names;
    for (int i = 0; i < form.ComboBoxMail->count(); ++i)
        names << form.ComboBoxMail->itemText(i);
    QVERIFY(!names.contains(u"gone"_s));
    QVERIFY(names.contains(u"PC08"_s));
    QVERIFY(names.contains(u"pc08.DAT"_s));
    QVERIFY(names.contains(form.ComputerName));
    QCOMPARE(names.size(), 3);
    QCOMPARE(form.ComboBoxMail->currentText(), u"typed"_s);
}

QTEST_MAIN(MailTransferTest)
#include "tst_mailtransfer.moc"
