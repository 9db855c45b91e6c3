// Each phone program on a real X display under a window manager: the title
// the taskbar shows for its window is the skin's application title alone,
// exactly as each skin writes it. CTest runs this under Xvfb with openbox.

#include "platform/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// What an X tool printed, run to its end; none when it failed, as it does
// on a window that went away meanwhile.
std::optional<QString> xTool(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The windows that the window manager manages for a process, as it lists
// them on the root window.
QStringList managedWindowsOf(qint64 pid)
{
    const QString clients = xTool(u"xprop"_s, {u"-root"_s, u"_NET_CLIENT_LIST"_s}).value_or(QString());
    const qsizetype ids = clients.indexOf(u'#');
    QStringList windows;
    if (ids < 0)
        return windows;
    const QString ownPid = u"_NET_WM_PID(CARDINAL) = %1"_s.arg(pid);
    for (const QString &id : clients.mid(ids + 1).split(u',', Qt::SkipEmptyParts)) {
        if (xTool(u"xprop"_s, {u"-id"_s, id.trimmed(), u"_NET_WM_PID"_s}) == ownPid)
            windows << id.trimmed();
    }
    return windows;
}

// A working folder prepared as a classroom's, so that the program starts
// without an error box.
void prepareClassroom(const QString &root)
{
    for (const QString &folder : DataFolder::writtenFolders()) {
        if (!QDir(root).mkpath(u"data/"_s + folder))
            qFatal("cannot make the folder %s", qPrintable(folder));
    }
    QFile home(root + u"/data/"_s + DataFolder::homePage());
    if (!home.open(QIODevice::WriteOnly) || home.write("<html><body>home</body></html>") < 0)
        qFatal("cannot write the home page");
}

}

class WindowTitleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X display (CTest runs this under Xvfb)");
    }

    void titleIsTheApplicationTitleAlone_data();
    void titleIsTheApplicationTitleAlone();
};

void WindowTitleTest::titleIsTheApplicationTitleAlone_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("title");
    QTest::newRow("yellow, without a space") << QString::fromUtf8(TAVORO_YELLOW_PHONE) << u"携帯電話指導用ソフトTavoroLAN"_s;
    QTest::newRow("white, with a space") << QString::fromUtf8(TAVORO_WHITE_PHONE) << u"携帯電話指導用ソフト TavoroLAN"_s;
}

void WindowTitleTest::titleIsTheApplicationTitleAlone()
{
    QFETCH(QString, program);
    QFETCH(QString, title);

    QTemporaryDir classroom;
    QVERIFY(classroom.isValid());
    prepareClassroom(classroom.path());
    QProcess phone;
    phone.setWorkingDirectory(classroom.path());
    phone.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    phone.start(program, {});
    QVERIFY2(phone.waitForStarted(), qPrintable(phone.errorString()));

    // The phone's window, once the window manager has it; an error box would
    // be another.
    QStringList windows;
    QVERIFY(QTest::qWaitFor([&] { return !(windows = managedWindowsOf(phone.processId())).isEmpty(); }, 60000));
    QCOMPARE(windows.size(), 1);
    QCOMPARE(xTool(u"xdotool"_s, {u"getwindowname"_s, windows[0]}).value_or(u"<none>"_s), title);
    // The name a window manager reads, as the window states it.
    QCOMPARE(xTool(u"xprop"_s, {u"-id"_s, windows[0], u"_NET_WM_NAME"_s}).value_or(u"<none>"_s),
             u"_NET_WM_NAME(UTF8_STRING) = \"%1\""_s.arg(title));

    phone.terminate();
    QVERIFY(phone.waitForFinished(30000));
}

QTEST_GUILESS_MAIN(WindowTitleTest)
#include "tst_windowtitle.moc"
