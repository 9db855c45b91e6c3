// The class board's rules: the stored line of a post, what a stored line
// shows, the rows of the listing; and the board's data file.

#include "platform/AppError.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "sites/BoardFile.h"
#include "sites/BoardRules.h"

#include "RandomText.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks the way of a post in both directions: typed fields made into one stored line, that line
// cut into fields again, and a board's bytes turned into numbered, coloured table rows. Small
// tables of cases fix the exact stored and shown forms, and random fields check that storing and
// cutting undo each other. The file tests write bytes into a temporary folder and go through
// append and list. The large board ties the parts together, as its expected rows are built from
// cutLine, which the smaller tests check by itself.
class BoardRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void everyFieldRoundTrips();
    // Qt Test finds the table of a test by its name with _data added and runs the test once for
    // each row, so the two names must change together.
    void postLine_data();
    void postLine();
    void cutLine_data();
    void cutLine();
    void typedPostComesBackAsTyped_data();
    void typedPostComesBackAsTyped();
    void messageShownAsText_data();
    void messageShownAsText();
    void listing_data();
    void listing();
    void appendKeepsEachPostOnALineOfItsOwn_data();
    void appendKeepsEachPostOnALineOfItsOwn();
    void listReadsTheFileInItsCodePage_data();
    void listReadsTheFileInItsCodePage();
    void largeBoardListsWhatItsTextSays();
    void missingFileIsAnError();
};

namespace {

const QString Esc(QChar(0x1b));
// The first three fields with the separator after each, so a case only adds the name, a separator
// and the message. The values are those the postLine test passes in.
const QString Head = u"PC07#c#10.0.0.7#c#2026/12/14 9:05:00#c#"_s;

QString row(const QString &colour, int n, const QString &nameHtml, const QString &messageHtml)
{
    // All four values go into one call of arg, which fills the places in a single pass: a percent
    // sign and digit inside a name or message is not taken for a place. The name and message must
    // already be HTML.
    return u"<tr bgcolor=\"%1\"><td><font size=\"2\" color=\"#888888\">No%2\u3000</font><b>%3</b><br>%4</td></tr>\r\n"_s
        .arg(colour, QString::number(n), nameHtml, messageHtml);
}

}

void BoardRulesTest::postLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<QString>("line");

    QTest::newRow("name and message") << "太郎" << "こんにちは" << true << Head + "太郎#c#こんにちは";
    QTest::newRow("empty name is なし") << "" << "だれでしょう" << true << Head + "なし#c#だれでしょう";
    QTest::newRow("empty message ends the line") << "花子" << "" << true << Head + "花子#c#";
    // With no post there is no line to compare, so the last column is not read for this row.
    QTest::newRow("both empty: no post") << "" << "" << false << "";
    // Only an empty name is replaced by なし; a single blank is kept, and it is enough to make a
    // post.
    QTest::newRow("blanks are typed text") << " " << "" << true << Head + " #c#";
    // The message is the last field, so a separator inside it can stay as it is: the cutting has
    // ended by then.
    QTest::newRow("markup stored unchanged, a separator in the message too")
        << "<b>a</b>" << "x & \"y\" #c# z" << true << Head + "<b>a</b>#c#x & \"y\" #c# z";
    // The escape goes in after the first #, which breaks up the separator inside the name.
    QTest::newRow("separator in the name escaped")
        << "a#c#b" << "m" << true << Head + "a#" + Esc + "c#b#c#m";
    // Stored plainly, this name and the separator after it would read C#c#c#m, and the first #c#
    // would cut it into the name C and the message c#m.
    QTest::newRow("name ending in #c escaped")
        << "C#c" << "m" << true << Head + "C#" + Esc + "c#c#m";
    // CR and LF have an escape each, so CR LF becomes four characters and is not folded into one
    // break.
    QTest::newRow("line breaks kept on one line")
        << "名\n前" << "1行目\r\n2行目\n\n" << true
        << Head + "名" + Esc + "n前#c#1行目" + Esc + "r" + Esc + "n2行目" + Esc + "n" + Esc + "n";
}

