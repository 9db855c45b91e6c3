// The seat cards: their layout rules, the addresses they may carry, and the
// PDF of the command line read back as a printer and a camera would, each
// card rendered by poppler and its QR code decoded by zbar, and its text
// taken out again.

#include "FileChecks.h"
#include "RoomFixture.h"
#include "SeatCardScan.h"

#include "seats/SeatCards.h"
#include "seats/SeatStatus.h"
#include "seats/SeatTokens.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

class SeatCardsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cutsCaption_data();
    void cutsCaption();
    void cutsAddress_data();
    void cutsAddress();
    void checksBase_data();
    void checksBase();
    void cardsReadBackAsPrinted_data();
    void cardsReadBackAsPrinted();
    void takesServersAddressWhenNoneGiven();
    void writesTheFileGivenOnlyWhenMade();
    void printsOneSeatsAddress_data();
    void printsOneSeatsAddress();
    void refusesWithoutCards_data();
    void refusesWithoutCards();
};

namespace {

const QString Caption = u"カメラで QR コードを読み取るか、下のアドレスをブラウザーに入力してください。"_s;

// A tool's standard output, or a failure of the test with its standard error.
QByteArray toolOutput(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

// The seats' tokens as the file holds them, read without the program's reader.
QMap<QString, QString> storedTokens(const QString &roomRoot)
{
    QMap<QString, QString> tokens;
    for (const QByteArray &line : contentOf(roomRoot + u"/seats/tokens"_s).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2)
            tokens.insert(QString::fromLatin1(fields[0]), QString::fromLatin1(fields[1]));
    }
    return tokens;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

QString withoutBlanks(QString text)
{
    return text.remove(QRegularExpression(u"\\s"_s));
}

}

void SeatCardsTest::initTestCase()
{
    for (const QString &tool : {u"pdftoppm"_s, u"pdftotext"_s, u"pdfinfo"_s, u"zbarimg"_s}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(tool + u" is missing: tools/setup.sh installs poppler-utils and zbar-tools"_s));
    }
}

void SeatCardsTest::cutsCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fits") << u"席カード"_s << 4 << QStringList{u"席カード"_s};
    QTest::newRow("even") << u"あいうえおか"_s << 3 << QStringList{u"あいう"_s, u"えおか"_s};
    QTest::newRow("closing mark stays behind") << u"あいう、えお。"_s << 3 << QStringList{u"あいう、"_s, u"えお。"_s};
    QTest::newRow("marks in a row") << u"あいう」。え"_s << 3 << QStringList{u"あいう」。"_s, u"え"_s};
    QTest::newRow("ASCII at half width") << u"QR コードを読む"_s << 4 << QStringList{u"QR コー"_s, u"ドを読む"_s};
    QTest::newRow("empty") << QString() << 3 << QStringList{};
}

void SeatCardsTest::cutsCaption()
{
    QFETCH(QString, caption);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    QCOMPARE(captionLines(caption, width), lines);
}

void SeatCardsTest::cutsAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("token on its own line") << u"http://h:8/seat/PC01?token=abc"_s << 20
                                           << QStringList{u"http://h:8/seat/PC01"_s, u"?token=abc"_s};
    QTest::newRow("long parts cut") << u"http://host/seat/PC01?token=abcdef"_s << 10
                                    << QStringList{u"http://hos"_s, u"t/seat/PC0"_s, u"1"_s, u"?token=abc"_s, u"def"_s};
    QTest::newRow("no query") << u"http://host/"_s << 20 << QStringList{u"http://host/"_s};
}

void SeatCardsTest::cutsAddress()
{
    QFETCH(QString, address);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    QCOMPARE(addressLines(address, width), lines);
    QCOMPARE(lines.join(QString()), address);
}

