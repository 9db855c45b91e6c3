// Start-up of the phone against real folders: the PC's files, the failures
// that must not stop the phone from showing, and the PC's identity.

#include "PhoneFixture.h"

#include "mail/MailClient.h"
#include "platform/HostIdentity.h"
#include "platform/PupilWords.h"
#include "shell/PhoneApplication.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

// Starts the phone in working folders prepared with, without or with only part of the data
// folders, then checks what start-up left behind: bytes on disk, the error boxes the fixture
// recorded, and the state of session and widgets. Each test builds its own fixture, so no files or
// errors carry over to the next. The paths from pcFiles tie the tests together, both as files to
// read and as the expected order of lines in an error box.
class StartupTest : public QObject
{
    Q_OBJECT

public:
    // Qt WebEngine needs this attribute before the application object exists; QTEST_MAIN calls
    // initMain ahead of constructing it, whereas initTestCase would come too late.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase() { preparePhoneApplication(QStringLiteral("携帯電話指導用ソフトTavoroLAN")); }

    void createsTheFourFilesAsOneEmptyLine();
    void leavesExistingFilesUntouched();
    void withoutDataFolderShowsTheErrorAndStillRuns();
    void missingFoldersLeaveTheOtherFilesMade_data();
    void missingFoldersLeaveTheOtherFilesMade();
    void setsTheInitialState();
    void usesTheWholeFifteenCharacterComputerName();
};

// Paths are relative to the working folder. Their order is part of the check, because error lines
// are compared with them by index. For PC07 the first is data/log/log_PC07.dat; the board's name
// carries no PC, as the room shares it.
static QStringList pcFiles(const QString &pc)
{
    return {QStringLiteral("data/log/log_%1.dat").arg(pc), QStringLiteral("data/bbs/bbsData.txt"),
            QStringLiteral("data/mail_log/log_%1.dat").arg(pc),
            QStringLiteral("data/mail_box/log_%1.dat").arg(pc)};
}

void StartupTest::createsTheFourFilesAsOneEmptyLine()
{
    PhoneFixture phone;
    const PhoneWindow &window = phone.start();
    QVERIFY2(phone.errors.isEmpty(), qPrintable(phone.errors.join(u'\n')));
    QCOMPARE(sessionOf(window).roomPc().computerName, netbiosName(QSysInfo::machineHostName()));
    for (const QString &file : pcFiles(sessionOf(window).roomPc().computerName))
        QCOMPARE(phone.readFile(file), QByteArray("\r\n"));
}

void StartupTest::leavesExistingFilesUntouched()
{
    PhoneFixture phone;
    // Worked out from the host name because the files must exist before start-up, when there is no
    // session to ask.
    const QString pc = netbiosName(QSysInfo::machineHostName());
    const QStringList files = pcFiles(pc);
    // One content per path of pcFiles, by index: an empty file, a board post, text without a line
    // end, and a mail addressed to this PC. The empty one shows that a file's existence counts,
    // not its length.
    const QByteArray earlier[] = {"", "A#c#1#c#2026/12/01#c#x#c#hello\r\n", "old",
                                  "\r\nB#c#1#c#t#c#" + pc.toLatin1() + "#c#s#c#b\r\n"};
    for (int i = 0; i < files.size(); ++i)
        phone.writeFile(files[i], earlier[i]);

    phone.start();

    QVERIFY(phone.errors.isEmpty());
    for (int i = 0; i < files.size(); ++i)
        QCOMPARE(phone.readFile(files[i]), earlier[i]);
}

void StartupTest::withoutDataFolderShowsTheErrorAndStillRuns()
{
    PhoneFixture phone(PhoneFixture::Folder::Bare);
    PhoneWindow &window = phone.start();
    window.show();

    // One box, naming each of the four files on a line of its own under
    // what its pupil reads.
    QCOMPARE(phone.errors.size(), 1);
    QCOMPARE(phone.errorCaptions.first(), QStringLiteral("携帯電話指導用ソフトTavoroLAN"));
    QCOMPARE(phone.toPupil.first(), PupilWords::failed(PupilWords::Failed::Start));
    const QStringList lines = phone.errors.first().split(u'\n');
    const QStringList files = pcFiles(sessionOf(window).roomPc().computerName);
    // Comparing the sizes first ends the test on a mismatch, so the loop cannot index past the
    // last line.
    QCOMPARE(lines.size(), files.size());
    for (int i = 0; i < files.size(); ++i)
        QVERIFY2(lines[i].contains(phone.path(files[i])), qPrintable(lines[i]));
    // Start-up must not create the missing folders itself.
    QVERIFY(phone.tree().isEmpty());
    QVERIFY(window.isVisible());
    QVERIFY(PhoneUi(window).pollTimer->isActive());
    QCOMPARE(PhoneUi(window).pollTimer->interval(), 25000);
    QCOMPARE(sessionOf(window).screen(), Screen::Page);
}

