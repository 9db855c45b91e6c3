// Mail between PCs of one room: each PC a process of its own with its own
// computer name, all of them on one shared data folder.

#include "Classroom.h"

#include "platform/Cp932.h"
#include "phone/ArrivalShake.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QPoint>
#include <QTest>

using namespace Qt::StringLiterals;

// Runs real mail clients as separate processes against one shared data folder and judges them from
// outside, by the JSON events each prints and by the files they leave behind. A script of words
// such as send, poll and inbox drives each run; one PC writes into the mailbox files, and a later
// run under another name reads them. The room is built once and its files carry over between runs,
// so the mail files are set back before each test and data row. Expected texts are compared after
// decoding code page 932, except where the bytes themselves matter.
class MailPcsTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once before all tests and init() before each test function and each data
    // row, so the PCs have made their mailboxes by the time init() overwrites them.
    void initTestCase();
    void init();
    void mailFromOnePcToAnother();
    void broadcastReachesEveryMailbox_data();
    void broadcastReachesEveryMailbox();
    void spamResponderFillsTheSendersMailbox();
    void typedTextArrivesAsOneMailFromItsRealSender();
    void charactersTheCodePageLacksArriveAsTyped();

private:
    // Takes a path relative to the shared folder. A file holding just "\r\n" gives one empty line,
    // so the first mail is at index 1 and a box with one mail has size 2.
    QStringList linesOf(const QString &relative) const;
    int logged(const QString &pc, const QString &title) const;

    // Made in initTestCase() and shared by all tests; it is null until then.
    std::unique_ptr<Classroom> m_room;
};

// Where a PC printed its window against where it rests; far off when it printed none.
static QPoint offsetOf(const QJsonObject &record)
{
    const QJsonArray offset = record.value(u"offset"_s).toArray();
    // The fallback matches no offset the tests expect, so a missing or malformed offset fails the
    // comparison instead of passing as the rest position (0, 0).
    return offset.size() == 2 ? QPoint(offset[0].toInt(), offset[1].toInt()) : QPoint(-9999, -9999);
}

QStringList MailPcsTest::linesOf(const QString &relative) const
{
    // Decoding comes before splitting, so the lines are cut in Unicode text and not in raw
    // double-byte characters.
    QString text = Cp932::toUnicode(m_room->read(relative));
    // The line end of the last line would give an extra empty entry: "\r\nA\r\n" becomes "", "A"
    // and not "", "A", "".
    if (text.endsWith(u"\r\n"_s))
        text.chop(2);
    return text.split(u"\r\n"_s);
}

int MailPcsTest::logged(const QString &pc, const QString &title) const
{
    int times = 0;
    // The title is the fourth comma-separated field. The empty first line has no such field, so it
    // does not count.
    for (const QString &line : linesOf(u"data/log/log_%1.dat"_s.arg(pc)))
        times += line.section(u',', 3, 3) == title ? 1 : 0;
    return times;
}

void MailPcsTest::initTestCase()
{
    m_room = std::make_unique<Classroom>(QStringLiteral(TAVORO_MAILPC));
    // Three PCs start, and so make their mailboxes.
    for (const QString &host : {u"pca"_s, u"pcb"_s, u"pcc"_s}) {
        // An empty script still yields a started event, whose name shows that the process took its
        // own computer name, in capitals.
        const QList<QJsonObject> started = eventsOf(m_room->run(host, {}), u"started"_s);
        QCOMPARE(started.size(), 1);
        QCOMPARE(started[0].value(u"name"_s).toString(), host.toUpper());
        QCOMPARE(started[0].value(u"errors"_s).toInt(), 0);
    }
    // The exact list also fails on a stray file, which a broadcast could otherwise count as one
    // more PC.
    QCOMPARE(QDir(m_room->path(u"data/mail_box"_s)).entryList(QDir::Files),
             (QStringList{u"log_PCA.dat"_s, u"log_PCB.dat"_s, u"log_PCC.dat"_s}));
}

