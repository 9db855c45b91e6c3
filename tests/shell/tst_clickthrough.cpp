// On a real X display, with xdotool as the pupil's mouse: a click on a
// see-through pixel next to the phone reaches the window beneath it, a click
// on the body does not; the keys, the soft keys, the panels and the mail list
// take their clicks; dragging by the body moves the phone, and a press on a
// soft key or a panel never does. CTest runs it under Xvfb alone, where the
// program moves the window itself, and under Xvfb with openbox, where the
// window manager moves it (QWindow::startSystemMove succeeds).

#include "PhoneFixture.h"

#include "shell/PhoneApplication.h"

#include <QCursor>
#include <QProcess>
#include <QTest>
#include <QWindow>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A desktop window lying under the phone that counts the clicks it gets.
class Beneath : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// The mouse buttons as the program's windows receive them from the X server,
// each once, whichever control takes it afterwards.
class ButtonEvents : public QObject
{
public:
    ButtonEvents() { qApp->installEventFilter(this); }
    ~ButtonEvents() override { qApp->removeEventFilter(this); }

    int presses = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && qobject_cast<QWindow *>(watched))
            ++presses;
        return false;
    }
};

void xdotool(const QStringList &arguments)
{
    const int exitCode = QProcess::execute(u"xdotool"_s, arguments);
    if (exitCode != 0)
        qFatal("xdotool %s failed (%d)", qPrintable(arguments.join(u' ')), exitCode);
}

void pointTo(QPoint screenPoint)
{
    // xdotool's --sync waits for the pointer to move, which it does not when
    // it is there already.
    if (QCursor::pos() == screenPoint)
        return;
    xdotool({u"mousemove"_s, u"--sync"_s, QString::number(screenPoint.x()), QString::number(screenPoint.y())});
}

void clickAt(QPoint screenPoint)
{
    pointTo(screenPoint);
    xdotool({u"click"_s, u"1"_s});
}

// The left button pressed at a point and held until the program has handled
// the press, as a pupil's slower hand does: a window manager asked to move
// the window then has it before the button comes up.
void pressAt(QPoint screenPoint)
{
    ButtonEvents seen;
    pointTo(screenPoint);
    xdotool({u"mousedown"_s, u"1"_s});
    if (!QTest::qWaitFor([&] { return seen.presses == 1; }, 5000))
        qFatal("the press at %d,%d did not reach the phone", screenPoint.x(), screenPoint.y());
}

void release()
{
    xdotool({u"mouseup"_s, u"1"_s});
}

// A press, a pause, a release: a click as the hand makes it. (A press on the
// body that the program handles only after the button is up, as a quick
// xdotool click while the test is busy, would leave a window manager moving
// the phone until the next click.)
void clickSlowlyAt(QPoint screenPoint)
{
    pressAt(screenPoint);
    QTest::qWait(100);
    release();
}

// A press at a point, the mouse moved by an offset in steps, the release.
void dragBy(QPoint from, QPoint offset)
{
    pressAt(from);
    constexpr int Steps = 8;
    for (int step = 1; step <= Steps; ++step) {
        pointTo(from + offset * step / Steps);
        QTest::qWait(30);
    }
    release();
}

// Where the X server has the window, as xdotool reads it.
QPoint placeOnTheScreen(const QWidget &window)
{
    QProcess tool;
    tool.start(u"xdotool"_s, {u"getwindowgeometry"_s, u"--shell"_s, QString::number(window.winId())});
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        qFatal("xdotool getwindowgeometry failed");
    QPoint place(-1, -1);
    for (const QString &line : QString::fromLatin1(tool.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(u"X="))
            place.setX(line.mid(2).toInt());
        else if (line.startsWith(u"Y="))
            place.setY(line.mid(2).toInt());
    }
    return place;
}

QPoint centreOf(const QWidget *control)
{
    return control->mapToGlobal(control->rect().center());
}

QPoint rowCentre(const QListWidget *list, int row)
{
    return list->viewport()->mapToGlobal(list->visualItemRect(list->item(row)).center());
}

}

class ClickThroughTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (CTest runs this under Xvfb)");
        preparePhoneApplication(u"携帯電話指導用ソフトTavoroLAN"_s);
    }

    void clicks_data();
    void clicks();
    void keysPanelsAndListTakeTheirClicks();
    void dragByTheBodyMovesThePhone();
    void pressOnTheScreenNeverMovesThePhone_data();
    void pressOnTheScreenNeverMovesThePhone();
    void shakeAfterAMoveEndsWhereThePhoneWasLeft_data();
    void shakeAfterAMoveEndsWhereThePhoneWasLeft();

private:
    // A phone shown, active and resting at (50, 0) on the desktop.
    PhoneWindow &placePhone(PhoneFixture &phone, const PhoneDesign &design = yellowDesign());
};

