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
#include "seats/PdfCanvas.h"
#include "seats/PdfDocument.h"
#include "seats/TrueTypeFont.h"

#include <QtEndian>

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Exercises the seat cards at two levels: the layout, address and PDF functions called directly,
// and the room command run as a user would run it. Each test that needs a room or a folder makes
// its own, so no state passes from one test to the next. Expected values come partly from outside
// the program, through external PDF tools and small readers written here, and partly from a direct
// call of the PDF function with the same seats and address. That second kind compares byte for
// byte, so the same seats, address and font must give the same file. Slots ending in _data supply
// rows, and Qt Test runs the partner slot once per row.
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
    void embedsItsJapaneseFont_data();
    void embedsItsJapaneseFont();
    void refusesFontsItCannotUse_data();
    void refusesFontsItCannotUse();
    void keepsCompositeGlyphsWhole();
    void takesServersAddressWhenNoneGiven();
    void writesTheFileGivenOnlyWhenMade();
    void printsOneSeatsAddress_data();
    void printsOneSeatsAddress();
    void refusesWithoutCards_data();
    void refusesWithoutCards();
};

namespace {

// Looked for in extracted text after blanks are taken out of both sides, since a card breaks it
// over lines. A change of the printed wording has to be made here too.
const QString Caption = u"カメラで QR コードを読み取るか、下のアドレスをブラウザーに入力してください。"_s;

// A tool's standard output, or a failure of the test with its standard error.
QByteArray toolOutput(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // A tool that cannot be started also ends up here, as waitForFinished then returns false. The
    // exit code means something only after a normal exit, hence the order. A function that returns
    // a value cannot use QVERIFY, so qFatal ends the whole test program. The limit is two minutes.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

// The seats' tokens as the file holds them, read without the program's reader.
QMap<QString, QString> storedTokens(const QString &roomRoot)
{
    QMap<QString, QString> tokens;
    // A stored line is a seat's name, one space and its token. The empty piece after the last
    // newline has one field and is passed over, as is a line with any other number of fields.
    for (const QByteArray &line : contentOf(roomRoot + u"/seats/tokens"_s).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2)
            tokens.insert(QString::fromLatin1(fields[0]), QString::fromLatin1(fields[1]));
    }
    return tokens;
}

// QMap gives its keys in sorted order while the seats come in the order of the cards, so the two
// compare equal only after sorting: TAB01, TAB02, TAB03, PC09 becomes PC09, TAB01, TAB02, TAB03.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Cards wrap long addresses and the caption, and pdftotext keeps those breaks. With all white
// space gone, a wrapped string can be found in one piece.
QString withoutBlanks(QString text)
{
    return text.remove(QRegularExpression(u"\\s"_s));
}

// The rows that damage a font count on this very file: its table layout and its 12728 glyphs
// appear in the expected results.
const QString IpaGothic = u"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"_s;

// Where a font file's directory lists table, read without the program's
// reader; -1 when it lists none.
qsizetype tableRecord(const QByteArray &font, const QByteArray &table)
{
    // The count of tables is the big-endian 16-bit number at byte 4, and the records of 16 bytes
    // start at byte 12, so the record of index 2 is at 12 + 32 = 44. A record holds tag, checksum,
    // offset and length, four bytes each. The caller must pass at least six bytes.
    const int count = qFromBigEndian<quint16>(font.constData() + 4);
    for (int index = 0; index < count; ++index) {
        if (font.mid(12 + 16 * index, 4) == table)
            return 12 + 16 * index;
    }
    return -1;
}

// The dark pixels of a binary PGM image (what pdftoppm -gray writes).
qsizetype darkPixels(const QByteArray &pgm)
{
    // The first four fields are the magic number, width, height and largest grey value. Pixel
    // bytes that happen to be white space are altered in this copy, but they come after those
    // fields.
    const QList<QByteArray> header = pgm.simplified().split(' ').mid(0, 4);
    const qsizetype pixels = header.value(1).toLongLong() * header.value(2).toLongLong();
    // One byte per pixel, counted from the end, so the header's length need not be known: for a
    // width of 3 and a height of 2 the last 6 bytes are the image.
    const QByteArray data = pgm.right(pixels);
    // Where char is signed, a light pixel of 200 would read as -56 and count as dark without the
    // cast.
    return std::count_if(data.begin(), data.end(), [](char value) { return quint8(value) < 128; });
}

}