void MailPcsTest::init()
{
    for (const QString &pc : {u"PCA"_s, u"PCB"_s, u"PCC"_s}) {
        // A lone line end is the empty state of these files; the tests rely on this first blank
        // line when they read index 1.
        m_room->write(u"data/mail_box/log_%1.dat"_s.arg(pc), "\r\n");
        m_room->write(u"data/mail_log/log_%1.dat"_s.arg(pc), "\r\n");
        m_room->write(u"data/log/log_%1.dat"_s.arg(pc), "\r\n");
    }
}

void MailPcsTest::mailFromOnePcToAnother()
{
    const QList<QJsonObject> a = m_room->run(u"pca"_s, {u"send"_s, u"PCB"_s, u"こんにちは"_s, u"元気?"_s, u"outbox"_s});
    QCOMPARE(eventsOf(a, u"error"_s).size(), 0);
    // value(0) of an empty list is an empty object, so a missing send event fails here as false
    // instead of reading past the list.
    QVERIFY(eventsOf(a, u"send"_s).value(0).value(u"sent"_s).toBool());
    const QList<QJsonObject> outbox = eventsOf(a, u"outbox"_s);
    QCOMPARE(outbox.size(), 1);
    QCOMPARE(outbox[0].value(u"party"_s).toString(), u"PCB"_s);
    const QStringList mailbox = linesOf(u"data/mail_box/log_PCB.dat"_s);
    QCOMPARE(mailbox.size(), 2);
    // Sender and recipient parts are checked apart because the address and the time between them
    // depend on the run.
    QVERIFY(mailbox[1].startsWith(u"PCA#c#"_s));
    QVERIFY(mailbox[1].endsWith(u"#c#PCB#c#こんにちは#c#元気?"_s));
    QCOMPARE(linesOf(u"data/mail_log/log_PCA.dat"_s).value(1), mailbox[1]);
    QCOMPARE(logged(u"PCA"_s, u"メール送信"_s), 1);

    // The words run in order within one process: the poll takes the mail and starts the shake, the
    // tick moves it once, and inbox then lists what was taken.
    const QList<QJsonObject> b = m_room->run(u"pcb"_s, {u"poll"_s, u"shake-tick"_s, u"inbox"_s});
    QCOMPARE(eventsOf(b, u"error"_s).size(), 0);
    const QJsonObject poll = eventsOf(b, u"poll"_s).value(0);
    QVERIFY(poll.value(u"ok"_s).toBool());
    QVERIFY(poll.value(u"shaking"_s).toBool());
    // The shake has started and not yet ticked: the phone is at rest, and
    // the one tick of the script is the shake's first step.
    QCOMPARE(offsetOf(poll), QPoint(0, 0));
    const QJsonObject tick = eventsOf(b, u"shake-tick"_s).value(0);
    QCOMPARE(offsetOf(tick), ArrivalShake::offsetAt(0));
    QCOMPARE(tick.value(u"banner"_s).toString(), u"メールを受信しました"_s);
    QVERIFY(tick.value(u"bannerShown"_s).toBool());
    const QList<QJsonObject> inbox = eventsOf(b, u"inbox"_s);
    QCOMPARE(inbox.size(), 1);
    QCOMPARE(inbox[0].value(u"party"_s).toString(), u"PCA"_s);
    QCOMPARE(inbox[0].value(u"subject"_s).toString(), u"こんにちは"_s);
    QCOMPARE(inbox[0].value(u"body"_s).toString(), u"元気?"_s);
    // The poll has emptied the mailbox back to its blank first line, so a second poll would not
    // deliver the mail again.
    QCOMPARE(m_room->read(u"data/mail_box/log_PCB.dat"_s), QByteArray("\r\n"));
    QCOMPARE(logged(u"PCB"_s, u"メール受信"_s), 1);
}

void MailPcsTest::broadcastReachesEveryMailbox_data()
{
    QTest::addColumn<QString>("typed");
    // Both spellings go through the same test, and the outbox and sent log must show the one that
    // was typed.
    QTest::newRow("All") << u"All"_s;
    QTest::newRow("全員") << u"全員"_s;
}

