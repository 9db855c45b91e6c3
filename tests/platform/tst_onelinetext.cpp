// Typed texts kept on one line of a data file.

#include "platform/Cp932.h"
#include "platform/OneLineText.h"

#include "RandomText.h"

#include <QTest>

// encode keeps a text on one line, encodeField also keeps it within one "#c#" field, and decode
// reads both forms. Each test compares the stored form as well as the text read back, because
// files already written depend on that form.
class OneLineTextTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void field_data();
    void field();
    void storedBytes_data();
    void storedBytes();
    void everyTextRoundTrips();
    void storedFormsOfOtherPrograms_data();
    void storedFormsOfOtherPrograms();
};

void OneLineTextTest::roundTrip_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("readBack");
    // The escape character that starts each stored sequence, followed by n for LF, r for CR, or
    // another escape for itself.
    const QString esc(QChar(0x1b));
    // encode leaves "#c#" alone, and a typed backslash with an n is two ordinary characters, since
    // the escape is 0x1b and not the backslash.
    QTest::newRow("plain text stays as it is") << "こんにちは #c# a,b\\n" << "こんにちは #c# a,b\\n" << "こんにちは #c# a,b\\n";
    QTest::newRow("LF") << "1行目\n2行目" << "1行目" + esc + "n2行目" << "1行目\n2行目";
    QTest::newRow("CR LF kept as typed") << "a\r\nb" << "a" + esc + "r" + esc + "nb" << "a\r\nb";
    QTest::newRow("lone CR") << "a\rb" << "a" + esc + "rb" << "a\rb";
    QTest::newRow("blank lines") << "\n\na\n" << esc + "n" + esc + "na" + esc + "n" << "\n\na\n";
    // A typed escape is doubled. Stored singly, the escape and the "n" after it would be read back
    // as a line break.
    QTest::newRow("the escape itself") << "x" + esc + "ny" << "x" + esc + esc + "ny" << "x" + esc + "ny";
    // Without the encoding, the text after the typed CR LF would stand in the file as a record of
    // its own, from a sender who did not write it.
    QTest::newRow("forged record inside")
        << "hi\r\nPC99#c#10.0.0.9#c#2026/01/01#c#PC01#c#s#c#b"
        << "hi" + esc + "r" + esc + "nPC99#c#10.0.0.9#c#2026/01/01#c#PC01#c#s#c#b"
        << "hi\r\nPC99#c#10.0.0.9#c#2026/01/01#c#PC01#c#s#c#b";
}

void OneLineTextTest::roundTrip()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, readBack);
    QCOMPARE(OneLineText::encode(typed), stored);
    // encode gave exactly this text, so the check holds for its result: one typed text stays one
    // line of the file.
    QVERIFY(!stored.contains(u'\n') && !stored.contains(u'\r'));
    QCOMPARE(OneLineText::decode(stored), readBack);
}

void OneLineTextTest::field_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    const QString esc(QChar(0x1b));
    // Just "#" directly followed by a small "c" is touched; "# cc" and "#C" cannot begin a
    // separator.
    QTest::newRow("plain text stays as it is") << "Re: 1# cc #C a,b" << "Re: 1# cc #C a,b";
    // With the separator after it, a plain "Re: #c" would stand in the line as "Re: #c#c#". A
    // reader would split after "Re: ", two characters early.
    QTest::newRow("ending in #c") << "Re: #c" << "Re: #" + esc + "c";
    QTest::newRow("separator inside") << "a#c#b" << "a#" + esc + "c#b";
    // Each "#c" is broken by an escape of its own, so no separator is left at any place in the
    // row.
    QTest::newRow("separators in a row") << "#c#c#c#" << "#" + esc + "c#" + esc + "c#" + esc + "c#";
    QTest::newRow("line break and escape as encode does") << "#\n" + esc << "#" + esc + "n" + esc + esc;
}

void OneLineTextTest::field()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(OneLineText::encodeField(typed), stored);
    QVERIFY(!stored.contains(u"#c"_qs));
    // The same decode serves for both forms, so a reader need not know which one wrote the field.
    QCOMPARE(OneLineText::decode(stored), typed);
}