void StartupTest::missingFoldersLeaveTheOtherFilesMade_data()
{
    QTest::addColumn<QStringList>("missingFolders");

    QTest::newRow("log") << QStringList{QStringLiteral("log")};
    QTest::newRow("bbs") << QStringList{QStringLiteral("bbs")};
    // Two folders that are not neighbours in pcFiles: the box must hold two lines, with the board
    // file made between the two failures.
    QTest::newRow("log and mail_log") << QStringList{QStringLiteral("log"), QStringLiteral("mail_log")};
    QTest::newRow("mail_box") << QStringList{QStringLiteral("mail_box")};
}

void StartupTest::missingFoldersLeaveTheOtherFilesMade()
{
    QFETCH(QStringList, missingFolders);

    PhoneFixture phone;
    // rmdir removes only an empty folder, so this has to come before start-up puts files there.
    for (const QString &folder : missingFolders)
        QVERIFY(QDir(phone.path(QStringLiteral("data"))).rmdir(folder));

    PhoneWindow &window = phone.start();

    // Every file whose folder is there is made; one box names the others,
    // a line each, in the order they were tried.
    const QString pc = sessionOf(window).roomPc().computerName;
    QStringList failed;
    for (const QString &file : pcFiles(pc)) {
        // The second path segment is the folder: data/mail_log/log_PC07.dat gives mail_log. The
        // list compares whole names, so a missing log does not match mail_log.
        if (missingFolders.contains(file.section(u'/', 1, 1)))
            failed << phone.path(file);
        else
            QCOMPARE(phone.readFile(file), QByteArray("\r\n"));
    }
    QCOMPARE(phone.errors.size(), 1);
    QCOMPARE(phone.toPupil.first(), PupilWords::failed(PupilWords::Failed::Start));
    const QStringList lines = phone.errors.first().split(u'\n');
    QCOMPARE(lines.size(), failed.size());
    for (int i = 0; i < failed.size(); ++i)
        QVERIFY2(lines[i].contains(failed[i]), qPrintable(phone.errors.first()));

    // With its mailbox made, the PC is an address of the room and its poll
    // finds its mailbox.
    if (!missingFolders.contains(QStringLiteral("mail_box"))) {
        QVERIFY(sessionOf(window).mailClient().recipientNames().contains(pc));
        // Fires the timer's signal by name instead of waiting 25 seconds for it; the count after
        // it shows that the poll added no box.
        QVERIFY(QMetaObject::invokeMethod(PhoneUi(window).pollTimer, "timeout"));
        QCOMPARE(phone.errors.size(), 1);
    }
}

void StartupTest::setsTheInitialState()
{
    PhoneFixture phone;
    PhoneWindow &window = phone.start(whiteDesign());
    QSignalSpy loaded(PhoneUi(window).browser, &QWebEngineView::loadFinished);

    QCOMPARE(sessionOf(window).screen(), Screen::Page);
    QCOMPARE(sessionOf(window).roomPc().dataDir, phone.root() + QStringLiteral("/data/"));
    QCOMPARE(sessionOf(window).lastAddress(), phone.root() + QStringLiteral("/data/index.html"));
    QVERIFY(!sessionOf(window).roomPc().localIp.isEmpty());
    // The window is never shown here, so isVisible would be false for every child; isHidden tells
    // which ones were hidden themselves.
    QVERIFY(PhoneUi(window).addressPanel->isHidden());
    QVERIFY(PhoneUi(window).mailPanel->isHidden());
    QVERIFY(PhoneUi(window).banner->isHidden());
    QCOMPARE(PhoneUi(window).browser->pos(), PhoneUi(window).addressPanel->pos());
    QVERIFY(PhoneUi(window).subjectEntry->text().isEmpty());
    QVERIFY(PhoneUi(window).shownBody()->toPlainText().isEmpty());
    QVERIFY(PhoneUi(window).pollTimer->isActive());
    QVERIFY(!PhoneUi(window).shakeTimer->isActive());
    QVERIFY(!PhoneUi(window).bannerTimer->isActive());

    QVERIFY(loaded.wait(20000));
    // loadFinished also comes after a failed load, so its argument has to be checked as well as
    // its arrival.
    QCOMPARE(loaded.first().first().toBool(), true);
    QCOMPARE(PhoneUi(window).browser->url(), QUrl::fromLocalFile(sessionOf(window).lastAddress()));
}

// CTest runs this one in a UTS namespace of its own whose host name has a
// first label of exactly 15 characters (see tests/with-hostname.sh).
void StartupTest::usesTheWholeFifteenCharacterComputerName()
{
    const QString expected = qEnvironmentVariable("TAVORO_EXPECTED_COMPUTER_NAME");
    if (expected.isEmpty())
        QSKIP("needs a host name of its own; CTest runs it in a UTS namespace");

    PhoneFixture phone;
    const PhoneWindow &window = phone.start();
    QCOMPARE(sessionOf(window).roomPc().computerName, expected);
    // Guards the environment value itself: a shorter name would match too, without reaching the
    // 15-character limit of a NetBIOS name.
    QCOMPARE(sessionOf(window).roomPc().computerName.size(), 15);
    for (const QString &file : pcFiles(expected))
        QCOMPARE(phone.readFile(file), QByteArray("\r\n"));
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