// Qt Test runs this before the other tests, and a skip here skips them all, so a machine without
// the tools reports a skip instead of failures. Fonts are not looked for here; a row whose font is
// not installed fails by itself.
void SeatCardsTest::initTestCase()
{
    for (const QString &tool : {u"pdftoppm"_s, u"pdftotext"_s, u"pdfinfo"_s, u"pdffonts"_s, u"zbarimg"_s}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(tool + u" is missing: tools/setup.sh installs poppler-utils and zbar-tools"_s));
    }
}

// Widths are in full-width characters, and an ASCII character takes half of one.
void SeatCardsTest::cutsCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fits") << u"席カード"_s << 4 << QStringList{u"席カード"_s};
    QTest::newRow("even") << u"あいうえおか"_s << 3 << QStringList{u"あいう"_s, u"えおか"_s};
    // The first line is four characters at a width of three: a closing mark may stand past the
    // edge so that it does not open the next line.
    QTest::newRow("closing mark stays behind") << u"あいう、えお。"_s << 3 << QStringList{u"あいう、"_s, u"えお。"_s};
    // Both marks hang over, which makes the line five wide. Holding back just one mark would still
    // let the other begin a line.
    QTest::newRow("marks in a row") << u"あいう」。え"_s << 3 << QStringList{u"あいう」。"_s, u"え"_s};
    // Q, R and the blank take 1.5 and コー takes 2, together 3.5; ド would make it 4.5, over the
    // limit of 4, so it starts the second line.
    QTest::newRow("ASCII at half width") << u"QR コードを読む"_s << 4 << QStringList{u"QR コー"_s, u"ドを読む"_s};
    // An empty caption gives no lines at all, not one empty line.
    QTest::newRow("empty") << QString() << 3 << QStringList{};
}

void SeatCardsTest::cutsCaption()
{
    QFETCH(QString, caption);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    // The width of a character depends on the font, so the expected cuts belong to this one, in
    // which kana are full width and ASCII is half.
    QCOMPARE(captionLines(caption, width, TrueTypeFont::load(IpaGothic)), lines);
}

// Widths here are in characters. The query starts a line of its own, whatever room is left on the
// line before it.
void SeatCardsTest::cutsAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");
    // The part before the question mark is exactly 20 characters, so it fills its line without
    // being cut.
    QTest::newRow("token on its own line") << u"http://h:8/seat/PC01?token=abc"_s << 20
                                           << QStringList{u"http://h:8/seat/PC01"_s, u"?token=abc"_s};
    // The 21 characters before the query are cut to 10, 10 and 1. The lone 1 is not filled up from
    // the query, whose 13 characters then give 10 and 3.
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
    // Checks the row itself: its lines joined give back the address. With the comparison before
    // it, this shows that cutting neither drops nor adds a character, so a pupil can type the
    // lines one after another.
    QCOMPARE(lines.join(QString()), address);
}

// An empty reason means that the address is accepted. The others fall into three groups: not of
// the wanted form, reachable from this computer alone, and wildcard addresses that name no
// particular machine.
void SeatCardsTest::checksBase_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("reason");
    QTest::newRow("address and port") << u"http://192.168.1.10:8080/"_s << QString();
    QTest::newRow("host name, https") << u"https://pc-teacher.school.example/"_s << QString();
    // Accepted without the closing slash, and with the brackets an IPv6 host needs in a URL.
    QTest::newRow("IPv6") << u"http://[fd00::10]:8080"_s << QString();
    QTest::newRow("no scheme") << u"192.168.1.10:8080"_s << u"http://HOST:PORT/ の形で書いてください"_s;
    QTest::newRow("ftp") << u"ftp://192.168.1.10/"_s << u"http://HOST:PORT/ の形で書いてください"_s;
    QTest::newRow("no host") << u"http:///seat"_s << u"http://HOST:PORT/ の形で書いてください"_s;
    // A card's address adds its own path and query to this base, so a base that already has a
    // query cannot be used.
    QTest::newRow("query") << u"http://h/?a=1"_s << u"http://HOST:PORT/ の形で書いてください"_s;
    // The loopback rows name the same machine in three ways. On a pupil's tablet each would lead
    // to the tablet itself.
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
    // The text of the failure, or an empty string when the check lets the address pass.
    const QString failure = failureOf([&] { checkSeatCardsBase(url); });
    // Compares the start alone, so the message may go on after the reason. Giving both values to
    // one arg call fills the markers in a single pass, and a percent sign in the address cannot be
    // taken for a marker.
    if (reason.isEmpty())
        QCOMPARE(failure, QString());
    else
        QVERIFY2(failure.startsWith(u"アドレス \"%1\" は席カードに使えません: %2"_s.arg(url, reason)), qPrintable(failure));
}

