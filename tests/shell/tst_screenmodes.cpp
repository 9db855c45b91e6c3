// The screen modes and the i-net, display, back and forward keys, with the
// real browser showing real pages.

#include "PhoneFixture.h"

#include "shell/PhoneApplication.h"
#include "skins/SoftKey.h"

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
static PhoneWindow &startOnHomePage(PhoneFixture &phone)
{
    PhoneWindow &form = phone.start();
    QSignalSpy loaded(PhoneUi(form).browser, &QWebEngineView::loadFinished);
    if (!loaded.wait(20000))
        qFatal("the home page did not load");
    return form;
}

static bool browserOnScreen(const PhoneWindow &form)
{
    return PhoneUi(form).browser->pos() == PhoneUi(form).addressPanel->pos();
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
    PhoneWindow &form = phone.start();
    form.show();
    if (from != QLatin1String("W")) {
        PhoneUi(form).mailPanel->move(PhoneUi(form).addressPanel->pos());
        PhoneUi(form).mailPanel->show();
        form.HideBrowser();
    }
    form.Mode = from;
    PhoneUi(form).recipientEntry->setEditText(QStringLiteral("PC07"));
    PhoneUi(form).subjectEntry->setText(QStringLiteral("題名"));
    PhoneUi(form).bodyEntry->setPlainText(QStringLiteral("本文"));
    PhoneUi(form).deleteSoftKey->show();
    PhoneUi(form).displaySoftKey->show();

    PhoneUi(form).netKey->click();

    QCOMPARE(form.Mode, to);
    QCOMPARE(PhoneUi(form).addressPanel->isVisible(), addressPanel);
    QCOMPARE(PhoneUi(form).mailPanel->isVisible(), mailPanel);
    QCOMPARE(browserOnScreen(form), browser);
    if (!browser)
        QCOMPARE(PhoneUi(form).browser->x(), 500);
    QVERIFY(PhoneUi(form).deleteSoftKey->isHidden());
    QVERIFY(PhoneUi(form).displaySoftKey->isHidden());
    if (to == QLatin1String("WM"))
        QCOMPARE(PhoneUi(form).addressEntry->toPlainText(), form.lastAddress());
    if (to == QLatin1String("M")) {
        // Back on the menu: the recipient is dropped, what was written stays.
        QCOMPARE(PhoneUi(form).recipientEntry->currentText(), QString());
        QCOMPARE(PhoneUi(form).subjectEntry->text(), QStringLiteral("題名"));
        QCOMPARE(PhoneUi(form).bodyEntry->toPlainText(), QStringLiteral("本文"));
        QCOMPARE(PhoneUi(form).mailList->count(), 3);
        QCOMPARE(PhoneUi(form).mailList->item(0)->text(), QStringLiteral("メール受信 Box"));
        QCOMPARE(PhoneUi(form).title->text(), QStringLiteral("メール ") + form.roomPc().computerName);
        QCOMPARE(PhoneUi(form).mailPanel->pos(), PhoneUi(form).addressPanel->pos());
    }
    QVERIFY(phone.errors.isEmpty());
}

void ScreenModesTest::netKeyShowsTheTypedAddressWithItsLineBreaks()
{
    PhoneFixture phone;
    PhoneWindow &form = startOnHomePage(phone);
    form.show();

    PhoneUi(form).netKey->click();
    QCOMPARE(form.Mode, QStringLiteral("WM"));
    const QString typed = QUrl::fromLocalFile(phone.path(QStringLiteral("data/page2.html"))).toString()
                          + QStringLiteral("\r\n");
    PhoneUi(form).addressEntry->setPlainText(typed);

    QSignalSpy loaded(PhoneUi(form).browser, &QWebEngineView::loadFinished);
    PhoneUi(form).showPageKey->click();

    QCOMPARE(form.Mode, QStringLiteral("W"));
    QCOMPARE(form.lastAddress(), PhoneUi(form).addressEntry->toPlainText());
    QVERIFY(form.lastAddress().contains(u'\n'));
    QVERIFY(PhoneUi(form).addressPanel->isHidden());
    QVERIFY(browserOnScreen(form));
    QVERIFY(loaded.wait(20000));
    QCOMPARE(PhoneUi(form).browser->url().fileName(), QStringLiteral("page2.html"));

    // And round again: the entry offers the address last entered.
    PhoneUi(form).netKey->click();
    QCOMPARE(form.Mode, QStringLiteral("WM"));
    QCOMPARE(PhoneUi(form).addressEntry->toPlainText(), form.lastAddress());
}

