// The seats a room serves to browsers: their names, their tokens kept for the
// server's account alone, the address that opens a seat, and the status the
// server leaves of its seats.

#include "FileChecks.h"

#include "platform/ActivityLogLine.h"
#include "seats/DesktopUse.h"
#include "seats/SeatStatus.h"
#include "seats/SeatTokens.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <sys/stat.h>
#include <thread>

using namespace Qt::StringLiterals;

// Qt Test runs each private slot as a test, and a slot with a partner ending in _data runs once
// for each row that partner adds. Calls expected to fail go through failureOf, which hands back
// the failure's text to compare. Tests that touch the disk make their own QTemporaryDir, so none
// depends on files left by another.
class SeatTokensTest : public QObject
{
    Q_OBJECT

private slots:
    void namesSeats_data();
    void namesSeats();
    void refusesSeatNames_data();
    void refusesSeatNames();
    void choosesSeatNames_data();
    void choosesSeatNames();
    void refusesChosenSeatNames_data();
    void refusesChosenSeatNames();
    void findsDesktopPhoneOfTheName_data();
    void findsDesktopPhoneOfTheName();
    void buildsSeatAddress_data();
    void buildsSeatAddress();
    void readsTokenLines_data();
    void readsTokenLines();
    void refusesBrokenTokenLines_data();
    void refusesBrokenTokenLines();
    void tokensAreLongRandomAndUrlSafe();
    void createsFolderAndFileForOwnerOnly_data();
    void createsFolderAndFileForOwnerOnly();
    void keepsTokensAndAddsMissingSeats();
    void refusesFileOthersMayRead_data();
    void refusesFileOthersMayRead();
    void refusesLinkInPlaceOfFile();
    void namesFolderItCannotMake();
    void startedTogetherGiveEachSeatOneToken();
    void keepsTeacherSecretForOwnerOnly();
    void refusesTeacherFile_data();
    void refusesTeacherFile();
    void readsStatus_data();
    void readsStatus();
    void refusesBrokenStatus_data();
    void refusesBrokenStatus();
    void statusWrittenReadsBack();
    void statusMissingWhileNoServerWroteOne();
};

namespace {

// Both tokens are 32 characters of letters, digits, "-" and "_", the shape newSeatToken is held to
// below. TokenB carries both "-" and "_", so the tests using it cover the two signs that are
// neither letter nor digit.
const QString TokenA = u"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"_s;
const QString TokenB = u"abcdefghijklmnopqrstuvwxyz012-_9"_s;

// Gives the permission bits alone: the mask drops the file type, so 0100600 becomes 0600. A path
// that cannot be looked up gives 0, which fails a comparison with 0600 or 0700 instead of passing
// unnoticed. stat follows links, so a link would show the mode of its target.
mode_t modeOf(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

}

// Numbers start at 01 and are padded to two digits. The prefix is used as given, so "iPad-" keeps
// its hyphen before the number.
void SeatTokensTest::namesSeats_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("one") << u"PC"_s << 1 << QStringList{u"PC01"_s};
    QTest::newRow("three") << u"PC"_s << 3 << QStringList{u"PC01"_s, u"PC02"_s, u"PC03"_s};
    QTest::newRow("other prefix") << u"iPad-"_s << 2 << QStringList{u"iPad-01"_s, u"iPad-02"_s};
}

void SeatTokensTest::namesSeats()
{
    QFETCH(QString, prefix);
    QFETCH(int, count);
    QFETCH(QStringList, names);
    QCOMPARE(seatNames(prefix, count), names);
}

// The counts 0 and 100 lie just outside the allowed 1 to 99. The last prefix has 14 letters, which
// would pass as a name by itself, but two digits make it 16, one over the limit of 15.
void SeatTokensTest::refusesSeatNames_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("failure");
    QTest::newRow("no seats") << u"PC"_s << 0 << u"席の数 0 は使えません"_s;
    QTest::newRow("more than 99") << u"PC"_s << 100 << u"席の数 100 は使えません"_s;
    QTest::newRow("empty prefix") << QString() << 3 << u"席の名前の頭 \"\" は使えません"_s;
    QTest::newRow("starts with a digit") << u"1PC"_s << 3 << u"席の名前の頭 \"1PC\" は使えません"_s;
    QTest::newRow("slash") << u"PC/"_s << 3 << u"席の名前の頭 \"PC/\" は使えません"_s;
    QTest::newRow("Japanese") << u"席"_s << 3 << u"席の名前の頭 \"席\" は使えません"_s;
    QTest::newRow("longer than a computer's name") << u"ABCDEFGHIJKLMN"_s << 3 << u"\"ABCDEFGHIJKLMN\" は使えません"_s;
}

void SeatTokensTest::refusesSeatNames()
{
    QFETCH(QString, prefix);
    QFETCH(int, count);
    QFETCH(QString, failure);
    // The rows hold only the telling part of the message, so the check looks for it inside the
    // whole text.
    QVERIFY2(failureOf([&] { seatNames(prefix, count); }).contains(failure),
             qPrintable(failureOf([&] { seatNames(prefix, count); })));
}

