// The desk's seats for browsers: how many are connected as the room's server
// says, following it like the rest of the desk; the seat cards it saves, read
// back by poppler and zbar; the server started and stopped from the desk, and
// what the desk says when it cannot start, the server refuses, or another
// server serves the room already.

#include "RoomFixture.h"
#include "SeatCardScan.h"

#include "desk/RoomServerProcess.h"
#include "desk/SeatsPanel.h"
#include "desk/TeacherWindow.h"
#include "desktop/ErrorBox.h"
#include "platform/ActivityLogLine.h"
#include "platform/TextFile.h"
#include "seats/SeatStatus.h"
#include "seats/SeatTokens.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The tests share only the recorded error texts and the settings folder. Qt Test runs init()
// before each test and each data row, so none of them sees the errors or settings of the one
// before. Most tests write the status file themselves and need no server; those that start the
// real one are skipped when the build has none.
class DeskSeatsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void showsConnectedSeatsAsTheServerSays();
    void savesCardsOfTheServedSeats();
    void showsAndPrintsTheTeachersAddress();
    void refusesCardsWithoutAServer_data();
    void refusesCardsWithoutAServer();
    void saysWhyTheServerDoesNotStart();
    void startsAndStopsTheRoomsServer();
    void showsTheServersRefusal();
    void refusesWhileAnotherServerServesTheRoom_data();
    void refusesWhileAnotherServerServesTheRoom();
    void showsSeatsADesktopPhoneGoesBy();

private:
    // Texts caught by the recorder that initTestCase() sets. Tests compare the whole list or its
    // size, so an error too many fails as well as a missing one.
    QStringList m_errors;
    // Must live as long as the test object, because both the settings path and XDG_DATA_HOME point
    // into it.
    QTemporaryDir m_settingsFolder;
};

namespace {

// A status as the server would give it, one seat for each entry of connected. Numbers are padded
// to two digits: {true, false, true} gives PC01 connected, PC02 not, and PC03 connected.
SeatStatus statusOf(const QString &url, const QList<bool> &connected)
{
    SeatStatus status;
    status.url = url;
    for (qsizetype index = 0; index < connected.size(); ++index)
        status.seats.append({u"PC%1"_s.arg(index + 1, 2, 10, QChar(u'0')), connected[index]});
    // A fixed time, so that the label's "9:30:05" can be compared word for word.
    status.updated = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5));
    return status;
}

// Stands in for the server: puts the status where the desk looks for it by default. The folder is
// made first, as no server has run on a fresh test room.
void writeStatus(const TestRoom &room, const SeatStatus &status)
{
    const QString folder = SeatTokens::defaultFolder(room.root());
    QDir().mkpath(folder);
    TextFile::replace(QDir(folder).filePath(SeatStatus::fileName()), seatStatusContent(status));
}

// Finds a part of the desk by type and object name. A wrong name ends the whole run with that name
// in the message, since callers use the pointer without checking it. The window keeps ownership.
template <typename Widget>
Widget *part(const QWidget &window, const char *name)
{
    auto *found = window.findChild<Widget *>(QLatin1String(name));
    if (!found)
        qFatal("no %s in the desk", name);
    return found;
}

// The room's server as the build made it; empty when this build has none.
QString builtServer()
{
#ifdef TAVORO_SERVER
    // The path is set by the build as TAVORO_SERVER. Tests that need a real server ask for it
    // first and skip when it is empty.
    return QStringLiteral(TAVORO_SERVER);
#else
    return {};
#endif
}

// A free TCP port of this machine.
quint16 freePort()
{
    // Listening without naming a port lets the system pick a free one. The probe closes when the
    // function returns, which gives the port back for the server to take.
    QTcpServer probe;
    probe.listen(QHostAddress::Any);
    return probe.serverPort();
}

}

void DeskSeatsTest::initTestCase()
{
    QVERIFY2(m_settingsFolder.isValid(), qPrintable(m_settingsFolder.errorString()));
    // Must come before the first QSettings is made, as objects that exist already keep their old
    // path. Without it the tests would clear the settings of the account they run under.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsFolder.path());
    // The account's own files, where a server names another state folder:
    // the desk's and the servers' it starts.
    qputenv("XDG_DATA_HOME", (m_settingsFolder.path() + u"/data"_s).toUtf8());
    // QSettings() without arguments, as init() uses it, takes its file from these two names.
    QCoreApplication::setOrganizationName(u"TavoroLAN-test"_s);
    QCoreApplication::setApplicationName(u"tst_deskseats"_s);
    // The lambda holds this object, which outlives every test that can raise an error.
    ErrorBox::setRecorder([this](const QString &, const QString &text) { m_errors.append(text); });
}