PhoneWindow &ClickThroughTest::placePhone(PhoneFixture &phone, const PhoneDesign &design)
{
    PhoneWindow &window = phone.start(design);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the phone was not shown");
    // Active means placed: a window manager is done with a new window by then.
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        qFatal("the phone did not become active");
    window.move(50, 0);
    if (!QTest::qWaitFor([&] { return window.geometry().topLeft() == QPoint(50, 0); }, 5000))
        qFatal("the phone did not move to 50,0");
    return window;
}

void ClickThroughTest::clicks_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QPoint>("seeThrough");
    QTest::addColumn<QPoint>("body");
    QTest::newRow("yellow, beside the left edge") << "yellow" << QPoint(2, 400) << QPoint(16, 400);
    QTest::newRow("yellow, the top-left corner") << "yellow" << QPoint(3, 3) << QPoint(40, 30);
    QTest::newRow("white, beside the left edge") << "white" << QPoint(10, 400) << QPoint(40, 400);
    QTest::newRow("white, below the picture") << "white" << QPoint(200, 766) << QPoint(200, 740);
}

void ClickThroughTest::clicks()
{
    QFETCH(QString, skin);
    QFETCH(QPoint, seeThrough);
    QFETCH(QPoint, body);

    Beneath beneath;
    beneath.setWindowFlags(Qt::FramelessWindowHint);
    beneath.setGeometry(0, 0, 700, 800);
    beneath.show();
    QVERIFY(QTest::qWaitForWindowExposed(&beneath));

    PhoneFixture phone;
    PhoneWindow &window = placePhone(phone, skin == QLatin1String("yellow") ? yellowDesign() : whiteDesign());

    clickSlowlyAt(window.pos() + body);
    QTRY_COMPARE(window.restPosition(), QPoint(50, 0));
    QTest::qWait(200);
    QCOMPARE(beneath.presses, 0);
    QCOMPARE(window.pos(), QPoint(50, 0));

    // Last: a window manager raises the window clicked, which then covers the phone.
    clickAt(window.pos() + seeThrough);
    QTRY_COMPARE(beneath.presses, 1);
}

// A walk through the screens with the mouse alone; the phone stays where it is.
void ClickThroughTest::keysPanelsAndListTakeTheirClicks()
{
    PhoneFixture phone;
    PhoneWindow &window = placePhone(phone);
    const PhoneUi ui(window);

    const auto screenIs = [&](Screen screen) { return [&window, screen] { return sessionOf(window).screen() == screen; }; };
    const struct
    {
        const char *what;
        std::function<QPoint()> where;
        std::function<bool()> taken;
    } walk[] = {
        {"the Mail key", [&] { return centreOf(ui.mailKey); }, screenIs(Screen::MailMenu)},
        {"the new mail row", [&] { return rowCentre(ui.mailList(), 2); }, screenIs(Screen::Compose)},
        {"the send soft key, nobody typed", [&] { return centreOf(ui.leftSoftKey); }, screenIs(Screen::MailMenu)},
        {"the outbox row", [&] { return rowCentre(ui.mailList(), 1); }, screenIs(Screen::Outbox)},
        {"the back soft key", [&] { return centreOf(ui.rightSoftKey); }, screenIs(Screen::MailMenu)},
        {"the back soft key again", [&] { return centreOf(ui.rightSoftKey); }, screenIs(Screen::Page)},
        {"the i-net key", [&] { return centreOf(ui.netKey); }, screenIs(Screen::AddressEntry)},
        {"the address entry", [&] { return centreOf(ui.addressEntry); }, [&] { return ui.addressEntry->hasFocus(); }},
        {"the address panel's key", [&] { return centreOf(ui.showPageKey); }, screenIs(Screen::Page)},
    };
    for (const auto &step : walk) {
        clickSlowlyAt(step.where());
        QTRY_VERIFY2(step.taken(), step.what);
        QVERIFY2(window.pos() == QPoint(50, 0), step.what);
    }
    QVERIFY2(phone.errors.isEmpty(), qPrintable(phone.errors.join(u'\n')));
}

void ClickThroughTest::dragByTheBodyMovesThePhone()
{
    PhoneFixture phone;
    PhoneWindow &window = placePhone(phone);

    dragBy(window.pos() + QPoint(16, 300), QPoint(120, 60));

    QTRY_COMPARE(window.pos(), QPoint(170, 60));
    // The next press on the body finds the phone resting at its new place.
    clickSlowlyAt(window.pos() + QPoint(16, 300));
    QTRY_COMPARE(window.restPosition(), QPoint(170, 60));
    QCOMPARE(window.pos(), QPoint(170, 60));
}

void ClickThroughTest::pressOnTheScreenNeverMovesThePhone_data()
{
    QTest::addColumn<QString>("control");
    // The key that opens the screen pressed on, and the one that leaves it for the page.
    QTest::addColumn<QString>("screenKey");
    QTest::addColumn<QString>("leavingKey");
    QTest::newRow("the back soft key") << "rightSoftKey" << "mailKey" << "rightSoftKey";
    QTest::newRow("the mail panel's title") << "title" << "mailKey" << "rightSoftKey";
    QTest::newRow("the mail panel itself") << "mailPanel" << "mailKey" << "rightSoftKey";
    QTest::newRow("the address panel's caption") << "addressCaption" << "netKey" << "showPageKey";
}

