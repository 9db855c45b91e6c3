// The phone window in both skins: its design, its see-through outline,
// dragging and the power key.

#include "PhoneFixture.h"

#include "shell/PhoneApplication.h"
#include "skins/SoftKey.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWebEngineView>

// Checks that the phone window matches its design and answers the mouse as it should. The _data
// slots supply rows that name a skin, designNamed() turns the name into a design, and a fresh
// PhoneFixture starts a window from it for every row. The window is then compared with literal
// numbers for size, geometry, captions, fonts, tab order and mask. The drag, hover and power key
// tests use the fixture's default design instead; the first two send mouse events through
// sendMouse() and read back pos() and restPosition().
class PhoneWindowTest : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it constructs the application object. Qt WebEngine needs shared
    // OpenGL contexts, and the attribute has no effect once the application exists, so it can't
    // move to initTestCase().
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    // Qt Test runs this once, before the first test function, so what it sets up is shared by
    // every phone started later in the run.
    void initTestCase() { preparePhoneApplication(QStringLiteral("携帯電話指導用ソフトTavoroLAN")); }

    void window_data();
    void window();
    void controls_data();
    void controls();
    void tabOrder_data();
    void tabOrder();
    void seeThroughOutline_data();
    void seeThroughOutline();
    void dragOnTheBodyMovesThePhone();
    void hoveringRecordsTheRestPosition();
    void powerKeyCloses();
};

// Any name other than "yellow" gives the white design, so a misspelt skin in a data row would test
// the white phone without an error.
static PhoneDesign designNamed(const QString &skin)
{
    return skin == QLatin1String("yellow") ? yellowDesign() : whiteDesign();
}

void PhoneWindowTest::window_data()
{
    // QFETCH finds a column by its name and checks its type, so these names must match the
    // variables in window() exactly.
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("windowColour");
    QTest::newRow("yellow") << "yellow" << QSize(338, 728) << QColor(0xff, 0x00, 0xff);
    QTest::newRow("white") << "white" << QSize(402, 769) << QColor(0xff, 0xff, 0x00);
}

void PhoneWindowTest::window()
{
    QFETCH(QString, skin);
    QFETCH(QSize, size);
    QFETCH(QColor, windowColour);

    PhoneFixture phone;
    PhoneWindow &window = phone.start(designNamed(skin));
    window.show();

    // Equal minimum, maximum and current sizes mean that the window can't be resized.
    QCOMPARE(window.size(), size);
    QCOMPARE(window.minimumSize(), size);
    QCOMPARE(window.maximumSize(), size);
    // Nothing has moved the window yet, so it must open in the top-left corner of the desktop.
    QCOMPARE(window.pos(), QPoint(0, 0));
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(window.palette().color(QPalette::Window), windowColour);
    QVERIFY(window.windowIcon().availableSizes().contains(QSize(48, 48)));
    // No control may show the window colour, or it would turn see-through.
    for (const QWidget *child : window.findChildren<QWidget *>())
        QVERIFY2(child == control(window, "bodyPicture") || child == control(window, "statusStrip")
                     || !child->styleSheet().contains(windowColour.name(), Qt::CaseInsensitive),
                 qPrintable(child->objectName()));
}