void DeskSeatsTest::init()
{
    m_errors.clear();
    QSettings().clear();
    // Beside other servers of this machine, the tests' among them.
    QSettings().setValue(u"server/port"_s, freePort());
}

// Follows the seats panel from no room, through a room without a server, to a status that changes
// and at last breaks. No server runs here; the status file alone drives the labels.
void DeskSeatsTest::showsConnectedSeatsAsTheServerSays()
{
    const TestRoom room(TestRoom::Start::SampleClassroom);
    TeacherWindow window;
    window.show();
    auto *views = part<QTabWidget>(window, "views");
    auto *panel = window.findChild<SeatsPanel *>();
    QVERIFY(panel);
    QCOMPARE(views->tabText(views->indexOf(panel)), u"ブラウザーの席"_s);
    // Without a room there is nothing to serve.
    QVERIFY(!part<QPushButton>(window, "startServerButton")->isEnabled());

    window.openRoom(room.root());
    QCOMPARE(part<QLabel>(window, "connectedSeats")->text(), u"接続中の席: なし"_s);
    QVERIFY(part<QPushButton>(window, "startServerButton")->isEnabled());
    // Stopping is offered only for a server that this desk started, and none was.
    QVERIFY(!part<QPushButton>(window, "stopServerButton")->isEnabled());
    // Printing stays enabled even without a server's address; the click then says what is missing,
    // as refusesCardsWithoutAServer() checks.
    QVERIFY(part<QPushButton>(window, "printCardsButton")->isEnabled());

    // Two of the three seats are connected, hence "2 / 3" below.
    writeStatus(room, statusOf(u"http://192.168.1.10:8080/"_s, {true, false, true}));
    window.refresh();
    QCOMPARE(part<QLabel>(window, "connectedSeats")->text(), u"接続中の席: 2 / 3（9:30:05 の時点）"_s);
    QVERIFY(part<QLabel>(window, "serverState")->text().endsWith(u"アドレス: http://192.168.1.10:8080/"_s));

    // The desk looks again by itself, as it does at the room's files.
    writeStatus(room, statusOf(u"http://192.168.1.10:8080/"_s, {true, true, true, false}));
    QTRY_COMPARE_WITH_TIMEOUT(part<QLabel>(window, "connectedSeats")->text(),
                              u"接続中の席: 3 / 4（9:30:05 の時点）"_s, 30000);

    // A status the server left broken is named where the count was.
    TextFile::replace(SeatTokens::defaultFolder(room.root()) + u"/status.json"_s, "{");
    // A lone brace is no complete JSON, so reading fails. The count must then go empty instead of
    // staying at the "3 / 4" of the last good status.
    window.refresh();
    QVERIFY(part<QLabel>(window, "serverState")->text().contains(u"status.json\" を読み込めません"_s));
    QCOMPARE(part<QLabel>(window, "connectedSeats")->text(), QString());
    // The broken status is told in the label only. A box would come up again with each look the
    // desk takes by itself.
    QCOMPARE(m_errors, QStringList());
}

// Saves the seat cards as a PDF, scans their codes back from it, and compares them with the
// addresses built from the server's address and the tokens on disk.
void DeskSeatsTest::savesCardsOfTheServedSeats()
{
    for (const QString &tool : {u"pdftoppm"_s, u"zbarimg"_s}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(tool + u" is missing: tools/setup.sh installs poppler-utils and zbar-tools"_s));
    }
    const TestRoom room(TestRoom::Start::SampleClassroom);
    // Only PC02 is connected, yet three cards are expected: a seat gets its card whether or not a
    // browser sits on it.
    writeStatus(room, statusOf(u"http://192.168.1.10:8080/"_s, {false, true, false}));
    SeatsPanel panel;
    panel.setRoom(room.root(), false);
    QTemporaryDir folder;
    const QString cards = folder.filePath(u"席カード.pdf"_s);
    // Given the file's name directly, this passes by the question for a file that a click on the
    // button leads to.
    panel.printCards(cards);

    QStringList addresses;
    // Read only after printing, because it is the printing that makes the tokens of a room no
    // server has served.
    for (const QByteArray &line : TextFile::readLines(SeatTokens::defaultFolder(room.root()) + u"/tokens"_s)) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2)
            addresses.append(u"http://192.168.1.10:8080/seat/%1?token=%2"_s.arg(QString::fromLatin1(fields[0]),
                                                                              QString::fromLatin1(fields[1])));
    }
    // Checked before the codes, so that an empty token file can't match a scan that found nothing.
    QCOMPARE(addresses.size(), 3);
    QCOMPARE(SeatCardScan::codesOfCards(cards, 3, folder.path()), addresses);
}