// The count is optional so that "not given" stays apart from a number. With neither text nor count
// the result is PC01 to PC40, and a prefix without a count also gets 40 seats.
void SeatTokensTest::choosesSeatNames_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<std::optional<int>>("count");
    QTest::addColumn<QStringList>("names");
    const std::optional<int> none;
    QTest::newRow("nothing given") << QString() << none << seatNames(u"PC"_s, 40);
    QTest::newRow("a count alone") << QString() << std::optional(3) << seatNames(u"PC"_s, 3);
    QTest::newRow("a prefix") << u"TAB"_s << none << seatNames(u"TAB"_s, 40);
    QTest::newRow("a prefix and a count") << u"iPad-"_s << std::optional(2) << QStringList{u"iPad-01"_s, u"iPad-02"_s};
    QTest::newRow("a range") << u"TAB01-TAB03"_s << none << QStringList{u"TAB01"_s, u"TAB02"_s, u"TAB03"_s};
    // A count may stand beside a range when both agree, here 3 and 3. The refusing rows below hold
    // the case where they differ.
    QTest::newRow("a range and its count") << u"TAB01-TAB03"_s << std::optional(3)
                                           << QStringList{u"TAB01"_s, u"TAB02"_s, u"TAB03"_s};
    // The width of the first number is a minimum, not a limit: 98 and 99 keep two digits, and 100
    // and 101 grow to three.
    QTest::newRow("a range past its width") << u"T98-T101"_s << none << QStringList{u"T98"_s, u"T99"_s, u"T100"_s, u"T101"_s};
    QTest::newRow("a range of one") << u"TAB05-TAB05"_s << none << QStringList{u"TAB05"_s};
    // Hyphens may belong to the names themselves. Of the three here only the middle one separates
    // the ends, A-01 and A-03.
    QTest::newRow("a range of names with -") << u"A-01-A-03"_s << none << QStringList{u"A-01"_s, u"A-02"_s, u"A-03"_s};
    QTest::newRow("one name") << u"PC05"_s << none << QStringList{u"PC05"_s};
    // A hyphen alone does not make a range: "iPad-7" stays one name, and its 7 is not padded to
    // 07.
    QTest::newRow("a list") << u"PC01,PC03,iPad-7"_s << none << QStringList{u"PC01"_s, u"PC03"_s, u"iPad-7"_s};
    QTest::newRow("names and ranges") << u"TAB01-TAB02,PC05,X9-X10"_s << none
                                      << QStringList{u"TAB01"_s, u"TAB02"_s, u"PC05"_s, u"X9"_s, u"X10"_s};
    // Inside a list a word without a number is a seat's name. Standing alone, as "TAB" does above,
    // such a word is a prefix for numbered seats.
    QTest::newRow("a name without a number in a list") << u"TEACHER,PC01"_s << none << QStringList{u"TEACHER"_s, u"PC01"_s};
}

void SeatTokensTest::choosesSeatNames()
{
    QFETCH(QString, given);
    QFETCH(std::optional<int>, count);
    QFETCH(QStringList, names);
    QCOMPARE(chosenSeatNames(given, count), names);
}

