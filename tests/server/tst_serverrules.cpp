// The room server's rules as functions: which room files a seat is given,
// percent-encoding, the seat's cookie, the program's options, the strict
// reading of code page 932, a box kept as mailbox lines, what a port that
// cannot be listened on is said to need, why a room file did not open, and
// the log's escapes and runs of one refusal.

#include "mail/MailBox.h"
#include "mail/MailLine.h"
#include "platform/AppError.h"
#include "platform/Cp932.h"
#include "server/HttpServer.h"
#include "server/RefusalLog.h"
#include "server/RoomAddress.h"
#include "server/ScreenBridge.h"
#include "server/RoomPath.h"
#include "server/SeatCookie.h"
#include "seats/SeatTokens.h"
#include "server/ServerOptions.h"

#include <QDir>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks the room server's rule functions by calling them directly and comparing whole results,
// mostly from tables of rows. Qt Test runs a slot whose name ends in _data before the slot it is
// named after, then runs that slot once for each row, and QFETCH reads the row's values by column
// name. A column's name and type therefore have to match in both slots. The rows share fixed
// values written in the test slots, such as seat PC01, key K3y and the data folder, so expected
// texts change with them. Apart from listenFailures, which binds local sockets, the tests work on
// values in memory.
class ServerRules : public QObject
{
    Q_OBJECT

private slots:
    void roomFiles_data();
    void roomFiles();
    void percentDecoding_data();
    void percentDecoding();
    void contentTypes_data();
    void contentTypes();
    void cookies_data();
    void cookies();
    void secretsCompare();
    void options_data();
    void options();
    void wrongOptions_data();
    void wrongOptions();
    void cp932Validity_data();
    void cp932Validity();
    void boxAsMailboxLines();
    void listenFailures_data();
    void listenFailures();
    void addressesForBrowser_data();
    void addressesForBrowser();
    void addressesForSession_data();
    void addressesForSession();
    void loggedPaths_data();
    void loggedPaths();
    void screenScriptInPages_data();
    void screenScriptInPages();
    void addressesForPupil_data();
    void addressesForPupil();
    void unopenedRoomFiles_data();
    void unopenedRoomFiles();
    void logEscapes_data();
    void logEscapes();
    void refusalRuns_data();
    void refusalRuns();
    void refusalRunsBounded();
    void connectionOwners_data();
    void connectionOwners();
};

// Rows are written for seat PC01, the name roomFiles passes in. Status 403 is for a request that
// can be read but asks for something the seat isn't given; 400 is for one whose percent-encoding
// or character encoding can't be read at all.
void ServerRules::roomFiles_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("query");
    // A served file's path and whether it is generated, or the refusal's status.
    QTest::addColumn<QString>("served");
    QTest::addColumn<bool>("generated");
    QTest::addColumn<int>("status");

    // Fills in status 200, which roomFiles uses to choose its branch, so a served row states only
    // the file and whether it is generated.
    const auto served = [](const char *name, const char *path, const char *query, const char *file, bool generated) {
        QTest::newRow(name) << QByteArray(path) << QByteArray(query) << QString::fromUtf8(file) << generated << 200;
    };
    // The empty file and the false are only there to fill the columns; for a refused row roomFiles
    // compares the status and looks at the reason.
    const auto refused = [](const char *name, const char *path, const char *query, int status) {
        QTest::newRow(name) << QByteArray(path) << QByteArray(query) << QString() << false << status;
    };
    served("home", "index.html", "", "index.html", false);
    served("study page", "study/rika1.html", "", "study/rika1.html", false);
    served("style", "style.css", "", "style.css", false);
    served("encoded letters", "study/rika%31.html", "", "study/rika1.html", false);
    served("own generated page", "fortune/tmpPC01fortune.html", "", "fortune/tmpPC01fortune.html", true);
    // The seat's name is matched without regard to case, but the path comes back as it was asked
    // for and is not rewritten to PC01.
    served("own page, other case", "bbs/TMPpc01BBS.html", "", "bbs/TMPpc01BBS.html", true);
    // Percent-decoding gives the bytes 8E 52 93 63, two kanji in code page 932 whose trail bytes
    // happen to be the letters R and c. The query is only checked: the expected file name doesn't
    // carry it.
    served("form query in CP932", "fortune/fortune12.html", "name=%8ER%93c", "fortune/fortune12.html", false);
    served("plus in query", "fortune/fortune12.html", "name=a+b", "fortune/fortune12.html", false);
    served("own lesson page", "lesson/phishing/tmpPC01lesson.html", "", "lesson/phishing/tmpPC01lesson.html", true);
    // A generated page is known by its file name, not by its folder, so this one counts as the
    // seat's own even under study. The matching PC02 row further down is refused in the same
    // folder.
    served("own page outside a site folder", "study/tmpPC01fortune.html", "", "study/tmpPC01fortune.html", true);

    refused("activity log", "log/log_PC01.dat", "", 403);
    refused("sent-mail log", "mail_log/log_PC01.dat", "", 403);
    refused("mailbox", "mail_box/log_PC02.dat", "", 403);
    // Folder and file names are compared without regard to case, since a file system that ignores
    // case would open the same mailbox under either spelling.
    refused("mailbox folder, other case", "MAIL_BOX/x.html", "", 403);
    refused("board data", "bbs/bbsData.txt", "", 403);
    refused("board data, other case", "BBS/BBSDATA.TXT", "", 403);
    refused("another seat's fortune", "fortune/tmpPC02fortune.html", "", 403);
    refused("another seat's board page", "bbs/tmpPC02bbs.html", "", 403);
    refused("another seat's bill", "price/tmppc03price.html", "", 403);
    refused("a desktop PC's page", "risk/tmpKYOSITU-PCrisk.html", "", 403);
    refused("another seat's lesson page", "lesson/phishing/tmpPC02lesson.html", "", 403);
    refused("another seat's page outside a site folder", "study/tmpPC02fortune.html", "", 403);
    // PC010 begins with PC01, so comparing the start of the name isn't enough. What follows the
    // seat's name has to be a known kind of page, and "0fortune" is none.
    refused("a seat whose name goes on from this one's", "fortune/tmpPC010fortune.html", "", 403);
    refused("a page of a kind no site makes", "study/tmpPC01notes.html", "", 403);
    refused("dots", "../tokens", "", 403);
    refused("dots inside", "study/../../seats/tokens", "", 403);
    // %2e is a dot, so the check for dots has to look at the decoded path; on the raw text this
    // row and the next would pass it.
    refused("encoded dots", "%2e%2e/seats/tokens", "", 403);
    refused("encoded dots, upper case", "study/%2E%2E/%2E%2E/x.html", "", 403);
    refused("single dot", "./index.html", "", 403);
    refused("encoded slash", "..%2fseats%2ftokens", "", 403);
    // Decoded, this would be study/rika1.html, a file that is served when asked for plainly. The
    // encoded slash is refused for itself, whatever the resulting path would be.
    refused("encoded slash in a name", "study%2frika1.html", "", 403);
    refused("backslash", "study\\..\\index.html", "", 403);
    refused("encoded backslash", "study%5c..%5cindex.html", "", 403);
    refused("absolute path", "/etc/passwd", "", 403);
    refused("double slash", "study//rika1.html", "", 403);
    // A NUL ends a name in C file functions, so the text after it could show one suffix while
    // another file is opened.
    refused("encoded NUL", "index.html%00.png", "", 403);
    refused("listing of the data folder", "", "", 403);
    refused("listing of a folder", "study/", "", 403);
    refused("text file", "fortune/message.txt", "", 403);
    refused("spam source", "spam_Mail/spam_Mail.txt", "", 403);
    refused("lesson mark", "lesson.txt", "", 403);
    refused("no suffix", "study", "", 403);
    // After the percent sign come "2" and ".", and the second is no hex digit. This is a 400
    // because no path can be read from it.
    refused("broken percent", "index%2.html", "", 400);
    refused("percent at the end", "index.html%", "", 400);
    refused("percent with no hex", "index%zz.html", "", 400);
    // The path is read as UTF-8, where the bytes FF and FE can't occur, while the query is read as
    // code page 932. Each has its own 400 rows.
    refused("not UTF-8", "%ff%fe.html", "", 400);
    refused("broken percent in query", "fortune/fortune12.html", "name=%e", 400);
    // 81 is a lead byte, but 7F is not allowed as a trail byte. The percent-encoding itself is
    // sound, so this row tests the check that comes after decoding.
    refused("query not CP932", "fortune/fortune12.html", "name=%81%7F", 400);
    refused("query with a lone lead byte", "fortune/fortune12.html", "name=%82", 400);
}

