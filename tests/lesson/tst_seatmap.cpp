// The room's seat map: its file read back as written, what the teacher may
// write in it by hand, each mistake named with the file and the line, the
// map of a room without one, and the state each seat shows in the debrief.

#include "RoomFixture.h"

#include "lesson/SeatMap.h"
#include "lesson/SeatMarks.h"
#include "platform/AppError.h"
#include "platform/LogTitles.h"
#include "room/PcTally.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks the seat map file and the marks a seat shows, with Qt Test running each slot and feeding
// it the rows of the slot of the same name ending in _data. The tests that touch the disk open a
// TestRoom's folder as a Room and go through SeatMapFile's read and write. Parsing, default maps
// and resizing work on plain values and need no folder. Seat states start from log records, which
// a PcTally turns into the overview that SeatMarks judges together with the lure steps. The class
// has no fields, so no slot depends on what another left behind.
class SeatMapTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void handWrittenFile_data();
    void handWrittenFile();
    void mistakesNameTheFile_data();
    void mistakesNameTheFile();
    void roomWithoutMap();
    void archiveKeepsItsMap();
    void defaultMap_data();
    void defaultMap();
    void resizedKeepsTheSeats();
    void seatState_data();
    void seatState();
};

namespace {

using Records = QList<std::pair<QString, QString>>;

// No length is passed, so the text has to end in a zero character.
QString title(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Seats are listed row by row and an empty string is a free seat: with 3 columns, index 3 is the
// first seat of the second row. The list must hold rows times columns entries, which is not
// checked here.
SeatMap mapOf(int rows, int columns, const QStringList &seats)
{
    return SeatMap{rows, columns, seats};
}

// Opened without the Text flag, so the line ends reach the disk exactly as the test spells them. A
// failure ends the whole program, since no later check would mean anything.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The lines are stored and looked up under the same PC name, and the two must stay alike. An empty
// list is allowed: the rows about lures alone use it.
PcOverview overviewOf(const Records &records)
{
    PcTally tally;
    // Within the loop, title is the record's own text and hides the function of that name.
    for (const auto &[title, typed] : records)
        tally.addLine(storedLogLine(u"PC01"_s, title, typed));
    return tally.overview(u"PC01"_s);
}

}

void SeatMapTest::roundTrip_data()
{
    QTest::addColumn<SeatMap>("map");
    QTest::newRow("full") << mapOf(2, 3, {u"PC01"_s, u"PC02"_s, u"PC03"_s, u"PC04"_s, u"PC05"_s, u"PC06"_s});
    QTest::newRow("free seats") << mapOf(2, 3, {u"PC01"_s, {}, u"PC03"_s, {}, {}, u"PC06"_s});
    QTest::newRow("one seat") << mapOf(1, 1, {u"教卓"_s});
    // Grown from one seat to the largest size, so the longest rows the format allows, nearly all
    // free, are written and read too.
    QTest::newRow("widest") << SeatMapFile::resized(mapOf(1, 1, {u"PC01"_s}), SeatMapFile::MaxRows, SeatMapFile::MaxColumns);
}

void SeatMapTest::roundTrip()
{
    QFETCH(SeatMap, map);
    TestRoom room;
    const Room opened = Room::open(room.root());
    // A missing file is no error. Asking first also shows that the map read below comes from the
    // write.
    QCOMPARE(SeatMapFile::read(opened), std::nullopt);
    SeatMapFile::write(opened, map);
    QCOMPARE(SeatMapFile::path(opened), room.root() + u"/seatmap.txt"_s);
    QCOMPARE(SeatMapFile::read(opened), map);
    // Notepad's own: a byte order mark, CR LF.
    QFile file(SeatMapFile::path(opened));
    // Text mode would drop the CRs on reading, and the count of line ends below would fail.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.startsWith("\xEF\xBB\xBF#"));
    // Each CR LF contains one LF, so equal counts mean that no LF stands alone.
    QCOMPARE(content.count("\r\n"), content.count('\n'));
}

void SeatMapTest::handWrittenFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<SeatMap>("map");
    QTest::newRow("no byte order mark, LF")
        << QByteArray("PC01,PC02\nPC03,PC04\n") << mapOf(2, 2, {u"PC01"_s, u"PC02"_s, u"PC03"_s, u"PC04"_s});
    // Blank lines and notes, indented ones too, make no row: five lines give two rows. The last
    // line needs no line end.
    QTest::newRow("spaces, notes and blank lines")
        << QByteArray("# 前\n\n PC01 , - \r\n  # 後ろ\r\n-,PC04") << mapOf(2, 2, {u"PC01"_s, {}, {}, u"PC04"_s});
    // The longest row sets the width: PC01 is followed by two free seats, which puts PC02 at index
    // 3.
    QTest::newRow("short rows end in free seats")
        << QByteArray("PC01\nPC02,PC03,PC04\n") << mapOf(2, 3, {u"PC01"_s, {}, {}, u"PC02"_s, u"PC03"_s, u"PC04"_s});
    QTest::newRow("Japanese names") << u"\uFEFF理科室1,理科室2"_s.toUtf8() << mapOf(1, 2, {u"理科室1"_s, u"理科室2"_s});
}