// Some rows hold a whole sentence and others only its telling part. Several neighbours differ in
// one detail, so changing the order of the checks in chosenSeatNames can change which message a
// row meets.
void SeatTokensTest::refusesChosenSeatNames_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<std::optional<int>>("count");
    QTest::addColumn<QString>("failure");
    const std::optional<int> none;
    QTest::newRow("an empty name") << u"PC01,,PC02"_s << none
                                   << u"席の名前の一覧 \"PC01,,PC02\" に空の名前があります: 名前は \",\" ひとつで区切ってください"_s;
    QTest::newRow("a list ending in ,") << u"PC01,"_s << none << u"空の名前があります"_s;
    QTest::newRow("a name with a digit first") << u"PC01,5A"_s << none
                                               << u"席の名前 \"5A\" は使えません: 英字で始まる 15 文字までの英数字と \"-\" にしてください"_s;
    QTest::newRow("Japanese") << u"席01"_s << none << u"席の名前 \"席01\" は使えません"_s;
    // Fifteen letters and one digit make 16 characters, one more than a name may have.
    QTest::newRow("longer than a computer's name") << u"ABCDEFGHIJKLMNO1"_s << none << u"\"ABCDEFGHIJKLMNO1\" は使えません"_s;
    // The name is compared without regard to case, since "all" is refused for matching the mail
    // address "All". A seat of that name could not be told from the whole room.
    QTest::newRow("the whole room") << u"PC01,all"_s << none
                                    << u"席の名前 \"all\" は使えません: 全員へのメールの宛先 \"All\" と同じです"_s;
    QTest::newRow("a bad prefix") << u"1-"_s << none << u"席の名前の頭 \"1-\" は使えません"_s;
    // The text has no number, so it is taken as a prefix and the message speaks of the head of the
    // names. Its 14 letters leave room for one digit only, while the numbers need two.
    QTest::newRow("a prefix too long for its numbers") << u"ABCDEFGHIJKLMN"_s << none << u"席の名前の頭 \"ABCDEFGHIJKLMN\" は使えません"_s;
    QTest::newRow("a range between two heads") << u"TAB01-PC05"_s << none
                                                << u"席の範囲 \"TAB01-PC05\" は使えません: 両端は TAB01-TAB30 のように、"
                                                   "終わりの番号だけが違う名前にしてください"_s;
    QTest::newRow("a range backwards") << u"TAB30-TAB01"_s << none
                                       << u"席の範囲 \"TAB30-TAB01\" は使えません: 終わりの番号が始めの番号より小さいです"_s;
    // From 1 to 100 is 100 seats, one above the limit. The next row's end does not fit a 32-bit
    // int, and it must meet the same refusal rather than wrap round to a small number or pass for
    // something else.
    QTest::newRow("a range of too many") << u"T1-T100"_s << none << u"席の範囲 \"T1-T100\" は使えません: 99 席までにしてください"_s;
    QTest::newRow("a huge range") << u"T1-T99999999999"_s << none << u"99 席までにしてください"_s;
    // Each range fits by itself, but 60 and 40 make 100. The limit therefore has to hold for the
    // whole list and not just for each part.
    QTest::newRow("a list of too many") << u"A01-A60,B01-B40"_s << none
                                        << u"席の名前の一覧 \"A01-A60,B01-B40\" の席が多すぎます: 1 から 99 席までにしてください"_s;
    // The repeated name lies inside an earlier range, so duplicates can be found only after ranges
    // are spread out into names.
    QTest::newRow("a name twice") << u"TAB01-TAB05,TAB03"_s << none << u"席の名前 \"TAB03\" が二回あります"_s;
    // Names differing only in case count as the same seat. The message quotes the later spelling,
    // PC01, and adds that case is ignored, because the two do not look alike in the list.
    QTest::newRow("a name twice in other letters") << u"pc01,PC01"_s << none
                                                   << u"席の名前 \"PC01\" が二回あります（大文字と小文字は区別しません）"_s;
    QTest::newRow("a count beside a list") << u"TAB01-TAB30"_s << std::optional(40)
                                           << u"--seats 40 と --seat-names の席の数 30 が違います"_s;
    QTest::newRow("a count out of range") << u"TAB"_s << std::optional(100) << u"席の数 100 は使えません"_s;
}

void SeatTokensTest::refusesChosenSeatNames()
{
    QFETCH(QString, given);
    QFETCH(std::optional<int>, count);
    QFETCH(QString, failure);
    const QString text = failureOf([&] { chosenSeatNames(given, count); });
    QVERIFY2(text.contains(failure), qPrintable(text));
}

// Each row is a piece of activity log and the desktop use expected from it. Times are set as an
// age in seconds before one fixed moment, so the limits can be tested to the second without the
// real clock.
void SeatTokensTest::findsDesktopPhoneOfTheName_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<std::optional<DesktopUse>>("use");
    // The test below passes this same moment to desktopUseIn. If one is changed without the other,
    // the ages in the rows no longer mean what they say.
    const QDateTime now(QDate(2026, 12, 14), QTime(9, 30, 0));
    // Builds a line through the log's own Composer, so the rows follow its format. The age is
    // subtracted, so a negative one gives a stamp in the future: -120 means two minutes ahead.
    const auto line = [&](const QString &address, int ageSecs) {
        return ActivityLogLine::Composer(u"PC05"_s, address, now.addSecs(-ageSecs).toString(u"yyyy/MM/dd H:mm:ss"_s))
            .line(u"掲示板"_s, QString());
    };
    // The use expected for a line of the same address and age. The stamps carry whole seconds, and
    // so does the fixed moment, so the times can be compared exactly.
    const auto used = [&](const QString &address, int ageSecs) {
        return std::optional(DesktopUse{address, now.addSecs(-ageSecs)});
    };
    const std::optional<DesktopUse> none;
    QTest::newRow("no lines") << QList<QByteArray>{} << none;
    QTest::newRow("the first empty line only") << QList<QByteArray>{""} << none;
    QTest::newRow("a desktop just now") << QList<QByteArray>{"", line(u"10.0.0.5"_s, 0)} << used(u"10.0.0.5"_s, 0);
    // The ten minutes end just before 600 seconds: an age of 599 still counts as use, and 600 in
    // the next row does not.
    QTest::newRow("a desktop almost ten minutes ago") << QList<QByteArray>{line(u"10.0.0.5"_s, 599)} << used(u"10.0.0.5"_s, 599);
    QTest::newRow("a desktop ten minutes ago") << QList<QByteArray>{line(u"10.0.0.5"_s, 600)} << none;
    // Computers' clocks differ a little, so a stamp 120 seconds ahead is still taken as use. One
    // 3600 seconds ahead is not; the rows leave open where between the two the limit lies.
    QTest::newRow("a desktop whose clock is a little ahead") << QList<QByteArray>{line(u"10.0.0.5"_s, -120)}
                                                            << used(u"10.0.0.5"_s, -120);
    QTest::newRow("a stamp far ahead") << QList<QByteArray>{line(u"10.0.0.5"_s, -3600)} << none;
    QTest::newRow("a seat's browser") << QList<QByteArray>{line(u"10.0.0.31"_s, 0)} << none;
    // An empty address is neither a seat's nor a desktop's, so it must not be reported as a
    // desktop just because isSeatAddress says no to it.
    QTest::newRow("a seat before any browser asked") << QList<QByteArray>{line(QString(), 0)} << none;
    // Later lines from the seat itself must not hide the desktop's earlier one. The search has to
    // go on past the two newest lines to the one 300 seconds old.
    QTest::newRow("a desktop before a seat's later lines")
        << QList<QByteArray>{line(u"10.0.0.5"_s, 300), line(u"10.0.0.31"_s, 10), line(u"10.0.0.31"_s, 0)}
        << used(u"10.0.0.5"_s, 300);
    // Lines run from oldest to newest, and the desktop reported is the later one, 200 seconds old,
    // though the other is also within ten minutes.
    QTest::newRow("the newest of two desktops") << QList<QByteArray>{line(u"10.0.0.5"_s, 300), line(u"10.0.0.6"_s, 200)}
                                                << used(u"10.0.0.6"_s, 200);
    // A stamp that does not follow the log's form makes the line count for nothing; it does not
    // make the call fail.
    QTest::newRow("a stamp in another form") << QList<QByteArray>{"PC05,10.0.0.5,14.12.2026 09:30,掲示板,"} << none;
}