void ServerRules::roomFiles()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, query);
    QFETCH(QString, served);
    QFETCH(bool, generated);
    QFETCH(int, status);

    const std::variant<RoomFile, Refusal> file = roomFileOf(path, query, u"PC01"_s);
    if (status == 200) {
        // The message asks get_if before calling std::get, because std::get throws when the
        // variant holds the other type. A row that should be served but is refused thus reports
        // the refusal's reason.
        QVERIFY2(std::holds_alternative<RoomFile>(file),
                 qPrintable(std::get_if<Refusal>(&file) ? std::get<Refusal>(file).reason : QString()));
        QCOMPARE(std::get<RoomFile>(file), (RoomFile{served, generated}));
    } else {
        // The alternative is checked before std::get reads it. The pattern below covers hiragana
        // and katakana, U+3040 to U+30FF, and a single such character in the reason is enough to
        // match.
        QVERIFY(std::holds_alternative<Refusal>(file));
        QCOMPARE(std::get<Refusal>(file).status, status);
        // Said in Japanese, for the teacher.
        QVERIFY(std::get<Refusal>(file).reason.contains(QRegularExpression(u"[\\x{3040}-\\x{30FF}]"_s)));
    }
}

void ServerRules::percentDecoding_data()
{
    QTest::addColumn<QByteArray>("encoded");
    QTest::addColumn<std::optional<QByteArray>>("decoded");
    QTest::newRow("plain") << QByteArray("abc") << std::optional<QByteArray>("abc");
    QTest::newRow("both cases") << QByteArray("%41%6a%4A") << std::optional<QByteArray>("AjJ");
    QTest::newRow("high bytes") << QByteArray("%8e%52") << std::optional<QByteArray>("\x8e\x52");
    // Decoding goes over the text once: %25 becomes a percent sign and the 41 after it stays as
    // text. A second pass would turn the result into "A".
    QTest::newRow("percent of percent") << QByteArray("%2541") << std::optional<QByteArray>("%41");
    QTest::newRow("one digit") << QByteArray("%4") << std::optional<QByteArray>();
    QTest::newRow("no digit") << QByteArray("a%") << std::optional<QByteArray>();
    QTest::newRow("not hex") << QByteArray("%g1") << std::optional<QByteArray>();
    // Empty input decodes to an empty array, which is a success. It differs from the optional
    // without a value that the three broken rows above expect.
    QTest::newRow("empty") << QByteArray() << std::optional<QByteArray>(QByteArray());
}

void ServerRules::percentDecoding()
{
    QFETCH(QByteArray, encoded);
    QFETCH(std::optional<QByteArray>, decoded);
    QCOMPARE(percentDecoded(encoded), decoded);
}

void ServerRules::contentTypes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("type");
    QTest::newRow("page") << u"index.html"_s << QByteArray("text/html; charset=Shift_JIS");
    QTest::newRow("page, upper case") << u"A.HTM"_s << QByteArray("text/html; charset=Shift_JIS");
    QTest::newRow("style") << u"style.css"_s << QByteArray("text/css; charset=Shift_JIS");
    QTest::newRow("picture") << u"study/a.png"_s << QByteArray("image/png");
    QTest::newRow("photo") << u"a.jpeg"_s << QByteArray("image/jpeg");
    // No type is expected for .txt, .dat or a name without a suffix. The empty array stands for
    // that, since contentTypes turns a missing value into one with value_or.
    QTest::newRow("text") << u"fortune/message.txt"_s << QByteArray();
    QTest::newRow("data") << u"log/log_PC01.dat"_s << QByteArray();
    QTest::newRow("no suffix") << u"study"_s << QByteArray();
}

