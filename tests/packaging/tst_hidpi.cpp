// The phone on a scaled screen (CTest runs this at several QT_SCALE_FACTOR
// values, offscreen and on Xvfb): the body picture is the one drawn for the
// scale, not a stretched one; the see-through outline leaves no ground inside
// the body and cuts nothing of it; on a real X display the window has the
// design's size in device pixels and the desktop shows exactly round the body.

#include "../shell/PhoneFixture.h"

#include "shell/PhoneApplication.h"
#include "skins/SkinOutline.h"

#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// A desktop window of one colour lying under the phone.
class Desktop : public QWidget
{
public:
    static constexpr QRgb colour = 0xff00c000;

    Desktop()
        : QWidget(nullptr, Qt::FramelessWindowHint)
    {
        QPalette palette;
        palette.setColor(QPalette::Window, QColor::fromRgb(colour));
        setPalette(palette);
        setAutoFillBackground(true);
    }
};

struct Skin
{
    const char *name;
    PhoneDesign (*design)();
    const char *picture;
};
const Skin skins[] = {
    {"yellow", &yellowDesign, ":/art/yellow_body"},
    {"white", &whiteDesign, ":/art/white_body"},
};

// The scales the artwork is drawn at, with the file suffix and each skin's
// window in device pixels.
struct DrawnScale
{
    qreal scale;
    const char *suffix;
    QSize yellowWindow;
    QSize whiteWindow;
};
const DrawnScale drawnScales[] = {
    {1.0, "", {338, 728}, {402, 769}},
    {1.5, "@1.5x", {507, 1092}, {603, 1154}},
    {2.0, "@2x", {676, 1456}, {804, 1538}},
};

const DrawnScale *drawnScale(qreal scale)
{
    for (const DrawnScale &drawn : drawnScales) {
        if (qFuzzyCompare(drawn.scale, scale))
            return &drawn;
    }
    return nullptr;
}

// The window pixel that shows device pixel `device` at the given scale.
int windowPixelOf(int device, qreal scale)
{
    int pixel = int(device / scale);
    while (SkinOutline::deviceEdge(pixel + 1, scale) <= device)
        ++pixel;
    while (SkinOutline::deviceEdge(pixel, scale) > device)
        --pixel;
    return pixel;
}

bool isBody(const QImage &shown, int x, int y)
{
    return x >= 0 && y >= 0 && x < shown.width() && y < shown.height() && qAlpha(shown.pixel(x, y)) == 255;
}

// Body, and so are the eight pixels round it.
bool isDeepInBody(const QImage &shown, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (!isBody(shown, x + dx, y + dy))
                return false;
        }
    }
    return true;
}

QString where(int x, int y)
{
    return u"(%1, %2)"_s.arg(x).arg(y);
}

// The size of an X window in device pixels, as the X server has it.
QSize nativeSize(const QWidget &window)
{
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, {u"getwindowgeometry"_s, u"--shell"_s, QString::number(window.winId())});
    if (!xdotool.waitForFinished() || xdotool.exitCode() != 0)
        qFatal("xdotool failed");
    QSize size;
    for (const QByteArray &line : xdotool.readAllStandardOutput().split('\n')) {
        if (line.startsWith("WIDTH="))
            size.setWidth(line.mid(6).toInt());
        if (line.startsWith("HEIGHT="))
            size.setHeight(line.mid(7).toInt());
    }
    return size;
}

}

class HighDpiTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase() { preparePhoneApplication(u"携帯電話指導用ソフトTavoroLAN"_s); }

    void outline_data() { skinRows(); }
    void outline();
    void screen_data() { skinRows(); }
    void screen();

private:
    static void skinRows()
    {
        QTest::addColumn<int>("skin");
        for (int i = 0; i < int(std::size(skins)); ++i)
            QTest::newRow(skins[i].name) << i;
    }
};

