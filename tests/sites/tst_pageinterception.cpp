// Pages that the simulated sites make in place of the page asked for, on the
// real browser: the risk sites and the number page, the flags of the
// interception, and what a failing site leaves on the screen.

#include "SitesPhone.h"

#include "platform/Cp932.h"
#include "platform/PupilWords.h"
#include "shell/PhoneApplication.h"

#include <QRegularExpression>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class PageInterceptionTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase() { preparePhoneApplication(QStringLiteral("携帯電話指導用ソフトTavoroLAN")); }

    void riskAndNumberPages_data();
    void riskAndNumberPages();
    void failingSiteShowsThePageAskedForUntilAClearingArrival();
    void failureShowsOneBoxOverThePageItLeaves_data();
    void failureShowsOneBoxOverThePageItLeaves();
    void formSentWhileItsPageStillLoads();
};

namespace {

const QList<std::pair<QString, QByteArray>> Templates = {
    {"data/risk/adult21.html",
     "<html><body>\r\n<p>at <!--tavoroName--></p>\r\n<p>from <!--tavoroLAN--></p>\r\n</body></html>\r\n"},
    {"data/risk/meet21.html",
     Cp932::fromUnicode(QStringLiteral("<html><body>登録 <!--tavoroName--> <!--tavoroLAN--> <!--tavoroLAN--></body></html>\r\n"))},
    {"data/number/number.html", "<html><body><!--tavoroName--> IP=<!--tavoroLAN--></body></html>\r\n"},
    {"data/elsewhere/meet21.html", "<html><body>the page itself</body></html>\r\n"},
};

}

void PageInterceptionTest::riskAndNumberPages_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("outputPage");
    QTest::addColumn<QString>("expectedHtml");
    QTest::addColumn<QString>("logLine");

    QTest::newRow("adult, yes") << "risk/adult21.html" << "risk/tmp%1risk.html"
                                << "<html><body><p>at {stamp}</p><p>from {ip}</p></body></html>"
                                << "アダルトサイト,はい";
    QTest::newRow("adult, no") << "risk/adult22.html" << "risk/tmp%1risk.html"
                               << "<html><body><p>at {stamp}</p><p>from {ip}</p></body></html>"
                               << "アダルトサイト,いいえ";
    QTest::newRow("dating") << "risk/meet21.html?nick=a" << "risk/tmp%1risk.html"
                            << "<html><body>登録 {stamp} {ip} {ip}</body></html>" << "出会い系サイト,登録した";
    QTest::newRow("number, not logged") << "number/number.html" << "number/tmp%1number.html"
                                        << "<html><body><!--tavoroName--> IP={ip}</body></html>" << "";
}

void PageInterceptionTest::riskAndNumberPages()
{
    QFETCH(QString, asked);
    QFETCH(QString, outputPage);
    QFETCH(QString, expectedHtml);
    QFETCH(QString, logLine);

    SitesPhone sites(Templates);
    PhoneWindow &window = *sites.window;
    const QUrl shown = sites.go(asked);

    const QString output = outputPage.arg(sessionOf(window).roomPc().computerName);
    QCOMPARE(shown, QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + output));
    QVERIFY2(sites.phone.errors.isEmpty(), qPrintable(sites.phone.errors.join(u'\n')));
    QVERIFY(!sessionOf(window).generatedPageOnItsWay());

    // The template's lines joined, its placeholders filled, one CR LF at the end.
    QString pattern = QRegularExpression::escape(expectedHtml);
    pattern.replace(QStringLiteral("\\{ip\\}"), QRegularExpression::escape(sessionOf(window).roomPc().localIp));
    pattern.replace(QStringLiteral("\\{stamp\\}"), QStringLiteral("[^<> ]+( [^<> ]+)?"));
    const QString page = Cp932::toUnicode(sites.phone.readFile(QStringLiteral("data/") + output));
    QVERIFY2(QRegularExpression(u'^' + pattern + QStringLiteral("\r\n$")).match(page).hasMatch(), qPrintable(page));

    const QStringList lines = sites.logLines();
    if (logLine.isEmpty()) {
        QCOMPARE(lines.size(), 1);
    } else {
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[1].endsWith(u',' + logLine), qPrintable(lines[1]));
    }
}

void PageInterceptionTest::failingSiteShowsThePageAskedForUntilAClearingArrival()
{
    SitesPhone sites(Templates);
    PhoneWindow &window = *sites.window;
    QVERIFY(QFile::remove(sites.phone.path(QStringLiteral("data/risk/meet21.html"))));

    // The dating site's template is missing: an error, and the page asked for.
    QCOMPARE(sites.go(QStringLiteral("elsewhere/meet21.html")), QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + "elsewhere/meet21.html"));
    QCOMPARE(sites.phone.errors.size(), 1);
    QVERIFY2(sites.phone.errors.first().contains(sessionOf(window).roomPc().dataDir + "risk/meet21.html"), qPrintable(sites.phone.errors.first()));
    QVERIFY(sessionOf(window).generatedPageOnItsWay());

    // Nothing is taken over until a page ends the wait...
    QCOMPARE(sites.go(QStringLiteral("elsewhere/meet21.html")), QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + "elsewhere/meet21.html"));
    QCOMPARE(sites.phone.errors.size(), 1);

    // ...such as the home page; then the site is tried again.
    sites.go(QStringLiteral("index.html"));
    QVERIFY(!sessionOf(window).generatedPageOnItsWay());
    sites.go(QStringLiteral("elsewhere/meet21.html"));
    QCOMPARE(sites.phone.errors.size(), 2);
    QCOMPARE(sites.logLines().size(), 1);
}