void ServerRules::contentTypes()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, type);
    QCOMPARE(roomContentType(path).value_or(QByteArray()), type);
}

void ServerRules::cookies_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<std::optional<SeatCookie>>("cookie");
    const SeatCookie mine{u"TOKEN-abc_123"_s, u"dev1"_s};
    // The cookie's name is "tavoro_" and the seat's name; its value is the token, one dot and the
    // device, so this row gives TOKEN-abc_123 and dev1.
    QTest::newRow("alone") << QByteArray("tavoro_PC01=TOKEN-abc_123.dev1") << std::optional(mine);
    QTest::newRow("among others") << QByteArray("a=b; tavoro_PC02=X.y; tavoro_PC01=TOKEN-abc_123.dev1; c=d")
                                  << std::optional(mine);
    QTest::newRow("another seat's only") << QByteArray("tavoro_PC02=TOKEN-abc_123.dev1")
                                         << std::optional<SeatCookie>();
    // tavoro_PC011 begins with tavoro_PC01, so the whole name up to the equals sign has to match,
    // not just its start.
    QTest::newRow("a longer seat name") << QByteArray("tavoro_PC011=TOKEN-abc_123.dev1")
                                        << std::optional<SeatCookie>();
    QTest::newRow("no device") << QByteArray("tavoro_PC01=TOKEN") << std::optional<SeatCookie>();
    QTest::newRow("empty token") << QByteArray("tavoro_PC01=.dev1") << std::optional<SeatCookie>();
    // With a second dot it is unclear where the token ends, so the cookie is dropped rather than
    // split at one of them.
    QTest::newRow("two dots") << QByteArray("tavoro_PC01=a.b.c") << std::optional<SeatCookie>();
    QTest::newRow("none") << QByteArray() << std::optional<SeatCookie>();
}

void ServerRules::cookies()
{
    QFETCH(QByteArray, header);
    QFETCH(std::optional<SeatCookie>, cookie);
    QCOMPARE(seatCookieOf(header, u"PC01"_s), cookie);
    if (cookie) {
        // What the server sets is what it reads back, under the seat's path only.
        const QByteArray set = setSeatCookie(u"PC01"_s, *cookie);
        // The attributes after the first semicolon are cut off because a browser sends back only
        // name and value. What remains has the form of a Cookie header and has to give the same
        // token and device.
        QCOMPARE(seatCookieOf(set.left(set.indexOf(';')), u"PC01"_s), cookie);
        // HttpOnly keeps the cookie from scripts in the page, and SameSite=Strict keeps the
        // browser from sending it with requests that start on another site. The text is compared
        // as one piece, so the order of the attributes matters here.
        QVERIFY(set.contains("; Path=/seat/PC01/; HttpOnly; SameSite=Strict"));
    }
}

// Covers a difference in the last character, a shorter text that is the start of the other, and an
// empty text. Only the answer is checked, not how long the comparison takes.
void ServerRules::secretsCompare()
{
    QVERIFY(sameSecret(u"abcDEF"_s, u"abcDEF"_s));
    QVERIFY(!sameSecret(u"abcDEF"_s, u"abcDEG"_s));
    QVERIFY(!sameSecret(u"abcDEF"_s, u"abcDE"_s));
    QVERIFY(!sameSecret(QString(), u"a"_s));
}

void ServerRules::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<ServerOptions>("options");
    // The argument "room" is relative, and the parser is expected to make it absolute against the
    // current folder. The expected value is built from the same folder, so the test runs from
    // anywhere.
    const QString room = QDir::current().absoluteFilePath(u"room"_s);
    // Fields not assigned here, such as port and bind, keep the defaults of ServerOptions, and the
    // parser has to leave them so. With the room alone the state folder is "seats" inside it, and
    // the names are the 40 made from PC.
    ServerOptions plain;
    plain.roomRoot = room;
    plain.stateFolder = room + u"/seats"_s;
    plain.seatNames = seatNames(u"PC"_s, 40);
    QTest::newRow("room only") << QStringList{u"room"_s} << plain;
    ServerOptions all = plain;
    all.port = 9000;
    all.bind = QHostAddress(u"127.0.0.1"_s);
    all.seats = 12;
    // The names follow the count: --seats 12 shortens the default list to 12 names. A new expected
    // value with another count needs both fields changed, as here.
    all.seatNames = seatNames(u"PC"_s, 12);
    all.stateFolder = u"/var/lib/tavoro"_s;
    QTest::newRow("every option") << QStringList{u"--port"_s, u"9000"_s, u"room"_s, u"--bind"_s, u"127.0.0.1"_s,
                                                 u"--seats"_s, u"12"_s, u"--state"_s, u"/var/lib/tavoro"_s}
                                  << all;
    // Port 0 is accepted and kept; when listening, it tells the system to choose a free port.
    ServerOptions anyPort = plain;
    anyPort.port = 0;
    QTest::newRow("any free port") << QStringList{u"room"_s, u"--port"_s, u"0"_s} << anyPort;
    ServerOptions tablets = plain;
    tablets.seats = 30;
    tablets.seatNames = seatNames(u"TAB"_s, 30);
    QTest::newRow("a range of names") << QStringList{u"room"_s, u"--seat-names"_s, u"TAB01-TAB30"_s} << tablets;
    // The prefix comes before the count on the command line, so the names can't be made until all
    // arguments are read. TAB with 30 seats gives the same list as TAB01-TAB30.
    QTest::newRow("a prefix before the count")
        << QStringList{u"room"_s, u"--seat-names"_s, u"TAB"_s, u"--seats"_s, u"30"_s} << tablets;
    ServerOptions listed = plain;
    listed.seats = 3;
    listed.seatNames = QStringList{u"PC01"_s, u"TAB01"_s, u"TAB02"_s};
    // PC01 and the range TAB01-TAB02 make three names, which agrees with --seats 3. A count that
    // disagrees is an error, as the last row of wrongOptions_data shows.
    QTest::newRow("names and a range with their count")
        << QStringList{u"room"_s, u"--seats"_s, u"3"_s, u"--seat-names"_s, u"PC01,TAB01-TAB02"_s} << listed;
}