void ClickThroughTest::pressOnTheScreenNeverMovesThePhone()
{
    QFETCH(QString, control);
    QFETCH(QString, screenKey);
    QFETCH(QString, leavingKey);

    PhoneFixture phone;
    PhoneWindow &window = placePhone(phone);
    const PhoneUi ui(window);
    const QWidget *key = window.findChild<QWidget *>(screenKey);
    QVERIFY(key);
    clickAt(centreOf(key));
    const Screen shown = key == ui.mailKey ? Screen::MailMenu : Screen::AddressEntry;
    QTRY_COMPARE(sessionOf(window).screen(), shown);
    const QWidget *pressed = window.findChild<QWidget *>(control);
    QVERIFY(pressed);
    // A spot of the panel that no control of the menu covers.
    const QPoint spot = pressed == ui.mailPanel ? ui.mailPanel->mapToGlobal(QPoint(140, 300)) : centreOf(pressed);

    dragBy(spot, QPoint(120, 60));

    QTest::qWait(300);
    QCOMPARE(window.pos(), QPoint(50, 0));
    // Released away from the key: no click.
    QCOMPARE(sessionOf(window).screen(), shown);
    // And the phone still takes its clicks.
    const QWidget *leaving = window.findChild<QWidget *>(leavingKey);
    QVERIFY(leaving);
    clickSlowlyAt(centreOf(leaving));
    QTRY_COMPARE(sessionOf(window).screen(), Screen::Page);
    QCOMPARE(window.pos(), QPoint(50, 0));
}

void ClickThroughTest::shakeAfterAMoveEndsWhereThePhoneWasLeft_data()
{
    QTest::addColumn<bool>("dragged");
    QTest::newRow("moved by the window system") << false;
    QTest::newRow("dragged by the body") << true;
}

// The phone moved away from where it last rested, and no hover or press
// since: mail arrives, the phone shakes and stands where it was left, the
// mark on its status strip telling of the mail until the inbox is opened.
void ClickThroughTest::shakeAfterAMoveEndsWhereThePhoneWasLeft()
{
    QFETCH(bool, dragged);
    PhoneFixture phone;
    PhoneWindow &window = placePhone(phone);
    const PhoneUi ui(window);
    QWidget *mark = control(window, "unreadMailMark");
    QVERIFY(mark->isHidden());
    // Within the screen, where a window manager keeps the whole phone.
    const QPoint left(230, 40);
    if (dragged) {
        dragBy(window.pos() + QPoint(16, 300), left - window.pos());
        // The pointer goes away without passing over the phone again, the
        // button up.
        xdotool({u"mousemove"_s, u"--sync"_s, u"1000"_s, u"790"_s});
        QTRY_VERIFY(!QGuiApplication::mouseButtons().testFlag(Qt::LeftButton));
    } else {
        xdotool({u"windowmove"_s, u"--sync"_s, QString::number(window.winId()), QString::number(left.x()),
                 QString::number(left.y())});
    }
    QTRY_COMPARE(window.pos(), left);

    const QString self = sessionOf(window).roomPc().computerName;
    phone.writeFile(u"data/mail_box/log_%1.dat"_s.arg(self),
                    "\r\nPC09#c#10.0.0.9#c#2026/12/14 9:00:00#c#" + self.toLatin1() + "#c#s#c#b\r\n");
    sessionOf(window).mailClient().poll();
    QVERIFY(ui.shakeTimer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!ui.shakeTimer->isActive(), 10000);

    QCOMPARE(window.restPosition(), left);
    // The window system reports each move of the shake in turn, the last
    // after the shake's end: the phone on the screen, and the window's own
    // idea of it, come to rest where it was left.
    QTRY_COMPARE(placeOnTheScreen(window), left);
    QTRY_COMPARE(window.pos(), left);
    QTRY_VERIFY(mark->isVisible());
    const QWidget *strip = control(window, "statusStrip");
    const QRect onTheStrip(strip->mapTo(&window, QPoint(0, 0)), strip->size());
    QVERIFY(onTheStrip.contains(QRect(mark->mapTo(&window, QPoint(0, 0)), mark->size())));

    // The pupil opens the inbox: the mark goes.
    clickSlowlyAt(centreOf(ui.mailKey));
    QTRY_COMPARE(sessionOf(window).screen(), Screen::MailMenu);
    QVERIFY(mark->isVisible());
    clickSlowlyAt(rowCentre(ui.mailList(), 0));
    QTRY_COMPARE(sessionOf(window).screen(), Screen::Inbox);
    QVERIFY(mark->isHidden());
    QCOMPARE(window.pos(), left);
    QVERIFY2(phone.errors.isEmpty(), qPrintable(phone.errors.join(u'\n')));
}

QTEST_MAIN(ClickThroughTest)
#include "tst_clickthrough.moc"