// The page counts follow from eight cards to a page: 9 seats need 2 pages and 40 need 5.
void SeatCardsTest::cardsReadBackAsPrinted_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("seats");
    QTest::addColumn<int>("pages");
    QTest::newRow("one seat") << QStringList{u"--seats"_s, u"1"_s} << seatNames(u"PC"_s, 1) << 1;
    QTest::newRow("a page and a card") << QStringList{u"--seats"_s, u"9"_s} << seatNames(u"PC"_s, 9) << 2;
    // With no options and no server status in the room, the command makes cards for PC01 to PC40.
    QTest::newRow("the default forty") << QStringList{} << seatNames(u"PC"_s, 40) << 5;
    // A range and a single name in one list. The cards keep the order of the list, so PC09 comes
    // last although it sorts first.
    QTest::newRow("names chosen as the server's") << QStringList{u"--seat-names"_s, u"TAB01-TAB03,PC09"_s}
                                                  << QStringList{u"TAB01"_s, u"TAB02"_s, u"TAB03"_s, u"PC09"_s} << 1;
    // A name without a number serves as a prefix when a count is given, and the numbers have two
    // digits: iPad-01, iPad-02.
    QTest::newRow("a prefix and a count") << QStringList{u"--seat-names"_s, u"iPad-"_s, u"--seats"_s, u"2"_s}
                                          << QStringList{u"iPad-01"_s, u"iPad-02"_s} << 1;
    // W and M are among the widest letters, so these names test whether a long name still fits its
    // card in one line.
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
    // Standard error must be empty as well, since a warning would also count as a failure here.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // The PDF goes to standard output when no output file is given, and nothing may come before
    // its signature.
    QVERIFY(run.out.startsWith("%PDF-"));

    // The command made these tokens during the run, so they are read from the room afterwards. The
    // keys show that each seat asked for got a token and no other seat did.
    const QMap<QString, QString> tokens = storedTokens(room.root());
    QCOMPARE(tokens.keys(), sorted(seats));
    // Built in the order of the seats, because the decoded codes are compared as a list: a card
    // out of place fails just as a wrong token does.
    QStringList addresses;
    for (const QString &seat : seats)
        addresses.append(u"http://192.168.1.10:8080/seat/%1?token=%2"_s.arg(seat, tokens.value(seat)));

    QTemporaryDir folder;
    const QString pdf = folder.filePath(u"cards.pdf"_s);
    QVERIFY(writeFile(pdf, run.out));
    // The newline after the number keeps an expected 1 from matching a count such as 12.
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
    // The name also occurs inside the address, so it has to be found alone on a line. In multiline
    // mode the anchors match at newlines, which is why the form feed before the first card of a
    // later page was replaced.
    for (const QString &seat : seats)
        QVERIFY2(text.contains(QRegularExpression(u"^%1$"_s.arg(seat), QRegularExpression::MultilineOption)),
                 qPrintable(seat));
    for (const QString &address : addresses)
        QVERIFY2(joined.contains(address), qPrintable(address));
    // One caption for each card: a count too low or too high fails.
    QCOMPARE(joined.count(withoutBlanks(Caption)), seats.size());
}

