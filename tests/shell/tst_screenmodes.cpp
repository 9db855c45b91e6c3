// The screen modes and the i-net, display, back and forward keys, with the
// real browser showing real pages.

#include "PhoneFixture.h"

#include "shell/PhoneApplication.h"
#include "shell/SoftKey.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

class ScreenModesTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase() { preparePhoneApplication(QStringLiteral("携帯電話指導用ソフトTavoroLAN")); }

    void netKeyFrom_data();
    void netKeyFrom();
    void netKeyShowsTheTypedAddressWithItsLineBreaks();
    void netKeyWithTheAddressUnchangedLoadsItAgain();
    void backOnTheFirstPageLoadsLastUrl();
    void forwardWithNoLaterPageDoesNothing();
    void displayKeyOpensTheLastLinkInEveryMode_data();
    void displayKeyOpensTheLastLinkInEveryMode();
    void displayKeyWithoutALinkStaysOnThePage();
};

// Starts a phone and waits until its home page has arrived.
static TForm1 &startOnHomePage(PhoneFixture &phone)
{
    TForm1 &form = phone.start();
    QSignalSpy loaded(form.WebBrowser1, &QWebEngineView::loadFinished);
    if (!loaded.wait(20000))
        qFatal("the home page did not load");
    return form;
}

static bool browserOnScreen(const TForm1 &form)
{
    return form.WebBrowser1->pos() == form.pnlURL->pos();
}

void ScreenModesTest::netKeyFrom_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("addressPanel");
    QTest::addColumn<bool>("mailPanel");
    QTest::addColumn<bool>("browser");
    QTest::newRow("page") << "W" << "WM" << true << false << false;
    QTest::newRow("menu") << "M" << "W" << false << false << true;
    QTest::newRow("inbox") << "RM" << "M" << false << true << false;
    QTest::newRow("outbox") << "SM" << "M" << false << true << false;
    QTest::newRow("compose") << "NM" << "M" << false << true << false;
}

void ScreenModesTest::netKeyFrom()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, addressPanel);
    QFETCH(bool, mailPanel);
    QFETCH(bool, browser);

    PhoneFixture phone;
    TForm1 &form = phone.start();
    form.show();
    if (from != QLatin1String("W")) {
        form.pnlMail->move(form.pnlURL->pos());
        form.pnlMail->show();
        form.HideBrowser();
    }
    form.Mode = from;
    form.ComboBoxMail->setEditText(QStringLiteral("PC07"));
    form.txtNewSubject->setText(QStringLiteral("題名"));
    form.txtNewBody->setPlainText(QStringLiteral("本文"));
    form.lblButtonUp->show();
    form.lblButtonCenter->show();

    form.btnNet->click();

    QCOMPARE(form.Mode, to);
    QCOMPARE(form.pnlURL->isVisible(), addressPanel);
    QCOMPARE(form.pnlMail->isVisible(), mailPanel);
    QCOMPARE(browserOnScreen(form), browser);
    if (!browser)
        QCOMPARE(form.WebBrowser1->x(), 500);
    QVERIFY(form.lblButtonUp->isHidden());
    QVERIFY(form.lblButtonCenter->isHidden());
    if (to == QLatin1String("WM"))
        QCOMPARE(form.txtURL->toPlainText(), form.LastUrl);
    if (to == QLatin1String("M")) {
        // Back on the menu: the recipient is dropped, what was written stays.
        QCOMPARE(form.ComboBoxMail->currentText(), QString());
        QCOMPARE(form.txtNewSubject->text(), QStringLiteral("題名"));
        QCOMPARE(form.txtNewBody->toPlainText(), QStringLiteral("本文"));
        QCOMPARE(form.ListBox1->count(), 3);
        QCOMPARE(form.ListBox1->item(0)->text(), QStringLiteral("メール受信 Box"));
        QCOMPARE(form.lblMailTitle->text(), QStringLiteral("メール ") + form.ComputerName);
        QCOMPARE(form.pnlMail->pos(), form.pnlURL->pos());
    }
    QVERIFY(phone.errors.isEmpty());
}

void ScreenModesTest::netKeyShowsTheTypedAddressWithItsLineBreaks()
{
    PhoneFixture phone;
    TForm1 &form = startOnHomePage(phone);
    form.show();

    form.btnNet->click();
    QCOMPARE(form.Mode, QStringLiteral("WM"));
    const QString typed = QUrl::fromLocalFile(phone.path(QStringLiteral("data/page2.html"))).toString()
                          + QStringLiteral("\r\n");
    form.txtURL->setPlainText(typed);

    QSignalSpy loaded(form.WebBrowser1, &QWebEngineView::loadFinished);
    form.btnURL->click();

    QCOMPARE(form.Mode, QStringLiteral("W"));
    QCOMPARE(form.LastUrl, form.txtURL->toPlainText());
    QVERIFY(form.LastUrl.contains(u'\n'));
    QVERIFY(form.pnlURL->isHidden());
    QVERIFY(browserOnScreen(form));
    QVERIFY(loaded.wait(20000));
    QCOMPARE(form.WebBrowser1->url().fileName(), QStringLiteral("page2.html"));

    // And round again: the entry offers the address last entered.
    form.btnNet->click();
    QCOMPARE(form.Mode, QStringLiteral("WM"));
    QCOMPARE(form.txtURL->toPlainText(), form.LastUrl);
}

