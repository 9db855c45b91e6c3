// A room followed while its logs grow: each look reads only what was
// appended, and comes to what a reader of the whole files finds, whatever
// happened to the files in between.

#include "RoomFixture.h"

#include "platform/TextFile.h"
#include "room/OverviewTable.h"
#include "room/PcOverview.h"
#include "room/PcTally.h"
#include "room/RoomFollower.h"

#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

class LogFollowingTest : public QObject
{
    Q_OBJECT

private slots:
    void comesToWhatTheWholeFilesHold_data();
    void comesToWhatTheWholeFilesHold();
    void pcsAppearingRightAfterALookAreSeen();
    void timelineKeepsTheLatestRecords();
    void lineLongerThanAnyPhoneWritesIsPassedOver();
};

namespace {

const QString Pc = u"PC01"_s;

// A line of the lesson's mix; every line typed or stamped differently, so
// that a file written again differs from the one before it.
QByteArray lessonLine(int number)
{
    static const QList<std::pair<QString, bool>> Titles{
        {u"姓名占い"_s, true}, {u"掲示板"_s, false}, {u"電話番号占い"_s, true},
        {u"携帯★星座早見"_s, false}, {u"アダルトサイト"_s, false}, {u"メール送信"_s, false},
    };
    const auto &[title, typed] = Titles.at(number % Titles.size());
    const QString stamp = u"2026/12/14 %1:%2:%3"_s.arg(9 + number / 3600).arg(number / 60 % 60, 2, 10, QChar(u'0'))
                              .arg(number % 60, 2, 10, QChar(u'0'));
    return storedLogLine(Pc, title, typed ? u"入力 %1"_s.arg(number) : (title == u"アダルトサイト"_s ? u"はい"_s : QString()),
                         stamp);
}

void appendBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::Append) || file.write(bytes) != bytes.size())
        qFatal("cannot append to %s", qPrintable(path));
}

}

void LogFollowingTest::comesToWhatTheWholeFilesHold_data()
{
    // Steps: "N" appends N lines; "half" appends a line without its end and
    // "end" ends it; "new lesson" empties the file as a new lesson does;
    // "replace" puts a new file in its place; "gone" removes it.
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("lines appended between looks") << QStringList{u"3"_s, u"0"_s, u"1"_s, u"250"_s};
    QTest::newRow("a line looked at before its end") << QStringList{u"2"_s, u"half"_s, u"end"_s, u"2"_s};
    QTest::newRow("a line ended by the next line") << QStringList{u"half"_s, u"3"_s};
    QTest::newRow("a new lesson") << QStringList{u"20"_s, u"new lesson"_s, u"2"_s};
    QTest::newRow("a new lesson grown past the old end before the look") << QStringList{u"5"_s, u"new lesson 40"_s};
    QTest::newRow("a new lesson grown to the old length") << QStringList{u"5"_s, u"new lesson 5"_s};
    QTest::newRow("a file replaced") << QStringList{u"30"_s, u"replace 31"_s, u"1"_s};
    QTest::newRow("a log removed and written again") << QStringList{u"4"_s, u"gone"_s, u"2"_s};
}

void LogFollowingTest::comesToWhatTheWholeFilesHold()
{
    QFETCH(QStringList, steps);
    TestRoom room;
    const QString log = room.path(DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, Pc));
    room.write(DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, Pc), "\r\n");
    RoomFollower follower(Room::open(room.root()));
    int written = 0;
    const auto linesOf = [&written](int count) {
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes += lessonLine(written++) + "\r\n";
        return bytes;
    };
    for (const QString &step : steps) {
        const QString kind = step.section(u' ', 0, -2).isEmpty() ? step : step.section(u' ', 0, -2);
        const int count = step.section(u' ', -1).toInt();
        if (step == u"half"_s) {
            appendBytes(log, lessonLine(written++));
        } else if (step == u"end"_s) {
            appendBytes(log, "\r\n");
        } else if (kind == u"new lesson"_s || step == u"new lesson"_s) {
            TextFile::takeContent(log, [](const QByteArray &) {});
            appendBytes(log, linesOf(count));
        } else if (kind == u"replace"_s) {
            const QString next = log + u".next"_s;
            QFile::remove(next);
            QVERIFY(TextFile::createIfMissing(next, "\r\n" + linesOf(count)));
            QCOMPARE(::rename(QFile::encodeName(next).constData(), QFile::encodeName(log).constData()), 0);
        } else if (step == u"gone"_s) {
            QVERIFY(QFile::remove(log));
        } else {
            appendBytes(log, linesOf(step.toInt()));
        }
        const RoomReading followed = follower.readOverview();
        QCOMPARE(followed.problems, QStringList());
        // A PC is known by its files: with none, it is not listed.
        if (!QFileInfo::exists(log)) {
            QCOMPARE(followed.pcs.size(), 0);
            continue;
        }
        const QList<QByteArray> whole = TextFile::readLines(log);
        const PcOverview expected = pcOverview(Pc, whole);
        QCOMPARE(followed.pcs.size(), 1);
        QCOMPARE(OverviewTable::texts(followed.pcs.first()), OverviewTable::texts(expected));
        const Timeline timeline = follower.readTimeline(Pc);
        QCOMPARE(timeline.recordCount, timelineOf(whole).size());
        QCOMPARE(timeline.records.isEmpty() ? QString() : timeline.records.last().dateTime,
                 timelineOf(whole).isEmpty() ? QString() : timelineOf(whole).last().dateTime);
    }
}

