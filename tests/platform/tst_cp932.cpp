/*
 * Compares Cp932::fromUnicode with iconv over single characters, whole texts, texts with an ending
 * and texts cut into pieces, and checks fixed bytes and positions for fromUnicode, toUnicode and
 * indexOf. A test with a _data function of the same name runs once for each row it adds.
 * IconvCp932 works out the expected bytes at run time, so the rows of those tests carry just text
 * or a range of characters. The tests for pages pass Lacking::CharacterReference, which turns a
 * character without bytes into a numeric reference instead of '?'.
 */
#include "platform/Cp932.h"

#include <QTest>

#include <algorithm>
#include <cerrno>
#include <iconv.h>

using namespace Qt::StringLiterals;

namespace {

// Code page 932 straight from iconv, from the UTF-8 Qt writes for a text: each
// character iconv refuses becomes '?'. Cp932::fromUnicode must give its bytes.
class IconvCp932
{
public:
    // The descriptor is opened once here and serves each later call of convert() until the
    // destructor closes it.
    IconvCp932()
        : m_descriptor(iconv_open("CP932", "UTF-8"))
    {
        // iconv_open reports failure as (iconv_t)-1, not as null. qFatal ends the program, so the
        // destructor never passes that value to iconv_close.
        if (m_descriptor == reinterpret_cast<iconv_t>(-1))
            qFatal("iconv cannot convert UTF-8 to CP932");
    }
    ~IconvCp932() { iconv_close(m_descriptor); }
    // A copy would hold the same descriptor, and the second destructor would close it again.
    IconvCp932(const IconvCp932 &) = delete;
    IconvCp932 &operator=(const IconvCp932 &) = delete;

    // Hands the text to iconv until no input is left, stepping over a refused character by hand.
    // toUtf8() has already put a substitute in place of a lone surrogate, so iconv never meets
    // one.
    QByteArray convert(const QString &text)
    {
        // iconv moves a char pointer through the input, so the text needs a buffer of its own that
        // lives as long as the loop.
        QByteArray utf8 = text.toUtf8();
        char *in = utf8.data();
        size_t inLeft = utf8.size();
        QByteArray output;
        char buffer[4096];
        // Each pass uses up input, empties a full buffer or skips a refused character, so the loop
        // comes to an end. An empty text never enters it and gives empty bytes.
        while (inLeft > 0) {
            char *out = buffer;
            size_t outLeft = sizeof buffer;
            const size_t result = iconv(m_descriptor, &in, &inLeft, &out, &outLeft);
            // Read before append(), which may allocate and so change errno.
            const int error = errno;
            output.append(buffer, out - buffer);
            // E2BIG means that the buffer is full, not that a character was refused: in and inLeft
            // already stand behind what was converted, and the next pass goes on there. After any
            // other error, in points at the start of the refused character.
            if (result != static_cast<size_t>(-1) || error == E2BIG)
                continue;
            const auto lead = static_cast<unsigned char>(*in);
            // The first byte of a UTF-8 sequence tells its length. 😀 is F0 9F 98 80, so four bytes
            // are skipped for one '?'; skipping a single byte would leave three stray ones, each
            // giving another '?'. The minimum keeps inLeft, which is unsigned, from wrapping below
            // zero.
            const size_t refused = std::min<size_t>(lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1, inLeft);
            output.append('?');
            in += refused;
            inLeft -= refused;
        }
        return output;
    }

private:
    iconv_t m_descriptor;
};

}

// Qt Test finds the rows of a slot by its name with _data added, so a slot and its _data function
// have to be renamed together.
class TestCp932 : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void missingCharacterBecomesQuestionMark_data();
    void missingCharacterBecomesQuestionMark();
    void fromUnicodeGivesIconvBytesForEveryCharacter_data();
    void fromUnicodeGivesIconvBytesForEveryCharacter();
    void pageRefersToEveryCharacterTheCodePageLacks_data();
    void pageRefersToEveryCharacterTheCodePageLacks();
    void pageBytes_data();
    void pageBytes();
    void fromUnicodeGivesIconvBytesForTexts_data();
    void fromUnicodeGivesIconvBytesForTexts();
    void endingFollowsTheBytes_data();
    void endingFollowsTheBytes();
    void piecesConvertAsTheirJoinedText_data();
    void piecesConvertAsTheirJoinedText();
    void invalidBytesBecomeQuestionMark_data();
    void invalidBytesBecomeQuestionMark();
    void indexOf_data();
    void indexOf();
};

