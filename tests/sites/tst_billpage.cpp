// The usage bill on the real browser, with the classroom's own bill page:
// this PC's activity log priced, shown, and left as it was.

#include "SitesPhone.h"

#include "platform/Cp932.h"
#include "shell/PhoneApplication.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// Gives a phone an activity log, opens the price page and checks the bill made from that log in up
// to three places: the address the browser arrives at, the generated file, and the text shown.
// billRows turns the file's rows into short strings, so that tests compare lists instead of
// markup. The classroom's pages are read once by initTestCase, and each test starts a phone of its
// own from them.
class BillPageTest : public QObject
{
    Q_OBJECT

public:
    // Qt WebEngine needs shared OpenGL contexts, and the attribute must be set before the
    // application object exists. QTEST_MAIN calls initMain that early; initTestCase would be too
    // late.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase();
    void billOfTheLog_data();
    void billOfTheLog();
    void billOfWhatThePhoneLogged();
    void markupInALoggedTitleIsShownAsText();
    void missingLogLeavesThePageAskedFor();

private:
    std::unique_ptr<SitesPhone> startPhone() const;

    QList<std::pair<QString, QByteArray>> m_classroomFiles;
};

namespace {

QString logPath(const PhoneWindow &window)
{
    return u"data/log/log_%1.dat"_s.arg(sessionOf(window).roomPc().computerName);
}

// Relative to the data folder, while logPath starts with data/. For a PC named PC07 they give
// price/tmpPC07price.html and data/log/log_PC07.dat, so the bill needs data/ put in front when it
// is looked up through the phone's path.
QString billPath(const PhoneWindow &window)
{
    return u"price/tmp%1price.html"_s.arg(sessionOf(window).roomPc().computerName);
}

// The bill's rows as the pupil reads them: title(count回)=amount.
QStringList billRows(const QString &page)
{
    // Must follow the page's row markup to the character: a row written differently is left out of
    // the list without an error. Titles are captured as they stand in the file, still escaped.
    static const QRegularExpression row(u"<tr color=\"#ffffcc\"><td><font size = \"2\">(.*?)\\((\\d+)回\\)</font></td>"
                                        "<td align=\"right\"><font size = \"2\">\u3000(\\d+)円</font></td></tr>"_s);
    QStringList rows;
    for (const QRegularExpressionMatch &match : row.globalMatch(page))
        rows << u"%1(%2回)=%3"_s.arg(match.captured(1), match.captured(2), match.captured(3));
    return rows;
}

// The title is the fourth field, after PC, address and stamp, and the detail follows it. An empty
// title leaves two commas at the line's end.
QByteArray record(const QString &title, const QString &detail = QString())
{
    return Cp932::fromUnicode(u"PC07,192.168.1.7,2026/12/14 9:41:07,"_s + title + u',' + detail + u"\r\n"_s);
}

QByteArray records(const QString &title, int count)
{
    return record(title).repeated(count);
}

}

void BillPageTest::initTestCase()
{
    preparePhoneApplication(u"携帯電話指導用ソフトTavoroLAN"_s);
    for (const QString &page : {u"price/price.html"_s, u"fortune/fortune11.html"_s, u"fortune/fortune12.html"_s,
                                u"fortune/message.txt"_s}) {
        QFile file(QStringLiteral(TAVORO_CLASSROOM_DATA) + u'/' + page);
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_classroomFiles.append({u"data/"_s + page, file.readAll()});
    }
}

std::unique_ptr<SitesPhone> BillPageTest::startPhone() const
{
    return std::make_unique<SitesPhone>(m_classroomFiles);
}

void BillPageTest::billOfTheLog_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("total");

    QTest::newRow("only the first line") << QByteArray("\r\n") << QStringList() << 0;
    // The board's 100 and 28 uses make one row of 128, placed by the first use. The empty title
    // counts twice: its own record, and "a,b,c,", whose fourth field is empty. The line without
    // commas counts nowhere, and full-width and plain ABC stay apart. The total is 3562 + 10 + 41
    // + 35 + 47 = 3695.
    QTest::newRow("a lesson's use")
        << QByteArray("\r\n") + records(u"掲示板"_s, 100) + records(u"メール送信"_s, 10) + records(u"掲示板"_s, 28)
               + record(u"記号特訓ドリル"_s) + record(u"計算パズル\u3000中級"_s) + record(u"姓名占い"_s, u"山田,花子"_s)
               + record(QString()) + "a,b,c,\r\n" + "no record\r\n" + record(u"ＡＢＣ"_s) + record(u"ABC"_s)
        << QStringList{u"掲示板(128回)=3562"_s, u"メール送信(10回)=10"_s, u"記号特訓ドリル(1回)=41"_s,
                       u"計算パズル\u3000中級(1回)=35"_s, u"姓名占い(1回)=47"_s, u"(2回)=0"_s,
                       u"ＡＢＣ(1回)=0"_s, u"ABC(1回)=0"_s}
        << 3695;
}