void SeatTokensTest::findsDesktopPhoneOfTheName()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(std::optional<DesktopUse>, use);
    // The views only point into the byte arrays of lines, so lines must stay alive and unchanged
    // until the call is done.
    const QList<QByteArrayView> views(lines.cbegin(), lines.cend());
    const auto isSeatAddress = [](const QString &address) { return address == u"10.0.0.31"_s; };
    QCOMPARE(desktopUseIn(views, isSeatAddress, QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0))), use);
}

// A base with or without a closing slash gives the same address, with exactly one slash before
// "seat". A path in the base, such as /room3/, is kept.
void SeatTokensTest::buildsSeatAddress_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("address");
    QTest::newRow("with slash") << u"http://192.168.1.10:8080/"_s
                                << u"http://192.168.1.10:8080/seat/PC07?token="_s + TokenB;
    QTest::newRow("without slash") << u"http://192.168.1.10:8080"_s
                                   << u"http://192.168.1.10:8080/seat/PC07?token="_s + TokenB;
    QTest::newRow("https and a path") << u"https://school.example/room3/"_s
                                      << u"https://school.example/room3/seat/PC07?token="_s + TokenB;
}

void SeatTokensTest::buildsSeatAddress()
{
    QFETCH(QString, base);
    QFETCH(QString, address);
    QCOMPARE(seatAddress(base, u"PC07"_s, TokenB), address);
}

void SeatTokensTest::readsTokenLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<SeatTokens::Seat>>("seats");
    QTest::newRow("empty") << QByteArray() << QList<SeatTokens::Seat>{};
    QTest::newRow("two lines") << ("PC01 " + TokenA + "\nPC02 " + TokenB + "\n").toLatin1()
                               << QList<SeatTokens::Seat>{{u"PC01"_s, TokenA}, {u"PC02"_s, TokenB}};
    // Carriage returns, a blank line and a missing last line break must all be tolerated, as an
    // editor may leave them. None of them may end up in a token or make a seat of its own.
    QTest::newRow("edited on Windows, last line open") << ("PC01 " + TokenA + "\r\n\r\nPC02 " + TokenB).toLatin1()
                                                       << QList<SeatTokens::Seat>{{u"PC01"_s, TokenA}, {u"PC02"_s, TokenB}};
}

void SeatTokensTest::readsTokenLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<SeatTokens::Seat>, seats);
    QCOMPARE(parseSeatTokens(content, u"/room/seats/tokens"_s), seats);
    // Writing the seats and parsing them again must give the same list, the empty one included. A
    // change to the written form has to keep parseSeatTokens in step.
    QCOMPARE(parseSeatTokens(seatTokensContent(seats), u"/room/seats/tokens"_s), seats);
}