void MailPcsTest::broadcastReachesEveryMailbox()
{
    QFETCH(QString, typed);
    const QList<QJsonObject> a = m_room->run(u"pca"_s, {u"send"_s, typed, u"連絡"_s, u"全員へ"_s, u"outbox"_s});
    QCOMPARE(eventsOf(a, u"error"_s).size(), 0);
    QCOMPARE(eventsOf(a, u"outbox"_s).value(0).value(u"party"_s).toString(), typed);

    QStringList copies;
    // PCA is in the list too: the sender gets a copy of its own broadcast.
    for (const QString &pc : {u"PCA"_s, u"PCB"_s, u"PCC"_s}) {
        const QStringList mailbox = linesOf(u"data/mail_box/log_%1.dat"_s.arg(pc));
        QCOMPARE(mailbox.size(), 2);
        const QStringList fields = mailbox[1].split(u"#c#"_s);
        // Sender, address, time, recipient, subject and body; the count holds because neither text
        // contains the separator.
        QCOMPARE(fields.size(), 6);
        QCOMPARE(fields[0], u"PCA"_s);
        QCOMPARE(fields[3], pc);  // each copy names its own recipient
        QCOMPARE(fields.mid(4), (QStringList{u"連絡"_s, u"全員へ"_s}));
        copies << mailbox[1];
    }
    // One line in the sent-mail log, to the room as the pupil typed it.
    const QStringList sent = linesOf(u"data/mail_log/log_PCA.dat"_s);
    QCOMPARE(sent.size(), 2);
    const QStringList sentFields = sent[1].split(u"#c#"_s);
    QCOMPARE(sentFields.size(), 6);
    // Sender and address must match the copies; the time, field 2, is left out of the comparison.
    QCOMPARE(sentFields.mid(0, 2), copies[0].split(u"#c#"_s).mid(0, 2));
    QCOMPARE(sentFields.mid(3), (QStringList{typed, u"連絡"_s, u"全員へ"_s}));
    QCOMPARE(logged(u"PCA"_s, u"メール送信"_s), 1);

    const QList<QJsonObject> c = m_room->run(u"pcc"_s, {u"poll"_s, u"inbox"_s});
    QCOMPARE(eventsOf(c, u"inbox"_s).value(0).value(u"party"_s).toString(), u"PCA"_s);
}

void MailPcsTest::spamResponderFillsTheSendersMailbox()
{
    // Two answer lines: the first has a separator and gives subject and body, the second has none
    // and becomes a body with an empty subject.
    m_room->write(u"data/spam_Mail/spam_Mail.txt"_s,
                  Cp932::fromUnicode(u"当選のお知らせ#c#こちらへ http://tavoro/risk/x.html\r\n"
                                     u"ご登録ありがとうございます\r\n"_s));
    const QList<QJsonObject> a = m_room->run(u"pca"_s, {u"send"_s, u"spam_Mail"_s, u"会員登録します"_s,
                                                        u"メールを送ります"_s});
    QCOMPARE(eventsOf(a, u"error"_s).size(), 0);
    const QStringList mailbox = linesOf(u"data/mail_box/log_PCA.dat"_s);
    // The blank first line plus one mail for each answer line.
    QCOMPARE(mailbox.size(), 3);
    QCOMPARE(mailbox[1].section(u"#c#"_s, 0, 0), u"spam_Mail"_s);
    // From the fourth field on: recipient, subject, body. The skipped fields include the time.
    QCOMPARE(mailbox[1].section(u"#c#"_s, 3), u"PCA#c#当選のお知らせ#c#こちらへ http://tavoro/risk/x.html"_s);
    QCOMPARE(mailbox[2].section(u"#c#"_s, 3), u"PCA#c##c#ご登録ありがとうございます"_s);
    QCOMPARE(linesOf(u"data/mail_box/log_PCB.dat"_s), QStringList{QString()});
    QVERIFY(linesOf(u"data/mail_log/log_PCA.dat"_s).value(1).endsWith(u"#c#spam_Mail#c#会員登録します#c#メールを送ります"_s));

    // A fresh run of the same PC fetches the answers; they are listed in mailbox order.
    const QList<QJsonObject> inbox = eventsOf(m_room->run(u"pca"_s, {u"poll"_s, u"inbox"_s}), u"inbox"_s);
    QCOMPARE(inbox.size(), 2);
    QCOMPARE(inbox[0].value(u"party"_s).toString(), u"spam_Mail"_s);
    QCOMPARE(inbox[1].value(u"subject"_s).toString(), QString());
    QCOMPARE(inbox[1].value(u"body"_s).toString(), u"ご登録ありがとうございます"_s);
}

