// How the fortune sites read what a pupil typed: the half-width conversion,
// the score of a text and the message it picks, the birthday and its sign,
// and the marks of the compatibility reading.

#include "platform/Cp932.h"
#include "sites/FortuneRules.h"
#include "sites/HalfWidth.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks the fortune functions by tables of input and expected result, in the order the values
// build on each other. Typed text is made half-width, a text is turned into a score, and the score
// picks a message line; month and day become two-character parts, then one number, then a sign.
// Several tables use results of an earlier one, such as 75264, the score of abc, so a changed rule
// has to be followed through the later tables. Test functions named like the function they check
// call it with a leading :: because the member would otherwise hide it.
class FortuneRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void halfWidth_data();
    void halfWidth();
    void textScore_data();
    void textScore();
    void messageChoice_data();
    void messageChoice();
    void birthdayPart_data();
    void birthdayPart();
    void birthdayValue_data();
    void birthdayValue();
    void zodiacSign_data();
    void zodiacSign();
    void compatibilityMarks_data();
    void compatibilityMarks();
    void compatibilityRows();
};

void FortuneRulesTest::halfWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("ASCII stays") << u"abc 123 ~\\"_s << u"abc 123 ~\\"_s;
    QTest::newRow("full-width digits") << u"０１２３４５６７８９"_s << u"0123456789"_s;
    QTest::newRow("full-width letters") << u"ＡＺａｚ"_s << u"AZaz"_s;
    // Covers the signs between and around the digits and letters, where a conversion that handles
    // only letters and digits would leave gaps.
    QTest::newRow("full-width signs, first to last") << u"！＂＃＄％＆＇（）＊＋，－．／：；＜＝＞？＠［＼］＾＿｀｛｜｝～"_s
                                                     << u"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"_s;
    QTest::newRow("ideographic space") << u"１　２"_s << u"1 2"_s;
    QTest::newRow("katakana") << u"アイウエオカタカナンヲ"_s << u"ｱｲｳｴｵｶﾀｶﾅﾝｦ"_s;
    QTest::newRow("small katakana and long mark") << u"ァィゥェォッャュョー"_s << u"ｧｨｩｪｫｯｬｭｮｰ"_s;
    // A voiced letter becomes two characters, the plain letter and its mark, so the result can be
    // longer than the input.
    QTest::newRow("voiced letters apart from their mark") << u"ガジヅベ"_s << u"ｶﾞｼﾞﾂﾞﾍﾞ"_s;
    QTest::newRow("semi-voiced letters apart from their mark") << u"パピプペポ"_s << u"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"_s;
    QTest::newRow("vu and voiced wa, wo") << u"ヴヷヺ"_s << u"ｳﾞﾜﾞｦﾞ"_s;
    QTest::newRow("marks on their own") << u"゛゜"_s << u"ﾞﾟ"_s;
    QTest::newRow("Japanese punctuation") << u"「。」、・"_s << u"｢｡｣､･"_s;
    QTest::newRow("yen and the other full-width signs") << u"￥￠￡￢￣￤"_s << u"\u00a5\u00a2\u00a3\u00ac\u00af\u00a6"_s;
    // These stay full-width, and the last one is not split into letter and mark, since its plain
    // letter has no half-width form either.
    QTest::newRow("katakana without a half-width form") << u"ヰヱヵヶヮヸ"_s << u"ヰヱヵヶヮヸ"_s;
    QTest::newRow("hiragana and kanji stay") << u"がくせい学生"_s << u"がくせい学生"_s;
    QTest::newRow("half-width stays") << u"ｶﾞ 1"_s << u"ｶﾞ 1"_s;
    // The emoji takes two UTF-16 units, which must pass through together while the letter after it
    // is still converted.
    QTest::newRow("outside the basic plane") << u"😀Ａ"_s << u"😀A"_s;
    QTest::newRow("mixed") << u"ヤマダ　タロウ（１２）"_s << u"ﾔﾏﾀﾞ ﾀﾛｳ(12)"_s;
}