void SeatMapTest::handWrittenFile()
{
    QFETCH(QByteArray, content);
    QFETCH(SeatMap, map);
    QCOMPARE(SeatMapFile::parse(u"/room/seatmap.txt"_s, content), map);
}

void SeatMapTest::mistakesNameTheFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // The path is known only once the test has its room, so %1 is filled with "%1" itself. The arg
    // call with several texts replaces all places in one pass and leaves that new "%1" alone,
    // ready for the path.
    const QString line = u"座席表 \"%1\" の %2 行目: %3"_s;
    const QString whole = u"座席表 \"%1\" を読み込めません: %2"_s;
    QTest::newRow("empty seat") << QByteArray("# 前\nPC01,,PC02\n")
                                << line.arg(u"%1"_s, u"2"_s, u"2 番目の座席が空欄です（空いた座席は「-」と書きます）"_s);
    QTest::newRow("trailing comma") << QByteArray("PC01,PC02,\n")
                                    << line.arg(u"%1"_s, u"1"_s, u"3 番目の座席が空欄です（空いた座席は「-」と書きます）"_s);
    QTest::newRow("named twice") << QByteArray("PC01,PC02\n-,-\nPC03,PC01\n")
                                 << line.arg(u"%1"_s, u"3"_s, u"「PC01」は 1 行目にも書かれています（PC は一つの座席にだけ置けます）"_s);
    QTest::newRow("too many seats") << QByteArray("-,").repeated(20) + "PC21\n"
                                    << line.arg(u"%1"_s, u"1"_s, u"座席が 21 席あります（一列に 20 席まで）"_s);
    QTest::newRow("too many rows") << QByteArray("PC01\n") + QByteArray("-\n").repeated(20)
                                   << line.arg(u"%1"_s, u"21"_s, u"座席の列が多すぎます（20 列まで）"_s);
    // Free seats alone make no map. The fault belongs to the file as a whole, so no line is named.
    QTest::newRow("no seat") << QByteArray("# まだ\n-,-\n")
                             << whole.arg(u"%1"_s, u"PC の座席が一つも書かれていません"_s);
    QTest::newRow("empty file") << QByteArray() << whole.arg(u"%1"_s, u"PC の座席が一つも書かれていません"_s);
    QTest::newRow("code page 932") << QByteArray("\x97\x9d\x89\xc8\x8e\xba,PC02\n")
                                   << whole.arg(u"%1"_s, u"文字コードが UTF-8 ではありません（メモ帳の「名前を付けて保存」で UTF-8 を選んでください）"_s);
}

