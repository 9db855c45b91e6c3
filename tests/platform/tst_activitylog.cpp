// The activity log: the line format written and cut back into its fields,
// and writing on a real data folder.

#include "platform/ActivityLog.h"
#include "platform/ActivityLogLine.h"
#include "platform/AppError.h"
#include "platform/Cp932.h"
#include "platform/OneLineText.h"
#include "platform/PupilWords.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Checks the activity log at two levels. Rows of titles, details and raw lines go through the
// composer and the cutter in memory, and entries are then written to a log file in a temporary
// folder and read back as bytes. The in-memory cases pass a fixed time, so they compare exact
// bytes; the cases on disk check the time only by its shape or take it from the line just written.
// Each case on disk builds its own folder, so no case depends on what another wrote.
class ActivityLogTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row, so
    // the two must be renamed together.
    void line_data();
    void line();
    void cut_data();
    void cut();
    void composedLineCutsBackIntoItsFields();
    void writeAppendsOneLinePerCall();
    void manyEntriesAreOneAppendInOrder();
    void writeWithoutItsFileFails();
};

namespace {

// A data folder with this PC's activity log as start-up leaves it: one empty line.
struct LogFolder
{
    // The members are built before this body runs, so log is handed pc while pc is still empty. pc
    // has to be filled before log.path() is first asked for, and it must stay declared above log.
    LogFolder()
    {
        QDir(folder.path()).mkpath(QStringLiteral("data/log"));
        pc = {folder.path() + QStringLiteral("/data/"), QStringLiteral("PC07"), QStringLiteral("192.168.1.7")};
        TextFile::createIfMissing(log.path(), "\r\n");
    }

    // An unreadable file gives a marker instead of an empty array, so it can't pass for an empty
    // log in a comparison.
    QByteArray bytes() const
    {
        QFile file(log.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Declared first and so destroyed last: the directory is removed from disk only after log and
    // pc are gone.
    QTemporaryDir folder;
    RoomPc pc;
    ActivityLog log{pc};
};

}

void ActivityLogTest::line_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QByteArray>("expected");