void FortuneRulesTest::halfWidth()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(toHalfWidth(text), expected);
}

// The score is a sum over the characters in code page 932. A one-byte character counts its byte
// times 256, a two-byte one its first byte times 256 plus the second, and one the code page lacks
// counts its code point. For abc that is 97, 98 and 99 times 256: 24832 + 25088 + 25344 = 75264.
void FortuneRulesTest::textScore_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("score");

    QTest::newRow("empty") << QString() << qint64(0);
    QTest::newRow("abc") << u"abc"_s << qint64(24832 + 25088 + 25344);
    QTest::newRow("blanks") << u"  "_s << qint64(2 * 32 * 256);
    QTest::newRow("double-byte: both bytes count") << u"あ"_s << qint64(0x82 * 256 + 0xA0);
    // The second byte 0x5C is also the code of a backslash; it must count as half of the character
    // and not as a sign of its own.
    QTest::newRow("trail byte is a backslash") << u"表"_s << qint64(0x95 * 256 + 0x5C);
    QTest::newRow("highest bytes") << u"髙"_s << qint64(0xFB * 256 + 0xFC);
    QTest::newRow("half-width katakana is one byte") << u"ｱ"_s << qint64(0xB1 * 256);
    QTest::newRow("missing character counts its code point") << u"Ā"_s << qint64(0x100);
    // Counted once as 128512, not as two surrogates.
    QTest::newRow("emoji is one missing character") << u"😀"_s << qint64(0x1F600);
    QTest::newRow("𠮷田: code point and bytes") << u"𠮷田"_s << qint64(0x20BB7 + 0x9363);
    QTest::newRow("tag character, which iconv leaves out") << u"\U000E0067"_s << qint64(0xE0067);
    QTest::newRow("sign of the zodiac") << u"うお座"_s << qint64(0x82A4 + 0x82A8 + 0x8DC0);
    // 40000 times 64508 is 2580320000, more than a signed 32-bit number holds, so the sum has to
    // be kept in 64 bits.
    QTest::newRow("long name does not overflow") << QString(40000, u'髙') << qint64(40000) * 0xFBFC;
}

void FortuneRulesTest::textScore()
{
    QFETCH(QString, text);
    QFETCH(qint64, score);

    // The leading :: reaches the function under test; without it the name would mean this member.
    QCOMPARE(::textScore(text), score);
}

void FortuneRulesTest::messageChoice_data()
{
    QTest::addColumn<qint64>("score");
    QTest::addColumn<QList<QByteArray>>("messageList");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("message");

    // Each line holds its own number, so a wrong pick shows at once which line was taken.
    QList<QByteArray> full;
    for (int line = 1; line <= 85; ++line)
        full << "<b>" + QByteArray::number(line) + "</b>";
    // The lists hold raw bytes in code page 932, and the chosen line is decoded. The empty first
    // entry keeps its place and isn't skipped in the count.
    const QList<QByteArray> japanese{"", Cp932::fromUnicode(u"<b>大吉</b>　よい日"_s), "third"};

    QTest::newRow("abc picks line 40") << qint64(75264) << full << 40 << u"<b>40</b>"_s;
    QTest::newRow("score 0 picks the first line") << qint64(0) << full << 1 << u"<b>1</b>"_s;
    QTest::newRow("score 84 picks the last line") << qint64(84) << full << 85 << u"<b>85</b>"_s;
    QTest::newRow("score 85 starts over") << qint64(85) << full << 1 << u"<b>1</b>"_s;
    QTest::newRow("empty lines count") << qint64(1) << japanese << 2 << u"<b>大吉</b>　よい日"_s;
    QTest::newRow("an empty line is an empty message") << qint64(85 * 3) << japanese << 1 << QString();
    QTest::newRow("last line of a short list") << qint64(2) << japanese << 3 << u"third"_s;
    // The divisor stays 85 however short the list is, so a number can point past its end; the
    // message is then empty.
    QTest::newRow("beyond a short list") << qint64(3) << japanese << 4 << QString();
    QTest::newRow("empty list") << qint64(75264) << QList<QByteArray>() << 40 << QString();
}