// Rows hold just characters that come back unchanged. The yen sign could not stand here: it is
// written as 5C, which decodes to a backslash.
void TestCp932::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ascii") << u"Hello, 123"_s << QByteArray("Hello, 123");
    QTest::newRow("backslash and tilde stay single bytes") << u"C:\\data~1"_s << QByteArray("C:\\data~1");
    // The second byte of 表 is 5C, the ASCII backslash. Code that took bytes one at a time would
    // see a backslash inside the character.
    QTest::newRow("trail byte is backslash") << u"表示"_s << QByteArray("\x95\x5c\x8e\xa6");
    QTest::newRow("trail byte is bar") << u"ポート"_s << QByteArray("\x83\x7c\x81\x5b\x83\x67");
    QTest::newRow("half-width katakana") << u"ｱｲｳﾞ"_s << QByteArray("\xb1\xb2\xb3\xde");
    // U+301C is written as 81 60 too, but those bytes decode to U+FF5E, so this is the one of the
    // two that survives the round trip.
    QTest::newRow("full-width tilde") << u"\uFF5E"_s << QByteArray("\x81\x60");
    QTest::newRow("full-width minus") << u"\uFF0D"_s << QByteArray("\x81\x7c");
    QTest::newRow("NEC special") << u"①㈱"_s << QByteArray("\x87\x40\x87\x8a");
    // Code page 932 holds 髙 twice, at EE E0 and at FB FC, and the encoder has to choose FB FC.
    QTest::newRow("IBM extension") << u"髙"_s << QByteArray("\xfb\xfc");
    QTest::newRow("sentence with line end")
        << u"今日は晴れ。ﾃｽﾄ OK\r\n"_s
        << QByteArray("\x8d\xa1\x93\xfa\x82\xcd\x90\xb0\x82\xea\x81\x42\xc3\xbd\xc4 OK\r\n");
}

void TestCp932::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    QCOMPARE(Cp932::fromUnicode(text), bytes);
    QCOMPARE(Cp932::toUnicode(bytes), text);
}

// The expected bytes are written out, so these rows hold without iconv.
void TestCp932::missingCharacterBecomesQuestionMark_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("latin letter") << u"aĀb"_s << QByteArray("a?b");
    // The emoji is two UTF-16 units, D83D DE00, and still gives one '?', not two.
    QTest::newRow("emoji is one character") << u"x😀y"_s << QByteArray("x?y");
    QTest::newRow("two emoji") << u"😀😀"_s << QByteArray("??");
    QTest::newRow("between double-byte characters") << u"日€本"_s << QByteArray("\x93\xfa?\x96\x7b");
    // Built from a QChar because a string literal cannot name a surrogate by its code.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u"a"_s << QByteArray("?a");
}

void TestCp932::missingCharacterBecomesQuestionMark()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    QCOMPARE(Cp932::fromUnicode(text), bytes);
}

// Both ends of a range belong to it. The page test takes its rows from here as well, so a change
// of range reaches both.
void TestCp932::fromUnicodeGivesIconvBytesForEveryCharacter_data()
{
    QTest::addColumn<char32_t>("first");
    QTest::addColumn<char32_t>("last");

    // Surrogates are in the first row, each alone.
    QTest::newRow("Basic Multilingual Plane") << char32_t(0) << char32_t(0xFFFF);
    QTest::newRow("other planes") << char32_t(0x10000) << char32_t(0x10FFFF);
}

// Goes through the whole range and gathers the differences instead of stopping at the first, so
// that a failure shows whether one character or a whole group is wrong.
void TestCp932::fromUnicodeGivesIconvBytesForEveryCharacter()
{
    QFETCH(char32_t, first);
    QFETCH(char32_t, last);

    // One converter serves the whole row; the second row alone asks it for 1,048,576 characters.
    IconvCp932 iconvCp932;
    QStringList differences;
    for (char32_t code = first; code <= last; ++code) {
        // Above U+FFFF a character needs a surrogate pair: U+1F600 becomes D83D DE00. Below that,
        // QChar takes the code as it is, which keeps a surrogate alone.
        const QString text = code > 0xFFFF ? QString::fromUcs4(&code, 1) : QString(QChar(code));
        const QByteArray expected = iconvCp932.convert(text);
        const QByteArray actual = Cp932::fromUnicode(text);
        if (actual != expected)
            differences << u"U+%1: %2 instead of %3"_s.arg(quint32(code), 4, 16, QChar(u'0'))
                               .arg(QLatin1StringView(actual.toHex(' ')), QLatin1StringView(expected.toHex(' ')));
    }
    // The message names at most ten differences, since a wrong table could give thousands; mid()
    // accepts a shorter list.
    QVERIFY2(differences.isEmpty(), qPrintable(differences.mid(0, 10).join(u"; ")));
}