void PageInterceptionTest::failureShowsOneBoxOverThePageItLeaves_data()
{
    QTest::addColumn<bool>("modalBox");     // the box runs the event loop, as the real one does
    QTest::addColumn<QString>("failing");   // "log": the log line after the page; "template": the site itself
    QTest::addColumn<QString>("kept");      // the page the pupil keeps
    QTest::addColumn<QString>("keptText");
    QTest::addColumn<QString>("told");      // what the pupil reads first in the box

    const QString generated = QStringLiteral("risk/tmp%1risk.html");
    const QString notRecorded = PupilWords::failed(PupilWords::Failed::Record);
    const QString notOpened = PupilWords::failed(PupilWords::Failed::Page);
    QTest::newRow("log line, recorded box") << false << "log" << generated << "登録" << notRecorded;
    QTest::newRow("log line, modal box") << true << "log" << generated << "登録" << notRecorded;
    QTest::newRow("template, recorded box") << false << "template" << "elsewhere/meet21.html" << "the page itself" << notOpened;
    QTest::newRow("template, modal box") << true << "template" << "elsewhere/meet21.html" << "the page itself" << notOpened;
}

void PageInterceptionTest::failureShowsOneBoxOverThePageItLeaves()
{
    QFETCH(bool, modalBox);
    QFETCH(QString, failing);
    QFETCH(QString, kept);
    QFETCH(QString, keptText);
    QFETCH(QString, told);

    SitesPhone sites(Templates);
    PhoneWindow &window = *sites.window;
    if (modalBox)
        sites.makeErrorBoxesModal();
    const QString failingPath = failing == QLatin1String("log") ? sessionOf(window).activityLog().path()
                                                                 : sessionOf(window).roomPc().dataDir + "risk/meet21.html";
    QVERIFY(QFile::remove(failingPath));
    // A folder where the log file was: the line cannot be appended.
    if (failing == QLatin1String("log"))
        QVERIFY(QDir().mkdir(failingPath));

    sites.go(QStringLiteral("elsewhere/meet21.html"));
    sites.settle();

    const QUrl keptUrl = QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + QString(kept).replace(u"%1"_s, sessionOf(window).roomPc().computerName));
    QCOMPARE(PhoneUi(window).browser->url(), keptUrl);
    QVERIFY(sites.shownText().contains(keptText));
    QCOMPARE(sites.phone.errors.size(), 1);
    QVERIFY2(sites.phone.errors.first().contains(failingPath), qPrintable(sites.phone.errors.first()));
    QCOMPARE(sites.phone.toPupil.first(), told);
    // The generated page ended the wait; the page asked for, an ordinary one, does not.
    QCOMPARE(sessionOf(window).generatedPageOnItsWay(), failing != QLatin1String("log"));
}

void PageInterceptionTest::formSentWhileItsPageStillLoads()
{
    SitesPhone sites(Templates + QList<std::pair<QString, QByteArray>>{
        {"data/elsewhere/form.html",
         "<html><body><form action=\"../number/number.html\"><input name=a value=1></form>"
         "<img src=\"endless\"></body></html>"}});
    PhoneWindow &window = *sites.window;
    // A picture that never finishes coming: the page is still loading when
    // its form is sent.
    const QByteArray endless = QFile::encodeName(sites.phone.path(QStringLiteral("data/elsewhere/endless")));
    QVERIFY(mkfifo(endless.constData(), 0600) == 0);
    pageOf(window).load(QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + u"elsewhere/form.html"_s));
    QTRY_VERIFY_WITH_TIMEOUT(
        sites.evaluate(QStringLiteral("location.pathname.endsWith('/elsewhere/form.html') && document.forms.length === 1"))
            .toBool(),
        60000);
    QVERIFY(pageOf(window).isLoading());

    QCOMPARE(sites.submit({QStringLiteral("1")}),
             QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + "number/tmp" + sessionOf(window).roomPc().computerName + "number.html"));
    QVERIFY2(sites.phone.errors.isEmpty(), qPrintable(sites.phone.errors.join(u'\n')));
    QVERIFY(!sessionOf(window).generatedPageOnItsWay());

    // Lets the browser's reader of the picture go, if it still waits.
    const int writer = open(endless.constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        close(writer);
}

QTEST_MAIN(PageInterceptionTest)
#include "tst_pageinterception.moc"