void SeatTokensTest::refusesBrokenTokenLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("failure");
    // The failure names the file and the line, counted from 1, and is compared whole. The token on
    // a broken line therefore cannot slip into the message.
    const QString broken = u"ファイル \"/room/seats/tokens\" を読み込めません: %1 行目が「席の名前 トークン（合言葉）」の形ではありません"_s;
    QTest::newRow("no token") << QByteArray("PC01\n") << broken.arg(1);
    QTest::newRow("short token") << ("PC01 " + TokenA + "\nPC02 abc\n").toLatin1() << broken.arg(2);
    QTest::newRow("long token") << ("PC01 " + TokenA + "A\n").toLatin1() << broken.arg(1);
    // Thirty characters and two more give the right length of 32, so only the signs are at fault:
    // "+" and "/" are not among those a token may have.
    QTest::newRow("plus and slash") << ("PC01 " + TokenA.left(30) + "+/\n").toLatin1() << broken.arg(1);
    // Exactly one space separates name and token. A second one is refused, not skipped.
    QTest::newRow("two spaces") << ("PC01  " + TokenA + "\n").toLatin1() << broken.arg(1);
    QTest::newRow("name with a slash") << ("../x " + TokenA + "\n").toLatin1() << broken.arg(1);
    // The second line is well formed, and its token differs from the first. It is refused because
    // one name with two tokens would leave open which one counts.
    QTest::newRow("seat twice") << ("PC01 " + TokenA + "\nPC01 " + TokenB + "\n").toLatin1()
                                << u"ファイル \"/room/seats/tokens\" を読み込めません: 2 行目の席 PC01 は前の行にもあります"_s;
}

void SeatTokensTest::refusesBrokenTokenLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, failure);
    QCOMPARE(failureOf([&] { parseSeatTokens(content, u"/room/seats/tokens"_s); }), failure);
}

// The set keeps equal tokens once, so a single repeat among the 1000 would leave its size below
// 1000. The pattern admits only signs that can stand in an address without being escaped.
void SeatTokensTest::tokensAreLongRandomAndUrlSafe()
{
    const QRegularExpression shape(u"^[A-Za-z0-9_-]{32}$"_s);
    QSet<QString> tokens;
    for (int index = 0; index < 1000; ++index) {
        const QString token = newSeatToken();
        QVERIFY2(shape.match(token).hasMatch(), qPrintable(token));
        tokens.insert(token);
    }
    QCOMPARE(tokens.size(), 1000);
}

// With umask 0 nothing is taken away, so the modes asked for must already be narrow. With 0277 the
// owner's writing goes too: 0600 would become 0400 and 0700 would become 0500, so the modes have
// to be set explicitly after creation.
void SeatTokensTest::createsFolderAndFileForOwnerOnly_data()
{
    QTest::addColumn<uint>("umask");
    QTest::newRow("umask 022") << 022u;
    QTest::newRow("umask 0") << 0u;
    QTest::newRow("umask 077") << 077u;
    QTest::newRow("umask 0277, owner's writing taken") << 0277u;
}

void SeatTokensTest::createsFolderAndFileForOwnerOnly()
{
    QFETCH(uint, umask);
    QTemporaryDir room;
    const QString folder = SeatTokens::defaultFolder(room.path());
    // The umask belongs to the whole process, so it is put back before the checks that could leave
    // this test early. A QCOMPARE failing inside the lambda returns only from the lambda, and the
    // umask is still restored.
    const mode_t previous = ::umask(umask);
    const QString failure = failureOf([&] {
        const SeatTokens tokens = SeatTokens::openOrCreate(folder, seatNames(SeatTokens::defaultPrefix(), 40));
        QCOMPARE(tokens.seats().size(), 40);
        QCOMPARE(tokens.seats().first().name, u"PC01"_s);
        QCOMPARE(tokens.seats().last().name, u"PC40"_s);
        QCOMPARE(tokens.filePath(), folder + u"/tokens"_s);
    });
    ::umask(previous);
    QCOMPARE(failure, QString());
    QCOMPARE(folder, room.path() + u"/seats"_s);
    QCOMPARE(modeOf(folder), mode_t(0700));
    QCOMPARE(modeOf(folder + u"/tokens"_s), mode_t(0600));
    // The lock file stays behind beside the tokens. The exact list also shows that no temporary
    // file is left in the folder.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{u"tokens"_s, u"tokens.lock"_s}));
    QCOMPARE(modeOf(folder + u"/tokens.lock"_s), mode_t(0600));
}

