// The screens and the i-net, display, back and forward keys, with the
// real browser showing real pages.

#include "PhoneFixture.h"

#include "mail/MailLine.h"
#include "shell/MailPanel.h"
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

// Drives the phone from screen to screen with its keys and checks which panel shows, what the
// session remembers and which page the browser loads. Tests that depend on the page start with
// startOnHomePage(), so that the first load is over before they count or await others. They then
// put a signal spy on the browser, click keys through PhoneUi and compare the session's screen
// with the widgets. The browser is moved off the window rather than hidden, so its position, read
// by browserOnScreen(), tells whether it is in view.
class ScreenModesTest : public QObject
{
    Q_OBJECT

public:
    // The real browser is created in these tests, and its OpenGL sharing must be set before the
    // application object exists.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase() { preparePhoneApplication(QStringLiteral("携帯電話指導用ソフトTavoroLAN")); }

    void netKeyFrom_data();
    void netKeyFrom();
    void netKeyShowsTheTypedAddressWithItsLineBreaks();
    void netKeyWithTheAddressUnchangedLoadsItAgain();
    void backOnTheFirstPageLoadsTheLastAddress();
    void forwardWithNoLaterPageDoesNothing();
    void displayKeyOpensTheLastLinkOnEveryScreen_data();
    void displayKeyOpensTheLastLinkOnEveryScreen();
    void displayKeyWithoutALinkStaysOnThePage();
};

// Starts a phone and waits until its home page has arrived.
static PhoneWindow &startOnHomePage(PhoneFixture &phone)
{
    PhoneWindow &window = phone.start();
    // wait() succeeds only on a signal that arrives while it runs, so the home page must still be
    // loading when start() returns.
    QSignalSpy loaded(PhoneUi(window).browser, &QWebEngineView::loadFinished);
    // QVERIFY leaves a function with a plain return, which doesn't fit one that returns a
    // reference. qFatal ends the whole test program instead.
    if (!loaded.wait(20000))
        qFatal("the home page did not load");
    return window;
}

// On screen, the browser sits exactly where addressPanel sits, so comparing the two positions
// works for either skin without fixed numbers.
static bool browserOnScreen(const PhoneWindow &window)
{
    return PhoneUi(window).browser->pos() == PhoneUi(window).addressPanel->pos();
}

void ScreenModesTest::netKeyFrom_data()
{
    // Where the key starts, where it must lead, and which of the three surfaces must then be in
    // view: exactly one in each row.
    QTest::addColumn<Screen>("from");
    QTest::addColumn<Screen>("to");
    QTest::addColumn<bool>("addressPanel");
    QTest::addColumn<bool>("mailPanel");
    QTest::addColumn<bool>("browser");
    QTest::newRow("page") << Screen::Page << Screen::AddressEntry << true << false << false;
    QTest::newRow("menu") << Screen::MailMenu << Screen::Page << false << false << true;
    QTest::newRow("inbox") << Screen::Inbox << Screen::MailMenu << false << true << false;
    QTest::newRow("outbox") << Screen::Outbox << Screen::MailMenu << false << true << false;
    QTest::newRow("compose") << Screen::Compose << Screen::MailMenu << false << true << false;
}

void ScreenModesTest::netKeyFrom()
{
    QFETCH(Screen, from);
    QFETCH(Screen, to);
    QFETCH(bool, addressPanel);
    QFETCH(bool, mailPanel);
    QFETCH(bool, browser);

    PhoneFixture phone;
    PhoneWindow &window = phone.start();
    window.show();
    reachScreen(window, from);
    const PhoneUi ui(window);
    // Leaves text in the compose entries and soft keys on show, so that the checks below can tell
    // what the net key clears from what it keeps.
    ui.recipientEntry->setEditText(QStringLiteral("PC07"));
    ui.subjectEntry->setText(QStringLiteral("題名"));
    ui.bodyEntry->setPlainText(QStringLiteral("本文"));
    ui.deleteSoftKey->show();
    ui.displaySoftKey->show();

    ui.netKey->click();

    QCOMPARE(sessionOf(window).screen(), to);
    QCOMPARE(ui.addressPanel->isVisible(), addressPanel);
    QCOMPARE(ui.mailPanel->isVisible(), mailPanel);
    QCOMPARE(browserOnScreen(window), browser);
    // Parked at x = 500, the browser lies outside both phones, which are 338 and 402 pixels wide.
    if (!browser)
        QCOMPARE(ui.browser->x(), 500);
    // isHidden() looks at the key's own state. isVisible() would be false whenever mailPanel is
    // hidden and so would prove nothing about the key.
    QVERIFY(ui.deleteSoftKey->isHidden());
    QVERIFY(ui.displaySoftKey->isHidden());
    if (to == Screen::AddressEntry)
        QCOMPARE(ui.addressEntry->toPlainText(), sessionOf(window).lastAddress());
    if (to == Screen::MailMenu) {
        // Back on the menu: the recipient is dropped, what was written stays.
        QCOMPARE(ui.recipientEntry->currentText(), QString());
        QCOMPARE(ui.subjectEntry->text(), QStringLiteral("題名"));
        QCOMPARE(ui.shownBody()->toPlainText(), QStringLiteral("本文"));
        // On the menu, mailList() must hand out the menu's own list, with its three entries.
        QCOMPARE(ui.mailList()->count(), 3);
        QCOMPARE(ui.mailList()->item(0)->text(), QStringLiteral("メール受信 Box"));
        QCOMPARE(ui.title->text(), QStringLiteral("メール ") + sessionOf(window).roomPc().computerName);
        QCOMPARE(ui.mailPanel->pos(), ui.addressPanel->pos());
    }
    QVERIFY(phone.errors.isEmpty());
}

