// Plain rules of the simulated sites: which address names which site and the
// titles of the study pages.

#include "platform/Cp932.h"
#include "sites/SiteDispatch.h"
#include "sites/StudyTitles.h"
#include "sites/UrlTest.h"

#include <QTest>

// Data-driven checks of three lookups that work on a page address: whether an address names a
// text, which site it belongs to, and which study title it gets. Qt Test runs a slot ending in
// _data first, then calls the slot of the same name once for each row, which fetches its columns
// by name. The expected values live in the tables, so a new rule usually needs only a new row. No
// state passes from one row to the next.
Q_DECLARE_METATYPE(std::optional<Site>)

class SiteRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void urlNames_data();
    void urlNames();
    void siteFor_data();
    void siteFor();
    void studyTitles_data();
    void studyTitles();
};

void SiteRulesTest::urlNames_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("names");
    QTest::newRow("in the path") << "file:///srv/data/bbs/bbs.html" << "bbs.html" << true;
    QTest::newRow("inside a longer name") << "file:///srv/data/x/mybbs.html" << "bbs.html" << true;
    QTest::newRow("in the query") << "file:///srv/data/go.html?to=price.html" << "price.html" << true;
    // The search is case-sensitive: "Fortune12" does not answer to "fortune12".
    QTest::newRow("letter case counts") << "file:///srv/data/Fortune12.html" << "fortune12.html" << false;
    // A match counts only from the second character on: here the text is found at index 0, which
    // is taken as not named.
    QTest::newRow("at the very first character") << "number.html" << "number.html" << false;
    // Only the first occurrence decides. "risk" stands at index 0 and again at index 7, and the
    // later one does not rescue the result.
    QTest::newRow("first occurrence at the start, another later") << "risk/a/risk" << "risk" << false;
    // Index 1 is the lowest position that counts, the other side of the limit tested above.
    QTest::newRow("at the second character") << "xrisk" << "risk" << true;
    QTest::newRow("after Japanese text") << "file:///srv/データ/risk/a.html" << "risk" << true;
    // ソ is 0x83 0x5C in code page 932: its trail byte is a backslash.
    QTest::newRow("never inside a double-byte character") << "aソ" << "\\" << false;
    QTest::newRow("absent") << "file:///srv/data/index.html" << "study" << false;
}

void SiteRulesTest::urlNames()
{
    QFETCH(QString, url);
    QFETCH(QString, text);
    QFETCH(bool, names);
    // The leading :: reaches the function under test; without it the name would find this class's
    // own slot, which takes no arguments.
    QCOMPARE(::urlNames(url, text), names);
}

void SiteRulesTest::siteFor_data()
{
    QTest::addColumn<QString>("url");
    // The column type is the optional itself, so the rows wrap their site: Qt Test requires the
    // type streamed in to match the column.
    QTest::addColumn<std::optional<Site>>("site");
    const QString d = QStringLiteral("file:///srv/data/");
    QTest::newRow("name fortune") << d + "fortune/fortune12.html?name=abc" << std::optional(Site::NameFortune);
    QTest::newRow("birthday") << d + "fortune/fortune22.html" << std::optional(Site::BirthdayFortune);
    QTest::newRow("mail address") << d + "fortune/fortune32.html" << std::optional(Site::MailFortune);
    QTest::newRow("phone number") << d + "fortune/fortune42.html" << std::optional(Site::PhoneFortune);
    QTest::newRow("compatibility") << d + "fortune/fortune52.html" << std::optional(Site::CompatibilityFortune);
    QTest::newRow("board") << d + "bbs/bbs.html?a=1" << std::optional(Site::Board);
    QTest::newRow("adult, yes") << d + "risk/adult21.html" << std::optional(Site::AdultSite);
    QTest::newRow("adult, no") << d + "risk/adult22.html" << std::optional(Site::AdultSite);
    QTest::newRow("dating") << d + "risk/meet21.html" << std::optional(Site::DatingSite);
    QTest::newRow("bill") << d + "price/price.html" << std::optional(Site::Bill);
    QTest::newRow("number") << d + "number/number.html" << std::optional(Site::NumberPage);
    // The address holds both price.html and bbs.html. The board wins although its name comes later
    // in the address, so the order of the site table decides, not the position in the text.
    QTest::newRow("two names: the earlier row") << d + "price/price.html?back=bbs.html" << std::optional(Site::Board);
    QTest::newRow("capital letter") << d + "bbs/Bbs.html" << std::optional<Site>();
    // Only the result pages of the fortunes are sites; fortune11 is none, while fortune12 is.
    QTest::newRow("input page of a fortune") << d + "fortune/fortune11.html" << std::optional<Site>();
    QTest::newRow("home page") << d + "index.html" << std::optional<Site>();
}

void SiteRulesTest::siteFor()
{
    QFETCH(QString, url);
    QFETCH(std::optional<Site>, site);
    QCOMPARE(::siteFor(url), site);
}

void SiteRulesTest::studyTitles_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");
    const QString d = QStringLiteral("file:///srv/data/study/");
    QTest::newRow("denki2kigou") << d + "denki2kigou.html" << "記号特訓ドリル";
    QTest::newRow("denkikouzisi") << d + "denkikouzisi.html" << "第二種電気工事士過去問";
    QTest::newRow("keisan1") << d + "keisan1.html" << "計算パズル　入門編";
    QTest::newRow("keisan2") << d + "keisan2.html" << "計算パズル　初級";
    QTest::newRow("keisan3") << d + "keisan3.html" << "計算パズル　中級";
    QTest::newRow("kiken4ke") << d + "kiken4ke.html" << "危険物特訓ドリル";
    QTest::newRow("kikenbutu") << d + "kikenbutu.html" << "危険物予想問題";
    QTest::newRow("koumin") << d + "koumin.html" << "中学校公民";
    QTest::newRow("rekisi1") << d + "rekisi1.html" << "中学校歴史（古代～江戸）";
    QTest::newRow("rekisi3") << d + "rekisi3.html" << "中学校歴史（明治～現代）";
    QTest::newRow("rika1") << d + "rika1.html" << "中学校理科１年";
    QTest::newRow("rika2") << d + "rika2.html" << "中学校理科２年";
    QTest::newRow("seiza") << d + "seiza.html" << "携帯★星座早見";
    // The opposite of the site lookup: keisan1.html and seiza.html both match, and the last
    // matching title is kept.
    QTest::newRow("a later row wins") << d + "keisan1.html?next=seiza.html" << "携帯★星座早見";
    // An address without a study page gives an empty title rather than an error.
    QTest::newRow("no history page but the two") << d + "rekisi2.html" << "";
}

void SiteRulesTest::studyTitles()
{
    QFETCH(QString, url);
    QFETCH(QString, title);
    QCOMPARE(studyTitleFor(url), title);
    // Titles are stored in code page 932 and must come back unchanged.
    QCOMPARE(Cp932::toUnicode(Cp932::fromUnicode(title)), title);
}

QTEST_MAIN(SiteRulesTest)
#include "tst_siterules.moc"