    // Must agree with the name, address and time that line() gives its composer; the comma after
    // the time is part of it.
    const QByteArray head = "PC07,192.168.1.7,2026/12/14 9:05:07,";
    // The comma after the title is written even when nothing follows it.
    QTest::newRow("empty detail") << "メール受信" << ""
                                  << head + Cp932::fromUnicode(QStringLiteral("メール受信,"));
    QTest::newRow("commas kept whole") << "姓名占い" << "a,b,,c"
                                       << head + "\x90\xa9\x96\xbc\x90\xe8\x82\xa2,a,b,,c";
    // Each such character becomes ESC, u, its code point in hex and a semicolon. The emoji is a
    // surrogate pair in the QString but comes out as the single code 1F600, and the semicolon
    // keeps the x after it from being read as part of the code.
    QTest::newRow("character the code page lacks") << "姓名占い" << QStringLiteral("Ā😀x")
                                                   << head + "\x90\xa9\x96\xbc\x90\xe8\x82\xa2,\x1bu100;\x1bu1F600;x";
    // LF becomes ESC n and CR becomes ESC r, each on its own, so the CR LF at the end is kept as
    // two escapes and not trimmed.
    QTest::newRow("line break typed into a text area stays one record")
        << "姓名占い" << "山田\n花子\r\n"
        << head + "\x90\xa9\x96\xbc\x90\xe8\x82\xa2,\x8eR\x93\x63\x1bn\x89\xd4\x8eq\x1br\x1bn";
    // Left single, the ESC before the n would read back as a line break.
    QTest::newRow("the escape itself doubled") << "姓名占い" << "a\x1bnb"
                                              << head + "\x90\xa9\x96\xbc\x90\xe8\x82\xa2,a\x1b\x1bnb";
    QTest::newRow("separators of other files kept") << "掲示板" << "x#c#y#c"
                                                   << head + Cp932::fromUnicode(QStringLiteral("掲示板,x#c#y#c"));
    QTest::newRow("ideographic space and full-width brackets")
        << "計算パズル　入門編" << ""
        << head + "\x8c\x76\x8e\x5a\x83\x70\x83\x59\x83\x8b\x81\x40\x93\xfc\x96\xe5\x95\xd2,";
}

void ActivityLogTest::line()
{
    QFETCH(QString, title);
    QFETCH(QString, detail);
    QFETCH(QByteArray, expected);
    const ActivityLogLine::Composer composer(QStringLiteral("PC07"), QStringLiteral("192.168.1.7"),
                                             QStringLiteral("2026/12/14 9:05:07"));
    QCOMPARE(composer.line(title, detail), expected);
}

void ActivityLogTest::cut_data()
{
    QTest::addColumn<QByteArray>("line");
    // For rows with false here the fields column stays empty, as cut() returns before comparing
    // it.
    QTest::addColumn<bool>("isRecord");
    // name | address | time | title | detail, as stored
    QTest::addColumn<QList<QByteArray>>("fields");

    const QByteArray board = Cp932::fromUnicode(QStringLiteral("掲示板"));
    QTest::newRow("whole record") << "PC07,192.168.1.7,2026/12/14 9:05:07," + board + ",a"
                                  << true << QList<QByteArray>{"PC07", "192.168.1.7", "2026/12/14 9:05:07", board, "a"};
    // Only the first four commas cut; those after them, a trailing one included, belong to the
    // detail.
    QTest::newRow("detail keeps its commas") << QByteArray("PC07,ip,t,title,a,,b,") << true
                                             << QList<QByteArray>{"PC07", "ip", "t", "title", "a,,b,"};
    QTest::newRow("empty detail") << QByteArray("PC07,ip,t,title,") << true
                                  << QList<QByteArray>{"PC07", "ip", "t", "title", ""};
    // Bytes 0x5C and 0x7C are trail bytes of "ソ" and "｜"; only 0x2C cuts.
    const QByteArray trailBytes = Cp932::fromUnicode(QStringLiteral("ソ｜"));
    QTest::newRow("double-byte fields") << "PC07,ip,t," + trailBytes + "," + trailBytes << true
                                        << QList<QByteArray>{"PC07", "ip", "t", trailBytes, trailBytes};
    // With three commas the text after the third could be title or detail; it counts as detail and
    // the title stays empty.
    QTest::newRow("no fourth comma: no title, the rest is the detail") << QByteArray("PC07,ip,t,abc") << true
                                                                       << QList<QByteArray>{"PC07", "ip", "t", "", "abc"};
    QTest::newRow("cut after the time") << QByteArray("PC07,ip,t") << true
                                        << QList<QByteArray>{"PC07", "ip", "t", "", ""};
    QTest::newRow("one comma") << QByteArray("PC07,ip") << true << QList<QByteArray>{"PC07", "ip", "", "", ""};
    // One comma is enough to make a record, even with all five fields empty.
    QTest::newRow("a comma alone") << QByteArray(",") << true << QList<QByteArray>{"", "", "", "", ""};
    QTest::newRow("no comma") << QByteArray("PC07 ip t") << false << QList<QByteArray>();
    QTest::newRow("empty line") << QByteArray() << false << QList<QByteArray>();
}

void ActivityLogTest::cut()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, isRecord);
    QFETCH(QList<QByteArray>, fields);
    const std::optional<ActivityLogLine::StoredFields> cut = ActivityLogLine::cut(line);
    // Compared before the early return, so a record wrongly refused fails here and doesn't slip
    // out through it.
    QCOMPARE(cut.has_value(), isRecord);
    if (!cut)
        return;
    const QList<QByteArray> found{cut->computerName.toByteArray(), cut->address.toByteArray(), cut->dateTime.toByteArray(),
                                  cut->title.toByteArray(), cut->detail.toByteArray()};
    QCOMPARE(found, fields);
}

void ActivityLogTest::composedLineCutsBackIntoItsFields()
{
    // The detail holds both a comma, which stays as it is, and a line break, which is escaped.
    const QByteArray line = ActivityLogLine::Composer(QStringLiteral("PC07"), QStringLiteral("192.168.1.7"),
                                                      QStringLiteral("2026/12/14 9:05:07"))
                                .line(QStringLiteral("姓名占い"), QStringLiteral("山田,\n花子"));
    const std::optional<ActivityLogLine::StoredFields> cut = ActivityLogLine::cut(line);
    QVERIFY(cut);
    QCOMPARE(Cp932::toUnicode(cut->computerName), QStringLiteral("PC07"));
    QCOMPARE(Cp932::toUnicode(cut->address), QStringLiteral("192.168.1.7"));
    QCOMPARE(Cp932::toUnicode(cut->dateTime), QStringLiteral("2026/12/14 9:05:07"));
    QCOMPARE(Cp932::toUnicode(cut->title), QStringLiteral("姓名占い"));
    // Decoding runs in the reverse order of writing: cut the bytes, turn the code page into
    // Unicode, then undo the escapes. Only the detail needs the last step here.
    QCOMPARE(OneLineText::decode(Cp932::toUnicode(cut->detail)), QStringLiteral("山田,\n花子"));
}

