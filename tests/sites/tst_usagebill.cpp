// The usage bill's rules: the activity log counted by content title, each
// title priced by the tariff, rounded to the yen, and the bill's HTML.

#include "platform/Cp932.h"
#include "platform/LogTitles.h"
#include "sites/UsageBill.h"
#include "sites/UsageTally.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// Qt Test calls the private slots by name, and each slot ending in _data fills the table that its
// partner reads row by row through QFETCH. Tariff lookup and rounding are checked directly on
// UsageBill, while the bill is checked from end to end: raw code page 932 log lines go through
// UsageTally::countUsage, and its result through UsageBill::billText. Expected amounts are written
// out here as whole yen and not taken from the tariff under test. No row depends on another, so
// each can run alone.
class UsageBillTest : public QObject
{
    Q_OBJECT

private slots:
    void everyPhoneTitleIsPriced_data();
    void everyPhoneTitleIsPriced();
    void roundsHalvesToEven_data();
    void roundsHalvesToEven();
    void bill_data();
    void bill();
    void billText_data();
    void billText();
};

namespace {

// The tariff as the classroom's price list gives it: the yen for 1 and for 10 lines.
const struct
{
    const char16_t *title;
    int once;
    // Ten lines pin the rate more tightly than one: 41 for one and 408 for ten put it between
    // 40.75 and 40.85 yen. They also show that the count is multiplied before rounding, since ten
    // times 41 would be 410.
    int tenTimes;
} PriceList[] = {
    {u"記号特訓ドリル", 41, 408},
    {u"第二種電気工事士過去問", 41, 408},
    {u"計算パズル\u3000入門編", 34, 339},
    {u"計算パズル\u3000初級", 34, 343},
    {u"計算パズル\u3000中級", 35, 346},
    {u"危険物特訓ドリル", 53, 531},
    {u"危険物予想問題", 56, 562},
    {u"中学校公民", 34, 345},
    {u"中学校歴史\uFF08古代\uFF5E江戸\uFF09", 36, 355},
    {u"中学校歴史\uFF08明治\uFF5E現代\uFF09", 120, 1196},
    {u"中学校理科\uFF11年", 38, 376},
    {u"中学校理科\uFF12年", 38, 376},
    {u"携帯\u2605星座早見", 120, 1196},
    {u"アダルトサイト", 28, 278},
    {u"出会い系サイト", 28, 278},
    {u"無料会員登録", 14, 139},
    {u"メール送信", 1, 10},
    {u"メール受信", 1, 10},
    {u"姓名占い", 47, 465},
    {u"星座占い", 49, 494},
    {u"メルアド占い", 47, 465},
    {u"電話番号占い", 47, 465},
    {u"相性占い", 47, 465},
    {u"掲示板", 28, 278},
};

// The title is the fourth comma-separated field, behind the PC, its address and the time. A comma
// always follows it, even when the detail is empty.
QByteArray logLine(const QString &title, const QString &detail = QString())
{
    return Cp932::fromUnicode(u"PC07,192.168.1.7,2026/12/14 9:41:07,"_s + title + u',' + detail);
}

// A log as start-up leaves it (an empty first line), then the titles' lines.
QList<QByteArray> logOf(const QList<std::pair<QString, int>> &titles)
{
    // The braces make a list of one empty line, not an empty list, so even a log without titles
    // has a line for the tally to pass over.
    QList<QByteArray> lines{QByteArray()};
    for (const auto &[title, count] : titles) {
        for (int i = 0; i < count; ++i)
            lines << logLine(title);
    }
    return lines;
}

// A bill row as the pupil reads it: title(count回)=amount.
QString row(const QString &title, qint64 count, qint64 amount)
{
    // Each arg call searches the text already filled in, so a title holding a marker such as %2
    // would take the count in the wrong place. Titles passed here must hold none.
    return u"%1(%2回)=%3"_s.arg(title).arg(count).arg(amount);
}

}

void UsageBillTest::everyPhoneTitleIsPriced_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("priced");  // a rate in the tariff, or free

    // The rows come from the program's own list of phone titles, so a title added there is tested
    // without a change here.
    for (const char16_t *title : LogTitles::PhoneTitles)
        QTest::newRow(qPrintable(QString::fromUtf16(title))) << QString::fromUtf16(title) << true;
    QTest::newRow("a title no phone writes") << u"宝くじ"_s << false;
    QTest::newRow("the empty title of a damaged line") << QString() << false;
}

