// Typed texts kept on one line of a data file.

#include "platform/OneLineText.h"

#include "RandomText.h"

#include <QTest>

class OneLineTextTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void field_data();
    void field();
    void everyTextRoundTrips();
    void storedFormsOfOtherPrograms_data();
    void storedFormsOfOtherPrograms();
};

void OneLineTextTest::roundTrip_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("readBack");
    const QString esc(QChar(0x1b));
    QTest::newRow("plain text stays as it is") << "こんにちは #c# a,b\\n" << "こんにちは #c# a,b\\n" << "こんにちは #c# a,b\\n";
    QTest::newRow("LF") << "1行目\n2行目" << "1行目" + esc + "n2行目" << "1行目\n2行目";
    QTest::newRow("CR LF kept as typed") << "a\r\nb" << "a" + esc + "r" + esc + "nb" << "a\r\nb";
    QTest::newRow("lone CR") << "a\rb" << "a" + esc + "rb" << "a\rb";
    QTest::newRow("blank lines") << "\n\na\n" << esc + "n" + esc + "na" + esc + "n" << "\n\na\n";
    QTest::newRow("the escape itself") << "x" + esc + "ny" << "x" + esc + esc + "ny" << "x" + esc + "ny";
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
    QVERIFY(!stored.contains(u'\n') && !stored.contains(u'\r'));
    QCOMPARE(OneLineText::decode(stored), readBack);
}

void OneLineTextTest::field_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    const QString esc(QChar(0x1b));
    QTest::newRow("plain text stays as it is") << "Re: 1# cc #C a,b" << "Re: 1# cc #C a,b";
    QTest::newRow("ending in #c") << "Re: #c" << "Re: #" + esc + "c";
    QTest::newRow("separator inside") << "a#c#b" << "a#" + esc + "c#b";
    QTest::newRow("separators in a row") << "#c#c#c#" << "#" + esc + "c#" + esc + "c#" + esc + "c#";
    QTest::newRow("line break and escape as encode does") << "#\n" + esc << "#" + esc + "n" + esc + esc;
}

void OneLineTextTest::field()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(OneLineText::encodeField(typed), stored);
    QVERIFY(!stored.contains(u"#c"_qs));
    QCOMPARE(OneLineText::decode(stored), typed);
}

void OneLineTextTest::everyTextRoundTrips()
{
    RandomText random(20261216);
    for (int i = 0; i < 5000; ++i) {
        const QString typed = random.next();
        for (const QString &stored : {OneLineText::encode(typed), OneLineText::encodeField(typed)}) {
            QVERIFY(!stored.contains(u'\n') && !stored.contains(u'\r'));
            QCOMPARE(OneLineText::decode(stored), typed);
        }
        QVERIFY(!OneLineText::encodeField(typed).contains(u"#c"_qs));
    }
}

void OneLineTextTest::storedFormsOfOtherPrograms_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("readBack");
    const QString esc(QChar(0x1b));
    QTest::newRow("escape before another letter is kept") << "a" + esc + "xb" << "a" + esc + "xb";
    QTest::newRow("escape at the end is kept") << "ab" + esc << "ab" + esc;
}

void OneLineTextTest::storedFormsOfOtherPrograms()
{
    QFETCH(QString, stored);
    QFETCH(QString, readBack);
    QCOMPARE(OneLineText::decode(stored), readBack);
}

QTEST_MAIN(OneLineTextTest)
#include "tst_onelinetext.moc"