void BoardRulesTest::postLine()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(bool, posted);
    QFETCH(QString, line);

    const std::optional<QString> stored = BoardRules::postLine(u"PC07"_s, u"10.0.0.7"_s, u"2026/12/14 9:05:00"_s, {name, message});
    QCOMPARE(stored.has_value(), posted);
    if (posted) {
        QCOMPARE(*stored, line);
        QVERIFY(!stored->contains(u'\n') && !stored->contains(u'\r'));
    }
}

void BoardRulesTest::cutLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("isPost");
    QTest::addColumn<QStringList>("head");  // computer name, address, stamp
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    const QStringList head{u"PC07"_s, u"10.0.0.7"_s, u"2026/12/14 9:05:00"_s};
    QTest::newRow("post") << Head + "太郎#c#こんにちは" << true << head << "太郎" << "こんにちは";
    // Only the first four separators cut; the rest of the line, with its own separators, is the
    // message.
    QTest::newRow("message holding #c# is whole") << Head + "太郎#c#a#c#b#c#" << true << head << "太郎" << "a#c#b#c#";
    // An unescaped separator cannot be told from a real one: the name ends at A, and B#c#msg
    // becomes the message.
    QTest::newRow("name holding #c# is cut at it") << Head + "A#c#B#c#msg" << true << head << "A" << "B#c#msg";
    QTest::newRow("empty message") << Head + "花子#c#" << true << head << "花子" << "";
    QTest::newRow("escaped line breaks") << Head + "a" + Esc + "nb#c#1" + Esc + "n2" << true << head << "a\nb" << "1\n2";
    // The escape is undone after the cutting, so PC#c#07 comes back whole and the address is still
    // the second field.
    QTest::newRow("escaped separator in a field before the message")
        << "PC#" + Esc + "c#07#c#10.0.0.7#c#2026/12/14 9:05:00#c#a#c#m" << true
        << QStringList{u"PC#c#07"_s, u"10.0.0.7"_s, u"2026/12/14 9:05:00"_s} << "a" << "m";
    QTest::newRow("empty line is no post") << "" << false << QStringList() << "" << "";
    QTest::newRow("line without separator is no post") << "PC07 10.0.0.7 こんにちは" << false << QStringList() << "" << "";
    QTest::newRow("separator split across is no post") << "#c" << false << QStringList() << "" << "";
    // One separator is enough to make a line a post. Fields the line does not reach come back
    // empty, here the name and the message.
    QTest::newRow("cut short after the stamp") << "PC07#c#10.0.0.7#c#2026/12/14" << true
                                               << QStringList{u"PC07"_s, u"10.0.0.7"_s, u"2026/12/14"_s} << "" << "";
    QTest::newRow("one separator") << "a#c#b" << true << QStringList{u"a"_s, u"b"_s, QString()} << "" << "";
    QTest::newRow("cut short after the name") << Head + "太郎" << true << head << "太郎" << "";
}

void BoardRulesTest::cutLine()
{
    QFETCH(QString, line);
    QFETCH(bool, isPost);
    QFETCH(QStringList, head);
    QFETCH(QString, name);
    QFETCH(QString, message);

    const std::optional<BoardRules::StoredPost> post = BoardRules::cutLine(line);
    QCOMPARE(post.has_value(), isPost);
    if (isPost) {
        // The extra parentheses keep the commas inside the braces from being read as further
        // arguments of the macro.
        QCOMPARE((QStringList{post->computerName, post->address, post->stamp}), head);
        QCOMPARE(post->name, name);
        QCOMPARE(post->message, message);
    }
}