void HighDpiTest::outline()
{
    QFETCH(int, skin);
    PhoneFixture phone;
    PhoneWindow &window = phone.start(skins[skin].design());
    const qreal scale = window.devicePixelRatioF();
    const QImage shown = control<QLabel>(window, "bodyPicture")->pixmap().toImage();
    QCOMPARE(shown.devicePixelRatio(), scale);

    const DrawnScale *drawn = drawnScale(scale);
    if (drawn) {
        // Exactly the drawing for this scale, its ground left out.
        const QImage file(QLatin1String(skins[skin].picture) + QLatin1String(drawn->suffix) + u".png"_s);
        QCOMPARE(shown.size(), file.size());
        const QRgb key = file.pixel(0, file.height() - 1);
        for (int y = 0; y < file.height(); ++y) {
            for (int x = 0; x < file.width(); ++x) {
                const QRgb expected = file.pixel(x, y) == key ? 0u : file.pixel(x, y);
                if (shown.pixel(x, y) != expected)
                    QFAIL(qPrintable(u"the picture differs from the drawing at "_s + where(x, y)));
            }
        }
    }

    // Every device pixel inside the outline is body; every body pixel is
    // inside it (for a resampled picture: every one not next to the ground).
    const QRegion mask = window.mask();
    const QSize device(SkinOutline::deviceEdge(window.width(), scale), SkinOutline::deviceEdge(window.height(), scale));
    int bodyPixels = 0;
    for (int y = 0; y < device.height(); ++y) {
        for (int x = 0; x < device.width(); ++x) {
            const bool inside = mask.contains(QPoint(windowPixelOf(x, scale), windowPixelOf(y, scale)));
            const bool body = isBody(shown, x, y);
            bodyPixels += body;
            if (inside && !body)
                QFAIL(qPrintable(u"ground inside the outline at device pixel "_s + where(x, y)));
            const bool mustBeInside = drawn ? body : isDeepInBody(shown, x, y);
            if (mustBeInside && !inside)
                QFAIL(qPrintable(u"body outside the outline at device pixel "_s + where(x, y)));
        }
    }
    QVERIFY2(bodyPixels > device.width() * device.height() / 2, "the body covers most of the window");
}

void HighDpiTest::screen()
{
    if (QGuiApplication::platformName() != "xcb"_L1)
        QSKIP("needs an X display (CTest runs this under Xvfb)");
    QFETCH(int, skin);
    Desktop desktop;
    desktop.setGeometry(0, 0, 450, 800);
    desktop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desktop));

    PhoneFixture phone;
    PhoneWindow &window = phone.start(skins[skin].design());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.pos(), QPoint(0, 0));
    const qreal scale = window.devicePixelRatioF();
    const DrawnScale *drawn = drawnScale(scale);
    QVERIFY2(drawn, "CTest runs this on Xvfb at a scale the artwork is drawn at");
    QCOMPARE(nativeSize(window), skin == 0 ? drawn->yellowWindow : drawn->whiteWindow);

    const QImage shown = control<QLabel>(window, "bodyPicture")->pixmap().toImage();
    const QRgb key = SkinOutline::keyColour(QImage(QLatin1String(skins[skin].picture) + u".png"_s)).rgb();
    // The X server's picture of the desktop, in device pixels, once the
    // window has been painted over the desktop.
    const QSize device = nativeSize(window);
    const auto grab = [] {
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    };
    QImage onScreen;
    QTRY_VERIFY((onScreen = grab()).pixel(device.width() / 2, device.height() / 2) != Desktop::colour);
    for (int y = 0; y < device.height(); ++y) {
        for (int x = 0; x < device.width(); ++x) {
            const QRgb pixel = onScreen.pixel(x, y) | 0xff000000u;
            if (pixel == key)
                QFAIL(qPrintable(u"the ground colour shows at device pixel "_s + where(x, y)));
            if (isBody(shown, x, y) != (pixel != Desktop::colour))
                QFAIL(qPrintable((isBody(shown, x, y) ? u"a hole in the body at device pixel "_s
                                                        : u"no desktop round the body at device pixel "_s)
                                 + where(x, y)));
        }
    }
}

QTEST_MAIN(HighDpiTest)
#include "tst_hidpi.moc"
