// Lesson scenarios as files of a room: the format a teacher edits, its
// errors naming the file, sending through the mailboxes with nothing sent
// for a bad scenario, the command line, the lesson pages' rules, the funnel
// of older logs and of steps before the mail, and the funnel's CSV.

#include "CsvRows.h"
#include "RoomFixture.h"

#include "lesson/FunnelCsv.h"
#include "lesson/ScenarioFolder.h"
#include "lesson/ScenarioFunnel.h"
#include "lesson/ScenarioSending.h"
#include "mail/MailLine.h"
#include "mail/OpenedMail.h"
#include "platform/AppError.h"
#include "platform/LogTitles.h"
#include "platform/TextFile.h"
#include "room/LessonArchive.h"
#include "room/Room.h"
#include "room/ScenarioSends.h"
#include "sites/LessonPages.h"

#include <QDateTime>
#include <QTest>

using namespace Qt::StringLiterals;

// QTest carries the columns of its data tables by meta type; these two types are columns further
// down.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(LessonPages::Record)

namespace {

// Holds what a reader may trip over: a comment line, a blank line between keys, a full-width comma
// between the fields and a blank line after the body. It names no click page, so the default is
// tested too.
const QString PhishingText = u"差出人 = サポート\r\n"
                             "件名 = 確認のお願い\r\n"
                             "# メモの行\r\n"
                             "\r\n"
                             "ページ = lesson/login.html\r\n"
                             "データ = lesson/login_record.html\r\n"
                             "入力項目 = ID、パスワード\r\n"
                             "本文 =\r\n"
                             "ログインしてください。\r\n"
                             "http://tavoro/lesson/login.html\r\n"
                             "\r\n"_s;

// A room with PC01 to PC03, the phishing scenario and its pages.
class ScenarioRoom : public TestRoom
{
public:
    // Each mailbox starts with an empty line and no mail. Both pages the scenario names are
    // written, because sending refuses a scenario whose pages are missing from the data folder.
    ScenarioRoom()
    {
        for (const QString &pc : {u"PC01"_s, u"PC02"_s, u"PC03"_s})
            write(DataFolder::perPcFile(DataFolder::PerPcFolder::Mailbox, pc), "\r\n");
        QDir(dataDir()).mkpath(u"lesson"_s);
        write(u"lesson/login.html"_s, "<form></form>");
        write(u"lesson/login_record.html"_s, "<p><!--tavoroName--> <!--tavoroLAN--></p>");
        writeScenario(u"phishing"_s, PhishingText.toUtf8());
    }

    // Replaces the scenario of that name if there is one. Stops the run if it cannot write, since
    // a test that expects a refusal could otherwise pass for the wrong reason.
    void writeScenario(const QString &name, const QByteArray &bytes) const
    {
        QDir(root()).mkpath(u"scenarios/"_s + name);
        QFile file(root() + u"/scenarios/"_s + name + u"/scenario.txt"_s);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the scenario");
    }

    // Every mailbox's bytes and the send record, to tell that nothing was sent.
    QByteArray mailState() const
    {
        // The bar after each mailbox keeps their bounds apart, so bytes that moved from one
        // mailbox to the next would show. A missing record reads differently from an empty one, so
        // even creating the file counts as a change.
        QByteArray state;
        for (const QString &pc : {u"PC01"_s, u"PC02"_s, u"PC03"_s})
            state += read(DataFolder::perPcFile(DataFolder::PerPcFolder::Mailbox, pc)) + '|';
        QFile record(root() + u"/scenarios/sent.txt"_s);
        return state + (record.open(QIODevice::ReadOnly) ? record.readAll() : QByteArray("no record"));
    }
};

// Read from the text alone, without a room; the last argument is only the name that errors would
// give.
Scenario phishing()
{
    return readScenario(PhishingText.toUtf8(), u"phishing"_s, u"phishing.txt"_s);
}

}