void PhoneWindowTest::controls_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    // Positions count from the parent's corner, not the window's. This is why children of
    // mailPanel have the same numbers in both skins, while statusStrip, a child of the phone
    // itself, is at (28, 53) in one and (61, 94) in the other.
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("fontPixels");
    QTest::addColumn<bool>("bold");

    // One Row describes a control in both skins; caption, parent and weight are shared, while
    // geometry and font size may differ. A font size of 0 means that controls() leaves the font
    // unchecked.
    struct Row { const char *name; const char *parent; QRect yellow; QRect white; const char *caption; int yellowFont; int whiteFont; bool bold; };
    const Row rows[] = {
        {"upKey", "phone", {131, 544, 75, 33}, {163, 584, 75, 33}, "", 24, 24, false},
        {"displayKey", "phone", {131, 583, 75, 41}, {163, 623, 75, 41}, "表示", 24, 19, false},
        {"downKey", "phone", {131, 630, 75, 35}, {163, 670, 75, 35}, "", 24, 24, false},
        {"backKey", "phone", {50, 583, 75, 41}, {82, 623, 75, 41}, "←", 24, 24, false},
        {"forwardKey", "phone", {212, 583, 75, 41}, {244, 623, 75, 41}, "→", 24, 24, false},
        {"mailKey", "phone", {29, 528, 75, 33}, {61, 568, 75, 33}, "Mail", 19, 19, false},
        {"netKey", "phone", {234, 528, 75, 33}, {266, 568, 75, 33}, "i-net", 19, 19, false},
        {"powerKey", "phone", {234, 648, 75, 33}, {256, 688, 53, 33}, "電源", 19, 19, false},
        {"statusStrip", "phone", {28, 53, 281, 38}, {61, 94, 281, 38}, "", 0, 0, false},
        {"title", "mailPanel", {0, 0, 281, 31}, {0, 0, 281, 31}, "メール", 19, 19, true},
        {"views", "mailPanel", {0, 31, 281, 352}, {0, 31, 281, 352}, "", 0, 0, false},
        {"recipientCaption", "composeView", {16, 6, 265, 30}, {16, 6, 265, 30}, "宛先アドレス", 19, 19, false},
        {"subjectCaption", "composeView", {16, 74, 265, 30}, {16, 74, 265, 30}, "題名", 19, 19, false},
        {"bodyCaption", "composeView", {16, 139, 265, 30}, {16, 139, 265, 30}, "本文", 19, 19, false},
        {"leftSoftKey", "mailPanel", {8, 383, 73, 26}, {8, 383, 73, 26}, "送信", 16, 16, true},
        {"rightSoftKey", "mailPanel", {200, 383, 73, 26}, {200, 383, 73, 26}, "もどる", 16, 16, true},
        {"deleteSoftKey", "mailPanel", {104, 383, 73, 15}, {104, 383, 73, 15}, "削除", 11, 11, true},
        {"displaySoftKey", "mailPanel", {104, 401, 73, 15}, {104, 401, 73, 15}, "表示", 11, 11, true},
        {"banner", "mailPanel", {16, 160, 249, 40}, {16, 160, 249, 40}, "メール送信中", 19, 19, true},
        {"recipientEntry", "composeView", {8, 37, 265, 31}, {8, 37, 265, 31}, "", 19, 19, false},
        {"subjectEntry", "composeView", {8, 104, 265, 31}, {8, 104, 265, 31}, "", 19, 19, false},
        {"bodyEntry", "composeView", {8, 169, 265, 169}, {8, 169, 265, 169}, "", 19, 19, false},
        {"menuList", "menuView", {8, 6, 265, 92}, {8, 6, 265, 92}, "", 19, 19, true},
        // The inbox's view; the outbox's is made by the same class.
        {"mailList", "inboxView", {8, 6, 265, 92}, {8, 6, 265, 92}, "", 19, 19, true},
        {"partyCaption", "inboxView", {16, 104, 265, 30}, {16, 104, 265, 30}, "", 19, 19, false},
        {"dateCaption", "inboxView", {16, 139, 265, 30}, {16, 139, 265, 30}, "", 19, 19, false},
        {"mailBody", "inboxView", {8, 169, 265, 169}, {8, 169, 265, 169}, "", 19, 19, false},
        {"addressPanel", "phone", {28, 91, 281, 421}, {61, 130, 281, 421}, "", 0, 0, false},
        {"addressCaption", "addressPanel", {13, 7, 252, 28}, {13, 7, 252, 28}, "表示するURL", 21, 21, false},
        {"makerName", "addressPanel", {48, 264, 177, 19}, {48, 240, 177, 19}, "Quillmere", 16, 16, false},
        {"addressEntry", "addressPanel", {13, 41, 252, 137}, {13, 41, 252, 97}, "", 16, 21, false},
        {"showPageKey", "addressPanel", {48, 197, 169, 41}, {48, 160, 169, 41}, "ページを表示する", 16, 16, false},
    };
    // Each Row becomes two test rows. For displayKey, "yellow displayKey" expects a 24 pixel font
    // at (131, 583) and "white displayKey" a 19 pixel font at (163, 623).
    for (const Row &row : rows) {
        QTest::addRow("yellow %s", row.name) << "yellow" << row.name << row.parent << row.yellow
                                            << QString::fromUtf8(row.caption) << row.yellowFont << row.bold;
        QTest::addRow("white %s", row.name) << "white" << row.name << row.parent << row.white
                                           << QString::fromUtf8(row.caption) << row.whiteFont << row.bold;
    }
}