// The font name is the one written in the PDF, not the file's name: ipagp.ttf appears as
// IPAPGothic.
void SeatCardsTest::embedsItsJapaneseFont_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("fontName");
    QTest::newRow("IPA Gothic unless told") << QStringList{u"--seats"_s, u"40"_s} << u"IPAGothic"_s;
    QTest::newRow("one seat") << QStringList{u"--seats"_s, u"1"_s} << u"IPAGothic"_s;
    QTest::newRow("a font named") << QStringList{u"--seats"_s, u"1"_s, u"--font"_s,
                                                 u"/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"_s}
                                  << u"IPAPGothic"_s;
}

// The Japanese caption's glyphs travel in the file, so that every reader
// shows them as printed; the ASCII is in the standard fonts each reader has.
void SeatCardsTest::embedsItsJapaneseFont()
{
    QFETCH(QStringList, options);
    QFETCH(QString, fontName);
    const TestRoom room(TestRoom::Start::SampleClassroom);
    const CommandRun run =
        runRoomCommand(QStringList{u"seat-cards"_s, room.root(), u"--url"_s, u"http://192.168.1.10:8080/"_s} + options);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(u"cards.pdf"_s);
    QVERIFY(writeFile(pdf, run.out));
    // Logs the size for each row so that growth of the embedded font can be noticed; no limit is
    // checked.
    qInfo("seat cards %s: %lld bytes", qPrintable(options.join(u' ')), qlonglong(run.out.size()));

    // name, type, encoding, emb, sub, uni, object, generation
    const QStringList fonts = QString::fromUtf8(toolOutput(u"pdffonts"_s, {pdf})).split(u'\n', Qt::SkipEmptyParts).mid(2);
    // A subset font's name in a PDF carries six capitals and a plus sign, as in ABCDEF+IPAGothic,
    // and that plus sign parts the embedded font from the standard ones. The two heading lines of
    // pdffonts have been dropped by now.
    QStringList japanese;
    QStringList others;
    for (const QString &line : fonts) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        (fields.value(0).contains(u'+') ? japanese : others).append(fields.mid(0, 1).join(QString()));
        if (fields.value(0).contains(u'+')) {
            // The three yes columns say that the font is embedded, that it is a subset, and that
            // it has a map back to Unicode. Without that map the caption would still print but
            // could not be searched or copied.
            QVERIFY2(QRegularExpression(u"^[A-Z]{6}\\+%1 +CID TrueType +Identity-H +yes +yes +yes "_s.arg(fontName))
                         .match(line).hasMatch(), qPrintable(line));
        }
    }
    // Even forty cards on five pages share a single embedded font.
    QCOMPARE(japanese.size(), 1);
    // Sorted so that the test does not depend on the order in which pdffonts lists them.
    others.sort();
    QCOMPARE(others, (QStringList{u"Courier-Bold"_s, u"Helvetica-Bold"_s}));

    // The embedded glyphs read back as the caption.
    const QString text = QString::fromUtf8(toolOutput(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s}));
    QVERIFY2(withoutBlanks(text).contains(withoutBlanks(Caption)), qPrintable(text));
}