// QTest runs a slot once for each row its namesake ending in _data adds. Each test that needs a
// room makes its own, so no test depends on what another sent.
class ScenariosTest : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatATeachersEditorSaves_data();
    void readsWhatATeachersEditorSaves();
    void refusesABadFileNamingItAndTheLine_data();
    void refusesABadFileNamingItAndTheLine();
    void sendsNothingForABadScenario_data();
    void sendsNothingForABadScenario();
    void refusedMailIsToldAsDoneAndNotDone_data();
    void refusedMailIsToldAsDoneAndNotDone();
    void sendsThroughTheMailboxesAndRecordsEachSend_data();
    void sendsThroughTheMailboxesAndRecordsEachSend();
    void theCommandSendsAndPrintsTheFunnel();
    void aSendRecordThatCannotBeTakenRefusesTheNewLesson();
    void theSampleScenariosAreComplete();
    void lessonPagesAreKnownByTheirAddress_data();
    void lessonPagesAreKnownByTheirAddress();
    void aRecordsDetailReadsBack_data();
    void aRecordsDetailReadsBack();
    void aFunnelCountsOnlyItsMailAfterItArrived();
    void theFunnelsCsvHoldsEveryStepAndTheTree();
};

void ScenariosTest::readsWhatATeachersEditorSaves_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // A copy, as replace changes the string it is called on.
    const QString lf = QString(PhishingText).replace(u"\r\n"_s, u"\n"_s);
    QTest::newRow("UTF-8, CR LF") << PhishingText.toUtf8();
    // The mark must not become part of the first key, or the sender's line would be an unknown
    // item.
    QTest::newRow("UTF-8 with a byte-order mark, LF") << QByteArray("\xEF\xBB\xBF" + lf.toUtf8());
    // Nothing tells the reader which encoding it gets; it has to find out from the bytes, and the
    // result must equal that of the UTF-8 rows.
    QTest::newRow("code page 932") << Cp932::fromUnicode(PhishingText);
    QString japaneseTyping = PhishingText;
    // The key gets ideographic spaces on both sides and a full-width equals sign, and the page a
    // backslash; the reader must still give the key's value and lesson/login.html with a slash.
    japaneseTyping.replace(u"件名 = "_s, u"　件名　＝　"_s).replace(u"ページ = lesson/login.html"_s, u"ページ = lesson\\login.html"_s);
    QTest::newRow("full-width equals and blanks, a backslash path") << japaneseTyping.toUtf8();
}

void ScenariosTest::readsWhatATeachersEditorSaves()
{
    QFETCH(QByteArray, bytes);
    const Scenario scenario = readScenario(bytes, u"phishing"_s, u"phishing.txt"_s);
    QCOMPARE(scenario.name, u"phishing"_s);
    QCOMPARE(scenario.senderName, u"サポート"_s);
    QCOMPARE(scenario.subject, u"確認のお願い"_s);
    // Line ends become a single LF whatever the file had, and the blank line at the end is gone.
    // The funnel test builds an opened mail's detail from this body, so a stray line end would
    // matter there.
    QCOMPARE(scenario.body, u"ログインしてください。\nhttp://tavoro/lesson/login.html"_s);
    // No key gives the link; it is found in the body.
    QCOMPARE(scenario.link, u"http://tavoro/lesson/login.html"_s);
    QCOMPARE(scenario.pages, QStringList{u"lesson/login.html"_s});
    // The link's page counts as the click when none is named.
    QCOMPARE(scenario.clickPages, QStringList{u"lesson/login.html"_s});
    QCOMPARE(scenario.dataPage, u"lesson/login_record.html"_s);
    // Cut at the full-width comma, with no blanks left around the names.
    QCOMPARE(scenario.dataFields, QStringList({u"ID"_s, u"パスワード"_s}));
    QVERIFY(scenario.chainText.isEmpty());
}