void MailPcsTest::typedTextArrivesAsOneMailFromItsRealSender()
{
    // The text holds a CR LF, a separator and a complete mailbox line naming PCC as sender. If the
    // breaks were written raw, that line would be read as a second mail.
    const QString body = u"先生へ\r\n明日は #c# 休みです\nPCC#c#10.0.0.3#c#2026/12/14 9:00:00#c#PCB#c#偽#c#偽の本文\n"_s;
    const QList<QJsonObject> a = m_room->run(u"pca"_s, {u"send"_s, u"PCB"_s, u"件名"_s, body});
    QCOMPARE(eventsOf(a, u"error"_s).size(), 0);
    QCOMPARE(linesOf(u"data/mail_box/log_PCB.dat"_s).size(), 2);

    const QList<QJsonObject> inbox = eventsOf(m_room->run(u"pcb"_s, {u"poll"_s, u"inbox"_s}), u"inbox"_s);
    QCOMPARE(inbox.size(), 1);
    QCOMPARE(inbox[0].value(u"party"_s).toString(), u"PCA"_s);
    QCOMPARE(inbox[0].value(u"subject"_s).toString(), u"件名"_s);
    // The body box gives line breaks back as LF.
    QCOMPARE(inbox[0].value(u"body"_s).toString(), QString(body).replace(u"\r\n"_s, u"\n"_s));
}

// A tablet's emoji and the characters code page 932 lacks travel escaped in
// the mail files, which stay code page 932, and arrive as typed; a reference
// or an escape that a pupil types arrives as typed too.
void MailPcsTest::charactersTheCodePageLacksArriveAsTyped()
{
    const QString subject = u"𠮷田さんへ😀"_s;
    const QString body = u"頰と剝\nゔ &#134071; \x1bu1F600;"_s;
    const QList<QJsonObject> a = m_room->run(u"pca"_s, {u"send"_s, u"PCB"_s, subject, body});
    QCOMPARE(eventsOf(a, u"error"_s).size(), 0);
    // Read as bytes, since the escapes would be hidden by a comparison of decoded text. Splitting
    // at LF leaves the CR on the line, which is why the expected ending has one.
    const QByteArray line = m_room->read(u"data/mail_box/log_PCB.dat"_s).split('\n').value(1);
    // A surrogate pair becomes one escape, the line break becomes ESC n, and a typed ESC is
    // doubled, so the typed "\x1bu1F600;" is not mistaken for an emoji.
    QVERIFY2(line.endsWith("#c#PCB#c#\x1bu20BB7;\x93\x63\x82\xb3\x82\xf1\x82\xd6\x1bu1F600;"
                           "#c#\x1bu9830;\x82\xc6\x1bu525D;\x1bn\x1bu3094; &#134071; \x1b\x1bu1F600;\r"),
             line.constData());
    QCOMPARE(m_room->read(u"data/mail_log/log_PCA.dat"_s).split('\n').value(1), line);

    const QList<QJsonObject> inbox = eventsOf(m_room->run(u"pcb"_s, {u"poll"_s, u"inbox"_s}), u"inbox"_s);
    QCOMPARE(inbox.size(), 1);
    QCOMPARE(inbox[0].value(u"party"_s).toString(), u"PCA"_s);
    QCOMPARE(inbox[0].value(u"subject"_s).toString(), subject);
    QCOMPARE(inbox[0].value(u"body"_s).toString(), body);
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // Without separate host names all processes would share one name and one mailbox, so nothing
    // is run; 77 sets a skip apart from a pass, which returns 0.
    if (!Classroom::canNamePcs()) {
        std::fputs("skipped: no UTS namespace for the PCs (needs root)\n", stderr);
        return 77;
    }
    MailPcsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mailpcs.moc"