void ScreenModesTest::netKeyWithTheAddressUnchangedLoadsItAgain()
{
    PhoneFixture phone;
    PhoneWindow &form = startOnHomePage(phone);
    PhoneUi(form).netKey->click();
    QSignalSpy started(PhoneUi(form).browser, &QWebEngineView::loadStarted);
    QSignalSpy loaded(PhoneUi(form).browser, &QWebEngineView::loadFinished);
    PhoneUi(form).netKey->click();
    QVERIFY(loaded.wait(20000));
    QCOMPARE(started.size(), 1);
    QCOMPARE(PhoneUi(form).browser->url(), QUrl::fromLocalFile(form.lastAddress()));
}

void ScreenModesTest::backOnTheFirstPageLoadsLastUrl()
{
    PhoneFixture phone;
    PhoneWindow &form = startOnHomePage(phone);
    QSignalSpy loaded(PhoneUi(form).browser, &QWebEngineView::loadFinished);

    // Enter the second page, so that LastUrl differs from the first page.
    PhoneUi(form).netKey->click();
    PhoneUi(form).addressEntry->setPlainText(phone.path(QStringLiteral("data/page2.html")));
    PhoneUi(form).netKey->click();
    QVERIFY(loaded.wait(20000));

    PhoneUi(form).backKey->click();  // back to the home page, through the history
    QVERIFY(loaded.wait(20000));
    QCOMPARE(PhoneUi(form).browser->url().fileName(), QStringLiteral("index.html"));

    PhoneUi(form).backKey->click();  // nothing earlier: LastUrl instead
    QVERIFY(loaded.wait(20000));
    QCOMPARE(PhoneUi(form).browser->url().fileName(), QStringLiteral("page2.html"));
    QCOMPARE(form.Mode, QStringLiteral("W"));
    QVERIFY(phone.errors.isEmpty());
}

void ScreenModesTest::forwardWithNoLaterPageDoesNothing()
{
    PhoneFixture phone;
    PhoneWindow &form = startOnHomePage(phone);
    QSignalSpy started(PhoneUi(form).browser, &QWebEngineView::loadStarted);
    const QUrl before = PhoneUi(form).browser->url();

    PhoneUi(form).forwardKey->click();
    QTest::qWait(300);

    QCOMPARE(started.size(), 0);
    QCOMPARE(PhoneUi(form).browser->url(), before);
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
    PhoneWindow &form = startOnHomePage(phone);
    form.show();
    form.Mode = from;
    PhoneUi(form).addressPanel->setVisible(from == QLatin1String("WM"));
    PhoneUi(form).mailPanel->setVisible(from.endsWith(u'M') && from != QLatin1String("WM"));
    if (from != QLatin1String("W"))
        form.HideBrowser();
    form.LinkUrl = form.roomPc().dataDir + QStringLiteral("page2.html");

    QSignalSpy loaded(PhoneUi(form).browser, &QWebEngineView::loadFinished);
    PhoneUi(form).displayKey->click();

    QCOMPARE(form.Mode, QStringLiteral("W"));
    QVERIFY(PhoneUi(form).addressPanel->isHidden());
    QVERIFY(PhoneUi(form).mailPanel->isHidden());
    QVERIFY(browserOnScreen(form));
    QVERIFY(loaded.wait(20000));
    QCOMPARE(PhoneUi(form).browser->url().fileName(), QStringLiteral("page2.html"));
}

void ScreenModesTest::displayKeyWithoutALinkStaysOnThePage()
{
    PhoneFixture phone;
    PhoneWindow &form = startOnHomePage(phone);
    QSignalSpy started(PhoneUi(form).browser, &QWebEngineView::loadStarted);
    form.Mode = QStringLiteral("M");
    PhoneUi(form).mailPanel->show();
    form.HideBrowser();

    PhoneUi(form).displayKey->click();
    QTest::qWait(300);

    QCOMPARE(started.size(), 0);
    QCOMPARE(form.Mode, QStringLiteral("W"));
    QVERIFY(browserOnScreen(form));
    QCOMPARE(PhoneUi(form).browser->url().fileName(), QStringLiteral("index.html"));
    QVERIFY(phone.errors.isEmpty());
}

QTEST_MAIN(ScreenModesTest)
#include "tst_screenmodes.moc"