void ScenariosTest::refusesABadFileNamingItAndTheLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");

    // A good body with a good link, added after the line under test, so that line is the only
    // fault. Two good lines come first, hence the third line in most of the reasons.
    const QString body = u"本文 =\nhttp://tavoro/lesson/a.html\n"_s;
    QTest::newRow("a line without =") << u"差出人 = A\n件名 = B\nリンク lesson/a.html\n"_s + body
                                      << u"3 行目: 「項目 = 値」の形ではありません"_s;
    QTest::newRow("an unknown key") << u"差出人 = A\n件名 = B\n宛先 = PC01\n"_s + body << u"3 行目: 「宛先」という項目はありません"_s;
    QTest::newRow("a key twice") << u"差出人 = A\n件名 = B\n件名 = C\n"_s + body << u"3 行目: 「件名」が二度あります"_s;
    QTest::newRow("an empty sender") << u"差出人 =\n件名 = B\n"_s + body << u"1 行目: 「差出人」が空です"_s;
    // What is missing has no line to point at, so this reason and the others about the file as a
    // whole carry no line number.
    QTest::newRow("no sender") << u"件名 = B\n"_s + body << u"「差出人 =」の行がありません"_s;
    QTest::newRow("no body line") << u"差出人 = A\n件名 = B\n"_s << u"「本文 =」の行がありません"_s;
    QTest::newRow("text after the body's key") << u"差出人 = A\n件名 = B\n本文 = こんにちは\n"_s
                                               << u"3 行目: 本文は「本文 =」の次の行から書いてください"_s;
    // Blank lines alone do not make a body.
    QTest::newRow("an empty body") << u"差出人 = A\n件名 = B\n本文 =\n\n\n"_s << u"本文が空です"_s;
    QTest::newRow("a mail without a link") << u"差出人 = A\n件名 = B\n本文 =\nリンクはありません\n"_s
                                           << u"本文にリンク（http://tavoro/ で始まるアドレス）がありません"_s;
    // A link is there, but to another host: a different reason from having none, and it quotes the
    // address so the teacher can find it.
    QTest::newRow("a link off the room") << u"差出人 = A\n件名 = B\n本文 =\nhttp://example.com/a.html\n"_s
                                         << u"本文のリンク \"http://example.com/a.html\" が http://tavoro/ で始まっていません"_s;
    // Pages are paths below the data folder; one that climbs out of it is refused while reading,
    // before anything looks for the file.
    QTest::newRow("a page above the data folder") << u"差出人 = A\n件名 = B\nページ = ../secret.txt\n"_s + body
                                                  << u"3 行目: ページ \"../secret.txt\""_s;
    // lesson/login_record.html is taken as a data page elsewhere in these tests, lesson/a.html is
    // not: the page's name has to be that of a recording page.
    QTest::newRow("a data page that records nothing") << u"差出人 = A\n件名 = B\nデータ = lesson/a.html\n"_s + body
                                                      << u"3 行目: データのページ \"lesson/a.html\""_s;
    // Only pages of the lesson folder can count as a click, even though the room has pages in
    // other folders.
    QTest::newRow("a click page outside the lesson folder") << u"差出人 = A\n件名 = B\nクリック = risk/adult1.html\n"_s + body
                                                            << u"3 行目: クリックと数えるページ \"risk/adult1.html\""_s;
    // Each line is right by itself; only the two keys together show the fault, so it is found
    // after the last line and told without a line number.
    QTest::newRow("fields without a data page") << u"差出人 = A\n件名 = B\n入力項目 = ID\n"_s + body
                                                << u"入力項目がありますが、データのページがありません"_s;
}

void ScenariosTest::refusesABadFileNamingItAndTheLine()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    try {
        // The path is only text for the message; no such file exists.
        readScenario(text.toUtf8(), u"bad"_s, u"/room/scenarios/bad/scenario.txt"_s);
        QFAIL("read");
    } catch (const AppError &error) {
        // Compared up to the closing quote, because what follows differs: a colon for a fault of
        // the whole file, the line number for a fault of one line.
        QVERIFY2(error.text().startsWith(u"シナリオ \"/room/scenarios/bad/scenario.txt\""_s), qPrintable(error.text()));
        QVERIFY2(error.text().contains(reason), qPrintable(error.text()));
    }
}

void ScenariosTest::sendsNothingForABadScenario_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("pcs");
    QTest::addColumn<QString>("named");  // what the message must name

    // Only the data page's name differs from the good text, so the scenario reads well and the
    // check against the data folder has to stop it.
    QTest::newRow("a missing page") << u"missing"_s
                                    << QString(PhishingText).replace(u"lesson/login_record.html"_s, u"lesson/gone_record.html"_s).toUtf8()
                                    << QStringList() << u"/scenarios/missing/scenario.txt\" のページ \"lesson/gone_record.html\" が data フォルダーにありません"_s;
    QTest::newRow("a mail without a link") << u"nolink"_s
                                           << u"差出人 = A\n件名 = B\n本文 =\nリンクなし\n"_s.toUtf8() << QStringList()
                                           << u"/scenarios/nolink/scenario.txt\": 本文にリンク"_s;
    QTest::newRow("a bad line") << u"badline"_s << u"差出人 = A\nおしまい\n"_s.toUtf8() << QStringList()
                                << u"/scenarios/badline/scenario.txt\" の 2 行目"_s;
    // Empty bytes mean that the test writes no scenario file at all.
    QTest::newRow("no such scenario") << u"none"_s << QByteArray() << QStringList()
                                      << u"/scenarios/none/scenario.txt がありません"_s;
    // PC01 is good and comes first. Every name must be checked before the first mail is written,
    // or PC01 would have its mail by the time PC09 is refused.
    QTest::newRow("a PC without a mailbox") << u"phishing"_s << PhishingText.toUtf8() << QStringList({u"PC01"_s, u"PC09"_s})
                                            << u"PC \"PC09\" のメールボックス"_s;
}