// Each damaged row changes one thing in a good font, so that the reason given can be traced to
// that change. Replacement bytes are as long as what they replace, which leaves the rest of the
// file in place.
void SeatCardsTest::refusesFontsItCannotUse_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qsizetype>("kept");    // bytes of it, -1 for all
    QTest::addColumn<QByteArray>("table");  // whose bytes change, empty for none
    QTest::addColumn<bool>("inDirectory");  // its record in the directory, else the table itself
    QTest::addColumn<int>("at");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure");   // after "フォントのファイル "FILE" "
    const QByteArray none;
    const QString cff = u"/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf"_s;
    const QString collection = u"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"_s;
    const QString dejaVu = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s;
    const QString unusable = u"を使えません: "_s;
    // The control row: the untouched font must be accepted, so the refusals below come from the
    // damage and not from the font.
    QTest::newRow("as shipped") << IpaGothic << qsizetype(-1) << none << false << 0 << none << QString();
    QTest::newRow("no file") << u"/nonexistent/ipag.ttf"_s << qsizetype(-1) << none << false << 0 << none
                             << unusable + u"ファイルまたはフォルダーが見つかりません"_s;
    QTest::newRow("a folder") << u"/usr/share/fonts"_s << qsizetype(-1) << none << false << 0 << none
                              << unusable + u"通常のファイルではありません"_s;
    QTest::newRow("empty") << IpaGothic << qsizetype(0) << none << false << 0 << none
                           << unusable + u"ファイルが途中で切れています"_s;
    // Twenty bytes hold the 12-byte header and only half of the first 16-byte record.
    QTest::newRow("directory cut short") << IpaGothic << qsizetype(20) << none << false << 0 << none
                                         << unusable + u"表の一覧が途中で切れています"_s;
    // The directory survives, but a table it lists lies past the end of the shortened file.
    QTest::newRow("tables cut off") << IpaGothic << qsizetype(100000) << none << false << 0 << none
                                    << unusable + u"cmap 表がファイルの外を指しています"_s;
    // Byte 8 of a record is the table's offset. The new value is far past the end of the file, yet
    // still positive as a signed 32-bit number.
    QTest::newRow("table beyond the file") << IpaGothic << qsizetype(-1) << QByteArray("glyf") << true << 8
                                           << QByteArray::fromHex("7fffff00")
                                           << unusable + u"glyf 表がファイルの外を指しています"_s;
    // Changing one letter of the tag makes the table missing while the directory keeps its size.
    QTest::newRow("no cmap") << IpaGothic << qsizetype(-1) << QByteArray("cmap") << true << 0 << QByteArray("cmaq")
                             << unusable + u"cmap 表がありません"_s;
    QTest::newRow("no glyf") << IpaGothic << qsizetype(-1) << QByteArray("glyf") << true << 0 << QByteArray("glyq")
                             << unusable + u"TrueType の字形（glyf 表）がありません"_s;
    // Bytes 2 and 3 of cmap count its maps. Zero leaves a table that is present but of no use.
    QTest::newRow("cmap without maps") << IpaGothic << qsizetype(-1) << QByteArray("cmap") << false << 2
                                       << QByteArray::fromHex("0000")
                                       << unusable + u"Unicode の文字から字形を引く cmap 表（形式 4 か 12）がありません"_s;
    // The first map's record starts at byte 4 of cmap, after platform and encoding comes its
    // offset, at byte 8.
    QTest::newRow("cmap's map beyond it") << IpaGothic << qsizetype(-1) << QByteArray("cmap") << false << 8
                                          << QByteArray::fromHex("7fffff00") << unusable + u"cmap 表が途中で切れています"_s;
    // This font's loca entries are four bytes long, so byte 4 is the entry of glyph 1, the glyph
    // named in the failure.
    QTest::newRow("glyph beyond glyf") << IpaGothic << qsizetype(-1) << QByteArray("loca") << false << 4
                                       << QByteArray::fromHex("7fffff00")
                                       << unusable + u"loca 表で字形 1 の位置が glyf 表の外を指しています"_s;
    // Entry 2 becomes 0 and so falls before entry 1, which would give glyph 1 a negative length.
    QTest::newRow("glyphs backwards") << IpaGothic << qsizetype(-1) << QByteArray("loca") << false << 8
                                      << QByteArray::fromHex("00000000")
                                      << unusable + u"loca 表で字形 2 の位置が前の字形より前にあります"_s;
    QTest::newRow("no em") << IpaGothic << qsizetype(-1) << QByteArray("head") << false << 18
                           << QByteArray::fromHex("0000")
                           << unusable + u"head 表の unitsPerEm 0 は 16 から 16384 までではありません"_s;
    QTest::newRow("loca of no format") << IpaGothic << qsizetype(-1) << QByteArray("head") << false << 50
                                       << QByteArray::fromHex("0007")
                                       << unusable + u"head 表の indexToLocFormat 7 は 0 でも 1 でもありません"_s;
    // The upper limit in the message is the number of glyphs in the installed font, so another
    // release of that font could change the text expected here.
    QTest::newRow("no advances") << IpaGothic << qsizetype(-1) << QByteArray("hhea") << false << 34
                                 << QByteArray::fromHex("0000")
                                 << unusable + u"hhea 表の numberOfHMetrics 0 は 1 から字形の数 12728 までではありません"_s;
    // Byte 12 of a record is the table's length. Sixteen bytes hold four advances of four bytes
    // each, far fewer than the font declares.
    QTest::newRow("advances cut short") << IpaGothic << qsizetype(-1) << QByteArray("hmtx") << true << 12
                                        << QByteArray::fromHex("00000010") << unusable + u"hmtx 表が途中で切れています"_s;
    QTest::newRow("CFF outlines") << cff << qsizetype(-1) << none << false << 0 << none
                                  << unusable + u"CFF の字形のフォントです。TrueType の字形（glyf 表）のフォントを指定してください"_s;
    // The first 4096 bytes are enough, because the kind of file is told from its beginning. The
    // copy is named font.ttf, so the content decides and not the extension.
    QTest::newRow("a collection") << collection << qsizetype(4096) << none << false << 0 << none
                                  << unusable + u"複数のフォントをまとめたファイル（.ttc）です。フォント一つのファイル（.ttf）を指定してください"_s;
    QTest::newRow("not a font") << u"/etc/os-release"_s << qsizetype(-1) << none << false << 0 << none
                                << unusable + u"TrueType フォントのファイルではありません"_s;
    // A sound TrueType font, so the reason is a character it lacks. カ is the first character of
    // the caption, and the message differs from the others in not calling the file unusable.
    QTest::newRow("no Japanese") << dejaVu << qsizetype(-1) << none << false << 0 << none
                                 << u"には「カ」（U+30AB）の字形がありません"_s;
}