void TestCp932::pageRefersToEveryCharacterTheCodePageLacks_data()
{
    fromUnicodeGivesIconvBytesForEveryCharacter_data();
}

// A character is held when iconv writes bytes of its own for it: a page
// writes those, and for every other character (tag characters, which iconv
// leaves out, included) its reference; a lone surrogate is '?'.
void TestCp932::pageRefersToEveryCharacterTheCodePageLacks()
{
    QFETCH(char32_t, first);
    QFETCH(char32_t, last);

    IconvCp932 iconvCp932;
    QStringList differences;
    for (char32_t code = first; code <= last; ++code) {
        const QString text = code > 0xFFFF ? QString::fromUcs4(&code, 1) : QString(QChar(code));
        const QByteArray iconvBytes = iconvCp932.convert(text);
        const bool surrogate = QChar::isSurrogate(code);
        // convert() gives '?' both for a refused character and for the question mark itself, so
        // the code has to be looked at as well to count U+003F as held.
        const bool held = !surrogate && !iconvBytes.isEmpty() && (iconvBytes != "?" || code == u'?');
        // 'A' stays 41, U+1F600 becomes &#128512; with its code in decimal, and U+D800 becomes
        // '?'.
        const QByteArray expected = held ? iconvBytes : surrogate ? QByteArray("?") : "&#" + QByteArray::number(code) + ";";
        const QByteArray actual = Cp932::fromUnicode(text, {}, Cp932::Lacking::CharacterReference);
        // holds() and fromUnicode() have to agree: a caller asking holds() would otherwise be told
        // something different from what is written.
        if (Cp932::holds(code) != held || actual != expected)
            differences << u"U+%1: %2, held %3"_s.arg(quint32(code), 4, 16, QChar(u'0'))
                               .arg(QLatin1StringView(actual.toHex(' ')))
                               .arg(Cp932::holds(code));
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.mid(0, 10).join(u"; ")));
}

// The bytes of pages with characters the code page lacks among those it
// holds: the references grow the buffer as many times as they need.
void TestCp932::pageBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QString manyEmoji;
    QByteArray manyReferences;
    for (int i = 0; i < 500; ++i) {
        // Each round adds four UTF-16 units but 18 bytes: nine for the emoji, one for the letter
        // and eight for 剝. The 2000 units thus give 9000 bytes, far beyond two bytes a unit.
        manyEmoji += u"😀a剝"_s;
        manyReferences += "&#128512;a&#21085;";
    }
    QTest::newRow("𠮷田") << u"<b>𠮷田</b>"_s << QByteArray("<b>&#134071;\x93\x63</b>");
    // 剝 and 剥 look nearly alike, but just the second has bytes in the code page. Writing the held
    // one for the other would change the text without notice.
    QTest::newRow("剝, 頰 and ゔ beside 剥 and 頬") << u"剝剥頰頬ゔ"_s
                                                << QByteArray("&#21085;\x94\x8d&#38960;\x96\x6a&#12436;");
    // The ampersand is ordinary ASCII to the conversion and is not escaped, so the bytes do not
    // tell a typed reference from one the conversion wrote.
    QTest::newRow("a reference typed stays as the caller wrote it") << u"&#134071;"_s << QByteArray("&#134071;");
    // Without references the tag characters leave no bytes at all; here each gets its own
    // reference, U+E0067 being 917607.
    QTest::newRow("flag with tag characters")
        << u"🏴\U000E0067\U000E007F"_s << QByteArray("&#127988;&#917607;&#917631;");
    QTest::newRow("lone surrogates stay '?'") << QString(QChar(0xD800)) + u"😀"_s + QChar(0xDC00)
                                              << QByteArray("?&#128512;?");
    // These two characters decode to others, U+FF5E and the backslash, but they have bytes and
    // therefore count as held.
    QTest::newRow("held look-alikes keep their bytes") << u"〜¥"_s << QByteArray("\x81\x60\\");
    QTest::newRow("only references") << manyEmoji << manyReferences;
}