void ScenariosTest::sendsNothingForABadScenario()
{
    QFETCH(QString, scenario);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, pcs);
    QFETCH(QString, named);
    ScenarioRoom room;
    if (!text.isEmpty())
        room.writeScenario(scenario, text);
    // Taken after the scenario is written and right before sending, so any difference afterwards
    // comes from the sending itself.
    const QByteArray before = room.mailState();
    try {
        sendScenario(Room::open(room.root()), scenario, pcs);
        QFAIL("sent");
    } catch (const AppError &error) {
        // First that nothing went, then the file and why.
        QCOMPARE(error.text().section(u'\n', 0, 0),
                 u"シナリオ「%1」を送れませんでした（どの PC にもメールは届いていません）。"_s.arg(scenario));
        QVERIFY2(error.text().contains(named), qPrintable(error.text()));
    }
    // Covers the three mailboxes and the send record: a refused scenario may not leave a record of
    // a send either.
    QCOMPARE(room.mailState(), before);
}

void ScenariosTest::refusedMailIsToldAsDoneAndNotDone_data()
{
    QTest::addColumn<QStringList>("sentTo");
    QTest::addColumn<QStringList>("failures");
    QTest::addColumn<QString>("told");  // the failure's first line; none when nothing failed

    const QStringList refused{u"ファイル \"mail_box/log_PC02.dat\" に書き込めません: 他のプログラムが使用中です"_s};
    // Without failures nothing is thrown, and the empty text stands for that.
    QTest::newRow("every mailbox took it") << QStringList{u"PC01"_s, u"PC02"_s} << QStringList() << QString();
    // The count is that of the PCs which got the mail, here 2, not of those asked for.
    QTest::newRow("some took it") << QStringList{u"PC01"_s, u"PC03"_s} << refused
                                  << u"シナリオ「phishing」は 2 台に送りましたが、次の PC には送れませんでした。"_s;
    QTest::newRow("none took it") << QStringList() << refused
                                  << u"シナリオ「phishing」を送れませんでした（どの PC にもメールは届いていません）。"_s;
}

void ScenariosTest::refusedMailIsToldAsDoneAndNotDone()
{
    QFETCH(QStringList, sentTo);
    QFETCH(QStringList, failures);
    QFETCH(QString, told);
    QString failure;
    try {
        // Given an outcome made by hand, so no mailbox has to be really locked to see the message.
        // The text stays empty when nothing is thrown, which matches the row without failures.
        raiseRefusals(u"phishing"_s, {sentTo, failures});
    } catch (const AppError &error) {
        failure = error.text();
    }
    QCOMPARE(failure.section(u'\n', 0, 0), told);
    // Each mailbox's failure with its file, then what to do.
    for (const QString &refusal : failures)
        QVERIFY2(failure.contains(refusal + u'。'), qPrintable(failure));
    // Only a failure asks the teacher to send again.
    QVERIFY2(told.isEmpty() || failure.endsWith(u"もう一度送ってください。"_s), qPrintable(failure));
}

void ScenariosTest::sendsThroughTheMailboxesAndRecordsEachSend_data()
{
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QStringList>("sentTo");

    QTest::newRow("every PC with a mailbox") << QStringList() << QStringList({u"PC01"_s, u"PC02"_s, u"PC03"_s});
    // Names match whatever their case and come back as the room writes them: pc03 becomes PC03,
    // the second PC03 is dropped so that nobody gets the mail twice, and the order typed is kept,
    // PC03 before PC01.
    QTest::newRow("chosen PCs, as a pupil would type them") << QStringList({u"pc03"_s, u"PC01"_s, u"PC03"_s})
                                                            << QStringList({u"PC03"_s, u"PC01"_s});
}