// Follows the teacher's own address from the label to the printed card: missing while no server
// gave its address, then the same in the label, in the card's code and in its readable text.
void DeskSeatsTest::showsAndPrintsTheTeachersAddress()
{
    for (const QString &tool : {u"pdftoppm"_s, u"zbarimg"_s, u"pdftotext"_s}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(tool + u" is missing: tools/setup.sh installs poppler-utils and zbar-tools"_s));
    }
    const TestRoom room(TestRoom::Start::SampleClassroom);
    SeatsPanel panel;
    panel.setRoom(room.root(), false);
    QCOMPARE(part<QLabel>(panel, "teacherAddress")->text(), QString());
    QVERIFY(part<QPushButton>(panel, "printTeacherCardButton")->isEnabled());
    // No card while no server said its address.
    part<QPushButton>(panel, "printTeacherCardButton")->click();
    // The whole list is compared, so the click must raise this one error and no second one.
    QCOMPARE(m_errors, QStringList{u"先生用カードを作れませんでした（ファイルは何も変わっていません）。\n"
                                   "教室のサーバーのアドレスが分かりません。\n"
                                   "「サーバーを起動」を押してから、先生用カードを印刷してください。"_s});

    writeStatus(room, statusOf(u"http://192.168.1.10:8080/"_s, {true, false}));
    panel.refresh();
    // The first line of the file is the teacher's token. An empty file gives an empty string here,
    // which the check of its length below catches.
    const QString secret = QString::fromLatin1(
        TextFile::readLines(SeatTokens::defaultFolder(room.root()) + u"/teacher"_s).value(0));
    const QString address = u"http://192.168.1.10:8080/desk/?token="_s + secret;
    QCOMPARE(secret.size(), SeatTokens::TokenLength);
    QVERIFY2(part<QLabel>(panel, "teacherAddress")->text().endsWith(u": "_s + address),
             qPrintable(part<QLabel>(panel, "teacherAddress")->text()));

    QTemporaryDir folder;
    const QString card = folder.filePath(u"先生用カード.pdf"_s);
    panel.printTeacherCard(card);
    QCOMPARE(SeatCardScan::codesOfCards(card, 1, folder.path()), QStringList{address});
    QProcess text;
    text.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, card, u"-"_s});
    QVERIFY(text.waitForFinished());
    // All white space goes, because the card may break the long address over several lines and
    // contains() would then miss it.
    const QString shown = QString::fromUtf8(text.readAllStandardOutput()).remove(QRegularExpression(u"\\s"_s));
    QVERIFY2(shown.startsWith(u"先生用"_s) && shown.contains(u"児童生徒には渡さないでください"_s) && shown.contains(address),
             qPrintable(shown));
}

// One row for each reason to refuse. An empty status stands for a room where no server has written
// one yet; the other row has a status whose address only this PC could open.
void DeskSeatsTest::refusesCardsWithoutAServer_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QString>("failure");
    const QString noCards = u"席カードを作れませんでした（ファイルは何も変わっていません）。\n"_s;
    QTest::newRow("no server yet") << QByteArray()
                                   << noCards + u"教室のサーバーのアドレスが分かりません。\n"
                                                "「サーバーを起動」を押してから、席カードを印刷してください。"_s;
    QTest::newRow("server on its loopback only") << seatStatusContent(statusOf(u"http://127.0.0.1:8080/"_s, {false}))
                                                 << noCards + u"アドレス \"http://127.0.0.1:8080/\" は席カードに使えません: "
                                                              "このパソコンの中だけのアドレスです。"_s;
}