void FortuneRulesTest::messageChoice()
{
    QFETCH(qint64, score);
    QFETCH(QList<QByteArray>, messageList);
    QFETCH(int, number);
    QFETCH(QString, message);

    QCOMPARE(messageNumber(score), number);
    // Takes the expected number from the table, so choosing a number and looking up its line are
    // checked apart from each other.
    QCOMPARE(messageOf(messageList, number), message);
}

// The typed text is made half-width and trimmed, filled up with zeros on the left to two
// characters, and cut to its last two. So 1 gives 01, nothing gives 00 and 123 gives 23. Whether
// it is a number plays no part here: x becomes 0x.
void FortuneRulesTest::birthdayPart_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("part");

    QTest::newRow("full-width two") << u"２"_s << u"02"_s;
    QTest::newRow("full-width nineteen") << u"１９"_s << u"19"_s;
    QTest::newRow("one digit") << u"1"_s << u"01"_s;
    QTest::newRow("empty") << QString() << u"00"_s;
    QTest::newRow("three digits keep the last two") << u"123"_s << u"23"_s;
    QTest::newRow("blanks and controls trimmed") << u" \t7\r\n"_s << u"07"_s;
    QTest::newRow("ideographic space trimmed once half-width") << u"　５　"_s << u"05"_s;
    QTest::newRow("blank inside stays") << u"1 2"_s << u" 2"_s;
    QTest::newRow("letters stay") << u"ab"_s << u"ab"_s;
    QTest::newRow("one letter") << u"x"_s << u"0x"_s;
    QTest::newRow("full-width letters") << u"ＡＢ"_s << u"AB"_s;
    QTest::newRow("character the code page lacks stays itself") << u"Ā"_s << u"0Ā"_s;
    // Length is counted in characters, not UTF-16 units: this is already two, so no zero is added
    // and the pair isn't cut in half.
    QTest::newRow("a surrogate pair is one character") << u"1𠮷"_s << u"1𠮷"_s;
    QTest::newRow("last two characters after a pair") << u"𠮷12"_s << u"12"_s;
    QTest::newRow("a byte order mark is a character") << u"\uFEFF"_s << u"0\uFEFF"_s;
    // The wave dash is taken as the full-width tilde, which then becomes the plain half-width one.
    QTest::newRow("look-alike read as Windows reads it") << u"〜"_s << u"0~"_s;
}

void FortuneRulesTest::birthdayPart()
{
    QFETCH(QString, typed);
    QFETCH(QString, part);

    QCOMPARE(::birthdayPart(typed), part);
}

// Month and day are joined as text and read as one decimal number: 02 and 19 give 0219, so 219.
// What can't be read gives 0, and there is no range check, so month 13 stays 1305.
void FortuneRulesTest::birthdayValue_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<int>("value");

    QTest::newRow("February 19") << u"02"_s << u"19"_s << 219;
    QTest::newRow("December 22") << u"12"_s << u"22"_s << 1222;
    QTest::newRow("month 13") << u"13"_s << u"05"_s << 1305;
    QTest::newRow("both empty") << u"00"_s << u"00"_s << 0;
    QTest::newRow("letters") << u"ab"_s << u"01"_s << 0;
    // The joined text is 0x1F, which a reading that guesses the base would take for 31.
    QTest::newRow("hex is no decimal") << u"0x"_s << u"1F"_s << 0;
    QTest::newRow("blank inside") << u" 2"_s << u"05"_s << 0;
    // Joined as -105 and then read; month times 100 plus day would give -95.
    QTest::newRow("negative month") << u"-1"_s << u"05"_s << -105;
    QTest::newRow("sign in the middle") << u"1-"_s << u"05"_s << 0;
}

void FortuneRulesTest::birthdayValue()
{
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(int, value);

    QCOMPARE(::birthdayValue(month, day), value);
}