// What a line stores of a typed text, in its code page 932 bytes, and what
// is read back from them.
void OneLineTextTest::storedBytes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("readBack");

    // Characters that the code page has are stored as its bytes, one for a half-width kana and two
    // for a kanji, without any escape.
    QTest::newRow("code page 932 text stays its bytes")
        << u"今日は晴れ。ﾃｽﾄ OK"_qs << QByteArray("\x8d\xa1\x93\xfa\x82\xcd\x90\xb0\x82\xea\x81\x42\xc3\xbd\xc4 OK")
        << u"今日は晴れ。ﾃｽﾄ OK"_qs;
    // A character outside the code page is stored as the escape, "u", its code point in upper-case
    // hexadecimal and ";", which is all plain ASCII.
    QTest::newRow("emoji") << u"😀"_qs << QByteArray("\x1bu1F600;") << u"😀"_qs;
    // Each character is judged by itself: the first, U+20BB7, is escaped, while the second keeps
    // its two bytes 93 63.
    QTest::newRow("𠮷田") << u"𠮷田"_qs << QByteArray("\x1bu20BB7;\x93\x63") << u"𠮷田"_qs;
    QTest::newRow("剝") << u"剝"_qs << QByteArray("\x1bu525D;") << u"剝"_qs;
    QTest::newRow("頰") << u"頰"_qs << QByteArray("\x1bu9830;") << u"頰"_qs;
    QTest::newRow("ゔ") << u"ゔ"_qs << QByteArray("\x1bu3094;") << u"ゔ"_qs;
    // In these literals \x takes in all hexadecimal digits that follow, so a text that begins with
    // a to f or a digit would need a new pair of quotes after the escape.
    QTest::newRow("mixed with plain text and line breaks")
        << u"a😀b剝\r\n頰ゔ,c"_qs << QByteArray("a\x1bu1F600;b\x1bu525D;\x1br\x1bn\x1bu9830;\x1bu3094;,c")
        << u"a😀b剝\r\n頰ゔ,c"_qs;
    QTest::newRow("flag with tag characters")
        << u"🏴\U000E0067\U000E007F"_qs << QByteArray("\x1bu1F3F4;\x1buE0067;\x1buE007F;")
        << u"🏴\U000E0067\U000E007F"_qs;
    QTest::newRow("a byte order mark is a character like any other")
        << u"\uFEFFa"_qs << QByteArray("\x1buFEFF;a") << u"\uFEFFa"_qs;
    QTest::newRow("a reference typed literally") << u"&#134071;"_qs << QByteArray("&#134071;") << u"&#134071;"_qs;
    // The typed escape is doubled, so the text is read back as typed and does not turn into the
    // character U+20BB7.
    QTest::newRow("an escape typed literally")
        << u"\x1bu20BB7;"_qs << QByteArray("\x1b\x1bu20BB7;") << u"\x1bu20BB7;"_qs;
    // The code page has bytes for these two, so they are not escaped, but the bytes are read back
    // as a different character that looks alike. Such rows are why readBack stands apart from
    // typed.
    QTest::newRow("look-alikes keep their bytes as today") << u"〜¥"_qs << QByteArray("\x81\x60\\") << u"～\\"_qs;
    QTest::newRow("a lone surrogate is no character: '?'")
        << u"a"_qs + QChar(0xD800) + u"b"_qs << QByteArray("a?b") << u"a?b"_qs;
}

void OneLineTextTest::storedBytes()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, readBack);
    // encode has to come before the change to code page 932, which has no bytes for the escaped
    // characters. Reading goes the other way round: first to Unicode, then decode.
    QCOMPARE(Cp932::fromUnicode(OneLineText::encode(typed)), bytes);
    QCOMPARE(OneLineText::decode(Cp932::toUnicode(bytes)), readBack);
    // The field form may hold more escapes, so its bytes are not compared, just the text read back
    // from them.
    const QByteArray field = Cp932::fromUnicode(OneLineText::encodeField(typed));
    QCOMPARE(OneLineText::decode(Cp932::toUnicode(field)), readBack);
}

void OneLineTextTest::everyTextRoundTrips()
{
    // A fixed seed, so that a failure can be met again in the next run.
    RandomText random(20261216);
    for (int i = 0; i < 5000; ++i) {
        const QString typed = random.next();
        for (const QString &stored : {OneLineText::encode(typed), OneLineText::encodeField(typed)}) {
            QVERIFY(!stored.contains(u'\n') && !stored.contains(u'\r'));
            QCOMPARE(OneLineText::decode(stored), typed);
        }
        // Asked of the field form alone; encode makes no such promise.
        QVERIFY(!OneLineText::encodeField(typed).contains(u"#c"_qs));
    }
}

// decode meets sequences here that encode does not write. Each one that it cannot read stays as it
// is, character by character, so that no stored text is lost.
void OneLineTextTest::storedFormsOfOtherPrograms_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("readBack");
    const QString esc(QChar(0x1b));
    QTest::newRow("escape before another letter is kept") << "a" + esc + "xb" << "a" + esc + "xb";
    QTest::newRow("escape at the end is kept") << "ab" + esc << "ab" + esc;
    QTest::newRow("code point without ';' is kept") << esc + "u20BB7" << esc + "u20BB7";
    QTest::newRow("no digits are kept") << esc + "u;" << esc + "u;";
    QTest::newRow("lower-case digits are kept") << esc + "u20bb7;" << esc + "u20bb7;";
    // Six digits are the most, even where the value would be a valid one, as 20BB7 is here.
    QTest::newRow("seven digits are kept") << esc + "u0020BB7;" << esc + "u0020BB7;";
    // The last code point is 10FFFF, one below this.
    QTest::newRow("beyond the last code point is kept") << esc + "u110000;" << esc + "u110000;";
    // A surrogate is half of a pair and no character by itself, so it is not made into one.
    QTest::newRow("a surrogate is kept") << esc + "uD800;" << esc + "uD800;";
    // The leading zero is read although encode writes the same character with five digits.
    QTest::newRow("six digits are a character") << esc + "u020BB7;" << u"𠮷"_qs;
}

void OneLineTextTest::storedFormsOfOtherPrograms()
{
    QFETCH(QString, stored);
    QFETCH(QString, readBack);
    // Checked in this direction alone: encode would double an escape that was kept, so it does not
    // give these stored forms back.
    QCOMPARE(OneLineText::decode(stored), readBack);
}

QTEST_MAIN(OneLineTextTest)
#include "tst_onelinetext.moc"