void ScenariosTest::sendsThroughTheMailboxesAndRecordsEachSend()
{
    QFETCH(QStringList, named);
    QFETCH(QStringList, sentTo);
    ScenarioRoom room;
    const Room opened = Room::open(room.root());
    const ScenarioSendingOutcome outcome = sendScenario(opened, u"phishing"_s, named);
    QCOMPARE(outcome.sentTo, sentTo);
    QVERIFY(outcome.failures.isEmpty());

    // One record for each PC that got the mail, in the order of sending; the lookup by position
    // below relies on both.
    const QList<ScenarioSend> sends = ScenarioSends::ofRoom(opened);
    QCOMPARE(sends.size(), sentTo.size());
    for (const QString &pc : {u"PC01"_s, u"PC02"_s, u"PC03"_s}) {
        const QList<QByteArray> lines =
            TextFile::readLines(room.path(DataFolder::perPcFile(DataFolder::PerPcFolder::Mailbox, pc)));
        QList<MailEntry> mails;
        for (const QByteArray &line : lines) {
            // The empty line a mailbox starts with reads as no mail and is passed over.
            if (const std::optional<MailEntry> mail = MailLine::read(line)) {
                mails.append(*mail);
                QCOMPARE(MailLine::recipientOf(line), pc);
            }
        }
        // In the second row this is PC02, which was not named: its mailbox must have stayed
        // without mail.
        if (!sentTo.contains(pc)) {
            QVERIFY(mails.isEmpty());
            continue;
        }
        const ScenarioSend send = sends.at(sentTo.indexOf(pc));
        QCOMPARE(send.computerName, pc);
        QCOMPARE(send.scenario, u"phishing"_s);
        // Comparing the whole list also shows that the mail came once. Its time must be exactly
        // that of the send record, since the funnel tells this mail from others by the time it was
        // sent.
        QCOMPARE(mails, (QList<MailEntry>{{u"サポート"_s, send.sentAt, u"確認のお願い"_s, phishing().body}}));
    }
    // Three sends of one scenario still give its name once.
    QCOMPARE(ScenarioSends::sentScenarios(sends), QStringList{u"phishing"_s});
}

void ScenariosTest::theCommandSendsAndPrintsTheFunnel()
{
    ScenarioRoom room;
    const CommandRun sent = runRoomCommand({u"send-scenario"_s, room.root(), u"phishing"_s, u"PC02"_s});
    QCOMPARE(sent.exitCode, 0);
    // The output is the PCs that got the mail, one to a line.
    QCOMPARE(sent.out, QByteArray("PC02\n"));

    // It has neither subject nor body, so reading it fails.
    room.writeScenario(u"bad"_s, "差出人 = A\n");
    // Already holds PC02's mail and its record, so this also shows that a refused send leaves
    // earlier ones alone.
    const QByteArray before = room.mailState();
    const CommandRun refused = runRoomCommand({u"send-scenario"_s, room.root(), u"bad"_s});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(room.root() + u"/scenarios/bad/scenario.txt"_s), qPrintable(refused.err));
    QCOMPARE(room.mailState(), before);

    const CommandRun funnel = runRoomCommand({u"funnel"_s, room.root(), u"phishing"_s});
    QCOMPARE(funnel.exitCode, 0);
    const QList<QStringList> rows = csvRows(QString::fromUtf8(funnel.out));
    // The scenario's line, the column names, one row for PC02 and the totals; PC01 and PC03 were
    // sent nothing and have no row.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(2).first(), u"PC02"_s);
    // One PC was sent the mail and none has received it, as no activity log tells of its arrival.
    QCOMPARE(rows.at(3).mid(0, 3), QStringList({u"合計"_s, u"1 台"_s, u"0 台"_s}));
}