void ServerRules::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(ServerOptions, options);
    QCOMPARE(parseServerOptions(arguments), options);
}

void ServerRules::wrongOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    // A piece of text the error message has to contain, mostly the option or value at fault, so
    // that the user can see what to correct.
    QTest::addColumn<QString>("named");
    QTest::newRow("no room") << QStringList{u"--port"_s, u"80"_s} << u"教室のフォルダー"_s;
    QTest::newRow("two rooms") << QStringList{u"a"_s, u"b"_s} << u"\"b\""_s;
    // Ports are 16-bit numbers, so 65535 is the largest.
    QTest::newRow("port too large") << QStringList{u"a"_s, u"--port"_s, u"70000"_s} << u"70000"_s;
    QTest::newRow("port not a number") << QStringList{u"a"_s, u"--port"_s, u"http"_s} << u"http"_s;
    QTest::newRow("no seats") << QStringList{u"a"_s, u"--seats"_s, u"0"_s} << u"--seats"_s;
    QTest::newRow("too many seats") << QStringList{u"a"_s, u"--seats"_s, u"100"_s} << u"100"_s;
    QTest::newRow("not an address") << QStringList{u"a"_s, u"--bind"_s, u"room.local"_s} << u"room.local"_s;
    // The option is the last argument and has no value after it. The empty value given to
    // --seat-names below is a different case with its own message.
    QTest::newRow("value missing") << QStringList{u"a"_s, u"--state"_s} << u"--state"_s;
    QTest::newRow("unknown option") << QStringList{u"a"_s, u"--verbose"_s, u"1"_s} << u"--verbose"_s;
    QTest::newRow("no seat names") << QStringList{u"a"_s, u"--seat-names"_s, QString()} << u"--seat-names の値が空です"_s;
    QTest::newRow("seat names backwards") << QStringList{u"a"_s, u"--seat-names"_s, u"TAB30-TAB01"_s}
                                          << u"席の範囲 \"TAB30-TAB01\" は使えません"_s;
    QTest::newRow("a count beside seat names") << QStringList{u"a"_s, u"--seats"_s, u"40"_s, u"--seat-names"_s, u"TAB01-TAB30"_s}
                                               << u"--seats 40 と --seat-names の席の数 30 が違います"_s;
}

void ServerRules::wrongOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    // QFAIL is reached only when the parser accepts the arguments. An exception of a type other
    // than AppError isn't caught here, so it doesn't count as the expected error.
    try {
        parseServerOptions(arguments);
        QFAIL("no error");
    } catch (const AppError &error) {
        QVERIFY2(error.text().contains(named), qPrintable(error.text()));
    }
}

void ServerRules::cp932Validity_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ASCII") << QByteArray("name=abc?") << true;
    QTest::newRow("kanji") << Cp932::fromUnicode(u"山田太郎"_s) << true;
    QTest::newRow("half-width kana") << QByteArray("\xB1\xB2") << true;
    QTest::newRow("NEC special (circled 1)") << QByteArray("\x87\x40") << true;
    QTest::newRow("IBM extension") << QByteArray("\xFA\x40") << true;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("lone lead byte at the end") << QByteArray("a\x82") << false;
    // A trail byte starts at 0x40, so the blank 0x20 can't complete the pair.
    QTest::newRow("lead byte with a bad trail") << QByteArray("\x82\x20") << false;
    // Both bytes lie in the ranges for lead and trail, but no character is assigned to the pair.
    // Checking the ranges alone would let it through.
    QTest::newRow("unassigned pair") << QByteArray("\x85\x40") << false;
    QTest::newRow("byte never used") << QByteArray("\xA0") << false;
    QTest::newRow("trail byte 0x7F") << QByteArray("\x81\x7F") << false;
}

// The decoder is held against the validity check: in valid bytes the number of question marks has
// to stay the same. "name=abc?" has one before and after, so a real question mark isn't taken for
// a replacement. Counting bytes is correct because 0x3F lies below the trail bytes and can't be
// half of a character.
void ServerRules::cp932Validity()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(Cp932::isValid(bytes), valid);
    // Valid exactly where the decoding replaces nothing.
    if (valid)
        QCOMPARE(Cp932::toUnicode(bytes).count(u'?'), bytes.count('?'));
}

void ServerRules::boxAsMailboxLines()
{
    MailBox box;
    // The subject holds "#c#" and the body a line break, two things that could upset a format of
    // one line for each mail. The "\r\n" added at the end closes the line, as it would stand in a
    // mailbox.
    const QByteArray received = MailLine::compose(u"PC02"_s, u"10.0.0.2"_s, u"2026/12/15 9:00:00"_s, u"PC01"_s,
                                                  u"件名#c#と"_s, u"一行目\r\n二行目"_s)
                              + "\r\n";
    box.appendMailbox(received);
    box.append({u"PC03"_s, u"2026/12/15 9:05:00"_s, u"返事"_s, u"本文\nもう一行"_s});

    // A received mail keeps its own bytes; a typed one reads back the same.
    const QByteArray content = box.mailboxContent();
    QVERIFY(content.startsWith(received));
    MailBox restored;
    // appendMailbox returns how many mails it took. This also gives the loop below its footing, as
    // it runs to the count of the first box and reads the same places in the second.
    QCOMPARE(restored.appendMailbox(content), 2);
    for (qsizetype i = 0; i < box.count(); ++i)
        QCOMPARE(restored.at(i), box.at(i));
    // Writing the restored box gives the same bytes again, so saving and loading in turn doesn't
    // change the content, for the typed mail either.
    QCOMPARE(restored.mailboxContent(), content);
    QCOMPARE(MailBox().mailboxContent(), QByteArray());
}

