// On a real X display: a click on a see-through pixel next to the phone
// reaches the window beneath it, a click on the body does not. CTest runs this
// under Xvfb and clicks with xdotool, as a pupil's mouse would.

#include "PhoneFixture.h"

#include "shell/PhoneApplication.h"

#include <QProcess>
#include <QTest>

namespace {

// A desktop window lying under the phone that counts the clicks it gets.
class Beneath : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

void clickAt(QPoint screenPoint)
{
    const int exitCode = QProcess::execute(
        QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(screenPoint.x()),
         QString::number(screenPoint.y()), QStringLiteral("click"), QStringLiteral("1")});
    if (exitCode != 0)
        qFatal("xdotool failed (%d)", exitCode);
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
        preparePhoneApplication(QStringLiteral("携帯電話指導用ソフトTavoroLAN"));
    }

    void clicks_data();
    void clicks();
};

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
    PhoneWindow &window = phone.start(skin == QLatin1String("yellow") ? yellowDesign() : whiteDesign());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.move(50, 0);
    QTRY_COMPARE(window.pos(), QPoint(50, 0));

    clickAt(window.pos() + seeThrough);
    QTRY_COMPARE(beneath.presses, 1);

    clickAt(window.pos() + body);
    QTRY_COMPARE(window.restPosition(), QPoint(50, 0));
    QTest::qWait(200);
    QCOMPARE(beneath.presses, 1);
}

QTEST_MAIN(ClickThroughTest)
#include "tst_clickthrough.moc"