void TestCp932::pageBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    QCOMPARE(Cp932::fromUnicode(text, "\r\n", Cp932::Lacking::CharacterReference), bytes + "\r\n");
    // Cut anywhere into pieces, the page is the same.
    const QStringView whole(text);
    // The first and last cuts leave one piece empty, and a cut between D83D and DE00 must still
    // give one reference. The limit of 40 keeps the row of 2000 units from being converted 2001
    // times.
    for (qsizetype cut = 0; cut <= std::min<qsizetype>(text.size(), 40); ++cut) {
        const QList<QStringView> pieces{whole.first(cut), whole.sliced(cut)};
        QCOMPARE(Cp932::fromUnicode(pieces, {}, Cp932::Lacking::CharacterReference), bytes);
    }
}

void TestCp932::fromUnicodeGivesIconvBytesForTexts_data()
{
    QTest::addColumn<QString>("text");

    QString ascii;
    // Starts at NUL, so the row also shows that a NUL does not end the text.
    for (char16_t code = 0; code < 0x80; ++code)
        ascii += QChar(code);
    QString halfWidthKatakana;
    // These 63 characters take one byte each, A1 to DF.
    for (char16_t code = 0xFF61; code <= 0xFF9F; ++code)
        halfWidthKatakana += QChar(code);
    // Together the two make U+1F600; in the rows below they also stand alone, in the wrong order
    // and doubled.
    const QChar high(0xD83D);
    const QChar low(0xDE00);

    QTest::newRow("empty") << QString();
    QTest::newRow("every ASCII character") << ascii;
    QTest::newRow("half-width katakana") << halfWidthKatakana;
    QTest::newRow("yen, overline, tildes, dashes and minus signs")
        << u"\u00A5\u203E~\uFF5E\u301C\u2212\uFF0D-\u2014\u2015\u2016\u2225\u00A2\u00A3\u00AC\uFFE0\uFFE1\uFFE2\u00A6\uFFE4"_s;
    QTest::newRow("NEC and IBM extensions") << u"①Ⅰⅰ㈱№∵≒髙﨑ⅱ￤＇＂"_s;
    // U+E000 to U+E757 is the user-defined area, F0 40 to F9 FC. The row takes both ends of it and
    // U+E758, the first code behind it.
    QTest::newRow("private use area") << u"\uE000\uE757\uE758\uF8F0\uF8FF"_s;
    QTest::newRow("byte order mark and non-characters") << u"\uFEFFa\uFFFE\uFFFF\uFFFD"_s;
    QTest::newRow("surrogate pairs among double-byte characters") << u"日😀本𠮷野家\U0010FFFD"_s;
    QTest::newRow("surrogate pair at the end") << u"abc😀"_s;
    QTest::newRow("flag with tag characters") << u"🏴\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F!"_s;
    QTest::newRow("lone high surrogate at the end") << u"ab"_s + high;
    QTest::newRow("lone high surrogate before ASCII") << QString(high) + u"a"_s;
    QTest::newRow("lone low surrogate at the start") << QString(low) + u"あ"_s;
    QTest::newRow("low surrogate before high") << QString(low) + high + u"x"_s;
    // The first high surrogate has no partner and the second pairs with the low one, so three
    // units give two '?'.
    QTest::newRow("two highs then a low") << QString(high) + high + low;
    QTest::newRow("high surrogate before a double-byte character") << QString(high) + u"表"_s;
    QTest::newRow("board post with markup")
        << u"PC07#c#192.168.1.17#c#2026/12/14 9:00:00#c#なまえ#c#今日の給食は<b>カレー</b> & \"おいしい\"\r\n"_s;
}

void TestCp932::fromUnicodeGivesIconvBytesForTexts()
{
    QFETCH(QString, text);

    QCOMPARE(Cp932::fromUnicode(text), IconvCp932().convert(text));
}