void ScreenModesTest::netKeyWithTheAddressUnchangedLoadsItAgain()
{
    PhoneFixture phone;
    TForm1 &form = startOnHomePage(phone);
    form.btnNet->click();
    QSignalSpy started(form.WebBrowser1, &QWebEngineView::loadStarted);
    QSignalSpy loaded(form.WebBrowser1, &QWebEngineView::loadFinished);
    form.btnNet->click();
    QVERIFY(loaded.wait(20000));
    QCOMPARE(started.size(), 1);
    QCOMPARE(form.WebBrowser1->url(), QUrl::fromLocalFile(form.LastUrl));
}

void ScreenModesTest::backOnTheFirstPageLoadsLastUrl()
{
    PhoneFixture phone;
    TForm1 &form = startOnHomePage(phone);
    QSignalSpy loaded(form.WebBrowser1, &QWebEngineView::loadFinished);

    // Enter the second page, so that LastUrl differs from the first page.
    form.btnNet->click();
    form.txtURL->setPlainText(phone.path(QStringLiteral("data/page2.html")));
    form.btnNet->click();
    QVERIFY(loaded.wait(20000));

    form.btnLeft->click();  // back to the home page, through the history
    QVERIFY(loaded.wait(20000));
    QCOMPARE(form.WebBrowser1->url().fileName(), QStringLiteral("index.html"));

    form.btnLeft->click();  // nothing earlier: LastUrl instead
    QVERIFY(loaded.wait(20000));
    QCOMPARE(form.WebBrowser1->url().fileName(), QStringLiteral("page2.html"));
    QCOMPARE(form.Mode, QStringLiteral("W"));
    QVERIFY(phone.errors.isEmpty());
}

void ScreenModesTest::forwardWithNoLaterPageDoesNothing()
{
    PhoneFixture phone;
    TForm1 &form = startOnHomePage(phone);
    QSignalSpy started(form.WebBrowser1, &QWebEngineView::loadStarted);
    const QUrl before = form.WebBrowser1->url();

    form.btnRight->click();
    QTest::qWait(300);

    QCOMPARE(started.size(), 0);
    QCOMPARE(form.WebBrowser1->url(), before);
    QCOMPARE(form.Mode, QStringLiteral("W"));
    QVERIFY(phone.errors.isEmpty());
}

void ScreenModesTest::displayKeyOpensTheLastLinkInEveryMode_data()
{
    QTest::addColumn<QString>("from");
    for (const char *mode : {"W", "WM", "M", "RM", "SM", "NM"})
        QTest::newRow(mode) << QString::fromLatin1(mode);
}

void ScreenModesTest::displayKeyOpensTheLastLinkInEveryMode()
{
    QFETCH(QString, from);
    PhoneFixture phone;
    TForm1 &form = startOnHomePage(phone);
    form.show();
    form.Mode = from;
    form.pnlURL->setVisible(from == QLatin1String("WM"));
    form.pnlMail->setVisible(from.endsWith(u'M') && from != QLatin1String("WM"));
    if (from != QLatin1String("W"))
        form.HideBrowser();
    form.LinkUrl = form.DataDir + QStringLiteral("page2.html");

    QSignalSpy loaded(form.WebBrowser1, &QWebEngineView::loadFinished);
    form.btnCenter->click();

    QCOMPARE(form.Mode, QStringLiteral("W"));
    QVERIFY(form.pnlURL->isHidden());
    QVERIFY(form.pnlMail->isHidden());
    QVERIFY(browserOnScreen(form));
    QVERIFY(loaded.wait(20000));
    QCOMPARE(form.WebBrowser1->url().fileName(), QStringLiteral("page2.html"));
}

void ScreenModesTest::displayKeyWithoutALinkStaysOnThePage()
{
    PhoneFixture phone;
    TForm1 &form = startOnHomePage(phone);
    QSignalSpy started(form.WebBrowser1, &QWebEngineView::loadStarted);
    form.Mode = QStringLiteral("M");
    form.pnlMail->show();
    form.HideBrowser();

    form.btnCenter->click();
    QTest::qWait(300);

    QCOMPARE(started.size(), 0);
    QCOMPARE(form.Mode, QStringLiteral("W"));
    QVERIFY(browserOnScreen(form));
    QCOMPARE(form.WebBrowser1->url().fileName(), QStringLiteral("index.html"));
    QVERIFY(phone.errors.isEmpty());
}

QTEST_MAIN(ScreenModesTest)
#include "tst_screenmodes.moc"