void SeatTokensTest::keepsTokensAndAddsMissingSeats()
{
    QTemporaryDir room;
    const QString folder = SeatTokens::defaultFolder(room.path());
    const SeatTokens first = SeatTokens::openOrCreate(folder, seatNames(u"PC"_s, 3));
    const QByteArray written = contentOf(first.filePath());
    QCOMPARE(parseSeatTokens(written, first.filePath()), first.seats());

    const SeatTokens again = SeatTokens::openOrCreate(folder, seatNames(u"PC"_s, 3));
    QCOMPARE(again.seats(), first.seats());
    QCOMPARE(contentOf(first.filePath()), written);

    // Asking for fewer seats narrows what the object holds, not what the file keeps. PC01 has no
    // token here, yet its line stays on disk, so it gets the same token when it is asked for
    // again.
    const SeatTokens fewer = SeatTokens::openOrCreate(folder, {u"PC02"_s});
    QCOMPARE(fewer.seats(), QList<SeatTokens::Seat>{first.seats()[1]});
    QCOMPARE(fewer.tokenOf(u"PC02"_s), first.seats()[1].token);
    QCOMPARE(fewer.tokenOf(u"PC01"_s), QString());
    QCOMPARE(contentOf(first.filePath()), written);

    // Three known seats, the new PC04 and PC05, and iPad01 make six. The file must still start
    // with the old bytes: new seats are added after them, and addresses already handed out keep
    // working.
    const SeatTokens more = SeatTokens::openOrCreate(folder, seatNames(u"PC"_s, 5) + seatNames(u"iPad"_s, 1));
    QCOMPARE(more.seats().mid(0, 3), first.seats());
    QCOMPARE(more.seats().size(), 6);
    QCOMPARE(more.seats()[5].name, u"iPad01"_s);
    QVERIFY(contentOf(first.filePath()).startsWith(written));
    QCOMPARE(parseSeatTokens(contentOf(first.filePath()), first.filePath()), more.seats());
    QCOMPARE(modeOf(first.filePath()), mode_t(0600));
}

// Any of these bits for the group or others is enough to refuse the file. With 0620 the group may
// write but not read, and the message is the same.
void SeatTokensTest::refusesFileOthersMayRead_data()
{
    QTest::addColumn<uint>("mode");
    QTest::newRow("everyone reads") << 0644u;
    QTest::newRow("group reads") << 0640u;
    QTest::newRow("others read") << 0604u;
    QTest::newRow("group writes") << 0620u;
}

void SeatTokensTest::refusesFileOthersMayRead()
{
    QFETCH(uint, mode);
    QTemporaryDir room;
    const QString folder = SeatTokens::defaultFolder(room.path());
    const QString path = SeatTokens::openOrCreate(folder, seatNames(u"PC"_s, 2)).filePath();
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
    const QByteArray before = contentOf(path);
    // Four seats are asked for where the file has two, so a call that went on would have to add
    // lines. Content and mode must both stay as they were: the mode is reported for the owner to
    // mend, not changed on the quiet.
    QCOMPARE(failureOf([&] { SeatTokens::openOrCreate(folder, seatNames(u"PC"_s, 4)); }),
             u"ファイル \"%1\" を読み込めません: ほかのアカウントからもトークン（合言葉）が読めるため使いません。"
             "持ち主だけが読めるようにしてください（chmod 600）"_s.arg(path));
    QCOMPARE(contentOf(path), before);
    QCOMPARE(modeOf(path), mode_t(mode));
}

void SeatTokensTest::refusesLinkInPlaceOfFile()
{
    QTemporaryDir room;
    const QString folder = SeatTokens::defaultFolder(room.path());
    QVERIFY(QDir().mkpath(folder));
    const QString elsewhere = room.filePath(u"elsewhere"_s);
    QVERIFY(writeFile(elsewhere, ("PC01 " + TokenA + "\n").toLatin1()));
    // The target has good content and the narrow mode 0600, so being a link is the only thing left
    // to refuse.
    QVERIFY(::chmod(QFile::encodeName(elsewhere).constData(), 0600) == 0);
    QVERIFY(QFile::link(elsewhere, folder + u"/tokens"_s));
    QVERIFY(failureOf([&] { SeatTokens::openOrCreate(folder, seatNames(u"PC"_s, 2)); })
                .startsWith(u"ファイル \"%1/tokens\" を読み込めません: "_s.arg(folder)));
    QCOMPARE(contentOf(elsewhere), ("PC01 " + TokenA + "\n").toLatin1());
}

// Only the last folder of the path may be created. Here its parent "gone" does not exist either,
// and the call must fail without leaving that parent behind.
void SeatTokensTest::namesFolderItCannotMake()
{
    QTemporaryDir room;
    const QString folder = room.filePath(u"gone/seats"_s);
    QCOMPARE(failureOf([&] { SeatTokens::openOrCreate(folder, seatNames(u"PC"_s, 2)); }),
             u"フォルダー \"%1\" を作成できません: ファイルまたはフォルダーが見つかりません"_s.arg(folder));
    QVERIFY(!QFileInfo::exists(room.filePath(u"gone"_s)));
}