void BoardRulesTest::typedPostComesBackAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shownName");

    QTest::newRow("plain") << "太郎" << "こんにちは" << "太郎";
    QTest::newRow("no name") << "" << "a" << "なし";
    QTest::newRow("separator in the message") << "b" << "#c##c#x#c#" << "b";
    // The typed escape character followed by n must come back as those two characters. If the
    // escape were not itself escaped in storing, it would be read back as a line break.
    QTest::newRow("line breaks and the escape itself") << "名\n前" << "a\n" + Esc + "n\nb" << "名\n前";
}

void BoardRulesTest::typedPostComesBackAsTyped()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, shownName);

    const std::optional<QString> line = BoardRules::postLine(u"PC01"_s, u"10.0.0.1"_s, u"2026/12/14"_s, {name, message});
    QVERIFY(line);
    const std::optional<BoardRules::StoredPost> post = BoardRules::cutLine(*line);
    QVERIFY(post);
    QCOMPARE(post->name, shownName);
    QCOMPARE(post->message, message);
}

void BoardRulesTest::messageShownAsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");

    QTest::newRow("plain") << "こんにちは abc" << "こんにちは abc";
    QTest::newRow("markup") << "<script>alert(\"x\")</script>" << "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;";
    // A typed &amp; has its own & escaped, giving &amp;amp;, so that the browser shows the five
    // characters that were typed.
    QTest::newRow("references are shown, not read") << "&amp; &lt;" << "&amp;amp; &amp;lt;";
    QTest::newRow("single quote needs nothing") << "it's" << "it's";
    QTest::newRow("line breaks") << "\n1\n\n2\n" << "<br>1<br><br>2<br>";
    QTest::newRow("empty") << "" << "";
}

// What a pupil typed is shown on the board as characters, never as markup.
void BoardRulesTest::messageShownAsText()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    const std::optional<QString> line = BoardRules::postLine(u"PC01"_s, u"10.0.0.1"_s, u"2026/12/14"_s, {u"n"_s, text});
    QVERIFY(line);
    // listing takes bytes in the code page, hence the conversion. The only post is number 1, which
    // has the colour #ffff99.
    QCOMPARE(BoardRules::listing(Cp932::fromUnicode(*line)).rows, row(u"#ffff99"_s, 1, u"n"_s, html));
}

void BoardRulesTest::listing_data()
{
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("rows");

    QTest::newRow("new board: the empty line only") << "" << "0件あります" << "";
    QTest::newRow("one post") << "\n" + Head + "太郎#c#こんにちは" << "1件あります"
                              << row(u"#ffff99"_s, 1, u"太郎"_s, u"こんにちは"_s);
    // Skipped lines use up neither a number nor a colour: c is 3 although two lines without a
    // separator stand before it. The three colours then start again, so 4 looks like 1.
    QTest::newRow("colours by number, lines without separator skipped")
        << "\n" + Head + "a#c#1\nnot a post\n" + Head + "b#c#2\n\n" + Head + "c#c#3\n" + Head + "d#c#4\n"
        << "4件あります"
        << row(u"#ffff99"_s, 1, u"a"_s, u"1"_s) + row(u"#ffffcc"_s, 2, u"b"_s, u"2"_s)
               + row(u"#ffff66"_s, 3, u"c"_s, u"3"_s) + row(u"#ffff99"_s, 4, u"d"_s, u"4"_s);
    // x#c#y has one separator and so counts as post 1, with an empty name and message; the whole
    // post after it is 2 and takes the second colour.
    QTest::newRow("short line counts and numbers the next")
        << "x#c#y\n" + Head + "b#c#2" << "2件あります"
        << row(u"#ffff99"_s, 1, QString(), QString()) + row(u"#ffffcc"_s, 2, u"b"_s, u"2"_s);
    QTest::newRow("markup and line breaks shown as text")
        << Head + "<i>名</i>#c#a & b" + Esc + "n\"c\"" << "1件あります"
        << row(u"#ffff99"_s, 1, u"&lt;i&gt;名&lt;/i&gt;"_s, u"a &amp; b<br>&quot;c&quot;"_s);
    // Escapes are read from left to right. The first pair is a line break; in the later run, two
    // escape characters make one, and the n after them is a plain letter.
    QTest::newRow("escape after references, escaped escape kept")
        << Head + "x#c#a&b" + Esc + "n<c>" + Esc + Esc + "n" << "1件あります"
        << row(u"#ffff99"_s, 1, u"x"_s, u"a&amp;b<br>&lt;c&gt;"_s + Esc + u"n"_s);
    // Escaping makes the text grow: 300 quotes become 1800 characters and 500 ampersands 2500, so
    // the rows cannot fit in a space measured by the board's own length.
    QTest::newRow("rows far longer than the board's text")
        << Head + QString(300, u'"') + "#c#" + QString(500, u'&') + "\n" + Head + "b#c#2" << "2件あります"
        << row(u"#ffff99"_s, 1, u"&quot;"_s.repeated(300), u"&amp;"_s.repeated(500)) + row(u"#ffffcc"_s, 2, u"b"_s, u"2"_s);
}