void SeatMapTest::mistakesNameTheFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    TestRoom room;
    const Room opened = Room::open(room.root());
    writeFile(SeatMapFile::path(opened), content);
    try {
        SeatMapFile::read(opened);
        // Reached only when read throws nothing; without it an accepted mistake would pass the
        // test.
        QFAIL("a wrong seat map was read");
    } catch (const AppError &error) {
        QCOMPARE(error.text(), message.arg(SeatMapFile::path(opened)));
    }
}

void SeatMapTest::roomWithoutMap()
{
    TestRoom room;
    const Room opened = Room::open(room.root());
    QCOMPARE(SeatMapFile::read(opened), std::nullopt);
    // A seat map that is a folder cannot be read: named, not passed over.
    QVERIFY(QDir(room.root()).mkdir(SeatMapFile::fileName()));
    QVERIFY_THROWS_EXCEPTION(AppError, SeatMapFile::read(opened));
}

void SeatMapTest::archiveKeepsItsMap()
{
    TestRoom room;
    writeFile(room.root() + u"/"_s + Room::archiveMarkName(), "\r\n");
    // Written directly, because SeatMapFile::write refuses an archive.
    writeFile(room.root() + u"/seatmap.txt"_s, "PC01,PC02\r\n");
    const Room archive = Room::open(room.root());
    QVERIFY(archive.isArchive());
    QCOMPARE(SeatMapFile::read(archive), mapOf(1, 2, {u"PC01"_s, u"PC02"_s}));
    try {
        SeatMapFile::write(archive, mapOf(1, 1, {u"PC09"_s}));
        QFAIL("an archived lesson's seat map was written");
    } catch (const AppError &error) {
        // The adjacent literals join into one string before arg runs, so the prefix and suffix
        // hold for all three lines.
        QCOMPARE(error.text(), u"座席表を保存できませんでした（座席表 \"%1/seatmap.txt\" は変わっていません）。\n"
                               "保存した授業は読み取り専用です。\n"
                               "座席は、保存した授業ではなく教室を開いてから設定してください。"_s.arg(room.root()));
    }
    QCOMPARE(SeatMapFile::read(archive), mapOf(1, 2, {u"PC01"_s, u"PC02"_s}));
}

void SeatMapTest::defaultMap_data()
{
    QTest::addColumn<int>("pcs");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::newRow("none") << 0 << 1 << 1;
    QTest::newRow("one") << 1 << 1 << 1;
    QTest::newRow("square") << 9 << 3 << 3;
    QTest::newRow("one more") << 10 << 3 << 4;
    // Six columns and rows would hold only 36, so there are 7 columns, and 40 PCs then need 6
    // rows, leaving two seats free.
    QTest::newRow("a class") << 40 << 6 << 7;
    QTest::newRow("more than fit") << 500 << 20 << 20;
}

void SeatMapTest::defaultMap()
{
    QFETCH(int, pcs);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QStringList names;
    for (int pc = 1; pc <= pcs; ++pc)
        names.append(u"PC%1"_s.arg(pc, 3, 10, QLatin1Char('0')));
    const SeatMap map = SeatMapFile::defaultMap(names);
    QCOMPARE(map.rows, rows);
    QCOMPARE(map.columns, columns);
    QCOMPARE(map.seats.size(), rows * columns);
    // With 500 PCs in 20 by 20 seats this is 400: the first 400 names sit in order and the other
    // 100 must come back as unseated.
    const qsizetype seated = std::min<qsizetype>(pcs, rows * columns);
    QCOMPARE(map.seats.first(seated), names.first(seated));
    QCOMPARE(SeatMapFile::unseated(map, names), names.mid(seated));
}

void SeatMapTest::resizedKeepsTheSeats()
{
    const SeatMap map = mapOf(2, 3, {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s});
    // Seats keep their row and column, not their index: C and F fall off with the third column,
    // and the new row is free.
    QCOMPARE(SeatMapFile::resized(map, 3, 2), mapOf(3, 2, {u"A"_s, u"B"_s, u"D"_s, u"E"_s, {}, {}}));
    // Sizes out of range are brought to the nearest limit, not refused: 0 rows become 1.
    QCOMPARE(SeatMapFile::resized(map, 0, 99).columns, SeatMapFile::MaxColumns);
    QCOMPARE(SeatMapFile::resized(map, 0, 99).rows, 1);
    // C lost its seat in the cut and X never had one. B is not reported because the list asked
    // about does not name it.
    QCOMPARE(SeatMapFile::unseated(SeatMapFile::resized(map, 1, 1), {u"A"_s, u"C"_s, u"X"_s}), (QStringList{u"C"_s, u"X"_s}));
}