// What the session asks to show, as the seat's frame loads it: nothing
// leads the frame out of the room.
void ServerRules::addressesForBrowser_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("browser");
    // The data folder's path is taken off and the rest, study/rika1.html, is put behind the seat's
    // room and its key: /seat/PC01/room/K3y/.
    QTest::newRow("a page") << u"file:///data/study/rika1.html"_s << u"/seat/PC01/room/K3y/study/rika1.html"_s;
    QTest::newRow("a form's query") << u"file:///data/fortune/fortune12.html?name=%8ER"_s
                                    << u"/seat/PC01/room/K3y/fortune/fortune12.html?name=%8ER"_s;
    // The result keeps the step upward instead of failing. A browser resolves the dots to
    // /seat/PC01/room/seats/tokens, where "seats" stands in the place of the key K3y.
    QTest::newRow("a file outside the data folder") << u"file:///seats/tokens"_s << u"/seat/PC01/room/K3y/../seats/tokens"_s;
    QTest::newRow("the room's own site") << u"http://tavoro/risk/adult21.html"_s
                                         << u"/seat/PC01/room/K3y/risk/adult21.html"_s;
    QTest::newRow("the room's own site with a query") << u"http://tavoro/fortune/fortune12.html?name=%8ER"_s
                                                      << u"/seat/PC01/room/K3y/fortune/fortune12.html?name=%8ER"_s;
    // The whole address is percent-encoded into one query value. Unencoded, its own question mark
    // and equals sign would mix with those of the outer address, and part of it could be lost on
    // the way back.
    QTest::newRow("the internet") << u"http://evil.example/a.html?x=1"_s
                                  << u"/seat/PC01/outside?address=http%3A%2F%2Fevil.example%2Fa.html%3Fx%3D1"_s;
    QTest::newRow("another port named tavoro") << u"http://tavoro:8080/index.html"_s
                                               << u"/seat/PC01/outside?address=http%3A%2F%2Ftavoro%3A8080%2Findex.html"_s;
    QTest::newRow("tavoro over https") << u"https://tavoro/index.html"_s
                                       << u"/seat/PC01/outside?address=https%3A%2F%2Ftavoro%2Findex.html"_s;
    QTest::newRow("another seat's room") << u"http://h:1/seat/PC02/room/index.html"_s
                                         << u"/seat/PC01/outside?address=http%3A%2F%2Fh%3A1%2Fseat%2FPC02%2Froom%2Findex.html"_s;
}

void ServerRules::addressesForBrowser()
{
    QFETCH(QString, session);
    QFETCH(QString, browser);
    QCOMPARE(RoomAddress::forBrowser(QUrl(session), u"/data/"_s, {u"PC01"_s, u"K3y"_s}), browser);
}

// What the seat's frame reports, as the session names it.
void ServerRules::addressesForSession_data()
{
    QTest::addColumn<QString>("browser");
    QTest::addColumn<QString>("session");
    QTest::newRow("a page") << u"http://h:1/seat/PC01/room/K3y/study/rika1.html"_s
                            << u"file:///data/study/rika1.html"_s;
    QTest::newRow("a form's query") << u"http://h:1/seat/PC01/room/K3y/fortune/fortune12.html?name=%8ER"_s
                                    << u"file:///data/fortune/fortune12.html?name=%8ER"_s;
    // The reverse of the outside row in addressesForBrowser_data: the query value is decoded to
    // the address the session first asked for, with its own query intact.
    QTest::newRow("the page of an outside address")
        << u"http://h:1/seat/PC01/outside?address=http%3A%2F%2Fevil.example%2Fa.html%3Fx%3D1"_s
        << u"http://evil.example/a.html?x=1"_s;
    // Without an address in the query nothing can be told about where the frame went, so the
    // session gets an empty text.
    QTest::newRow("the page of a page gone out by itself") << u"http://h:1/seat/PC01/outside"_s << QString();
    QTest::newRow("the internet") << u"http://example.com/a.html"_s << u"http://example.com/a.html"_s;
    QTest::newRow("another seat's room") << u"http://h:1/seat/PC02/room/K3y/index.html"_s
                                         << u"http://h:1/seat/PC02/room/K3y/index.html"_s;
    // The key has to match as well as the seat. With "0ld" in place of K3y the address isn't
    // turned into a file of the data folder and comes back unchanged.
    QTest::newRow("the seat's room with a key of before") << u"http://h:1/seat/PC01/room/0ld/index.html"_s
                                                          << u"http://h:1/seat/PC01/room/0ld/index.html"_s;
}

// The screen's key never reaches the log.
void ServerRules::loggedPaths_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("logged");
    // Only the part right after "room/" is replaced by the star; the page behind it stays readable
    // in the log.
    QTest::newRow("a page of the room") << QByteArray("/seat/PC01/room/K3y/study/rika1.html")
                                        << QByteArray("/seat/PC01/room/*/study/rika1.html");
    QTest::newRow("a key alone") << QByteArray("/seat/PC01/room/K3y") << QByteArray("/seat/PC01/room/*");
    QTest::newRow("the seat's API") << QByteArray("/seat/PC01/api/state") << QByteArray("/seat/PC01/api/state");
    // The path has a "room" part too, but it doesn't begin with /seat/ and a seat's name, so
    // nothing is masked.
    QTest::newRow("no seat") << QByteArray("/phone/room/x/y") << QByteArray("/phone/room/x/y");
    // An empty key is written as a star as well, so in the log this request looks the same as a
    // key without a page.
    QTest::newRow("the room's prefix") << QByteArray("/seat/PC01/room/") << QByteArray("/seat/PC01/room/*");
}

void ServerRules::loggedPaths()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, logged);
    QCOMPARE(RoomAddress::loggedPath(path), logged);
}