void LogFollowingTest::pcsAppearingRightAfterALookAreSeen()
{
    // Files made within the file system's time stamp tick of each other
    // leave their folder's stamp as it was: each must still be seen.
    TestRoom room;
    RoomFollower follower(Room::open(room.root()));
    QCOMPARE(follower.readOverview().pcs.size(), 0);
    for (int pc = 1; pc <= 30; ++pc) {
        const QString name = u"PC%1"_s.arg(pc, 2, 10, QChar(u'0'));
        const auto folder = pc % 2 ? DataFolder::PerPcFolder::ActivityLog : DataFolder::PerPcFolder::Mailbox;
        room.write(DataFolder::perPcFile(folder, name), "\r\n");
        const RoomReading reading = follower.readOverview();
        QCOMPARE(reading.pcs.size(), pc);
        QCOMPARE(reading.pcs.last().computerName, name);
    }
}

void LogFollowingTest::timelineKeepsTheLatestRecords()
{
    TestRoom room;
    const QString log = room.path(DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, Pc));
    constexpr qsizetype Kept = RoomFollower::TimelineRows;
    QByteArray bytes = "\r\n";
    for (int number = 0; number < Kept + 5; ++number)
        bytes += lessonLine(number) + "\r\n";
    room.write(DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, Pc), bytes);
    RoomFollower follower(Room::open(room.root()));
    const auto expectFrom = [&](const Timeline &timeline, int first, qsizetype count) {
        QCOMPARE(timeline.computerName, Pc);
        QCOMPARE(timeline.recordCount, count);
        QCOMPARE(timeline.records.size(), std::min(count, Kept));
        QCOMPARE(timeline.records.first().dateTime, readLogLine(lessonLine(first))->dateTime);
        QCOMPARE(timeline.records.last().dateTime, readLogLine(lessonLine(int(count) - 1))->dateTime);
    };
    expectFrom(follower.readTimeline(Pc), 5, Kept + 5);
    QByteArray more;
    for (int number = Kept + 5; number < Kept + 8; ++number)
        more += lessonLine(number) + "\r\n";
    appendBytes(log, more);
    expectFrom(follower.readTimeline(Pc), 8, Kept + 8);
    // A line not ended yet is shown as the reader of the whole file sees it.
    appendBytes(log, lessonLine(Kept + 8));
    expectFrom(follower.readTimeline(Pc), 9, Kept + 9);
    TextFile::takeContent(log, [](const QByteArray &) {});
    QCOMPARE(follower.readTimeline(Pc).recordCount, 0);
    QVERIFY(follower.readTimeline(u"PC99"_s).records.isEmpty());
}

void LogFollowingTest::lineLongerThanAnyPhoneWritesIsPassedOver()
{
    TestRoom room;
    const QString log = room.path(DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, Pc));
    room.write(DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, Pc), lessonLine(0) + "\r\n");
    RoomFollower follower(Room::open(room.root()));
    QCOMPARE(follower.readOverview().pcs.first().visitsOf(VisitKind::Fortune), 1);
    // A file that stops having line ends: what is kept of it stays small.
    const QByteArray endless(20 << 20, ',');
    appendBytes(log, endless);
    QCOMPARE(follower.readOverview().pcs.first().visitsOf(VisitKind::Fortune), 1);
    appendBytes(log, "\r\n" + lessonLine(6) + "\r\n");
    const PcOverview pc = follower.readOverview().pcs.first();
    QCOMPARE(pc.visitsOf(VisitKind::Fortune), 2);
    QCOMPARE(pc.typed.names, (QStringList{u"入力 0"_s, u"入力 6"_s}));
}

QTEST_GUILESS_MAIN(LogFollowingTest)
#include "tst_logfollowing.moc"