void SeatCardsTest::checksBase_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("reason");
    QTest::newRow("address and port") << u"http://192.168.1.10:8080/"_s << QString();
    QTest::newRow("host name, https") << u"https://pc-teacher.school.example/"_s << QString();
    QTest::newRow("IPv6") << u"http://[fd00::10]:8080"_s << QString();
    QTest::newRow("no scheme") << u"192.168.1.10:8080"_s << u"http://HOST:PORT/ の形で書いてください"_s;
    QTest::newRow("ftp") << u"ftp://192.168.1.10/"_s << u"http://HOST:PORT/ の形で書いてください"_s;
    QTest::newRow("no host") << u"http:///seat"_s << u"http://HOST:PORT/ の形で書いてください"_s;
    QTest::newRow("query") << u"http://h/?a=1"_s << u"http://HOST:PORT/ の形で書いてください"_s;
    QTest::newRow("localhost") << u"http://localhost:8080/"_s << u"このパソコンの中だけのアドレスです"_s;
    QTest::newRow("loopback") << u"http://127.0.0.1:8080/"_s << u"このパソコンの中だけのアドレスです"_s;
    QTest::newRow("IPv6 loopback") << u"http://[::1]:8080/"_s << u"このパソコンの中だけのアドレスです"_s;
    QTest::newRow("any IPv4") << u"http://0.0.0.0:8080/"_s << u"どの端末からも開けないアドレスです"_s;
    QTest::newRow("any IPv6") << u"http://[::]:8080/"_s << u"どの端末からも開けないアドレスです"_s;
}

void SeatCardsTest::checksBase()
{
    QFETCH(QString, url);
    QFETCH(QString, reason);
    const QString failure = failureOf([&] { checkSeatCardsBase(url); });
    if (reason.isEmpty())
        QCOMPARE(failure, QString());
    else
        QVERIFY2(failure.startsWith(u"アドレス \"%1\" は席カードに使えません: %2"_s.arg(url, reason)), qPrintable(failure));
}

void SeatCardsTest::cardsReadBackAsPrinted_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("seats");
    QTest::addColumn<int>("pages");
    QTest::newRow("one seat") << QStringList{u"--seats"_s, u"1"_s} << seatNames(u"PC"_s, 1) << 1;
    QTest::newRow("a page and a card") << QStringList{u"--seats"_s, u"9"_s} << seatNames(u"PC"_s, 9) << 2;
    QTest::newRow("the default forty") << QStringList{} << seatNames(u"PC"_s, 40) << 5;
    QTest::newRow("names chosen as the server's") << QStringList{u"--seat-names"_s, u"TAB01-TAB03,PC09"_s}
                                                  << QStringList{u"TAB01"_s, u"TAB02"_s, u"TAB03"_s, u"PC09"_s} << 1;
    QTest::newRow("a prefix and a count") << QStringList{u"--seat-names"_s, u"iPad-"_s, u"--seats"_s, u"2"_s}
                                          << QStringList{u"iPad-01"_s, u"iPad-02"_s} << 1;
    QTest::newRow("names as long as a PC's") << QStringList{u"--seat-names"_s, u"WWWWWWWWWWWWW01,MMMMMMMMMMMMM-1"_s}
                                             << QStringList{u"WWWWWWWWWWWWW01"_s, u"MMMMMMMMMMMMM-1"_s} << 1;
}

void SeatCardsTest::cardsReadBackAsPrinted()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, seats);
    QFETCH(int, pages);
    const TestRoom room(TestRoom::Start::SampleClassroom);
    const QString base = u"http://192.168.1.10:8080/"_s;
    const CommandRun run = runRoomCommand(QStringList{u"seat-cards"_s, room.root(), u"--url"_s, base} + options);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith("%PDF-"));

    const QMap<QString, QString> tokens = storedTokens(room.root());
    QCOMPARE(tokens.keys(), sorted(seats));
    QStringList addresses;
    for (const QString &seat : seats)
        addresses.append(u"http://192.168.1.10:8080/seat/%1?token=%2"_s.arg(seat, tokens.value(seat)));

    QTemporaryDir folder;
    const QString pdf = folder.filePath(u"cards.pdf"_s);
    QVERIFY(writeFile(pdf, run.out));
    QVERIFY(QString::fromUtf8(toolOutput(u"pdfinfo"_s, {pdf}))
                .contains(QRegularExpression(u"Pages:\\s+%1\\n"_s.arg(pages))));
    QVERIFY(QString::fromUtf8(toolOutput(u"pdfinfo"_s, {pdf})).contains(u"A4"_s));

    // What a camera sees: each card as printed, its code decoded, in the
    // order of the seats.
    QCOMPARE(SeatCardScan::codesOfCards(pdf, int(seats.size()), folder.path()), addresses);

    // What a pupil reads: each seat's name and address, and the caption.
    // Pages part at a form feed.
    const QString text = QString::fromUtf8(toolOutput(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s}))
                             .replace(u'\f', u'\n');
    const QString joined = withoutBlanks(text);
    for (const QString &seat : seats)
        QVERIFY2(text.contains(QRegularExpression(u"^%1$"_s.arg(seat), QRegularExpression::MultilineOption)),
                 qPrintable(seat));
    for (const QString &address : addresses)
        QVERIFY2(joined.contains(address), qPrintable(address));
    QCOMPARE(joined.count(withoutBlanks(Caption)), seats.size());
}

