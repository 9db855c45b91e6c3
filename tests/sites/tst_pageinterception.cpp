// Pages that the simulated sites make in place of the page asked for, on the
// real browser: the risk sites and the number page, the flags of the
// interception, and what a failing site leaves on the screen.

#include "../shell/PhoneFixture.h"

#include "platform/Cp932.h"
#include "shell/PhoneApplication.h"

#include <QRegularExpression>
#include <QEventLoop>
#include <QTimer>
#include <QTest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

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
};

namespace {

// A phone on its home page, with the templates of the risk sites and the number page.
struct SitesPhone
{
    PhoneFixture phone;
    TForm1 *form = nullptr;

    SitesPhone()
    {
        for (const char *folder : {"data/risk", "data/number", "data/elsewhere"})
            QDir(phone.root()).mkpath(QLatin1String(folder));
        phone.writeFile(QStringLiteral("data/risk/adult21.html"),
                        "<html><body>\r\n<p>at <!--tavoroName--></p>\r\n<p>from <!--tavoroLAN--></p>\r\n</body></html>\r\n");
        phone.writeFile(QStringLiteral("data/risk/meet21.html"),
                        Cp932::fromUnicode(QStringLiteral("<html><body>登録 <!--tavoroName--> <!--tavoroLAN--> <!--tavoroLAN--></body></html>\r\n")));
        phone.writeFile(QStringLiteral("data/number/number.html"),
                        "<html><body><!--tavoroName--> IP=<!--tavoroLAN--></body></html>\r\n");
        phone.writeFile(QStringLiteral("data/elsewhere/meet21.html"), "<html><body>the page itself</body></html>\r\n");
        form = &phone.start();
        arrive();
    }

    // Waits for the next page to arrive (a navigation taken over by a site
    // stops without arriving); returns its address.
    QUrl arrive()
    {
        QEventLoop loop;
        QUrl arrived;
        const auto connection = QObject::connect(
            form->WebBrowser1->page(), &QWebEnginePage::loadingChanged, &loop,
            [&](const QWebEngineLoadingInfo &info) {
                if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus
                    || info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
                    arrived = info.url();
                    loop.quit();
                }
            });
        QTimer::singleShot(20000, &loop, [] { qFatal("no page arrived"); });
        loop.exec();
        QObject::disconnect(connection);
        return arrived;
    }

    QUrl go(const QString &relative)
    {
        form->Navigate(form->DataDir + relative);
        return arrive();
    }

    QList<QByteArray> logLines() const
    {
        return phone.readFile(QStringLiteral("data/log/log_%1.dat").arg(form->ComputerName)).split('\n');
    }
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

    SitesPhone sites;
    TForm1 &form = *sites.form;
    const QUrl shown = sites.go(asked);

    const QString output = outputPage.arg(form.ComputerName);
    QCOMPARE(shown, QUrl::fromLocalFile(form.DataDir + output));
    QVERIFY2(sites.phone.errors.isEmpty(), qPrintable(sites.phone.errors.join(u'\n')));
    QCOMPARE(form.PageMade, 0);

    // The template's lines joined, its placeholders filled, one CR LF at the end.
    QString pattern = QRegularExpression::escape(expectedHtml);
    pattern.replace(QStringLiteral("\\{ip\\}"), QRegularExpression::escape(form.LocalIp));
    pattern.replace(QStringLiteral("\\{stamp\\}"), QStringLiteral("[^<> ]+( [^<> ]+)?"));
    const QString page = Cp932::toUnicode(sites.phone.readFile(QStringLiteral("data/") + output));
    QVERIFY2(QRegularExpression(u'^' + pattern + QStringLiteral("\r\n$")).match(page).hasMatch(), qPrintable(page));

    const QList<QByteArray> lines = sites.logLines();
    if (logLine.isEmpty()) {
        QCOMPARE(lines.size(), 2);
    } else {
        QCOMPARE(lines.size(), 3);
        QVERIFY2(Cp932::toUnicode(lines[1]).endsWith(logLine + u'\r'), lines[1].constData());
    }
}

void PageInterceptionTest::failingSiteShowsThePageAskedForUntilAClearingArrival()
{
    SitesPhone sites;
    TForm1 &form = *sites.form;
    QVERIFY(QFile::remove(sites.phone.path(QStringLiteral("data/risk/meet21.html"))));

    // The dating site's template is missing: an error, and the page asked for.
    QCOMPARE(sites.go(QStringLiteral("elsewhere/meet21.html")), QUrl::fromLocalFile(form.DataDir + "elsewhere/meet21.html"));
    QCOMPARE(sites.phone.errors.size(), 1);
    QVERIFY2(sites.phone.errors.first().contains(form.DataDir + "risk/meet21.html"), qPrintable(sites.phone.errors.first()));
    QCOMPARE(form.PageMade, 1);

    // Nothing is taken over until a page clears the flag...
    QCOMPARE(sites.go(QStringLiteral("elsewhere/meet21.html")), QUrl::fromLocalFile(form.DataDir + "elsewhere/meet21.html"));
    QCOMPARE(sites.phone.errors.size(), 1);

    // ...such as the home page; then the site is tried again.
    sites.go(QStringLiteral("index.html"));
    QCOMPARE(form.PageMade, 0);
    sites.go(QStringLiteral("elsewhere/meet21.html"));
    QCOMPARE(sites.phone.errors.size(), 2);
    QCOMPARE(sites.logLines().size(), 2);
}

QTEST_MAIN(PageInterceptionTest)
#include "tst_pageinterception.moc"