// A font is a file from outside: each way it can be cut short, point
// elsewhere or lack what the cards need is refused with the file and the
// reason, never read past its end.
void SeatCardsTest::refusesFontsItCannotUse()
{
    QFETCH(QString, file);
    QFETCH(qsizetype, kept);
    QFETCH(QByteArray, table);
    QFETCH(bool, inDirectory);
    QFETCH(int, at);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);
    QTemporaryDir folder;
    QString font = file;
    // Rows without damage pass their path on as it is; a path that does not exist or is a folder
    // has to reach the loader itself.
    if (kept >= 0 || !table.isEmpty()) {
        QByteArray content = contentOf(file);
        if (kept >= 0)
            content.truncate(kept);
        if (!table.isEmpty()) {
            const qsizetype record = tableRecord(content, table);
            QVERIFY(record >= 0);
            // For damage inside a table, its start comes from the offset field at byte 8 of its
            // record. For damage to the directory, the record itself is the start, so the same
            // column serves both.
            const qsizetype start = inDirectory ? record : qFromBigEndian<quint32>(content.constData() + record + 8);
            content.replace(start + at, bytes.size(), bytes);
        }
        font = folder.filePath(u"font.ttf"_s);
        QVERIFY(writeFile(font, content));
    }
    const QList<SeatTokens::Seat> seats{{u"PC01"_s, u"0123456789abcdef0123456789abcdef"_s}};
    const QString given = failureOf([&] { seatCardsPdf(seats, u"http://10.0.0.5:8123/"_s, font); });
    // The message must name the file that was actually opened, which for damaged rows is the copy
    // and not the original.
    QCOMPARE(given, failure.isEmpty() ? QString() : u"フォントのファイル \"%1\" "_s.arg(font) + failure);
}

// A composite glyph (é of DejaVu Sans: e and an accent) shows its parts
// only when the subset holds them too.
void SeatCardsTest::keepsCompositeGlyphsWhole()
{
    const TrueTypeFont font = TrueTypeFont::load(u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s);
    // If this font drew é as a single outline, the rest of the test would prove nothing about
    // composites.
    QVERIFY(!font.componentsOf(font.glyphOf(U'é')).isEmpty());
    QTemporaryDir folder;
    QMap<QString, qsizetype> dark;
    // Both letters go through the same file names, so each image has to be measured before the
    // next one overwrites it.
    for (const QString &letter : {u"e"_s, u"é"_s}) {
        PdfCanvas page(font);
        page.text(PdfCanvas::Font::Japanese, 400, 100, 500, letter);
        PdfDocument document(letter, font);
        document.addPage(page);
        const QString pdf = folder.filePath(u"letter.pdf"_s);
        QVERIFY(writeFile(pdf, document.bytes()));
        // With -singlefile pdftoppm adds no page number, so the image is letter.pgm. A low
        // resolution is enough for counting pixels.
        toolOutput(u"pdftoppm"_s, {u"-r"_s, u"20"_s, u"-gray"_s, u"-singlefile"_s, pdf, folder.filePath(u"letter"_s)});
        dark.insert(letter, darkPixels(contentOf(folder.filePath(u"letter.pgm"_s))));
        // Text extraction gives é by its code even if parts of its shape are missing, so the
        // pixels have to be counted as well.
        QCOMPARE(withoutBlanks(QString::fromUtf8(toolOutput(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s}))),
                 letter);
    }
    // Makes sure the plain letter was drawn at a size worth measuring. The comparison that follows
    // asks for more than a tenth extra: with 200 dark pixels for e, é needs more than 220.
    QVERIFY2(dark[u"e"_s] > 100, qPrintable(QString::number(dark[u"e"_s])));
    // The accent adds to the letter's own pixels.
    QVERIFY2(dark[u"é"_s] > dark[u"e"_s] * 11 / 10, qPrintable(QString::number(dark[u"é"_s])));
}