void ScreenModesTest::netKeyShowsTheTypedAddressWithItsLineBreaks()
{
    PhoneFixture phone;
    PhoneWindow &window = startOnHomePage(phone);
    window.show();

    PhoneUi(window).netKey->click();
    QCOMPARE(sessionOf(window).screen(), Screen::AddressEntry);
    // Typed as a file URL followed by Enter, as a pupil might leave it.
    const QString typed = QUrl::fromLocalFile(phone.path(QStringLiteral("data/page2.html"))).toString()
                          + QStringLiteral("\r\n");
    // The text edit keeps the "\r\n" as a single line break, so the session is compared below with
    // toPlainText() and not with this string.
    PhoneUi(window).addressEntry->setPlainText(typed);

    // Attached before the click, so that the load it starts can't be missed.
    QSignalSpy loaded(PhoneUi(window).browser, &QWebEngineView::loadFinished);
    PhoneUi(window).showPageKey->click();

    QCOMPARE(sessionOf(window).screen(), Screen::Page);
    QCOMPARE(sessionOf(window).lastAddress(), PhoneUi(window).addressEntry->toPlainText());
    // The line break stays in the remembered address and is dropped only for loading, as the file
    // name checked below shows.
    QVERIFY(sessionOf(window).lastAddress().contains(u'\n'));
    QVERIFY(PhoneUi(window).addressPanel->isHidden());
    QVERIFY(browserOnScreen(window));
    QVERIFY(loaded.wait(20000));
    QCOMPARE(PhoneUi(window).browser->url().fileName(), QStringLiteral("page2.html"));

    // And round again: the entry offers the address last entered.
    PhoneUi(window).netKey->click();
    QCOMPARE(sessionOf(window).screen(), Screen::AddressEntry);
    QCOMPARE(PhoneUi(window).addressEntry->toPlainText(), sessionOf(window).lastAddress());
}

void ScreenModesTest::netKeyWithTheAddressUnchangedLoadsItAgain()
{
    PhoneFixture phone;
    PhoneWindow &window = startOnHomePage(phone);
    // The first click opens the address entry, which already holds the last address; the second
    // one, below, opens that address unchanged.
    PhoneUi(window).netKey->click();
    QSignalSpy started(PhoneUi(window).browser, &QWebEngineView::loadStarted);
    QSignalSpy loaded(PhoneUi(window).browser, &QWebEngineView::loadFinished);
    PhoneUi(window).netKey->click();
    QVERIFY(loaded.wait(20000));
    // Exactly one load: the same address must not be skipped, nor loaded twice.
    QCOMPARE(started.size(), 1);
    // The address remembered from the start is a plain file path, not a URL, hence the conversion.
    QCOMPARE(PhoneUi(window).browser->url(), QUrl::fromLocalFile(sessionOf(window).lastAddress()));
}

void ScreenModesTest::backOnTheFirstPageLoadsTheLastAddress()
{
    PhoneFixture phone;
    PhoneWindow &window = startOnHomePage(phone);
    // One spy serves all three loads, since every wait() asks for a further signal.
    QSignalSpy loaded(PhoneUi(window).browser, &QWebEngineView::loadFinished);

    // Enter the second page, so that the last address differs from the first page.
    PhoneUi(window).netKey->click();
    PhoneUi(window).addressEntry->setPlainText(phone.path(QStringLiteral("data/page2.html")));
    PhoneUi(window).netKey->click();
    QVERIFY(loaded.wait(20000));

    PhoneUi(window).backKey->click();  // back to the home page, through the history
    QVERIFY(loaded.wait(20000));
    QCOMPARE(PhoneUi(window).browser->url().fileName(), QStringLiteral("index.html"));

    PhoneUi(window).backKey->click();  // nothing earlier: the last address instead
    QVERIFY(loaded.wait(20000));
    // The browser was on index.html, so arriving at page2.html proves that the last address was
    // loaded and the key didn't just do nothing.
    QCOMPARE(PhoneUi(window).browser->url().fileName(), QStringLiteral("page2.html"));
    QCOMPARE(sessionOf(window).screen(), Screen::Page);
    QVERIFY(phone.errors.isEmpty());
}