// Only buttons and labels have a caption here. Entries, lists and panels give a null string, which
// compares equal to the empty caption in their rows.
static QString captionOf(const QWidget *control)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    return {};
}

void PhoneWindowTest::controls()
{
    QFETCH(QString, skin);
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(int, fontPixels);
    QFETCH(bool, bold);

    PhoneFixture phone;
    PhoneWindow &window = phone.start(designNamed(skin));
    window.show();
    // The control where the design puts it: a child of its parent.
    QWidget *container = window.objectName() == parent ? &window : window.findChild<QWidget *>(parent);
    // Stops the row when the parent's name is wrong, before the pointer is used below.
    QVERIFY(container);
    // Searching direct children only proves that the control has the right parent and picks the
    // right one of two controls with the same name: mailList exists in both the inbox and the
    // outbox view. The local variable hides the fixture's control() function for the rest of this
    // method.
    auto *control = container->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(control);
    // Style sheet fonts are applied when a widget is polished, which normally happens when it is
    // first shown. Controls on a view that is still hidden would otherwise report their unstyled
    // font.
    control->ensurePolished();

    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(captionOf(control), caption);
    if (fontPixels) {
        QCOMPARE(control->font().pixelSize(), fontPixels);
        QCOMPARE(control->font().bold(), bold);
    }
}

void PhoneWindowTest::tabOrder_data()
{
    QTest::addColumn<QString>("skin");
    QTest::newRow("yellow") << "yellow";
    QTest::newRow("white") << "white";
}

void PhoneWindowTest::tabOrder()
{
    QFETCH(QString, skin);
    PhoneFixture phone;
    PhoneWindow &window = phone.start(designNamed(skin));

    // Only the widgets named here take part in the comparison. A new control that should be
    // reached with Tab must be added at its place in the list, or its order goes unchecked.
    const QStringList expected = {
        "browser", "upKey", "displayKey", "downKey", "backKey", "forwardKey", "mailKey", "netKey",
        "powerKey", "recipientEntry", "subjectEntry", "bodyEntry", "menuList", "addressEntry", "showPageKey"};
    QStringList chain;
    QWidget *widget = PhoneUi(window).browser;
    // The focus chain is a ring through all widgets of the window, hidden ones included, so the
    // walk ends when it is back at the browser and the window need not be shown. Names not
    // expected, such as those of containers, are skipped, and a name counts only the first time it
    // is met.
    do {
        if (expected.contains(widget->objectName()) && !chain.contains(widget->objectName()))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != PhoneUi(window).browser);
    // Order and length both count: a control missing from the ring makes the chain shorter than
    // the expected list.
    QCOMPARE(chain, expected);
}

void PhoneWindowTest::seeThroughOutline_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("onThePhone");
    // Corners lie on the ground around the rounded body; the keys, the screen
    // and the status strip lie on it.
    QTest::newRow("yellow top-left corner") << "yellow" << QPoint(0, 0) << false;
    // The last pixel of a 338 x 728 window, as coordinates start at 0.
    QTest::newRow("yellow bottom-right corner") << "yellow" << QPoint(337, 727) << false;
    QTest::newRow("yellow screen") << "yellow" << QPoint(168, 300) << true;
    QTest::newRow("yellow status strip") << "yellow" << QPoint(30, 60) << true;
    QTest::newRow("yellow power key") << "yellow" << QPoint(270, 664) << true;
    QTest::newRow("white top-left corner") << "white" << QPoint(0, 0) << false;
    // Row 765 is still inside the window, which is 769 high, yet must be left out of the mask.
    QTest::newRow("white below the picture") << "white" << QPoint(200, 765) << false;
    QTest::newRow("white screen") << "white" << QPoint(200, 340) << true;
    // One pixel right of and two below the key's corner at (61, 568), so the key's edge must
    // belong to the outline too.
    QTest::newRow("white mail key") << "white" << QPoint(62, 570) << true;
}

