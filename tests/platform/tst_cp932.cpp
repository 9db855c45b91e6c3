#include "platform/Cp932.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestCp932 : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void missingCharacterBecomesQuestionMark_data();
    void missingCharacterBecomesQuestionMark();
    void invalidBytesBecomeQuestionMark_data();
    void invalidBytesBecomeQuestionMark();
    void indexOf_data();
    void indexOf();
};

void TestCp932::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ascii") << u"Hello, 123"_s << QByteArray("Hello, 123");
    QTest::newRow("backslash and tilde stay single bytes") << u"C:\\data~1"_s << QByteArray("C:\\data~1");
    QTest::newRow("trail byte is backslash") << u"表示"_s << QByteArray("\x95\x5c\x8e\xa6");
    QTest::newRow("trail byte is bar") << u"ポート"_s << QByteArray("\x83\x7c\x81\x5b\x83\x67");
    QTest::newRow("half-width katakana") << u"ｱｲｳﾞ"_s << QByteArray("\xb1\xb2\xb3\xde");
    QTest::newRow("full-width tilde") << u"\uFF5E"_s << QByteArray("\x81\x60");
    QTest::newRow("full-width minus") << u"\uFF0D"_s << QByteArray("\x81\x7c");
    QTest::newRow("NEC special") << u"①㈱"_s << QByteArray("\x87\x40\x87\x8a");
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

void TestCp932::missingCharacterBecomesQuestionMark_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("latin letter") << u"aĀb"_s << QByteArray("a?b");
    QTest::newRow("emoji is one character") << u"x😀y"_s << QByteArray("x?y");
    QTest::newRow("two emoji") << u"😀😀"_s << QByteArray("??");
    QTest::newRow("between double-byte characters") << u"日€本"_s << QByteArray("\x93\xfa?\x96\x7b");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u"a"_s << QByteArray("?a");
}

void TestCp932::missingCharacterBecomesQuestionMark()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    QCOMPARE(Cp932::fromUnicode(text), bytes);
}

void TestCp932::invalidBytesBecomeQuestionMark_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("undefined single byte") << QByteArray("a\x80" "b") << u"a?b"_s;
    QTest::newRow("undefined high bytes") << QByteArray("\xa0\xfd\xff") << u"???"_s;
    QTest::newRow("undefined pair is one character") << QByteArray("A\x85\x40" "B") << u"A?B"_s;
    QTest::newRow("lead byte at the end") << QByteArray("\x82\xa0\x82") << u"あ?"_s;
    QTest::newRow("lead byte before line end") << QByteArray("\x81\n") << u"?\n"_s;
}

void TestCp932::invalidBytesBecomeQuestionMark()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    QCOMPARE(Cp932::toUnicode(bytes), text);
}

void TestCp932::indexOf_data()
{
    QTest::addColumn<QByteArray>("haystack");
    QTest::addColumn<QByteArray>("needle");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("expected");

    // 表 = 95 5C, ソ = 83 5C, ポ = 83 7C, ス = 83 58, 濬 = E0 5C, 蛞 = E5 7C, ｱ = B1
    QTest::newRow("backslash inside 表") << QByteArray("\x95\x5c") << QByteArray("\\") << qsizetype(0) << qsizetype(-1);
    QTest::newRow("backslash after 表") << QByteArray("\x95\x5c\\") << QByteArray("\\") << qsizetype(0) << qsizetype(2);
    QTest::newRow("backslash inside ソ then real one") << QByteArray("a\x83\x5c" "b\\") << QByteArray("\\") << qsizetype(0) << qsizetype(4);
    QTest::newRow("bar inside ポ") << QByteArray("\x83\x7c") << QByteArray("|") << qsizetype(0) << qsizetype(-1);
    QTest::newRow("bar after ポ") << QByteArray("\x83\x7c|") << QByteArray("|") << qsizetype(0) << qsizetype(2);
    QTest::newRow("letter inside ス") << QByteArray("\x83\x58") << QByteArray("X") << qsizetype(0) << qsizetype(-1);
    QTest::newRow("letter after ス") << QByteArray("\x83\x58X") << QByteArray("X") << qsizetype(0) << qsizetype(2);
    QTest::newRow("backslash inside 濬") << QByteArray("\xe0\x5c\\") << QByteArray("\\") << qsizetype(0) << qsizetype(2);
    QTest::newRow("bar inside 蛞") << QByteArray("\xe5\x7c|") << QByteArray("|") << qsizetype(0) << qsizetype(2);
    QTest::newRow("half-width katakana is single") << QByteArray("\xb1X") << QByteArray("X") << qsizetype(0) << qsizetype(1);
    QTest::newRow("double-byte needle") << QByteArray("\x82\xb1\x82\xcc\x95\x5c\x8e\xa6") << QByteArray("\x95\x5c\x8e\xa6") << qsizetype(0) << qsizetype(4);
    QTest::newRow("needle across a character boundary") << QByteArray("\x82\xb1\x82\xcc") << QByteArray("\xb1\x82") << qsizetype(0) << qsizetype(-1);
    QTest::newRow("from skips earlier match") << QByteArray("a,b,c") << QByteArray(",") << qsizetype(2) << qsizetype(3);
    QTest::newRow("from inside a character") << QByteArray("\x83\x58X") << QByteArray("X") << qsizetype(1) << qsizetype(2);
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

QTEST_APPLESS_MAIN(TestCp932)
#include "tst_cp932.moc"