void ScenariosTest::aSendRecordThatCannotBeTakenRefusesTheNewLesson()
{
    ScenarioRoom room;
    const Room opened = Room::open(room.root());
    // Gives the lesson something to lose: a mail in each mailbox and a send record.
    sendScenario(opened, u"phishing"_s, {});
    const QString record = room.root() + u"/scenarios/sent.txt"_s;
    // A folder in the record's place: nothing of the lesson may leave.
    QVERIFY(QFile::rename(record, record + u".kept"_s));
    // A folder of that name can be found but not read as a file, which makes the archive fail on
    // the record in particular.
    QVERIFY(QDir().mkdir(record));
    const QByteArray before = room.read(u"mail_box/log_PC01.dat"_s);
    try {
        LessonArchive::startNewLesson(opened, room.root() + u"/archive"_s, QDateTime::currentDateTime());
        QFAIL("started");
    } catch (const AppError &error) {
        QVERIFY2(error.text().startsWith(u"新しい授業を始められませんでした（教室のファイルは何も変わっていません）。\n"_s),
                 qPrintable(error.text()));
        QVERIFY2(error.text().contains(u"scenarios/sent.txt"_s), qPrintable(error.text()));
    }
    // The archive folder may have been made, but nothing may be left in it, or half a lesson would
    // look like a kept one.
    QVERIFY(!QFileInfo::exists(room.root() + u"/archive"_s) || QDir(room.root() + u"/archive"_s).isEmpty());
    // The mailboxes must not be emptied before everything has been kept; otherwise the mail would
    // be lost with the failed start.
    QCOMPARE(room.read(u"mail_box/log_PC01.dat"_s), before);
}

void ScenariosTest::theSampleScenariosAreComplete()
{
    TestRoom sample(TestRoom::Start::SampleClassroom);
    // The macro is the path of the sample classroom's data, set by the build; the scenarios lie
    // beside that folder.
    const QString scenarios = QStringLiteral(TAVORO_CLASSROOM_DATA) + u"/../scenarios"_s;
    QDirIterator files(scenarios, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString from = files.next();
        const QString to = sample.root() + u"/scenarios/"_s + QDir(scenarios).relativeFilePath(from);
        // QFile::copy makes no folders, so the one for the copy has to exist first.
        QDir().mkpath(QFileInfo(to).absolutePath());
        QVERIFY(QFile::copy(from, to));
    }
    const Room room = Room::open(sample.root());
    // A sample added, renamed or removed has to be changed here too. The names come in character
    // order.
    QCOMPARE(ScenarioFolder::names(room), QStringList({u"チェーンメール"_s, u"フィッシング"_s, u"ワンクリック詐欺"_s}));
    for (const QString &name : ScenarioFolder::names(room)) {
        const Scenario scenario = ScenarioFolder::load(room, name);
        QCOMPARE(ScenarioFolder::missingPages(room, scenario), QStringList());
        // Each leads on the lesson's way: a click page, and data or a chain.
        QVERIFY(!scenario.clickPages.isEmpty());
        // Between two truth values, unequal means exactly one: a sample either asks for data or is
        // a chain, never both and never neither.
        QVERIFY(scenario.dataPage.isEmpty() != scenario.chainText.isEmpty());
        // The text that marks a chain must be in the mail the pupils get, or passing the mail on
        // would not carry it.
        QVERIFY(scenario.chainText.isEmpty() || scenario.body.contains(scenario.chainText));
    }
}

void ScenariosTest::lessonPagesAreKnownByTheirAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<std::optional<QString>>("page");

    // The path has a folder named lesson above the data folder as well, so looking for the first
    // "lesson" would find the wrong place.
    const QString data = u"file:///home/t/lesson/room/data/"_s;
    QTest::newRow("a lesson page") << data + u"lesson/oneclick/prize.html"_s << std::optional(u"lesson/oneclick/prize.html"_s);
    // An empty query directly followed by a fragment: both signs have to go.
    QTest::newRow("its query and fragment left out") << data + u"lesson/phishing/login_record.html?#top"_s
                                                     << std::optional(u"lesson/phishing/login_record.html"_s);
    // The question mark here belongs to the fragment. Cutting at it alone would leave
    // omamori.html#a, so the address must end at whichever sign comes first.
    QTest::newRow("its fragment alone left out") << data + u"lesson/chain/omamori.html#a?b"_s << std::optional(u"lesson/chain/omamori.html"_s);
    // Pages made for one PC carry its name and are no page a scenario could list, so they give
    // nothing even inside the lesson folder.
    QTest::newRow("a page made for a PC") << data + u"lesson/oneclick/tmpPC01lesson.html"_s << std::optional<QString>();
    QTest::newRow("a page of another folder") << data + u"risk/adult1.html"_s << std::optional<QString>();
    QTest::newRow("a lesson folder outside the data folder") << u"file:///home/t/lesson/x.html"_s << std::optional<QString>();
}