// Runs once for each row above. Only the beginning of the message is compared, so more advice may
// follow it.
void DeskSeatsTest::refusesCardsWithoutAServer()
{
    QFETCH(QByteArray, status);
    QFETCH(QString, failure);
    const TestRoom room(TestRoom::Start::SampleClassroom);
    if (!status.isEmpty()) {
        QDir().mkpath(SeatTokens::defaultFolder(room.root()));
        TextFile::replace(SeatTokens::defaultFolder(room.root()) + u"/status.json"_s, status);
    }
    SeatsPanel panel;
    panel.setRoom(room.root(), false);
    // Said before the teacher is asked for a file.
    part<QPushButton>(panel, "printCardsButton")->click();
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors.first().startsWith(failure), qPrintable(m_errors.first()));
    // The refusal must come before any tokens are made, so that a failed print leaves nothing
    // behind in the state folder.
    QVERIFY(!QFileInfo::exists(SeatTokens::defaultFolder(room.root()) + u"/tokens"_s));
}

// Two ways in which the start fails before any server runs: a given program that doesn't exist,
// and no program given and none to be found.
void DeskSeatsTest::saysWhyTheServerDoesNotStart()
{
    const TestRoom room(TestRoom::Start::SampleClassroom);
    {
        // The inner block ends this panel before the second one is made for the same room.
        SeatsPanel panel(u"/nonexistent/tavoro-server"_s);
        panel.setRoom(room.root(), false);
        QSignalSpy stopped(panel.server(), &RoomServerProcess::stopped);
        part<QPushButton>(panel, "startServerButton")->click();
        // The failure may be reported only once the event loop runs, so the test waits for it. Of
        // the message only the part up to the colon is compared, as the reason after it is left
        // open.
        QTRY_COMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.first().startsWith(u"教室のサーバーを起動できませんでした。\n\"/nonexistent/tavoro-server\" を実行できません: "_s),
                 qPrintable(m_errors.first()));
        QVERIFY(!panel.server()->isRunning());
        QVERIFY(part<QPushButton>(panel, "startServerButton")->isEnabled());
    }
    m_errors.clear();
    // Neither beside the desk's program nor on the PATH.
    const QByteArray path = qgetenv("PATH");
    // Changed only around the click, so the panel must look for the program during the click
    // itself.
    qputenv("PATH", "/nonexistent");
    SeatsPanel panel;
    panel.setRoom(room.root(), false);
    part<QPushButton>(panel, "startServerButton")->click();
    // Put back before the comparison: a failing QCOMPARE leaves the function at once, and later
    // tests would run with the wrong PATH.
    qputenv("PATH", path);
    QCOMPARE(m_errors, QStringList{u"教室のサーバーを起動できませんでした。\n"
                                   "教室のサーバー tavoro-server が、先生用画面と同じフォルダーにも PATH にもありません。\n"
                                   "tavorolan-teacher パッケージを入れ直してください。"_s});
}

// One full round with the real server: start, its first status, stop. The buttons must swap at
// each turn, so that only the step that is possible next can be clicked.
void DeskSeatsTest::startsAndStopsTheRoomsServer()
{
    if (builtServer().isEmpty())
        QSKIP("this build has no tavoro-server");
    const TestRoom room(TestRoom::Start::SampleClassroom);
    SeatsPanel panel(builtServer());
    panel.setRoom(room.root(), false);
    // The spy is made before the click, so that it is already listening when the signal comes.
    QSignalSpy started(panel.server(), &RoomServerProcess::started);
    part<QPushButton>(panel, "startServerButton")->click();
    QVERIFY(started.wait(30000));
    QVERIFY(panel.server()->isRunning());
    QVERIFY(!part<QPushButton>(panel, "startServerButton")->isEnabled());
    QVERIFY(part<QPushButton>(panel, "stopServerButton")->isEnabled());
    // The server says its seats once it listens.
    QTRY_VERIFY_WITH_TIMEOUT(readSeatStatus(SeatTokens::defaultFolder(room.root())).has_value(), 30000);
    // The status is known to be there now, so the labels are brought up to date without waiting
    // for the desk's own next look.
    panel.refresh();
    // No browser has come, so the count starts at 0. The total is left open, as it follows from
    // the room and not from this test.
    QVERIFY2(part<QLabel>(panel, "connectedSeats")->text().contains(QRegularExpression(u"^接続中の席: 0 / \\d+（"_s)),
             qPrintable(part<QLabel>(panel, "connectedSeats")->text()));
    QVERIFY(part<QLabel>(panel, "serverState")->text().contains(u"この先生用画面から起動して動いています"_s));

    QSignalSpy stopped(panel.server(), &RoomServerProcess::stopped);
    part<QPushButton>(panel, "stopServerButton")->click();
    QVERIFY(stopped.wait(30000));
    QVERIFY(!panel.server()->isRunning());
    QVERIFY(part<QPushButton>(panel, "startServerButton")->isEnabled());
    QVERIFY(part<QLabel>(panel, "serverState")->text().contains(u"この先生用画面からは起動していません"_s));
    // A stop asked for by the teacher is no failure and must not raise the message that the server
    // ended.
    QCOMPARE(m_errors, QStringList());
}