void SeatCardsTest::takesServersAddressWhenNoneGiven()
{
    const TestRoom room(TestRoom::Start::SampleClassroom);
    const QString folder = SeatTokens::defaultFolder(room.root());
    // Tokens for three seats exist before the command runs. It has to use them as they are, since
    // new ones would change the codes and the files would differ.
    const QList<SeatTokens::Seat> seats = SeatTokens::openOrCreate(folder, seatNames(u"PC"_s, 3)).seats();
    SeatStatus status;
    status.url = u"http://10.0.0.5:8123/"_s;
    // Two of the three seats, so that cards made from the status can be told from cards for all
    // stored tokens or for the default forty.
    status.seats = {{u"PC01"_s, true}, {u"PC02"_s, false}};
    QVERIFY(writeFile(folder + u"/"_s + SeatStatus::fileName(), seatStatusContent(status)));

    // The server's address and seats.
    CommandRun run = runRoomCommand({u"seat-cards"_s, room.root()});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, seatCardsPdf(seats.mid(0, 2), status.url));
    // Seats and address as given.
    run = runRoomCommand({u"seat-cards"_s, room.root(), u"--seats"_s, u"3"_s});
    // Each option replaces its own part and leaves the other to the server's status: a count of
    // seats keeps the address, and an address keeps the two seats.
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
    // The file exists already, so the run must replace it completely; any remainder of the old
    // content would spoil the comparison below.
    QVERIFY(writeFile(cards, "last term's cards"));
    const QString base = u"http://10.0.0.5:8123/"_s;
    CommandRun run = runRoomCommand({u"seat-cards"_s, room.root(), u"--url"_s, base, u"--seats"_s, u"2"_s,
                                     u"--output"_s, cards});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
    // Opened after the run to get the tokens the command stored. The same seat names are given, so
    // the list matches the cards.
    const QList<SeatTokens::Seat> seats =
        SeatTokens::openOrCreate(SeatTokens::defaultFolder(room.root()), seatNames(u"PC"_s, 2)).seats();
    QCOMPARE(contentOf(cards), seatCardsPdf(seats, base));
    // Nothing is left beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"cards.pdf"_s});

    // A file that cannot be written is named, and nothing is left in its place.
    const QString unwritable = folder.filePath(u"no folder/cards.pdf"_s);
    run = runRoomCommand({u"seat-cards"_s, room.root(), u"--url"_s, base, u"--output"_s, unwritable});
    // Fails because the folder in the path does not exist. The last check of this test shows that
    // the command does not create that folder either.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.startsWith(u"ファイル \"%1\" に書き込めません: "_s.arg(unwritable)), qPrintable(run.err));
    QVERIFY2(run.err.endsWith(u"席カードは作っていません。\"%1\" には何も書き出していません。\n"_s.arg(unwritable)),
             qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(QFileInfo(unwritable).absolutePath()));
}