// Eight threads open the same new folder at once, asking for 10 to 17 seats. All must see the same
// tokens for the first ten; if two of them each made a file of their own, their lists would
// differ.
void SeatTokensTest::startedTogetherGiveEachSeatOneToken()
{
    QTemporaryDir room;
    const QString folder = SeatTokens::defaultFolder(room.path());
    constexpr int Starters = 8;
    // Both lists get their full size before the threads start, and each thread writes only the
    // element of its own index, so no list grows while others use it.
    QList<QList<SeatTokens::Seat>> seen(Starters);
    QStringList failures(Starters);
    std::vector<std::thread> starters;
    for (int index = 0; index < Starters; ++index) {
        // The index is captured by value because the loop changes it while the thread may not have
        // run yet. The rest is captured by reference and must outlive the threads.
        starters.emplace_back([&, index] {
            failures[index] = failureOf([&] {
                seen[index] = SeatTokens::openOrCreate(folder, seatNames(u"PC"_s, 10 + index)).seats().mid(0, 10);
            });
        });
    }
    // Every thread must be joined before the results are read, and before the vector goes away:
    // destroying a thread that is still joinable ends the program.
    for (std::thread &starter : starters)
        starter.join();
    QCOMPARE(failures, QStringList(Starters));
    for (int index = 1; index < Starters; ++index)
        QCOMPARE(seen[index], seen[0]);
    // The largest request was for 10 + 8 - 1 = 17 seats. The file holds exactly that many,
    // whichever thread came last, so a smaller request neither cuts the file down nor adds a seat
    // twice.
    QCOMPARE(parseSeatTokens(contentOf(folder + u"/tokens"_s), folder).size(), 10 + Starters - 1);
}

void SeatTokensTest::keepsTeacherSecretForOwnerOnly()
{
    QTemporaryDir room;
    const QString folder = SeatTokens::defaultFolder(room.path());
    // With umask 0 the narrow modes checked below can come only from teacherSecretOf itself. It
    // also has to create the folder, as no seat tokens have been opened yet.
    const mode_t previous = ::umask(0);
    QString secret;
    const QString failure = failureOf([&] { secret = SeatTokens::teacherSecretOf(folder); });
    ::umask(previous);
    QCOMPARE(failure, QString());
    QVERIFY(QRegularExpression(u"^[A-Za-z0-9_-]{32}$"_s).match(secret).hasMatch());
    QCOMPARE(modeOf(folder), mode_t(0700));
    QCOMPARE(modeOf(folder + u"/teacher"_s), mode_t(0600));
    QCOMPARE(contentOf(folder + u"/teacher"_s), secret.toLatin1() + '\n');
    // A second call reads the secret back and does not make a new one, so the teacher's address
    // stays the same from one start to the next.
    QCOMPARE(SeatTokens::teacherSecretOf(folder), secret);
    // Beside the seats' tokens, and none of them.
    const SeatTokens tokens = SeatTokens::openOrCreate(folder, seatNames(u"PC"_s, 40));
    for (const SeatTokens::Seat &seat : tokens.seats())
        QVERIFY(seat.token != secret);
    QCOMPARE(SeatTokens::teacherSecretOf(folder), secret);
    QCOMPARE(teacherAddress(u"http://192.168.1.10:8080/"_s, secret), u"http://192.168.1.10:8080/desk/?token="_s + secret);
    QCOMPARE(teacherAddress(u"http://192.168.1.10:8080"_s, secret), u"http://192.168.1.10:8080/desk/?token="_s + secret);
}

void SeatTokensTest::refusesTeacherFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<bool>("link");
    QTest::addColumn<QString>("reason");
    const QByteArray secret = TokenB.toLatin1() + '\n';
    const QString othersMayRead = u"ほかのアカウントからもトークン（合言葉）が読めるため使いません。"
                                  "持ち主だけが読めるようにしてください（chmod 600）"_s;
    QTest::newRow("everyone reads") << secret << 0644u << false << othersMayRead;
    QTest::newRow("group reads") << secret << 0640u << false << othersMayRead;
    // Content and mode are both right here, so only the link can be refused. The empty reason
    // leaves the end of the message open; just its beginning with the file's name is checked.
    QTest::newRow("a link in its place") << secret << 0600u << true << QString();
    const QString broken = u"1 行の先生用のトークン（合言葉）の形ではありません"_s;
    QTest::newRow("too short") << QByteArray("abc\n") << 0600u << false << broken;
    // The file must hold one token and nothing else. Two good lines are refused, and so is a
    // seat's line, whose name stands before the token.
    QTest::newRow("two lines") << secret + secret << 0600u << false << broken;
    QTest::newRow("a seat's line") << "PC01 " + secret << 0600u << false << broken;
}

void SeatTokensTest::refusesTeacherFile()
{
    QFETCH(QByteArray, content);
    QFETCH(uint, mode);
    QFETCH(bool, link);
    QFETCH(QString, reason);
    QTemporaryDir room;
    const QString folder = SeatTokens::defaultFolder(room.path());
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u"/teacher"_s;
    // For the link row the content and mode go to a file outside the folder, and the link to it
    // takes the place of "teacher". The final check reads that target, so it also shows that
    // nothing was written through the link.
    const QString written = link ? room.filePath(u"elsewhere"_s) : path;
    QVERIFY(writeFile(written, content));
    QVERIFY(::chmod(QFile::encodeName(written).constData(), mode) == 0);
    if (link)
        QVERIFY(QFile::link(written, path));
    const QString failure = failureOf([&] { SeatTokens::teacherSecretOf(folder); });
    QVERIFY2(failure.startsWith(u"ファイル \"%1\" を読み込めません: %2"_s.arg(path, reason)), qPrintable(failure));
    QCOMPARE(contentOf(written), content);
}