// The ending is appended as given, behind every kind of character the
// conversion handles its own way, ASCII runs shorter and longer than a block.
void TestCp932::endingFollowsTheBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("ending");

    QString kanaAtEveryPlace;
    // Puts か at each place in turn, which makes ASCII runs of 0 to 8 letters in front of it and 8
    // to 0 behind. Place 3 gives abcかdefgh¥; the yen sign keeps the runs of two rounds apart.
    for (int place = 0; place <= 8; ++place)
        kanaAtEveryPlace += u"abcdefgh"_s.insert(place, u'か') + u"\u00A5"_s;

    QTest::newRow("empty text") << QString() << QByteArray("\r\n");
    QTest::newRow("kana at every place of eight ASCII characters") << kanaAtEveryPlace << QByteArray("\r\n");
    QTest::newRow("no ending") << u"<td>かな</td>"_s << QByteArray();
    QTest::newRow("ASCII shorter than a block") << u"<td>"_s << QByteArray("\r\n");
    QTest::newRow("ASCII runs around kana") << u"<tr><td>PC07</td><td>なまえ</td><td>&lt;b&gt;17</td></tr>"_s
                                            << QByteArray("\r\n");
    QTest::newRow("yen and overline among ASCII") << u"abcdefgh¥ijklmnop‾qrstuvwx"_s << QByteArray("\r\n");
    QTest::newRow("surrogate pairs and tag characters")
        << u"12345678😀🏴\U000E0067\U000E007F12345678"_s << QByteArray("\r\n");
    // The length is given because QByteArray would otherwise stop at the first NUL and the ending
    // would be empty.
    QTest::newRow("half-width katakana, a lone surrogate, an ending of NULs")
        << u"ｱｲｳ"_s + QChar(0xD800) + u"abcdefghi"_s << QByteArray("\0\0", 2);
}

void TestCp932::endingFollowsTheBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, ending);

    // The ending is added behind iconv's bytes here, so it must not pass through the conversion
    // itself.
    QCOMPARE(Cp932::fromUnicode(text, ending), IconvCp932().convert(text) + ending);
}

// Pieces converted one behind the other give the bytes of the text they join
// into: every text cut at every two places, with an empty piece at the second
// cut, so that surrogate pairs are cut and rejoined across pieces and ASCII
// blocks are cut short.
void TestCp932::piecesConvertAsTheirJoinedText_data()
{
    QTest::addColumn<QString>("text");

    const QChar high(0xD83D);
    const QChar low(0xDE00);
    // A text of n units is converted (n+1)(n+2)/2 times, 465 times for the 29 units here, so rows
    // should stay short.
    QTest::newRow("surrogate pairs among ASCII and kana") << u"abcdefghi😀jk表ｱ😀😀lmnopqrstu"_s;
    QTest::newRow("tag characters and a pair outside the code page") << u"🏴\U000E0067\U000E007Fx\U0010FFFD"_s;
    // Of the four surrogates in the middle just the last two make a pair. A cut between them must
    // not part them, and no cut may join the others.
    QTest::newRow("lone surrogates at the cuts") << QString(high) + u"abcdefgh"_s + low + high + high + low + u"¥‾"_s + high;
    QTest::newRow("board row") << u"<tr bgcolor=\"#ffff66\"><td>No1\u3000</font><b>なまえ</b><br>&lt;b&gt;</td></tr>\r\n"_s;
}

void TestCp932::piecesConvertAsTheirJoinedText()
{
    QFETCH(QString, text);

    const QByteArray expected = IconvCp932().convert(text) + "\r\n";
    const QStringView whole(text);
    for (qsizetype first = 0; first <= text.size(); ++first) {
        for (qsizetype second = first; second <= text.size(); ++second) {
            // With both cuts inside a surrogate pair, the high half is followed by two empty
            // pieces before the low half arrives, so it has to be kept over them. The pieces are
            // views into text and own no characters.
            const QList<QStringView> pieces{whole.first(first), whole.sliced(first, second - first), QStringView(),
                                            whole.sliced(second)};
            QCOMPARE(Cp932::fromUnicode(pieces, "\r\n"), expected);
        }
    }
    // A list without pieces still gets its ending.
    QCOMPARE(Cp932::fromUnicode(QList<QStringView>(), "\r\n"), QByteArray("\r\n"));
}

void TestCp932::invalidBytesBecomeQuestionMark_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // The literal is split because a hex escape takes in all the hex digits behind it: \x80b would
    // be read as one number.
    QTest::newRow("undefined single byte") << QByteArray("a\x80" "b") << u"a?b"_s;
    QTest::newRow("undefined high bytes") << QByteArray("\xa0\xfd\xff") << u"???"_s;
    // 85 40 has the form of a double-byte character but no meaning, so both bytes go into one '?'
    // and 40 does not appear as '@'.
    QTest::newRow("undefined pair is one character") << QByteArray("A\x85\x40" "B") << u"A?B"_s;
    QTest::newRow("lead byte at the end") << QByteArray("\x82\xa0\x82") << u"あ?"_s;
    // 0A lies below 40, where trail bytes begin, so the line end is kept and two lines do not run
    // together.
    QTest::newRow("lead byte before line end") << QByteArray("\x81\n") << u"?\n"_s;
}