// The server starts as a program but ends by itself, and the desk must pass on that it did and why
// the teacher has to act.
void DeskSeatsTest::showsTheServersRefusal()
{
    if (builtServer().isEmpty())
        QSKIP("this build has no tavoro-server");
    // A room whose data folder is gone: the server refuses to serve it.
    TestRoom room(TestRoom::Start::SampleClassroom);
    SeatsPanel panel(builtServer());
    panel.setRoom(room.root(), false);
    // Removed only after the panel has taken the room, so that the server is the one to meet the
    // missing folder.
    QVERIFY(QDir(room.dataDir()).removeRecursively());
    QSignalSpy stopped(panel.server(), &RoomServerProcess::stopped);
    part<QPushButton>(panel, "startServerButton")->click();
    QVERIFY(stopped.wait(30000));
    QCOMPARE(m_errors.size(), 1);
    // The beginning and the end of the message are fixed, while the exit code and the text between
    // are left open. The room's path must appear, so that the message tells which room was meant.
    QVERIFY2(m_errors.first().startsWith(u"教室のサーバーが終了しました（終了コード "_s), qPrintable(m_errors.first()));
    QVERIFY2(m_errors.first().endsWith(u"もう一度「サーバーを起動」を押してください。"_s), qPrintable(m_errors.first()));
    QVERIFY2(m_errors.first().contains(room.root()), qPrintable(m_errors.first()));
    QVERIFY(!panel.server()->isRunning());
}

// An empty name stands for the folder a server uses by default. The second row gives the server a
// folder that the desk isn't told of.
void DeskSeatsTest::refusesWhileAnotherServerServesTheRoom_data()
{
    QTest::addColumn<QString>("stateFolder");
    QTest::newRow("the room's own state folder") << QString();
    QTest::newRow("a state folder of its own") << u"elsewhere"_s;
}

// A server runs already when the desk is asked to start its own. The desk must find it, refuse
// with its address and process ID, and leave it running.
void DeskSeatsTest::refusesWhileAnotherServerServesTheRoom()
{
    QFETCH(QString, stateFolder);
    if (builtServer().isEmpty())
        QSKIP("this build has no tavoro-server");
    // Started by hand, or by another desk: not this desk's.
    const TestRoom room(TestRoom::Start::SampleClassroom);
    // Port 0 lets the system choose, so the test can't collide with other servers; the address is
    // therefore known only from the status.
    QStringList arguments{room.root(), u"--port"_s, u"0"_s, u"--bind"_s, u"127.0.0.1"_s};
    QString folder = SeatTokens::defaultFolder(room.root());
    if (!stateFolder.isEmpty()) {
        folder = room.root() + u'/' + stateFolder;
        QVERIFY(QDir().mkpath(folder));
        // Only the server gets this folder. The panel below is given just the room and has to find
        // the running server all the same.
        arguments += {u"--state"_s, folder};
    }
    QProcess running;
    running.start(builtServer(), arguments);
    QVERIFY(running.waitForStarted());
    // Its status, written once it listens, names its address.
    QTRY_VERIFY_WITH_TIMEOUT(readSeatStatus(folder).has_value(), 30000);
    // The check above has seen a status, so there is a value to take the address from.
    const QString url = readSeatStatus(folder)->url;

    SeatsPanel panel(builtServer());
    panel.setRoom(room.root(), false);
    // The desk shows the server that runs, wherever it keeps its state.
    QVERIFY2(part<QLabel>(panel, "serverState")->text().endsWith(u"アドレス: "_s + url),
             qPrintable(part<QLabel>(panel, "serverState")->text()));
    part<QPushButton>(panel, "startServerButton")->click();
    QCOMPARE(m_errors, QStringList{u"教室のサーバーを起動できませんでした（動いているサーバーはそのままです）。\n"
                                   "この教室のサーバーが、もう動いています（アドレス %1、プロセス ID %2）。\n"
                                   "そのサーバーをそのまま使ってください。この先生用画面から起動するときは、先にそのサーバーを止めてください。"_s
                                       .arg(url)
                                       .arg(running.processId())});
    QVERIFY(!panel.server()->isRunning());
    QVERIFY(part<QPushButton>(panel, "startServerButton")->isEnabled());
    // The refused start must not have touched the server that was there first.
    QCOMPARE(running.state(), QProcess::Running);
    // Asked to end and waited for, so that the server is gone before its room is. When a check
    // above fails, the destructor of QProcess kills it instead.
    running.terminate();
    QVERIFY(running.waitForFinished(10000));
}