// An unlisted title is billed at 0 yen, just like a free one, so the bill alone would not show
// that a phone title lacks its rate. This test tells the two apart by asking the tariff and the
// free list.
void UsageBillTest::everyPhoneTitleIsPriced()
{
    QFETCH(QString, title);
    QFETCH(bool, priced);
    // The list holds plain char16_t pointers; wrapping each in a QStringView compares the
    // characters.
    const bool free = std::any_of(LogTitles::FreeTitles.begin(), LogTitles::FreeTitles.end(),
                                  [&title](const char16_t *freeTitle) { return title == QStringView(freeTitle); });
    QCOMPARE(UsageBill::listedRate(title).has_value() || free, priced);
}

void UsageBillTest::roundsHalvesToEven_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<double>("rate");
    QTest::addColumn<qint64>("amount");

    // Halves go to the even neighbour, so 2.5 falls to 2 and 3.5 rises to 4. Rounding halves
    // upwards would pass the second row but fail this one.
    QTest::newRow("2.5 down to 2") << qint64(1) << 2.5 << qint64(2);
    QTest::newRow("3.5 up to 4") << qint64(1) << 3.5 << qint64(4);
    QTest::newRow("1.5 up to 2") << qint64(3) << 0.5 << qint64(2);
    QTest::newRow("0.5 down to 0") << qint64(1) << 0.5 << qint64(0);
    // Only an exact half goes to the even side: this value and the next both give 3, one from each
    // side of it.
    QTest::newRow("just above a half") << qint64(1) << 2.5000001 << qint64(3);
    QTest::newRow("just below a half") << qint64(1) << 3.4999999 << qint64(3);
    QTest::newRow("no lines") << qint64(0) << 119.62021484375 << qint64(0);
    // The product is 11,962,021,484.375, which a 32-bit amount could not hold.
    QTest::newRow("beyond 32 bits") << qint64(100'000'000) << 119.62021484375 << qint64(11'962'021'484);
}

void UsageBillTest::roundsHalvesToEven()
{
    QFETCH(qint64, count);
    QFETCH(double, rate);
    QFETCH(qint64, amount);

    QCOMPARE(UsageBill::amountOf(count, rate), amount);
}