void BoardRulesTest::listing()
{
    QFETCH(QString, board);
    QFETCH(QString, count);
    QFETCH(QString, rows);

    const BoardRules::Listing listing = BoardRules::listing(Cp932::fromUnicode(board));
    QCOMPARE(BoardRules::countText(listing.posts), count);
    QCOMPARE(listing.rows, rows);
}

namespace {

// A board file holding the bytes, in a folder of its own.
struct BoardFileIn
{
    explicit BoardFileIn(const QByteArray &bytes)
    {
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path()));
    }
    QString path() const { return folder.path() + u"/bbsData.txt"_s; }
    QByteArray bytes() const
    {
        QFile file(path());
        // The marker matches no expected content, so a file that cannot be read is not mistaken
        // for an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Ready before the constructor's body asks for the path. The folder and the file in it go when
    // the struct does, so it must outlive every use of the path.
    QTemporaryDir folder;
};

}

void BoardRulesTest::appendKeepsEachPostOnALineOfItsOwn_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    const QByteArray post = Cp932::fromUnicode(Head + u"太郎#c#表示"_s) + "\r\n";
    QTest::newRow("new board") << "\r\n"_ba << "\r\n" + post;
    // An empty file has no open line to close, so the post gets no line end in front of it.
    QTest::newRow("empty file") << QByteArray() << post;
    // The open last line is closed first. Without that the new post would run on as part of the
    // message b.
    QTest::newRow("edited, no line end after the last post")
        << "\r\nPC01#c#1#c#2#c#a#c#b"_ba << "\r\nPC01#c#1#c#2#c#a#c#b\r\n" + post;
    // A lone LF already ends the line, so nothing is added before the post and the old line ends
    // stay unchanged.
    QTest::newRow("edited, LF line ends") << "\nPC01#c#1#c#2#c#a#c#b\n"_ba << "\nPC01#c#1#c#2#c#a#c#b\n" + post;
}

void BoardRulesTest::appendKeepsEachPostOnALineOfItsOwn()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    const BoardFileIn board(before);
    BoardFile::append(board.path(), Head + u"太郎#c#表示"_s);
    QCOMPARE(board.bytes(), after);
    // Each whole post here holds four separators, so a file with eight of them must list two rows.
    // A post glued to the one before would give a row too few.
    QCOMPARE(BoardFile::list(board.path()).rows.count(u"<tr "_s), after.count("#c#") / 4);
}

