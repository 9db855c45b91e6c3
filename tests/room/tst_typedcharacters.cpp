// What pupils type on tablets, characters code page 932 lacks among it (emoji,
// 𠮷, 剝, 頰, ゔ), through the real sites of a phone on a copy of the sample
// classroom: the generated page refers to each such character, the files keep
// it escaped in code page 932, and the desk reads it back as typed.

#include "RoomFixture.h"

#include "phone/PhoneSession.h"
#include "room/LogRecord.h"
#include "room/OverviewCsv.h"
#include "room/Room.h"
#include "room/RoomFollower.h"
#include "sites/FormValues.h"
#include "sites/GeneratedPage.h"
#include "sites/SiteDispatch.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Pc = u"PC07"_s;

// A phone of the room, as the desktop and the browser seats run it.
class RoomPhone
{
public:
    explicit RoomPhone(const TestRoom &room)
        : session(room.dataDir())
        , m_room(room)
    {
        session.setComputerName(Pc);
        session.setLocalIp(u"192.168.1.7"_s);
        session.createOwnFiles();
    }

    // The site's answer to the form sent from the page being left, with its
    // log line written, and the arrival of the page.
    GeneratedPage send(const QString &page, const QStringList &values)
    {
        const QString url = QUrl::fromLocalFile(m_room.path(page)).toString();
        const std::optional<Site> site = session.takeOverNavigation(url);
        if (!site)
            qFatal("no site at %s", qPrintable(page));
        GeneratedPage made = session.runSite(*site, url, FormValues(values));
        session.logVisit(made);
        const QString arrived = QUrl::fromLocalFile(made.path).toString();
        session.pageArrived(arrived, arrived);
        return made;
    }

    PhoneSession session;

private:
    const TestRoom &m_room;
};

QByteArray lastLine(const QByteArray &file)
{
    QList<QByteArray> lines = file.split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.isEmpty() ? QByteArray() : lines.last().chopped(lines.last().endsWith('\r') ? 1 : 0);
}

}

class TypedCharactersTest : public QObject
{
    Q_OBJECT

private slots:
    void nameFortune_data();
    void nameFortune();
    void boardPost_data();
    void boardPost();
};

void TypedCharactersTest::nameFortune_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("pageHolds");   // the name on the generated page
    QTest::addColumn<QByteArray>("storedHolds"); // the detail of the log line

    QTest::newRow("𠮷田") << u"𠮷田"_s << QByteArray("&#134071;\x93\x63") << QByteArray("\x1bu20BB7;\x93\x63");
    QTest::newRow("emoji after a name") << u"ゆう😀"_s << QByteArray("\x82\xe4\x82\xa4&#128512;")
                                        << QByteArray("\x82\xe4\x82\xa4\x1bu1F600;");
    QTest::newRow("剝, 頰 and ゔ") << u"剝頰ゔ"_s << QByteArray("&#21085;&#38960;&#12436;")
                                  << QByteArray("\x1bu525D;\x1bu9830;\x1bu3094;");
    QTest::newRow("a reference typed is shown as typed")
        << u"&#134071;"_s << QByteArray("&amp;#134071;") << QByteArray("&#134071;");
    QTest::newRow("code page 932 text keeps its bytes")
        << u"髙橋"_s << QByteArray("\xfb\xfc\x8b\xb4") << QByteArray("\xfb\xfc\x8b\xb4");
}

void TypedCharactersTest::nameFortune()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, pageHolds);
    QFETCH(QByteArray, storedHolds);

    const TestRoom room(TestRoom::Start::SampleClassroom);
    RoomPhone phone(room);
    phone.send(u"fortune/fortune12.html"_s, {typed});

    const QByteArray page = room.read(u"fortune/tmp%1fortune.html"_s.arg(Pc));
    QVERIFY(page.contains("class=\"key\">" + pageHolds + "</p>"));
    QVERIFY(!page.contains('?'));
    const QByteArray stored = lastLine(room.read(DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, Pc)));
    QVERIFY2(stored.endsWith(Cp932::fromUnicode(u",姓名占い,"_s) + storedHolds), stored.constData());

    // The timeline, the overview and its CSV give what was typed.
    const std::optional<LogRecord> record = readLogLine(stored);
    QVERIFY(record.has_value());
    QCOMPARE(record->detail, typed);
    const RoomReading reading = readOverview(Room::open(room.root()));
    QCOMPARE(reading.pcs.size(), 1);
    QCOMPARE(reading.pcs.first().typed.names, QStringList{typed});
    QVERIFY(overviewCsv(reading.pcs, ByteOrderMark::Without).contains(typed.toUtf8()));
}

void TypedCharactersTest::boardPost_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("rowHolds");     // name and message on the board page
    QTest::addColumn<QByteArray>("storedHolds");  // name and message in the board's file

    QTest::newRow("𠮷田 and an emoji on two lines")
        << u"𠮷田"_s << u"頰😀\n2行目"_s << QByteArray("<b>&#134071;\x93\x63</b><br>&#38960;&#128512;<br>2\x8d\x73\x96\xda")
        << QByteArray("#c#\x1bu20BB7;\x93\x63#c#\x1bu9830;\x1bu1F600;\x1bn2\x8d\x73\x96\xda");
    QTest::newRow("a reference and an escape typed are shown as typed")
        << u"&#134071;"_s << u"\x1bu20BB7;"_s << QByteArray("<b>&amp;#134071;</b><br>\x1bu20BB7;")
        << QByteArray("#c#&#134071;#c#\x1b\x1bu20BB7;");
}

void TypedCharactersTest::boardPost()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QByteArray, rowHolds);
    QFETCH(QByteArray, storedHolds);

    const TestRoom room(TestRoom::Start::SampleClassroom);
    RoomPhone phone(room);
    // The first visit lists; the form of the board page posts.
    phone.send(u"bbs/bbs.html"_s, {});
    phone.send(u"bbs/bbs.html"_s, {name, message});

    const QByteArray page = room.read(u"bbs/tmp%1bbs.html"_s.arg(Pc));
    QVERIFY(page.contains(rowHolds));
    QVERIFY(!page.contains('?'));
    const QByteArray stored = lastLine(room.read(DataFolder::boardFile()));
    QVERIFY2(stored.endsWith(storedHolds), stored.constData());

    const QList<BoardPost> posts = readBoard(Room::open(room.root()));
    QCOMPARE(posts.size(), 1);
    QCOMPARE(posts.first().computerName, Pc);
    QCOMPARE(posts.first().name, name);
    QCOMPARE(posts.first().message, message);
}

QTEST_GUILESS_MAIN(TypedCharactersTest)
#include "tst_typedcharacters.moc"