void UsageBillTest::bill_data()
{
    QTest::addColumn<QList<QByteArray>>("log");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<qint64>("total");

    for (const auto &price : PriceList) {
        const QString title = QString::fromUtf16(price.title);
        QTest::addRow("1 %s", qPrintable(title)) << logOf({{title, 1}}) << QStringList{row(title, 1, price.once)}
                                                 << qint64(price.once);
        QTest::addRow("10 %s", qPrintable(title)) << logOf({{title, 10}}) << QStringList{row(title, 10, price.tenTimes)}
                                                  << qint64(price.tenTimes);
    }

    const QString mail = u"メール送信"_s;
    QTest::newRow("10 mails: 9.5 to 10") << logOf({{mail, 10}}) << QStringList{row(mail, 10, 10)} << qint64(10);
    // Of the three mail rows only this one tells the rules apart: 28.5 gives 28 to even but 29
    // upwards, while 9.5 and 47.5 end at 10 and 48 either way.
    QTest::newRow("30 mails: 28.5 to 28") << logOf({{mail, 30}}) << QStringList{row(mail, 30, 28)} << qint64(28);
    QTest::newRow("50 mails: 47.5 to 48") << logOf({{mail, 50}}) << QStringList{row(mail, 50, 48)} << qint64(48);
    QTest::newRow("128 board visits: 3562.5 to 3562")
        << logOf({{u"掲示板"_s, 128}}) << QStringList{row(u"掲示板"_s, 128, 3562)} << qint64(3562);

    // 15360 lines cost exactly half a yen more than a whole number at the
    // decimal rates; the rates as held lie just above and just below it.
    QTest::newRow("danger-goods drill held just above its decimal")
        << logOf({{u"危険物特訓ドリル"_s, 15360}}) << QStringList{row(u"危険物特訓ドリル"_s, 15360, 815699)}
        << qint64(815699);
    // An exact half, 863521.5, would go to the even 863522, and the drill's 815698.5 to 815698.
    // The expected amounts are the other neighbours, so the rates must keep the double values they
    // have.
    QTest::newRow("danger-goods test held just below its decimal")
        << logOf({{u"危険物予想問題"_s, 15360}}) << QStringList{row(u"危険物予想問題"_s, 15360, 863521)}
        << qint64(863521);

    // The unrounded costs add up to about 75.4, which would round to 75; the rounded rows give 41
    // + 35 = 76, so the total agrees with what the pupil can add up.
    QTest::newRow("total of rounded rows, not rounded total")
        << logOf({{u"記号特訓ドリル"_s, 1}, {u"計算パズル\u3000中級"_s, 1}})
        << QStringList{row(u"記号特訓ドリル"_s, 1, 41), row(u"計算パズル\u3000中級"_s, 1, 35)} << qint64(76);

    QTest::newRow("only the empty first line") << logOf({}) << QStringList() << qint64(0);
    QTest::newRow("empty file") << QList<QByteArray>() << QStringList() << qint64(0);

    // A title keeps the place of its first line while later lines only raise its count. The
    // amounts are 56 + 2 + 47 = 105.
    QTest::newRow("rows in order of first appearance")
        << QList<QByteArray>{QByteArray(), logLine(u"掲示板"_s), logLine(mail), logLine(u"掲示板"_s), logLine(u"姓名占い"_s, u"abc"_s),
                             logLine(mail)}
        << QStringList{row(u"掲示板"_s, 2, 56), row(mail, 2, 2), row(u"姓名占い"_s, 1, 47)} << qint64(105);

    // The mail title inside the detail must not be counted as a mail.
    QTest::newRow("detail with commas counts under the fourth field")
        << QList<QByteArray>{logLine(u"姓名占い"_s, u"山田,花子,メール送信"_s), logLine(u"相性占い"_s, u"a,b、c"_s)}
        << QStringList{row(u"姓名占い"_s, 1, 47), row(u"相性占い"_s, 1, 47)} << qint64(94);

    // One comma is enough to make a record. A line that ends before its fourth field counts under
    // the empty title, so the first four lines share one row at 0 yen.
    QTest::newRow("empty title field, only three commas, fewer commas")
        << QList<QByteArray>{logLine(QString()), "PC07,192.168.1.7,2026/12/14 9:41:07,", "a,b", "x,y,z",
                             logLine(u"掲示板"_s)}
        << QStringList{row(QString(), 4, 0), row(u"掲示板"_s, 1, 28)} << qint64(28);

    // The bare mail title has no comma and is skipped, so the count stays at 1.
    QTest::newRow("lines without a comma are no records")
        << QList<QByteArray>{QByteArray(), "no record", Cp932::fromUnicode(u"メール送信"_s), logLine(mail)}
        << QStringList{row(mail, 1, 1)} << qint64(1);

    QTest::newRow("letter case and width make different titles")
        << QList<QByteArray>{logLine(u"ABC"_s), logLine(u"abc"_s), logLine(u"ＡＢＣ"_s), logLine(u"ﾒｰﾙ送信"_s), logLine(mail),
                             logLine(u"abc"_s)}
        << QStringList{row(u"ABC"_s, 1, 0), row(u"abc"_s, 2, 0), row(u"ＡＢＣ"_s, 1, 0), row(u"ﾒｰﾙ送信"_s, 1, 0),
                       row(mail, 1, 1)}
        << qint64(1);

    QTest::newRow("title with a half-width gap is not the tariff's")
        << logOf({{u"計算パズル 中級"_s, 1}}) << QStringList{row(u"計算パズル 中級"_s, 1, 0)} << qint64(0);

    // Every title of the tariff and two more: far beyond 20 distinct titles.
    QList<std::pair<QString, int>> many;
    QStringList manyRows;
    qint64 manyTotal = 0;
    // The 24 listed titles and the two added below make 26 rows. The added ones cost nothing, so
    // the total is the sum of the single-line prices.
    for (const auto &price : PriceList) {
        many.append({QString::fromUtf16(price.title), 1});
        manyRows << row(QString::fromUtf16(price.title), 1, price.once);
        manyTotal += price.once;
    }
    many << std::pair{u"未知のサイト"_s, 3} << std::pair{QString(), 2};
    manyRows << row(u"未知のサイト"_s, 3, 0) << row(QString(), 2, 0);
    QTest::newRow("26 distinct titles all shown") << logOf(many) << manyRows << manyTotal;
}