// The screen's script comes first in every page of the room, and the page
// keeps its doctype, so its mode.
void ServerRules::screenScriptInPages_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("sent");
    const QByteArray tag = "<script src=\"/phone/screen-bridge.js\"></script>";
    QTest::newRow("no doctype") << QByteArray("<html><body>x</body></html>") << tag + "<html><body>x</body></html>";
    // The script goes directly behind the doctype's closing bracket, before the line break. Ahead
    // of the doctype it would put browsers into quirks mode and change the page's layout.
    QTest::newRow("a doctype") << QByteArray("<!DOCTYPE html>\n<html>") << "<!DOCTYPE html>" + tag + "\n<html>";
    QTest::newRow("an old doctype in lower case")
        << QByteArray("<!doctype html public \"-//W3C//DTD HTML 4.01//EN\"><p>")
        << "<!doctype html public \"-//W3C//DTD HTML 4.01//EN\">" + tag + "<p>";
    QTest::newRow("blanks and a comment before the doctype")
        << QByteArray("\r\n<!-- made by hand -->\n<!DOCTYPE html><p>") << "\r\n<!-- made by hand -->\n<!DOCTYPE html>" + tag + "<p>";
    // The doctype is inside a comment that doesn't end, so it is not one. With no end to search
    // from, the script goes to the very front.
    QTest::newRow("a comment never closed") << QByteArray("<!-- <!DOCTYPE html>") << tag + "<!-- <!DOCTYPE html>";
    QTest::newRow("a doctype never closed") << QByteArray("<!DOCTYPE html") << tag + "<!DOCTYPE html";
    // 0x81 0x40 is the ideographic space in code page 932.
    QTest::newRow("code page 932 text first") << QByteArray("\x81\x40<p>") << tag + "\x81\x40<p>";
    QTest::newRow("empty") << QByteArray() << tag;
}

void ServerRules::screenScriptInPages()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, sent);
    QCOMPARE(ScreenBridge::withScript(page), sent);
}

// The call passes the data folder, the seat and its key but no host of the server, so the rows'
// "h:1" plays no part: a room address is recognised by its path.
void ServerRules::addressesForSession()
{
    QFETCH(QString, browser);
    QFETCH(QString, session);
    QCOMPARE(RoomAddress::forSession(browser, u"/data/"_s, {u"PC01"_s, u"K3y"_s}), session);
}

// What the address entry offers the pupil: never the server's own folders.
void ServerRules::addressesForPupil_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("pupil");
    QTest::newRow("the home page") << u"/srv/room/data/index.html"_s << u"http://tavoro/index.html"_s;
    QTest::newRow("a page in a folder") << u"/srv/room/data/risk/adult21.html"_s
                                        << u"http://tavoro/risk/adult21.html"_s;
    // The path is cleaned before it is compared: study/../index.html becomes index.html, and the
    // pupil sees the short address.
    QTest::newRow("a path walking about") << u"/srv/room/data/study/../index.html"_s << u"http://tavoro/index.html"_s;
    QTest::newRow("a file outside the data folder") << u"/srv/room/seats/tokens"_s << u"/srv/room/seats/tokens"_s;
    // Cleaned, this is /srv/room/seats/tokens and no longer under the data folder. It comes back
    // as it was given, dots included, not in the cleaned form.
    QTest::newRow("a path walking out") << u"/srv/room/data/../seats/tokens"_s << u"/srv/room/data/../seats/tokens"_s;
    // "database" begins with "data", so the comparison has to include the slash that ends the
    // folder's name.
    QTest::newRow("a folder beside it") << u"/srv/room/database/a.html"_s << u"/srv/room/database/a.html"_s;
    QTest::newRow("the room's own site as typed") << u"http://tavoro/risk/adult21.html"_s
                                                  << u"http://tavoro/risk/adult21.html"_s;
    QTest::newRow("an address outside the room") << u"http://example.com/a.html"_s << u"http://example.com/a.html"_s;
    QTest::newRow("a typed word") << u"index.html"_s << u"index.html"_s;
    QTest::newRow("typed line breaks kept") << u"http://example.com/\n"_s << u"http://example.com/\n"_s;
}

void ServerRules::addressesForPupil()
{
    QFETCH(QString, session);
    QFETCH(QString, pupil);
    QCOMPARE(RoomAddress::forPupil(session, u"/srv/room/data/"_s), pupil);
}

void ServerRules::listenFailures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("remedy");
    QTest::newRow("port in use") << u"127.0.0.1"_s << u"ほかのプログラムがこのポートを使っています"_s;
    // A documentation address (TEST-NET-1) is no machine's own; only bound, never sent to.
    QTest::newRow("address not this PC's") << u"192.0.2.1"_s << u"--bind にこのパソコンの IP アドレスを指定してください"_s;
}

void ServerRules::listenFailures()
{
    QFETCH(QString, address);
    QFETCH(QString, remedy);
    // Listening without a port lets the system choose a free one, which this socket then holds
    // until the test slot returns. The second row uses the same port number, but there the address
    // is what fails.
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost));
    HttpServer server(HttpServer::connectionsPerAddress(1));
    try {
        server.listen(QHostAddress(address), taken.serverPort());
        QFAIL("listening");
    } catch (const AppError &failure) {
        // The start of the message names the address and port that were asked for; the remedy is
        // looked for anywhere in it, as the system's own wording may stand between them.
        QVERIFY2(failure.text().startsWith(u"アドレス %1 のポート %2 で待ち受けを始められません（"_s.arg(address).arg(taken.serverPort())),
                 qPrintable(failure.text()));
        QVERIFY2(failure.text().contains(remedy), qPrintable(failure.text()));
    }
}