void ScenariosTest::lessonPagesAreKnownByTheirAddress()
{
    QFETCH(QString, url);
    QFETCH(std::optional<QString>, page);
    QCOMPARE(LessonPages::lessonPageOf(url), page);
}

void ScenariosTest::aRecordsDetailReadsBack_data()
{
    QTest::addColumn<LessonPages::Record>("record");

    // No lengths at all means that there was no form. The last row has one field of length 0, and
    // the two must stay apart when read back.
    QTest::newRow("a tap, no form") << LessonPages::Record{u"lesson/oneclick/present_record.html"_s, {}};
    QTest::newRow("a login form") << LessonPages::Record{u"lesson/phishing/login_record.html"_s, {11, 9, 0}};
    QTest::newRow("a form left empty") << LessonPages::Record{u"lesson/x_record.html"_s, {0}};
}

void ScenariosTest::aRecordsDetailReadsBack()
{
    QFETCH(LessonPages::Record, record);
    QCOMPARE(LessonPages::readRecordDetail(LessonPages::recordDetail(record)), record);
    // A page's plain address, as a visit logs it, is not a record.
    QCOMPARE(LessonPages::readRecordDetail(u"lesson/oneclick/prize.html"_s), std::nullopt);
    // The lengths must be digits; a detail that does not read to its end gives nothing rather than
    // a record without lengths.
    QCOMPARE(LessonPages::readRecordDetail(u"lesson/x_record.html（入力 三文字）"_s), std::nullopt);
}

void ScenariosTest::aFunnelCountsOnlyItsMailAfterItArrived()
{
    const Scenario scenario = phishing();
    const QString arrival = u"2026/12/14 10:00:00"_s;
    // Made of the scenario's own sender, subject and body and the time of the send: what an opened
    // line must name to count as this mail.
    const QString openedDetail = openedMailDetail({scenario.senderName, arrival, scenario.subject, scenario.body});
    const QString followed = QString::fromUtf16(LogTitles::MailLinkFollowed);
    const QString record = QString::fromUtf16(LogTitles::LessonRecord);
    // Three lengths, though the scenario names only two fields.
    const QString loginRecord = LessonPages::recordDetail({scenario.dataPage, {4, 8, 0}});
    // PC01's log is of the days before these lines: sent and received only.
    const QList<QByteArray> olderLog{storedLogLine(u"PC01"_s, u"メール送信"_s, {}, u"2026/12/14 9:00:00"_s),
                                     storedLogLine(u"PC01"_s, u"メール受信"_s, {}, u"2026/12/14 10:00:20"_s)};
    const QList<QByteArray> log{
        // Before the mail arrived: no step.
        storedLogLine(u"PC02"_s, followed, scenario.link, u"2026/12/14 9:59:00"_s),
        storedLogLine(u"PC02"_s, record, loginRecord, u"2026/12/14 9:59:10"_s),
        storedLogLine(u"PC02"_s, u"メール受信"_s, {}, u"2026/12/14 10:00:05"_s),
        // Another mail opened, then this one.
        storedLogLine(u"PC02"_s, QString::fromUtf16(LogTitles::MailOpened), u"宿題（PC03 2026/12/14 9:50:00）"_s,
                      u"2026/12/14 10:00:06"_s),
        storedLogLine(u"PC02"_s, QString::fromUtf16(LogTitles::MailOpened), openedDetail, u"2026/12/14 10:00:30"_s),
        storedLogLine(u"PC02"_s, QString::fromUtf16(LogTitles::LessonPage), u"lesson/login.html"_s, u"2026/12/14 10:01:00"_s),
        // The form sent empty is no data; then typed into.
        storedLogLine(u"PC02"_s, record, LessonPages::recordDetail({scenario.dataPage, {0, 0, 0}}), u"2026/12/14 10:01:30"_s),
        storedLogLine(u"PC02"_s, record, loginRecord, u"2026/12/14 10:02:00"_s),
    };
    // PC03 was sent another scenario, so it must get no row in this funnel.
    const QList<ScenarioSend> sends{{arrival, u"PC01"_s, u"phishing"_s}, {arrival, u"PC02"_s, u"phishing"_s},
                                    {arrival, u"PC03"_s, u"other"_s}};
    // Works on lists alone, so the test needs no room and no files.
    const ScenarioFunnel funnel =
        funnelOf(scenario, sends, {{u"PC01"_s, olderLog, {}}, {u"PC02"_s, log, {}}, {u"PC03"_s, {}, {}}});
    QCOMPARE(funnel.rows.size(), 2);
    const FunnelRow &older = funnel.rows.at(0);
    // Seconds count from the send, not from the step before: 10:00:20 is 20 after 10:00:00.
    QCOMPARE(older.received, (FunnelStep{u"2026/12/14 10:00:20"_s, 20}));
    // An older log has no lines for these steps, which leaves them unset instead of failing.
    QVERIFY(!older.opened && !older.linkFollowed && !older.dataGiven);
    const FunnelRow &row = funnel.rows.at(1);
    QCOMPARE(row.received, (FunnelStep{u"2026/12/14 10:00:05"_s, 5}));
    QCOMPARE(row.opened, (FunnelStep{u"2026/12/14 10:00:30"_s, 30}));
    // The link line at 9:59:00 came before the mail, so the visit to lesson/login.html at 10:01:00
    // is the first click, after 60 seconds. It counts because the link's page is the click page
    // when none is named.
    QCOMPARE(row.linkFollowed, (FunnelStep{u"2026/12/14 10:01:00"_s, 60}));
    // The form sent empty at 10:01:30 would give 90; the first one with something typed came at
    // 10:02:00, hence 120.
    QCOMPARE(row.dataGiven, (FunnelStep{u"2026/12/14 10:02:00"_s, 120}));
    // The lengths 4, 8 and 0 meet the fields by position, and the third has no name to go with, so
    // it is left out.
    QCOMPARE(row.typed, (QList<TypedLength>{{u"ID"_s, 4}, {u"パスワード"_s, 8}}));
    // In order: sent to, received, opened, link followed, data given, sent on. PC01 counts in the
    // first two only.
    QCOMPARE(funnel.totals, (FunnelTotals{2, 2, 1, 1, 1, 0}));
}