void TestCp932::invalidBytesBecomeQuestionMark()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    QCOMPARE(Cp932::toUnicode(bytes), text);
}

// Positions are byte offsets into the haystack, and -1 means no match. A match has to begin where
// a character begins, which a plain byte search cannot tell.
void TestCp932::indexOf_data()
{
    QTest::addColumn<QByteArray>("haystack");
    QTest::addColumn<QByteArray>("needle");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("expected");

    // 表 = 95 5C, ソ = 83 5C, ポ = 83 7C, ス = 83 58, 濬 = E0 5C, 蛞 = E5 7C, ｱ = B1
    QTest::newRow("backslash inside 表") << QByteArray("\x95\x5c") << QByteArray("\\") << qsizetype(0) << qsizetype(-1);
    QTest::newRow("backslash after 表") << QByteArray("\x95\x5c\\") << QByteArray("\\") << qsizetype(0) << qsizetype(2);
    // Byte 2 is the second half of ソ. The letters a and b stand at 0 and 3, which leaves the real
    // backslash at 4.
    QTest::newRow("backslash inside ソ then real one") << QByteArray("a\x83\x5c" "b\\") << QByteArray("\\") << qsizetype(0) << qsizetype(4);
    QTest::newRow("bar inside ポ") << QByteArray("\x83\x7c") << QByteArray("|") << qsizetype(0) << qsizetype(-1);
    QTest::newRow("bar after ポ") << QByteArray("\x83\x7c|") << QByteArray("|") << qsizetype(0) << qsizetype(2);
    QTest::newRow("letter inside ス") << QByteArray("\x83\x58") << QByteArray("X") << qsizetype(0) << qsizetype(-1);
    QTest::newRow("letter after ス") << QByteArray("\x83\x58X") << QByteArray("X") << qsizetype(0) << qsizetype(2);
    QTest::newRow("backslash inside 濬") << QByteArray("\xe0\x5c\\") << QByteArray("\\") << qsizetype(0) << qsizetype(2);
    QTest::newRow("bar inside 蛞") << QByteArray("\xe5\x7c|") << QByteArray("|") << qsizetype(0) << qsizetype(2);
    QTest::newRow("half-width katakana is single") << QByteArray("\xb1X") << QByteArray("X") << qsizetype(0) << qsizetype(1);
    QTest::newRow("double-byte needle") << QByteArray("\x82\xb1\x82\xcc\x95\x5c\x8e\xa6") << QByteArray("\x95\x5c\x8e\xa6") << qsizetype(0) << qsizetype(4);
    // B1 82 does occur at byte 1, but as the end of one character and the start of the next, so it
    // is no match.
    QTest::newRow("needle across a character boundary") << QByteArray("\x82\xb1\x82\xcc") << QByteArray("\xb1\x82") << qsizetype(0) << qsizetype(-1);
    QTest::newRow("from skips earlier match") << QByteArray("a,b,c") << QByteArray(",") << qsizetype(2) << qsizetype(3);
    // Offset 1 is the second byte of ス, 58, which is also the letter X. The search must know it
    // stands inside a character and go on to 2.
    QTest::newRow("from inside a character") << QByteArray("\x83\x58X") << QByteArray("X") << qsizetype(1) << qsizetype(2);
    // 81 cannot pair with the line feed, so it counts as one byte and the backslash at 2 starts a
    // character of its own.
    QTest::newRow("lead byte without trail stands alone") << QByteArray("\x81\n\\") << QByteArray("\\") << qsizetype(0) << qsizetype(2);
    QTest::newRow("absent") << QByteArray("abc") << QByteArray("d") << qsizetype(0) << qsizetype(-1);
    QTest::newRow("needle longer than haystack") << QByteArray("ab") << QByteArray("abc") << qsizetype(0) << qsizetype(-1);
}

void TestCp932::indexOf()
{
    QFETCH(QByteArray, haystack);
    QFETCH(QByteArray, needle);
    QFETCH(qsizetype, from);
    QFETCH(qsizetype, expected);

    QCOMPARE(Cp932::indexOf(haystack, needle, from), expected);
}

// No application object is made, so the conversions have to work without one.
QTEST_APPLESS_MAIN(TestCp932)
#include "tst_cp932.moc"