void SeatTokensTest::readsStatus_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qsizetype>("seats");
    QTest::addColumn<qsizetype>("connected");
    QTest::newRow("none connected") << QByteArray(R"({"url":"http://h:8080/","seats":[{"name":"PC01","connected":false}],
                                       "updated":"2026-12-14T09:30:00+09:00"})")
                                    << qsizetype(1) << qsizetype(0);
    QTest::newRow("two of three") << QByteArray(R"({"url":"http://h:8080/","seats":[{"name":"PC01","connected":true},
                                     {"name":"PC02","connected":false},{"name":"PC03","connected":true}],"updated":""})")
                                  << qsizetype(3) << qsizetype(2);
    // Only the list of seats is required: a status without url and updated is accepted, as is the
    // empty updated in the row above.
    QTest::newRow("no seats yet") << QByteArray(R"({"seats":[]})") << qsizetype(0) << qsizetype(0);
}

void SeatTokensTest::readsStatus()
{
    QFETCH(QByteArray, json);
    QFETCH(qsizetype, seats);
    QFETCH(qsizetype, connected);
    const SeatStatus status = parseSeatStatus(json, u"/room/seats/status.json"_s);
    QCOMPARE(status.seats.size(), seats);
    QCOMPARE(status.connectedCount(), connected);
}

void SeatTokensTest::refusesBrokenStatus_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("reason");
    QTest::newRow("cut short") << QByteArray(R"({"seats":[)") << u"JSON として読めません"_s;
    // An empty array is valid JSON, so it gets past the first check and is refused for having no
    // "seats", just like an object without them.
    QTest::newRow("a list") << QByteArray("[]") << u"席の一覧 \"seats\" がありません"_s;
    QTest::newRow("no seats") << QByteArray(R"({"url":"x"})") << u"席の一覧 \"seats\" がありません"_s;
    // "connected" must be a JSON boolean. The text "yes" is refused and not taken for true or
    // false.
    QTest::newRow("connected as text") << QByteArray(R"({"seats":[{"name":"PC01","connected":"yes"}]})")
                                       << u"席に \"name\" と \"connected\" がありません"_s;
    // The desktop's address may be left out, as in the rows that read well, but if present it must
    // be text.
    QTest::newRow("desktop address as a number")
        << QByteArray(R"({"seats":[{"name":"PC01","connected":false,"desktopAddress":10}]})")
        << u"席の \"desktopAddress\" が文字列ではありません"_s;
}

void SeatTokensTest::refusesBrokenStatus()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, reason);
    const QString failure = failureOf([&] { parseSeatStatus(json, u"/room/seats/status.json"_s); });
    QVERIFY2(failure.startsWith(u"ファイル \"/room/seats/status.json\" を読み込めません: "_s + reason), qPrintable(failure));
}

void SeatTokensTest::statusWrittenReadsBack()
{
    QTemporaryDir folder;
    SeatStatus status;
    status.url = u"http://192.168.1.10:8080/"_s;
    status.seats = {{u"PC01"_s, true}, {u"PC02"_s, false}, {u"PC05"_s, false, u"10.0.0.5"_s}};
    // The 250 milliseconds and the offset of 9 * 3600 = 32400 seconds test what a date loses most
    // easily when written as text. The comparison of the whole status below covers the time.
    status.updated = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0, 250), QTimeZone(9 * 3600));
    QVERIFY(writeFile(folder.filePath(SeatStatus::fileName()), seatStatusContent(status)));
    const std::optional<SeatStatus> read = readSeatStatus(folder.path());
    QVERIFY(read.has_value());
    QCOMPARE(*read, status);
    QCOMPARE(read->connectedCount(), qsizetype(1));
}

// A missing file is an ordinary state and gives an empty optional, while a file that is there but
// broken is a failure naming its path. Callers can thus tell "no server has written yet" from "the
// status cannot be read".
void SeatTokensTest::statusMissingWhileNoServerWroteOne()
{
    QTemporaryDir folder;
    QVERIFY(!readSeatStatus(folder.path()).has_value());
    QVERIFY(writeFile(folder.filePath(SeatStatus::fileName()), "{"));
    QVERIFY(failureOf([&] { readSeatStatus(folder.path()); })
                .startsWith(u"ファイル \"%1\" を読み込めません"_s.arg(folder.filePath(SeatStatus::fileName()))));
}

// The tests need no window, so this main makes only a QCoreApplication and runs without a display.
// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_GUILESS_MAIN(SeatTokensTest)
#include "tst_seattokens.moc"