void ActivityLogTest::writeAppendsOneLinePerCall()
{
    const LogFolder folder;
    QCOMPARE(folder.log.path(), folder.pc.dataDir + QStringLiteral("log/log_PC07.dat"));

    folder.log.write(QStringLiteral("姓名占い"), QStringLiteral("山田,花子"));
    folder.log.write(LogEntry{QStringLiteral("メール受信"), QString()});

    const QByteArray bytes = folder.bytes();
    QVERIFY(bytes.startsWith("\r\n"));
    QVERIFY(bytes.endsWith("\r\n"));
    // The file is CR LF, line one CR LF, line two CR LF. Without the final two bytes, splitting at
    // LF gives a lone CR, line one with its CR, and line two without one.
    const QList<QByteArray> lines = bytes.chopped(2).split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QByteArray("\r"));

    const QStringList details = {QStringLiteral("山田,花子"), QString()};
    const QStringList titles = {QStringLiteral("姓名占い"), QStringLiteral("メール受信")};
    for (int i = 0; i < 2; ++i) {
        QByteArray line = lines[i + 1];
        // Only the first written line still has its CR; the second lost it with the chop above.
        if (i == 0) {
            QVERIFY(line.endsWith('\r'));
            line.chop(1);
        }
        // Splitting after decoding keeps double-byte characters whole. The detail's own comma is
        // split too, so fields 4 onward are joined again below.
        const QStringList fields = Cp932::toUnicode(line).split(u',');
        QCOMPARE(fields[0], QStringLiteral("PC07"));
        QCOMPARE(fields[1], QStringLiteral("192.168.1.7"));
        // The time comes from the clock, so only its form is checked: no leading space, and a
        // single space before what follows the date. "2026/12/14 9:05:07" passes; with two spaces
        // in the middle it fails.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\S+( \\S.*)?$")).match(fields[2]).hasMatch(),
                 qPrintable(fields[2]));
        QCOMPARE(fields[3], titles[i]);
        QCOMPARE(fields.mid(4).join(u','), details[i]);
    }
}

void ActivityLogTest::manyEntriesAreOneAppendInOrder()
{
    const LogFolder folder;
    // Runs of repeated entries, longer and shorter than the line before them.
    const LogEntry received{QStringLiteral("メール受信"), QString()};
    const LogEntry fortune{QStringLiteral("姓名占い"), QStringLiteral("一\n二")};
    const LogEntry board{QStringLiteral("掲示板"), QStringLiteral("a")};
    // Nine entries: one received, two fortune, three received, two board, one fortune.
    const QList<LogEntry> entries = QList<LogEntry>{received} + QList<LogEntry>{fortune, fortune}
                                    + QList<LogEntry>(3, received) + QList<LogEntry>{board, board, fortune};
    folder.log.write(entries);
    // An empty list must add nothing, not even a blank line; the count below would show it.
    folder.log.write(QList<LogEntry>{});

    const QList<QByteArray> lines = TextFile::readLines(folder.log.path());
    // The nine entries plus the empty line the file starts with, which is why entry i is found at
    // lines[i + 1].
    QCOMPARE(lines.size(), entries.size() + 1);
    // The time of the first written line is used to compose every expected line, so the entries of
    // one call must all carry the same time.
    const QString stamp = Cp932::toUnicode(lines[1]).section(u',', 2, 2);
    const ActivityLogLine::Composer composer(QStringLiteral("PC07"), QStringLiteral("192.168.1.7"), stamp);
    for (int i = 0; i < entries.size(); ++i)
        QCOMPARE(lines[i + 1], composer.line(entries[i].title, entries[i].detail));
}

void ActivityLogTest::writeWithoutItsFileFails()
{
    const LogFolder folder;
    // Leaves the log folder in place, so the file alone is what write() lacks.
    QVERIFY(QFile::remove(folder.log.path()));

    try {
        folder.log.write(QStringLiteral("掲示板"));
        QFAIL("the log was written without its file");
    } catch (const AppError &error) {
        // The error's own text names the file, while the pupil gets a general message checked
        // separately.
        QVERIFY2(error.text().contains(folder.log.path()), qPrintable(error.text()));
        // What the pupil did happened: only its record is missing.
        QCOMPARE(error.toPupil(), PupilWords::failed(PupilWords::Failed::Record));
    }
    // The failed write must not have created the file either.
    QVERIFY(!QFile::exists(folder.log.path()));
}

QTEST_MAIN(ActivityLogTest)
#include "tst_activitylog.moc"