void FortuneRulesTest::zodiacSign_data()
{
    QTest::addColumn<int>("monthDay");
    QTest::addColumn<QString>("sign");

    // Both ends of each range are tested, which catches a limit that is off by one day. The ranges
    // follow each other without a gap from 121 to 1221.
    const struct
    {
        int from;
        int to;
        const char16_t *sign;
    } signs[] = {
        {121, 218, u"みずがめ座"}, {219, 320, u"うお座"},     {321, 420, u"おひつじ座"},
        {421, 521, u"おうし座"},   {522, 621, u"ふたご座"},   {622, 722, u"かに座"},
        {723, 822, u"しし座"},     {823, 923, u"おとめ座"},   {924, 1023, u"てんびん座"},
        {1024, 1122, u"さそり座"}, {1123, 1221, u"いて座"},
    };
    for (const auto &row : signs) {
        QTest::addRow("%d", row.from) << row.from << QString::fromUtf16(row.sign);
        QTest::addRow("%d", row.to) << row.to << QString::fromUtf16(row.sign);
    }
    // This sign spans the turn of the year and also takes whatever lies outside the other ranges.
    // That includes 0, the value of a birthday that can't be read, as well as negative numbers and
    // months past 12.
    for (const int capricorn : {1222, 1231, 1305, 9999, 120, 101, 0, -105})
        QTest::addRow("%d", capricorn) << capricorn << u"やぎ座"_s;
}

void FortuneRulesTest::zodiacSign()
{
    QFETCH(int, monthDay);
    QFETCH(QString, sign);

    QCOMPARE(::zodiacSign(monthDay), sign);
}

// The expected marks fit one pattern: the score modulo 5, plus 1, with the number of characters
// added to the score once for dating and twice for match. For abc, 75264, 75267 and 75270 leave 4,
// 2 and 0, which gives 5, 3 and 1.
void FortuneRulesTest::compatibilityMarks_data()
{
    QTest::addColumn<QString>("names");
    QTest::addColumn<int>("meeting");
    QTest::addColumn<int>("dating");
    QTest::addColumn<int>("match");

    // a + bc: score 75264, 3 characters.
    QTest::newRow("a and bc") << u"abc"_s << 5 << 3 << 1;
    // Both the sum and the number of characters are the same in either order.
    QTest::newRow("bc and a: the order does not matter") << u"bca"_s << 5 << 3 << 1;
    // a alone: score 24832, 1 character.
    QTest::newRow("only a") << u"a"_s << 3 << 4 << 5;
    // Characters, not bytes: あ scores 33440 and is 1 character.
    QTest::newRow("one double-byte character") << u"あ"_s << 1 << 2 << 3;
    // An emoji is one character, scored by its code point: 128512.
    QTest::newRow("emoji") << u"😀"_s << 3 << 4 << 5;
}

void FortuneRulesTest::compatibilityMarks()
{
    QFETCH(QString, names);
    QFETCH(int, meeting);
    QFETCH(int, dating);
    QFETCH(int, match);

    const CompatibilityMarks marks = ::compatibilityMarks(names);
    QCOMPARE(marks.meeting, meeting);
    QCOMPARE(marks.dating, dating);
    QCOMPARE(marks.match, match);
}

void FortuneRulesTest::compatibilityRows()
{
    const QString red = u"</td><td><font color=\"#ff1111\">"_s;
    // The marks go in as meeting, dating and match, and each becomes a row with that many circles.
    // Only the first row sets the column width, and the rows follow each other without a line
    // break.
    QCOMPARE(::compatibilityRows({5, 3, 1}),
             u"<tr><td width=\"120\">出会いの可能性\uFF1A"_s + red + u"◎◎◎◎◎</font></td></tr>"_s
                 + u"<tr><td>デート運\u3000\uFF1A"_s + red + u"◎◎◎</font></td></tr>"_s
                 + u"<tr><td>二人の相性\uFF1A"_s + red + u"◎</font></td></tr>"_s);
}

// The checked functions work on plain values, so the tests run without an application object or an
// event loop.
QTEST_APPLESS_MAIN(FortuneRulesTest)
#include "tst_fortunerules.moc"