void BoardRulesTest::listReadsTheFileInItsCodePage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("rows");

    const QByteArray head = Cp932::fromUnicode(Head);
    // 表 and ソ end in the byte of "\\", which is no line end and no separator.
    QTest::newRow("CR LF lines") << "\r\n" + head + Cp932::fromUnicode(u"ソ#c#表示"_s) + "\r\n"
                                 << row(u"#ffff99"_s, 1, u"ソ"_s, u"表示"_s);
    QTest::newRow("last line without line end")
        << "\r\n" + head + "a#c#1\r\n" + head + "b#c#2"
        << row(u"#ffff99"_s, 1, u"a"_s, u"1"_s) + row(u"#ffffcc"_s, 2, u"b"_s, u"2"_s);
    // The byte 82 begins a pair that the CR does not complete. It is shown as ? alone, and the CR
    // LF still ends the line, so b stays a post of its own.
    QTest::newRow("broken pair at a line end keeps the next line")
        << head + "a#c#1\x82\r\n" + head + "b#c#2\r\n"
        << row(u"#ffff99"_s, 1, u"a"_s, u"1?"_s) + row(u"#ffffcc"_s, 2, u"b"_s, u"2"_s);
}

void BoardRulesTest::listReadsTheFileInItsCodePage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, rows);

    const BoardFileIn board(bytes);
    QCOMPARE(BoardFile::list(board.path()).rows, rows);
}

// A board of many lines, each made of random pieces: posts typed with
// Japanese, half-width kana, markup, escapes and line breaks; raw bytes
// (broken pairs, lone lead bytes before a separator or a line end, bytes no
// character has, every two-byte code); lines cut short, lines without a
// separator, CR LF and LF line ends. Its listing is the rows of what each
// line of the whole file's text says: the file decoded at once, cut into
// lines, each post's typed name and message shown as text.
void BoardRulesTest::largeBoardListsWhatItsTextSays()
{
    const QStringList typedPieces{u"掲示板"_s, u"ｱｲｳ"_s, u"<b>"_s, u"&"_s, u"\""_s, u"\n"_s, u"\r"_s, u"¥‾"_s,
                                  u"😀"_s, u"#c#"_s, u"\x1b"_s, u"abc"_s, u"&#38;"_s, u"'"_s};
    // The last piece brings a line end of its own, so one round of the loop below can write more
    // than one line.
    QList<QByteArray> rawPieces{"\x83", "\xee\xf9", "\xfa\x54", "\x81\xca", "\xa0", "\xfd", "\x80", "#c#",
                                "\x83#c#", "#c", "\x1b", "\x1bn", "\x1bu20BB7;", "\x1b\x1b", "<&>\"", "\r", "\x82\r\n"};
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // In this code page the bytes from A0 to DF do not begin a pair, so they are left out as
        // lead bytes.
        if (lead >= 0xA0 && lead < 0xE0)
            continue;
        QByteArray codes;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            codes += char(lead);
            codes += char(trail);
            // Both characters lie below 40 and cannot be second bytes. Markup thus directly
            // follows every code, and a byte wrongly taken into the code before it would change
            // the row.
            codes += "<&";
        }
        rawPieces.append(codes);
    }
    // The fixed seed makes the same board on every run, so a failure can be repeated.
    QRandomGenerator random(20270104);
    // Joins from none up to most pieces picked at random. The bound of bounded is exclusive, hence
    // the one added, and the result may be empty.
    const auto pick = [&](const auto &pieces, int most) {
        // The list is seen as const here, so its element type is stripped of const and reference
        // to get a string that can grow: QString or QByteArray, by the list passed in.
        std::decay_t<decltype(pieces.front())> joined;
        for (int n = int(random.bounded(most + 1)); n > 0; --n)
            joined += pieces.at(random.bounded(int(pieces.size())));
        return joined;
    };
    QByteArray bytes = "\r\n";
    for (int line = 0; line < 20000; ++line) {
        // Case 0 may write a line with no separator at all, while the head in case 1 makes its
        // line a post whatever raw bytes follow.
        switch (random.bounded(5)) {
        case 0: bytes += pick(rawPieces, 6); break;
        case 1: bytes += Cp932::fromUnicode(Head) + pick(rawPieces, 4) + "#c#" + pick(rawPieces, 4); break;
        default:
            bytes += Cp932::fromUnicode(*BoardRules::postLine(u"PC%1"_s.arg(line % 40), u"10.0.0.7"_s, u"2027/01/04"_s,
                                                              {pick(typedPieces, 4), pick(typedPieces, 8)}));
        }
        bytes += random.bounded(3) == 0 ? "\n" : "\r\n";
    }
    const BoardFileIn board(bytes);

    const QString text = Cp932::toUnicode(TextFile::readLines(board.path()).join('\n'));
    const auto shown = [](const QString &typed) {
        // Escaping comes first: the other way round, the brackets of the <br> just put in would be
        // escaped and shown as text.
        return typed.toHtmlEscaped().replace(u'\n', u"<br>"_s);
    };
    // Ordered for the remainder of the post's number by three: post 1 takes entry 1, #ffff99, post
    // 2 #ffffcc, and post 3 entry 0, #ffff66.
    const QStringList colours{u"#ffff66"_s, u"#ffff99"_s, u"#ffffcc"_s};
    QString rows;
    int posts = 0;
    for (const QString &line : text.split(u'\n')) {
        if (const std::optional<BoardRules::StoredPost> post = BoardRules::cutLine(line)) {
            // Counted before the row is made, as the numbers start at 1 and a line that is no post
            // must not raise them.
            ++posts;
            rows += row(colours.at(posts % 3), posts, shown(post->name), shown(post->message));
        }
    }
    // Guards the test itself: a board with few posts would make the comparisons below say little.
    QVERIFY(posts > 10000);
    const BoardRules::Listing listing = BoardFile::list(board.path());
    QCOMPARE(listing.posts, posts);
    QCOMPARE(listing.rows, rows);
}