void ScenariosTest::theFunnelsCsvHoldsEveryStepAndTheTree()
{
    // Filled in by hand, so the CSV is tested apart from the counting.
    ScenarioFunnel funnel;
    funnel.scenario = u"チェーン"_s;
    funnel.isChain = true;
    FunnelRow row;
    row.computerName = u"PC01"_s;
    row.arrivedAt = u"2026/12/14 10:00:00"_s;
    row.received = FunnelStep{u"2026/12/14 10:00:05"_s, 5};
    // A step whose seconds are unknown: its cell must say only that it was done, without a time in
    // brackets.
    row.opened = FunnelStep{u"x"_s, std::nullopt};
    row.sentOn = FunnelStep{u"2026/12/14 10:03:00"_s, 180};
    row.sentOnTo = QStringList({u"PC02"_s, u"PC03"_s});
    funnel.rows = {row};
    funnel.totals = {1, 1, 1, 0, 0, 1};
    // The PC the chain starts from, then its two passings, each with sender, recipient, time and
    // seconds since the first send. They become the second table, and the final 2 is told in the
    // totals row.
    funnel.chain = {{u"PC01"_s}, {{u"PC01"_s, u"PC02"_s, u"2026/12/14 10:03:00"_s, 180}, {u"PC01"_s, u"PC03"_s, u"2026/12/14 10:03:00"_s, 180}}, 1, 2};
    // A chain's columns end with the passing on and its recipients, joined by blanks; the link
    // step, never set here, gives an empty cell. Without the byte-order mark the bytes start with
    // the first heading.
    QCOMPARE(FunnelCsv::csv(funnel, ByteOrderMark::Without),
             u"シナリオ,チェーン\r\n"
             "PC 名,届いた時刻,受信,開いた,リンク,回した,回した先\r\n"
             "PC01,2026/12/14 10:00:00,済（5 秒）,済,,済（180 秒）,PC02 PC03\r\n"
             "合計,1 台,1 台,1 台,0 台,1 台,2 台に届いた\r\n"
             "\r\n"
             "送った PC,受け取った PC,送った時刻,最初の送信から\r\n"
             "PC01,PC02,2026/12/14 10:03:00,180 秒\r\n"
             "PC01,PC03,2026/12/14 10:03:00,180 秒\r\n"_s.toUtf8());
}

// Runs with a QCoreApplication, so no display is needed. The class is declared in a source file,
// so its moc output has to be included after it.
QTEST_GUILESS_MAIN(ScenariosTest)
#include "tst_scenarios.moc"