void PhoneWindowTest::seeThroughOutline()
{
    QFETCH(QString, skin);
    QFETCH(QPoint, point);
    QFETCH(bool, onThePhone);

    PhoneFixture phone;
    PhoneWindow &window = phone.start(designNamed(skin));
    // The window is never shown, so the mask must be in place once start() returns. A window
    // without a mask reports an empty region, which would pass the corner rows but fail those on
    // the phone.
    QCOMPARE(window.mask().contains(point), onThePhone);
}

// Delivers the event straight to the target, without looking for a child under the point, and
// returns after it has been handled. The global position is worked out from where the target is
// now, so the same local point gives another global one after a move. For moves, button is
// NoButton and buttons tells whether a drag is going on.
static void sendMouse(QWidget &target, QEvent::Type type, QPoint local, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent event(type, local, target.mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
}

void PhoneWindowTest::dragOnTheBodyMovesThePhone()
{
    PhoneFixture phone;
    PhoneWindow &window = phone.start();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.move(40, 30);

    // The status strip is part of the body's surface, not a key.
    const QPoint grip(100, 70);
    // No child takes the mouse at this point, so a real press here would also reach the window, as
    // the events sent below do.
    QCOMPARE(window.childAt(grip), nullptr);
    sendMouse(window, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    // The press itself brings the rest position up to date; move() alone doesn't, as
    // hoveringRecordsTheRestPosition() shows.
    QCOMPARE(window.restPosition(), QPoint(40, 30));
    sendMouse(window, QEvent::MouseMove, grip + QPoint(25, 12), Qt::NoButton, Qt::LeftButton);
    // The window follows the pointer's distance from the grip: 40 + 25 = 65 and 30 + 12 = 42.
    QCOMPARE(window.pos(), QPoint(65, 42));
    // Local points count from the window's new place, so this offset adds to the position reached:
    // 65 + 5 = 70 and 42 + 5 = 47.
    sendMouse(window, QEvent::MouseMove, grip + QPoint(5, 5), Qt::NoButton, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, grip + QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    // The release also came 5 pixels off the grip on both axes, yet the window stays: only moves
    // shift it.
    QCOMPARE(window.pos(), QPoint(70, 47));
    // A drag does not move the rest position; the next hover does.
    QCOMPARE(window.restPosition(), QPoint(40, 30));
    sendMouse(window, QEvent::MouseMove, grip, Qt::NoButton, Qt::NoButton);
    QCOMPARE(window.pos(), QPoint(70, 47));
    QCOMPARE(window.restPosition(), QPoint(70, 47));
}

void PhoneWindowTest::hoveringRecordsTheRestPosition()
{
    PhoneFixture phone;
    PhoneWindow &window = phone.start();
    window.show();
    window.move(12, 34);
    // Moving the window from code leaves the rest position where it was at the start.
    QCOMPARE(window.restPosition(), QPoint(0, 0));
    // A move with no button held is a hover: it records the position but must not shift the
    // window.
    sendMouse(window, QEvent::MouseMove, QPoint(100, 70), Qt::NoButton, Qt::NoButton);
    QCOMPARE(window.restPosition(), QPoint(12, 34));
    QCOMPARE(window.pos(), QPoint(12, 34));
}

void PhoneWindowTest::powerKeyCloses()
{
    PhoneFixture phone;
    PhoneWindow &window = phone.start();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(PhoneUi(window).powerKey, Qt::LeftButton);
    // Read directly after the click, so the key must close the window at once, and closing must
    // not delete the window object on the spot.
    QVERIFY(!window.isVisible());
}

// Defines main(). The moc output is included below because a class with Q_OBJECT is declared in a
// .cpp file.
QTEST_MAIN(PhoneWindowTest)
#include "tst_phonewindow.moc"