// A seat whose name a desktop phone is using stays closed. The test plays both sides, the phone by
// a line in its log and the browser by a plain HTTP request, then reads the explanation in the
// panel.
void DeskSeatsTest::showsSeatsADesktopPhoneGoesBy()
{
    if (builtServer().isEmpty())
        QSKIP("this build has no tavoro-server");
    const TestRoom room(TestRoom::Start::SampleClassroom);
    QProcess running;
    // With three seats the names reach PC02, the one that the phone below takes.
    running.start(builtServer(), {room.root(), u"--port"_s, u"0"_s, u"--bind"_s, u"127.0.0.1"_s, u"--seats"_s, u"3"_s});
    QVERIFY(running.waitForStarted());
    const QString stateFolder = SeatTokens::defaultFolder(room.root());
    QTRY_VERIFY_WITH_TIMEOUT(readSeatStatus(stateFolder).has_value(), 30000);
    SeatsPanel panel(builtServer());
    panel.setRoom(room.root(), false);
    // Empty before the phone shows up, so the text found at the end must come from this clash.
    QCOMPARE(part<QLabel>(panel, "seatNameClashes")->text(), QString());

    // The desktop phone PC02 of the room wrote its log a minute ago; a
    // browser then tries the seat of that name.
    const QString stamp = QDateTime::currentDateTime().addSecs(-60).toString(u"yyyy/MM/dd H:mm:ss"_s);
    // Its phone made its log at its start, as every desktop phone does.
    TextFile::createIfMissing(room.dataDir() + u"log/log_PC02.dat"_s, {});
    TextFile::appendLine(room.dataDir() + u"log/log_PC02.dat"_s,
                         ActivityLogLine::Composer(u"PC02"_s, u"10.0.0.7"_s, stamp).line(u"掲示板"_s, QString()));
    // The server chose its port itself, so host and port are taken from the address in its status.
    const QUrl server(readSeatStatus(stateFolder)->url);
    QTcpSocket browser;
    browser.connectToHost(server.host(), quint16(server.port()));
    QVERIFY(browser.waitForConnected(10000));
    // Taken from the state folder the server uses, so that the token fits and the name is the only
    // thing left to refuse.
    const QString token = SeatTokens::openOrCreate(stateFolder, {u"PC02"_s}).tokenOf(u"PC02"_s);
    browser.write("GET /seat/PC02?token=" + token.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    // The answer may come in pieces, so reading goes on until the blank line that ends the
    // headers. A closed connection or ten silent seconds end the loop too, and the check below
    // then shows what had come.
    while (!answer.contains("\r\n\r\n") && browser.waitForReadyRead(10000))
        answer += browser.readAll();
    // 409 is HTTP's status for a conflict, here between the browser's seat and the phone of the
    // same name.
    QVERIFY2(answer.startsWith("HTTP/1.1 409 "), answer.constData());

    // The desk reads it from the status the server wrote before it answered.
    panel.refresh();
    QCOMPARE(part<QLabel>(panel, "seatNameClashes")->text(),
             u"開けない席: PC02（パソコン 10.0.0.7）。同じ名前のパソコンで携帯電話が使われています。"
             "そのパソコンの携帯電話を閉じてから 10 分たつと開けます。"
             "席の名前は、サーバーの --seat-names で変えられます（例: --seat-names TAB01-TAB30）。"_s);
    // A closed seat is a matter for the label and raises no error.
    QCOMPARE(m_errors, QStringList());
    running.terminate();
    QVERIFY(running.waitForFinished(10000));
}

// The panels are widgets, so the tests need the full QApplication that this macro makes.
QTEST_MAIN(DeskSeatsTest)
#include "tst_deskseats.moc"