void ServerRules::unopenedRoomFiles_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");
    const QString data = u"/srv/room/data"_s;
    // Builds both texts from one path: the failure as a file would report it, with the full path,
    // and the expected reason with the path inside the data folder. The arg call with several
    // values fills all places in one pass, so a percent sign in a value isn't filled again.
    const auto row = [&data](const char *name, const char *path, const QString &reason, const char *expected) {
        QTest::newRow(name) << QString::fromUtf8(path)
                            << u"ファイル \"%1/%2\" を読み込めません: %3"_s.arg(data, QString::fromUtf8(path), reason)
                            << u"ページ \"%1\" を開けません: %2"_s.arg(QString::fromUtf8(path), QString::fromUtf8(expected));
    };
    row("a link", "study/out.html", u"\"/etc/hostname\" を指すリンクです"_s,
        "リンクです（data フォルダーの中のリンクはたどりません）");
    row("a link to a relative target", "study/out.html", u"\"../../home/t/x\" を指すリンクです"_s,
        "リンクです（data フォルダーの中のリンクはたどりません）");
    // The link is a folder above the file, so the reason names that folder, shortened from
    // /srv/room/data/study/room to study/room. Where the link points is left out.
    row("a folder link on the way", "study/room/a.html",
        u"\"%1/study/room\" は \"/home/teacher/room\" を指すリンクです"_s.arg(data),
        "\"study/room\" はリンクです（data フォルダーの中のリンクはたどりません）");
    // The target itself contains the words that separate the two names. The folder's name
    // therefore ends at the first separator, giving "a"; cutting at the last one would take part
    // of the target into it.
    row("a link whose target has quotes", "a/b.html", u"\"%1/a\" は \"/x\" は \"/y\" を指すリンクです"_s.arg(data),
        "\"a\" はリンクです（data フォルダーの中のリンクはたどりません）");
    row("a file on the way", "study/rika1.html/x.html", u"\"%1/study/rika1.html\" はファイルです"_s.arg(data),
        "\"study/rika1.html\" はファイルです");
    row("a folder", "study/folder.html", u"フォルダーです"_s, "フォルダーです");
    row("not there", "study/none.html", u"ファイルまたはフォルダーが見つかりません"_s,
        "ファイルまたはフォルダーが見つかりません");
    // Written without the helper, because this failure has no file name and path in front of it.
    // Such a text is passed on whole behind the page's name.
    QTest::newRow("a failure of the file itself") << u"index.html"_s << u"不明なエラー"_s
                                                  << u"ページ \"index.html\" を開けません: 不明なエラー"_s;
}

void ServerRules::unopenedRoomFiles()
{
    QFETCH(QString, relativePath);
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    QCOMPARE(unopenedRoomFile(relativePath, failure, u"/srv/room/data"_s), (Refusal{404, reason}));
}

void ServerRules::logEscapes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logged");
    // Request rows leave the text empty and text rows leave the bytes empty. logEscapes picks the
    // function to call by that, so a request row with empty bytes would test the wrong one.
    const auto request = [](const char *name, const QByteArray &bytes, const char *logged) {
        QTest::newRow(name) << bytes << QString() << QString::fromUtf8(logged);
    };
    const auto text = [](const char *name, const QString &text, const char *logged) {
        QTest::newRow(name) << QByteArray() << text << QString::fromUtf8(logged);
    };
    request("plain", "/seat/PC01/room/index.html", "/seat/PC01/room/index.html");
    request("escape sequence", "/\x1b[2J\x1b]0;x\x07", "/\\x1b[2J\\x1b]0;x\\x07");
    request("line ends", "/a\r\nb", "/a\\x0d\\x0ab");
    // The length 4 is given because a QByteArray made from a plain C string would end at the NUL:
    // slash, a, NUL and DEL.
    request("NUL and DEL", QByteArray("/a\0\x7f", 4), "/a\\x00\\x7f");
    // The literal is split because \x takes in all hex digits that follow; joined, the 2 would
    // become part of the escape.
    request("8-bit CSI", "/\x9b" "2J", "/\\x9b2J");
    // Request bytes from 0x80 up are written one by one as escapes, even when they form a UTF-8
    // character. The server's own texts, in the rows from "Japanese" on, keep their characters.
    request("UTF-8", "/\xe3\x81\x82", "/\\xe3\\x81\\x82");
    // The backslash is doubled so that an escape in the log can't be confused with the same
    // characters sent in the request.
    request("backslash", "/a\\b", "/a\\\\b");
    text("Japanese", u"ページ \"あ.html\" を開けません"_s, "ページ \"あ.html\" を開けません");
    text("escape sequence", u"\x1b[2J"_s, "\\x1b[2J");
    text("C1 CSI", u"a\u009b2J"_s, "a\\x9b2J");
    text("tab", u"a\tb"_s, "a\\x09b");
    // This character is invisible and turns the order in which the rest of the line is shown.
    // Beyond two hex digits the escape is written with braces, which mark where the number ends.
    text("right-to-left override", u"a\u202eb"_s, "a\\u{202e}b");
    text("line separator", u"a\u2028b"_s, "a\\u{2028}b");
    text("beyond U+FFFF", u"a\U0001F600b"_s, "a\U0001F600b");
    // Half of a surrogate pair has no UTF-8 form, so it is logged as U+FFFD. It is added as a
    // QChar because C++ doesn't allow such a code point in a literal. The row above shows that a
    // complete pair is kept.
    text("a lone surrogate", u"a"_s + QChar(0xd800) + u"b"_s, "a\uFFFDb");
    text("backslash", u"a\\b"_s, "a\\\\b");
}

void ServerRules::logEscapes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, logged);
    QCOMPARE(bytes.isEmpty() ? loggedText(text) : loggedBytes(bytes), logged);
}