void BillPageTest::billOfTheLog()
{
    QFETCH(QByteArray, log);
    QFETCH(QStringList, rows);
    QFETCH(int, total);

    const std::unique_ptr<SitesPhone> sites = startPhone();
    PhoneWindow &window = *sites->window;
    // Written once the phone has started, since the file's name needs the window's computer name,
    // and before the price page is opened, since that makes the bill.
    sites->phone.writeFile(logPath(window), log);

    QCOMPARE(sites->go(u"price/price.html"_s), QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + billPath(window)));
    QVERIFY2(sites->phone.errors.isEmpty(), qPrintable(sites->phone.errors.join(u'\n')));
    QVERIFY(!sessionOf(window).generatedPageOnItsWay());

    const QString page = sites->dataFile(billPath(window));
    QCOMPARE(billRows(page), rows);
    QVERIFY2(page.contains(u"<b>利用合計\uFF1D\u3000<font color=\"#ff0000\" size=\"4\">%1円</font></b><br></div>"_s.arg(total)),
             qPrintable(page));
    QVERIFY(page.endsWith(u"</html>\r\n"_s));
    // The browser may report the arrival a moment before the document is in place.
    QTRY_VERIFY(sites->shownText().contains(u"利用合計\uFF1D\u3000%1円"_s.arg(total)));

    // Looking at the bill is not itself logged.
    QCOMPARE(sites->phone.readFile(logPath(window)), log);
}

void BillPageTest::billOfWhatThePhoneLogged()
{
    const std::unique_ptr<SitesPhone> sites = startPhone();
    PhoneWindow &window = *sites->window;
    for (int visit = 0; visit < 2; ++visit) {
        sites->go(u"fortune/fortune11.html"_s);
        sites->submit({u"abc"_s});
    }
    // The bill is asked for twice with another page between, so the checks see one made over an
    // earlier one; opening it must add neither a row nor a log line.
    sites->go(u"price/price.html"_s);
    sites->go(u"index.html"_s);
    QCOMPARE(sites->go(u"price/price.html"_s), QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + billPath(window)));

    QVERIFY2(sites->phone.errors.isEmpty(), qPrintable(sites->phone.errors.join(u'\n')));
    // One name fortune costs 47 in billOfTheLog, but two cost 93, not 94: the amount is rounded
    // for the whole count, not per use.
    QCOMPARE(billRows(sites->dataFile(billPath(window))), QStringList{u"姓名占い(2回)=93"_s});
    QCOMPARE(sites->logLines().size(), 3);
}

void BillPageTest::markupInALoggedTitleIsShownAsText()
{
    const std::unique_ptr<SitesPhone> sites = startPhone();
    PhoneWindow &window = *sites->window;
    // Holds no comma, which would end the title field and push the rest into the detail.
    const QString script = u"<script>document.title = 'ran'; window.ran = true</script>"_s;
    sites->phone.writeFile(logPath(window), QByteArray("\r\n") + record(script) + record(u"<b>太字</b>"_s)
                                               + record(u"掲示板"_s));

    QCOMPARE(sites->go(u"price/price.html"_s), QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + billPath(window)));
    QVERIFY2(sites->phone.errors.isEmpty(), qPrintable(sites->phone.errors.join(u'\n')));

    // String() is needed because join turns undefined into an empty string. The bold title is
    // looked for by its text because the page has a bold element of its own around the total.
    QCOMPARE(sites->evaluate(u"[String(window.ran), document.scripts.length,"
                             " [...document.querySelectorAll('b')].some(b => b.textContent === '太字')].join(' ')"_s)
                 .toString(),
             u"undefined 0 false"_s);
    QTRY_VERIFY(sites->shownText().contains(script + u"(1回)"_s));
    QVERIFY(sites->shownText().contains(u"<b>太字</b>(1回)"_s));
    QCOMPARE(billRows(sites->dataFile(billPath(window))),
             (QStringList{u"&lt;script&gt;document.title = 'ran'; window.ran = true&lt;/script&gt;(1回)=0"_s,
                          u"&lt;b&gt;太字&lt;/b&gt;(1回)=0"_s, u"掲示板(1回)=28"_s}));
}

void BillPageTest::missingLogLeavesThePageAskedFor()
{
    const std::unique_ptr<SitesPhone> sites = startPhone();
    PhoneWindow &window = *sites->window;
    // Fails if the started phone had no log. With the log gone, the browser stays on the page
    // asked for, one error names the log's path, and neither bill nor log is created.
    QVERIFY(QFile::remove(sites->phone.path(logPath(window))));

    QCOMPARE(sites->go(u"price/price.html"_s), QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + u"price/price.html"_s));
    QCOMPARE(sites->phone.errors.size(), 1);
    QVERIFY2(sites->phone.errors.first().contains(sessionOf(window).roomPc().dataDir + u"log/log_"_s), qPrintable(sites->phone.errors.first()));
    QVERIFY(!QFile::exists(sites->phone.path(u"data/"_s + billPath(window))));
    QVERIFY(!QFile::exists(sites->phone.path(logPath(window))));
}

QTEST_MAIN(BillPageTest)
#include "tst_billpage.moc"