void SeatMapTest::seatState_data()
{
    QTest::addColumn<Records>("records");
    QTest::addColumn<LureSteps>("steps");
    QTest::addColumn<SeatState>("state");
    QTest::newRow("study only") << Records{{title(LogTitles::Civics), {}}} << LureSteps{} << SeatState{};
    QTest::newRow("name") << Records{{title(LogTitles::NameFortune), u"山田"_s}} << LureSteps{}
                          << SeatState{Risk::Danger, {SeatMark::TypedName}};
    QTest::newRow("pair of names") << Records{{title(LogTitles::CompatibilityFortune), u"山田、佐藤"_s}} << LureSteps{}
                                   << SeatState{Risk::Danger, {SeatMark::TypedName}};
    QTest::newRow("phone number") << Records{{title(LogTitles::PhoneFortune), u"090-1111-2222"_s}} << LureSteps{}
                                  << SeatState{Risk::Danger, {SeatMark::TypedPhoneNumber}};
    QTest::newRow("dating") << Records{{title(LogTitles::DatingSite), {}}} << LureSteps{}
                            << SeatState{Risk::Danger, {SeatMark::Registered}};
    // Caution without any mark: the risk does not follow from the marks alone.
    QTest::newRow("adult gate left") << Records{{title(LogTitles::AdultSite), u"いいえ"_s}} << LureSteps{}
                                     << SeatState{Risk::Caution, {}};
    QTest::newRow("followed a lure") << Records{} << LureSteps{true, false, false}
                                     << SeatState{Risk::Caution, {SeatMark::FollowedLure}};
    // The three flags are, in order, following the lure, giving it data and sending the chain on.
    QTest::newRow("gave the lure data") << Records{} << LureSteps{true, true, false}
                                        << SeatState{Risk::Danger, {SeatMark::FollowedLure, SeatMark::GaveLureData}};
    QTest::newRow("sent the chain on") << Records{} << LureSteps{false, false, true}
                                       << SeatState{Risk::Caution, {SeatMark::SentChainOn}};
    // No single visit is meant to matter here; the 40 together must stay enough for LargeBill if
    // charges or limits change.
    Records costly;
    for (int visit = 0; visit < 40; ++visit)
        costly.append({title(LogTitles::StarChart), {}});
    QTest::newRow("large bill") << costly << LureSteps{} << SeatState{Risk::Caution, {SeatMark::LargeBill}};
    QTest::newRow("all at once") << costly + Records{{title(LogTitles::NameFortune), u"山田"_s}, {title(LogTitles::PhoneFortune), u"0120"_s}, {title(LogTitles::SignUp), {}}}
                                 << LureSteps{true, true, true}
                                 << SeatState{Risk::Danger, SeatMarks::all()};
}

void SeatMapTest::seatState()
{
    QFETCH(Records, records);
    QFETCH(LureSteps, steps);
    QFETCH(SeatState, state);
    const PcOverview pc = overviewOf(records);
    QCOMPARE(SeatMarks::seatState(pc, steps), state);
    // These checks do not depend on the row. A symbol must be one UTF-16 unit, so a character that
    // takes a surrogate pair would fail.
    for (const SeatMark mark : SeatMarks::all()) {
        QVERIFY(!SeatMarks::meaning(mark).isEmpty());
        QCOMPARE(SeatMarks::symbol(mark).size(), 1);
    }
}

// Starts a QCoreApplication only, so nothing tested here may need a window or a font.
QTEST_GUILESS_MAIN(SeatMapTest)
#include "tst_seatmap.moc"