void ServerRules::refusalRuns_data()
{
    // Steps: "<seconds> <kind> <text>" a refusal told, "look <seconds>" the
    // server's look at its runs, "end" its stop. What is written, each line
    // with its time of 2027-01-04T09:MM:SS as "MM:SS".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("once") << QStringList{u"0 拒否 A"_s, u"end"_s} << QStringList{u"00:00 拒否 A"_s};
    // The first refusal is written at once and the two at 1 and 2 seconds are only counted. The
    // closing line has the time of the last one, 00:02, and counts the repeats without the first.
    QTest::newRow("repeats counted when the run ends")
        << QStringList{u"0 拒否 A"_s, u"1 拒否 A"_s, u"2 拒否 A"_s, u"look 5"_s, u"look 12"_s, u"end"_s}
        << QStringList{u"00:00 拒否 A"_s, u"00:02 拒否 A（同じ拒否がほかに 2 回）"_s};
    // A run belongs to a kind and a text together, so the failure of A is not a repeat of the
    // refusal of A. Runs without repeats add no closing line. The line for 00:01 comes after
    // 00:02, so written lines aren't sorted by time.
    QTest::newRow("distinct refusals each written")
        << QStringList{u"0 拒否 A"_s, u"0 拒否 B"_s, u"1 拒否 A"_s, u"2 失敗 A"_s, u"end"_s}
        << QStringList{u"00:00 拒否 A"_s, u"00:00 拒否 B"_s, u"00:02 失敗 A"_s, u"00:01 拒否 A（同じ拒否がほかに 1 回）"_s};
    // The repeats at 5 to 55 seconds are 11, and the one at 60 makes 12, written with the time
    // 01:00. The count then starts over, so the refusal at 65 gives 1. The look at 59 writes
    // nothing, as the minute isn't full.
    QTest::newRow("a run that goes on counted every minute")
        << QStringList{u"0 拒否 A"_s, u"5 拒否 A"_s, u"10 拒否 A"_s, u"15 拒否 A"_s, u"20 拒否 A"_s, u"25 拒否 A"_s,
                       u"30 拒否 A"_s, u"35 拒否 A"_s, u"40 拒否 A"_s, u"45 拒否 A"_s, u"50 拒否 A"_s, u"55 拒否 A"_s,
                       u"look 59"_s, u"60 拒否 A"_s, u"look 60"_s, u"65 拒否 A"_s, u"look 70"_s, u"end"_s}
        << QStringList{u"00:00 拒否 A"_s, u"01:00 拒否 A（同じ拒否がほかに 12 回）"_s,
                       u"01:05 拒否 A（同じ拒否がほかに 1 回）"_s};
    // The gap from 1 to 20 seconds ends the run, while gaps of 5 seconds in the row above don't.
    // The closing line of the old run is written before the first line of the new one.
    QTest::newRow("the same after a pause starts a run")
        << QStringList{u"0 拒否 A"_s, u"1 拒否 A"_s, u"20 拒否 A"_s, u"end"_s}
        << QStringList{u"00:00 拒否 A"_s, u"00:01 拒否 A（同じ拒否がほかに 1 回）"_s, u"00:20 拒否 A"_s};
    QTest::newRow("a failure counted as one")
        << QStringList{u"0 失敗 X"_s, u"3 失敗 X"_s, u"end"_s}
        << QStringList{u"00:00 失敗 X"_s, u"00:03 失敗 X（同じ失敗がほかに 1 回）"_s};
}

void ServerRules::refusalRuns()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, written);
    const QDateTime start(QDate(2027, 1, 4), QTime(9, 0));
    RefusalRuns runs;
    QStringList lines;
    for (const QString &step : steps) {
        // A refusal's step has to be three words with single blanks between them; a text with a
        // blank in it would be cut short here.
        const QStringList words = step.split(u' ');
        if (words.first() == u"end"_s)
            lines += runs.countedAll();
        else if (words.first() == u"look"_s)
            lines += runs.counted(start.addSecs(words.at(1).toInt()));
        else
            lines += runs.note(words.at(1), words.at(2), start.addSecs(words.first().toInt()));
    }
    // Leaves minutes and seconds: "2027-01-04T09:01:05" becomes "01:05". It works for steps within
    // the first hour, as the hour 09 is part of what is removed.
    for (QString &line : lines)
        line.remove(u"2027-01-04T09:"_s);
    QCOMPARE(lines, written);
}

// An address asking for ever new things keeps no more runs than the limit:
// what is beyond it is written each time, and the runs kept still fold.
void ServerRules::refusalRunsBounded()
{
    // The same moment is used for all calls, so no run can end by time and make room for another.
    const QDateTime now(QDate(2027, 1, 4), QTime(9, 0));
    RefusalRuns runs;
    for (qsizetype i = 0; i < RefusalRuns::MaxRuns; ++i)
        QCOMPARE(runs.note(u"拒否"_s, QString::number(i), now).size(), 1);
    // The second call with the same text again returns a full line without a count, which shows
    // that no run was opened for it. The refusal "0" from the start of the loop still has its run,
    // so its repeat returns nothing.
    QCOMPARE(runs.note(u"拒否"_s, u"beyond"_s, now), QStringList{u"2027-01-04T09:00:00 拒否 beyond"_s});
    QCOMPARE(runs.note(u"拒否"_s, u"beyond"_s, now), QStringList{u"2027-01-04T09:00:00 拒否 beyond"_s});
    QCOMPARE(runs.note(u"拒否"_s, u"0"_s, now), QStringList());
}

// Whose connections are counted together against one address's limit.
void ServerRules::connectionOwners_data()
{
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QString>("owner");
    QTest::newRow("IPv4") << u"192.168.1.20"_s << u"192.168.1.20"_s;
    // A socket that takes both IPv4 and IPv6 reports an IPv4 peer in this mapped form. It has to
    // count with the plain form, or one machine would have two limits.
    QTest::newRow("IPv4 on a dual-stack socket") << u"::ffff:192.168.1.20"_s << u"192.168.1.20"_s;
    // The first 64 bits, 2001:db8:1:2, stay and the rest is dropped. One machine can take many
    // addresses within such a network, so counting single addresses would hardly limit it.
    QTest::newRow("IPv6: its /64 network") << u"2001:db8:1:2:a:b:c:d"_s << u"2001:db8:1:2::/64"_s;
    QTest::newRow("IPv6, another host of that network") << u"2001:db8:1:2:ffff::1"_s << u"2001:db8:1:2::/64"_s;
    QTest::newRow("IPv6, another network") << u"2001:db8:1:3::1"_s << u"2001:db8:1:3::/64"_s;
}

void ServerRules::connectionOwners()
{
    QFETCH(QString, peer);
    QFETCH(QString, owner);
    QCOMPARE(HttpServer::ownerOf(QHostAddress(peer)), owner);
}

// Makes a main with a QCoreApplication, so the tests run without a display. The .moc file included
// below holds the meta-object code for ServerRules, needed here because a class with Q_OBJECT is
// defined in a source file.
QTEST_GUILESS_MAIN(ServerRules)
#include "tst_serverrules.moc"