// The expected text stops at the token, which is different in each room and is added by the test
// after the run.
void SeatCardsTest::printsOneSeatsAddress_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("serverSaid");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("printed");
    QTest::newRow("the server's address") << QStringList{u"PC03"_s} << true << 0 << u"http://10.0.0.5:8123/seat/PC03?token="_s;
    // A loopback address is fine for printing one seat's address, though cards refuse it. The
    // slash missing from the end of the base is supplied.
    QTest::newRow("an address given") << QStringList{u"PC03"_s, u"--url"_s, u"http://127.0.0.1:8123"_s} << false << 0
                                      << u"http://127.0.0.1:8123/seat/PC03?token="_s;
    QTest::newRow("no server") << QStringList{u"PC03"_s} << false << 2 << QString();
    QTest::newRow("no seat") << QStringList{} << true << 2 << QString();
    QTest::newRow("two seats") << QStringList{u"PC01"_s, u"PC02"_s} << true << 2 << QString();
    // A seat's name must not be a path; this one is refused before a token is stored for it.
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
        // No token has been made in this room yet, so the folder for the status may have to be
        // created first.
        QDir().mkpath(folder);
        QVERIFY(writeFile(folder + u"/"_s + SeatStatus::fileName(), seatStatusContent(status)));
    }
    const CommandRun run = runRoomCommand(QStringList{u"seat-address"_s, room.root()} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    // A refused call prints its reason on standard error alone and stores no tokens.
    if (exitCode != 0) {
        QCOMPARE(run.out, QByteArray());
        QVERIFY(!run.err.isEmpty());
        QVERIFY(!QFileInfo::exists(folder + u"/tokens"_s));
        return;
    }
    QCOMPARE(run.err, QString());
    QCOMPARE(QString::fromUtf8(run.out), printed + storedTokens(room.root()).value(u"PC03"_s) + u"\n"_s);
    // A seat without a token would give an empty string on both sides of the comparison above and
    // pass, so the length is checked as well.
    QCOMPARE(storedTokens(room.root()).value(u"PC03"_s).size(), 32);
}

// A mode of 0 means that no token file is prepared. Exit code 2 goes with a missing address or
// arguments that cannot be read, and 1 with values that are understood but cannot be used.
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
    // Mode 0644 lets other accounts read the tokens, and whoever knows a token has the address of
    // that seat.
    QTest::newRow("token file others read") << QStringList{u"--url"_s, u"http://h/"_s} << 0644u << 1
                                            << u"を読み込めません: ほかのアカウントからもトークン（合言葉）が読めるため使いません。"_s;
    // An option at the end with no value after it is reported as an extra argument.
    QTest::newRow("option without value") << QStringList{u"--url"_s} << 0u << 2 << u"余分な引数があります: --url"_s;
    QTest::newRow("no font") << QStringList{u"--url"_s, u"http://h/"_s, u"--font"_s, u"/nonexistent/ipag.ttf"_s} << 0u << 1
                             << u"フォントのファイル \"/nonexistent/ipag.ttf\" を使えません: ファイルまたはフォルダーが見つかりません。\n"
                                "--font FILE で別の TrueType フォントのファイルを指定できます"_s;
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
        // The file has to be made first and opened up afterwards, as chmod needs an existing file.
        SeatTokens::openOrCreate(SeatTokens::defaultFolder(room.root()), seatNames(u"PC"_s, 2));
        QVERIFY(::chmod(QFile::encodeName(tokenFile).constData(), tokenFileMode) == 0);
    }
    // Kept for comparison after each run: a refused run may neither change stored tokens nor make
    // new ones.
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
    // The three runs share one room and one folder, so anything left behind by one would also show
    // up in the checks of the next.
    for (const auto &[output, nothingWritten] : outputs) {
        // The options come last on purpose: a bare --url placed before --output would take that
        // word as its value, and the row for a missing value would test something else.
        const CommandRun run = runRoomCommand(QStringList{u"seat-cards"_s, room.root()} + output + options);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(failure), qPrintable(run.err));
        QVERIFY2(run.err.endsWith(nothingWritten), qPrintable(run.err));
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(contentOf(tokenFile), tokensBefore);
        QCOMPARE(contentOf(lastCards), QByteArray("last term's cards"));
        QVERIFY(!QFileInfo::exists(newCards));
        // The whole folder is listed, hidden files included, so that a temporary file left behind
        // is found too.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"last.pdf"_s});
    }
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(SeatCardsTest)
#include "tst_seatcards.moc"