void SeatCardsTest::takesServersAddressWhenNoneGiven()
{
    const TestRoom room(TestRoom::Start::SampleClassroom);
    const QString folder = SeatTokens::defaultFolder(room.root());
    const QList<SeatTokens::Seat> seats = SeatTokens::openOrCreate(folder, seatNames(u"PC"_s, 3)).seats();
    SeatStatus status;
    status.url = u"http://10.0.0.5:8123/"_s;
    status.seats = {{u"PC01"_s, true}, {u"PC02"_s, false}};
    QVERIFY(writeFile(folder + u"/"_s + SeatStatus::fileName(), seatStatusContent(status)));

    // The server's address and seats.
    CommandRun run = runRoomCommand({u"seat-cards"_s, room.root()});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, seatCardsPdf(seats.mid(0, 2), status.url));
    // Seats and address as given.
    run = runRoomCommand({u"seat-cards"_s, room.root(), u"--seats"_s, u"3"_s});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, seatCardsPdf(seats, status.url));
    run = runRoomCommand({u"seat-cards"_s, room.root(), u"--url"_s, u"http://10.0.0.6/"_s});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, seatCardsPdf(seats.mid(0, 2), u"http://10.0.0.6/"_s));
}

void SeatCardsTest::writesTheFileGivenOnlyWhenMade()
{
    const TestRoom room(TestRoom::Start::SampleClassroom);
    QTemporaryDir folder;
    const QString cards = folder.filePath(u"cards.pdf"_s);
    QVERIFY(writeFile(cards, "last term's cards"));
    const QString base = u"http://10.0.0.5:8123/"_s;
    CommandRun run = runRoomCommand({u"seat-cards"_s, room.root(), u"--url"_s, base, u"--seats"_s, u"2"_s,
                                     u"--output"_s, cards});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
    const QList<SeatTokens::Seat> seats =
        SeatTokens::openOrCreate(SeatTokens::defaultFolder(room.root()), seatNames(u"PC"_s, 2)).seats();
    QCOMPARE(contentOf(cards), seatCardsPdf(seats, base));
    // Nothing is left beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"cards.pdf"_s});

    // A file that cannot be written is named, and nothing is left in its place.
    const QString unwritable = folder.filePath(u"no folder/cards.pdf"_s);
    run = runRoomCommand({u"seat-cards"_s, room.root(), u"--url"_s, base, u"--output"_s, unwritable});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.startsWith(u"ファイル \"%1\" に書き込めません: "_s.arg(unwritable)), qPrintable(run.err));
    QVERIFY2(run.err.endsWith(u"席カードは作っていません。\"%1\" には何も書き出していません。\n"_s.arg(unwritable)),
             qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(QFileInfo(unwritable).absolutePath()));
}

void SeatCardsTest::printsOneSeatsAddress_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("serverSaid");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("printed");
    QTest::newRow("the server's address") << QStringList{u"PC03"_s} << true << 0 << u"http://10.0.0.5:8123/seat/PC03?token="_s;
    QTest::newRow("an address given") << QStringList{u"PC03"_s, u"--url"_s, u"http://127.0.0.1:8123"_s} << false << 0
                                      << u"http://127.0.0.1:8123/seat/PC03?token="_s;
    QTest::newRow("no server") << QStringList{u"PC03"_s} << false << 2 << QString();
    QTest::newRow("no seat") << QStringList{} << true << 2 << QString();
    QTest::newRow("two seats") << QStringList{u"PC01"_s, u"PC02"_s} << true << 2 << QString();
    QTest::newRow("a path for a seat") << QStringList{u"../PC01"_s} << true << 2 << QString();
}