void ScreenModesTest::forwardWithNoLaterPageDoesNothing()
{
    PhoneFixture phone;
    PhoneWindow &window = startOnHomePage(phone);
    QSignalSpy started(PhoneUi(window).browser, &QWebEngineView::loadStarted);
    const QUrl before = PhoneUi(window).browser->url();

    PhoneUi(window).forwardKey->click();
    // That nothing happens can only be seen by giving an unwanted load some time to start.
    QTest::qWait(300);

    QCOMPARE(started.size(), 0);
    QCOMPARE(PhoneUi(window).browser->url(), before);
    QCOMPARE(sessionOf(window).screen(), Screen::Page);
    QVERIFY(phone.errors.isEmpty());
}

void ScreenModesTest::displayKeyOpensTheLastLinkOnEveryScreen_data()
{
    QTest::addColumn<Screen>("from");
    QTest::newRow("page") << Screen::Page;
    QTest::newRow("address entry") << Screen::AddressEntry;
    QTest::newRow("menu") << Screen::MailMenu;
    QTest::newRow("inbox") << Screen::Inbox;
    QTest::newRow("outbox") << Screen::Outbox;
    QTest::newRow("compose") << Screen::Compose;
}

void ScreenModesTest::displayKeyOpensTheLastLinkOnEveryScreen()
{
    QFETCH(Screen, from);
    PhoneFixture phone;
    PhoneWindow &window = startOnHomePage(phone);
    window.show();
    const PhoneUi ui(window);
    // A mail linking to a page of the data folder, shown in the inbox: the
    // link found stays while the pupil moves on.
    const QString mailbox = QStringLiteral("data/mail_box/log_%1.dat").arg(sessionOf(window).roomPc().computerName);
    // The new line goes after the mails already in the file, and the file must be written before
    // the inbox is opened below.
    phone.writeFile(mailbox, phone.readFile(mailbox)
                                 + MailLine::compose(QStringLiteral("PC09"), QStringLiteral("10.0.0.9"),
                                                     QStringLiteral("2026/12/14 9:00:00"), sessionOf(window).roomPc().computerName,
                                                     QStringLiteral("見て"), QStringLiteral("http://tavoro/page2.html"))
                                 + "\r\n");
    reachScreen(window, Screen::Inbox);
    QCOMPARE(sessionOf(window).linkAddress(), sessionOf(window).roomPc().dataDir + QStringLiteral("page2.html"));
    // No key is clicked until shakeTimer has stopped; if it runs longer than five seconds, the
    // test fails.
    QVERIFY(QTest::qWaitFor([&] { return !ui.shakeTimer->isActive(); }, 5000));
    // Leads from the inbox to the menu, which is already the starting screen of the "menu" row.
    // For the others a second click goes on to the page, and reachScreen() starts from there:
    // inbox, menu, page, outbox for the "outbox" row.
    ui.netKey->click();
    if (from != Screen::MailMenu) {
        ui.netKey->click();
        reachScreen(window, from);
    }

    QSignalSpy loaded(ui.browser, &QWebEngineView::loadFinished);
    ui.displayKey->click();

    QCOMPARE(sessionOf(window).screen(), Screen::Page);
    QVERIFY(ui.addressPanel->isHidden());
    QVERIFY(ui.mailPanel->isHidden());
    QVERIFY(browserOnScreen(window));
    QVERIFY(loaded.wait(20000));
    QCOMPARE(ui.browser->url().fileName(), QStringLiteral("page2.html"));
}

void ScreenModesTest::displayKeyWithoutALinkStaysOnThePage()
{
    PhoneFixture phone;
    PhoneWindow &window = startOnHomePage(phone);
    const PhoneUi ui(window);
    QSignalSpy started(ui.browser, &QWebEngineView::loadStarted);
    // Started from the menu, so that the change to the page screen below is the key's doing.
    reachScreen(window, Screen::MailMenu);

    ui.displayKey->click();
    QTest::qWait(300);

    // The key still leads to the page screen but loads nothing, so the home page is what shows.
    QCOMPARE(started.size(), 0);
    QCOMPARE(sessionOf(window).screen(), Screen::Page);
    QVERIFY(browserOnScreen(window));
    QCOMPARE(ui.browser->url().fileName(), QStringLiteral("index.html"));
    QVERIFY(phone.errors.isEmpty());
}

QTEST_MAIN(ScreenModesTest)
#include "tst_screenmodes.moc"