void UsageBillTest::bill()
{
    QFETCH(QList<QByteArray>, log);
    QFETCH(QStringList, rows);
    QFETCH(qint64, total);

    const QString text = UsageBill::billText(UsageTally::countUsage(log));

    // The pattern spells out the whole row markup, so a row written differently is not matched and
    // the lists differ. Titles are captured as they stand in the HTML; those in bill_data need no
    // escaping, and markup is left to billText.
    static const QRegularExpression rowPattern(
        u"<tr color=\"#ffffcc\"><td><font size = \"2\">(.*?)\\((\\d+)回\\)</font></td>"
        "<td align=\"right\"><font size = \"2\">\u3000(\\d+)円</font></td></tr>"_s);
    QStringList shownRows;
    // Rebuilding each match with row() gives both lists the same form, so a failure shows title,
    // count and amount together.
    for (const QRegularExpressionMatch &match : rowPattern.globalMatch(text))
        shownRows << row(match.captured(1), match.captured(2).toLongLong(), match.captured(3).toLongLong());
    QCOMPARE(shownRows, rows);

    QVERIFY2(text.startsWith(u"<table>"_s), qPrintable(text));
    // Checking the end as well fixes the total, which the row pattern does not see.
    QVERIFY2(text.endsWith(u"</table><br><b>利用合計\uFF1D\u3000<font color=\"#ff0000\" size=\"4\">"_s
                           + QString::number(total) + u"円</font></b><br>"_s),
             qPrintable(text));
}

// These rows give the complete HTML, including the empty table of a log without records. In the
// markup row the ampersand is escaped too, so a typed &amp; becomes &amp;amp; and shows as it was
// typed.
void UsageBillTest::billText_data()
{
    QTest::addColumn<QList<QByteArray>>("log");
    QTest::addColumn<QString>("text");

    const QString totalLine = u"<br><b>利用合計\uFF1D\u3000<font color=\"#ff0000\" size=\"4\">%1円</font></b><br>"_s;
    QTest::newRow("no records") << QList<QByteArray>{QByteArray()} << u"<table></table>"_s + totalLine.arg(0);
    QTest::newRow("one drill")
        << QList<QByteArray>{QByteArray(), logLine(u"記号特訓ドリル"_s)}
        << u"<table><tr color=\"#ffffcc\"><td><font size = \"2\">記号特訓ドリル(1回)</font></td>"
           "<td align=\"right\"><font size = \"2\">\u300041円</font></td></tr></table>"_s
               + totalLine.arg(41);
    // A lesson's lines cost nothing, and the bill names them as the desk does.
    QTest::newRow("a lesson's lines")
        << QList<QByteArray>{logLine(QString::fromUtf16(LogTitles::MailOpened)),
                             logLine(QString::fromUtf16(LogTitles::MailOpened)),
                             logLine(QString::fromUtf16(LogTitles::LessonRecord))}
        << u"<table><tr color=\"#ffffcc\"><td><font size = \"2\">メールを開いた(2回)</font></td>"
           "<td align=\"right\"><font size = \"2\">\u30000円</font></td></tr>"
           "<tr color=\"#ffffcc\"><td><font size = \"2\">シナリオの記録ページ(1回)</font></td>"
           "<td align=\"right\"><font size = \"2\">\u30000円</font></td></tr></table>"_s
               + totalLine.arg(0);
    // A hand-edited log may hold any title: it reaches the page as text.
    QTest::newRow("markup in a title")
        << QList<QByteArray>{logLine(u"<script>alert(\"x\")</script>&amp;"_s)}
        << u"<table><tr color=\"#ffffcc\"><td><font size = \"2\">"
           "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;&amp;amp;(1回)</font></td>"
           "<td align=\"right\"><font size = \"2\">\u30000円</font></td></tr></table>"_s
               + totalLine.arg(0);
}

// Comparing the whole string also catches stray text between rows, which the pattern in bill()
// would pass over.
void UsageBillTest::billText()
{
    QFETCH(QList<QByteArray>, log);
    QFETCH(QString, text);

    QCOMPARE(UsageBill::billText(UsageTally::countUsage(log)), text);
}

// The tests run without an application object, so the code they call must not need one or an event
// loop.
QTEST_APPLESS_MAIN(UsageBillTest)
#include "tst_usagebill.moc"