void SeatCardsTest::printsOneSeatsAddress()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, serverSaid);
    QFETCH(int, exitCode);
    QFETCH(QString, printed);
    const TestRoom room(TestRoom::Start::SampleClassroom);
    const QString folder = SeatTokens::defaultFolder(room.root());
    if (serverSaid) {
        SeatStatus status;
        status.url = u"http://10.0.0.5:8123/"_s;
        QDir().mkpath(folder);
        QVERIFY(writeFile(folder + u"/"_s + SeatStatus::fileName(), seatStatusContent(status)));
    }
    const CommandRun run = runRoomCommand(QStringList{u"seat-address"_s, room.root()} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode != 0) {
        QCOMPARE(run.out, QByteArray());
        QVERIFY(!run.err.isEmpty());
        QVERIFY(!QFileInfo::exists(folder + u"/tokens"_s));
        return;
    }
    QCOMPARE(run.err, QString());
    QCOMPARE(QString::fromUtf8(run.out), printed + storedTokens(room.root()).value(u"PC03"_s) + u"\n"_s);
    QCOMPARE(storedTokens(room.root()).value(u"PC03"_s).size(), 32);
}

void SeatCardsTest::refusesWithoutCards_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<uint>("tokenFileMode");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("failure");
    QTest::newRow("no address, no server") << QStringList{} << 0u << 2
                                           << u"教室のサーバーのアドレスが分かりません。--url http://HOST:PORT/ で指定してください。"_s;
    QTest::newRow("loopback") << QStringList{u"--url"_s, u"http://127.0.0.1:8080/"_s} << 0u << 1
                              << u"アドレス \"http://127.0.0.1:8080/\" は席カードに使えません: このパソコンの中だけのアドレスです。"_s;
    QTest::newRow("seats not a number") << QStringList{u"--url"_s, u"http://h/"_s, u"--seats"_s, u"ten"_s} << 0u << 2
                                        << u"席の数 \"ten\" は数ではありません"_s;
    QTest::newRow("too many seats") << QStringList{u"--url"_s, u"http://h/"_s, u"--seats"_s, u"120"_s} << 0u << 1
                                    << u"席の数 120 は使えません: 1 から 99 までにしてください。"_s;
    QTest::newRow("token file others read") << QStringList{u"--url"_s, u"http://h/"_s} << 0644u << 1
                                            << u"を読み込めません: ほかのアカウントからもトークン（合言葉）が読めるため使いません。"_s;
    QTest::newRow("option without value") << QStringList{u"--url"_s} << 0u << 2 << u"余分な引数があります: --url"_s;
}

void SeatCardsTest::refusesWithoutCards()
{
    QFETCH(QStringList, options);
    QFETCH(uint, tokenFileMode);
    QFETCH(int, exitCode);
    QFETCH(QString, failure);
    const TestRoom room(TestRoom::Start::SampleClassroom);
    const QString tokenFile = SeatTokens::defaultFolder(room.root()) + u"/tokens"_s;
    if (tokenFileMode != 0) {
        SeatTokens::openOrCreate(SeatTokens::defaultFolder(room.root()), seatNames(u"PC"_s, 2));
        QVERIFY(::chmod(QFile::encodeName(tokenFile).constData(), tokenFileMode) == 0);
    }
    const QByteArray tokensBefore = contentOf(tokenFile);
    QTemporaryDir folder;
    const QString lastCards = folder.filePath(u"last.pdf"_s);
    QVERIFY(writeFile(lastCards, "last term's cards"));
    const QString newCards = folder.filePath(u"new.pdf"_s);
    // On stdout, into a file of the cards before, into a new file: the
    // reason, then that nothing was written, and nothing is.
    const QList<std::pair<QStringList, QString>> outputs{
        {{}, u"席カードは作っていません。標準出力には何も書き出していないので、> で書き出すファイルは空です"
             "（--output FILE なら、作れないときファイルはできません）。\n"_s},
        {{u"--output"_s, lastCards}, u"席カードは作っていません。\"%1\" には何も書き出していません。\n"_s.arg(lastCards)},
        {{u"--output"_s, newCards}, u"席カードは作っていません。\"%1\" には何も書き出していません。\n"_s.arg(newCards)},
    };
    for (const auto &[output, nothingWritten] : outputs) {
        const CommandRun run = runRoomCommand(QStringList{u"seat-cards"_s, room.root()} + output + options);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(failure), qPrintable(run.err));
        QVERIFY2(run.err.endsWith(nothingWritten), qPrintable(run.err));
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(contentOf(tokenFile), tokensBefore);
        QCOMPARE(contentOf(lastCards), QByteArray("last term's cards"));
        QVERIFY(!QFileInfo::exists(newCards));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"last.pdf"_s});
    }
}

QTEST_GUILESS_MAIN(SeatCardsTest)
#include "tst_seatcards.moc"