void BoardRulesTest::missingFileIsAnError()
{
    const QTemporaryDir folder;
    const QString path = folder.path() + u"/bbsData.txt"_s;
    QVERIFY_THROWS_EXCEPTION(AppError, BoardFile::list(path));
    // Appending does not start a new board either. The check after it makes sure that neither
    // failed call left a file behind.
    QVERIFY_THROWS_EXCEPTION(AppError, BoardFile::append(path, Head + u"a#c#b"_s));
    QVERIFY(!QFile::exists(path));
}

// Random text stands in for the computer name, stamp, name and message, while the address stays
// fixed.
void BoardRulesTest::everyFieldRoundTrips()
{
    // Whatever the fields hold, each comes back exactly, and the post is one
    // line.
    RandomText random(20261215);
    for (int i = 0; i < 5000; ++i) {
        const QString computerName = random.next();
        const QString stamp = random.next();
        const BoardRules::Post typed{random.next(), random.next()};
        const std::optional<QString> line = BoardRules::postLine(computerName, u"10.0.0.7"_s, stamp, typed);
        // The random text can be empty. With both typed fields empty there must be no line, and so
        // nothing to read back.
        if (typed.name.isEmpty() && typed.message.isEmpty()) {
            QVERIFY(!line);
            continue;
        }
        QVERIFY(line && !line->contains(u'\n') && !line->contains(u'\r'));
        const std::optional<BoardRules::StoredPost> read = BoardRules::cutLine(*line);
        QVERIFY(read);
        QCOMPARE(read->computerName, computerName);
        QCOMPARE(read->address, u"10.0.0.7"_s);
        QCOMPARE(read->stamp, stamp);
        // The empty name is the one field that does not come back as typed, since なし was stored in
        // its place.
        QCOMPARE(read->name, typed.name.isEmpty() ? u"なし"_s : typed.name);
        QCOMPARE(read->message, typed.message);
        // Only the number of posts is compared after the change to the code page, which does not
        // have every Unicode character. The line must neither fall apart nor lose its separators.
        QCOMPARE(BoardRules::listing(Cp932::fromUnicode(*line)).posts, 1);
    }
}

// No application object is made; these tests need only strings and files.
QTEST_APPLESS_MAIN(BoardRulesTest)
#include "tst_boardrules.moc"
