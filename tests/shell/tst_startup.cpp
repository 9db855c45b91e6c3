// Start-up of the phone against real folders: the PC's files, the failures
// that must not stop the phone from showing, and the PC's identity.

#include "PhoneFixture.h"

#include "platform/HostIdentity.h"
#include "shell/PhoneApplication.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

class StartupTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase() { preparePhoneApplication(QStringLiteral("携帯電話指導用ソフトTavoroLAN")); }

    void createsTheFourFilesAsOneEmptyLine();
    void leavesExistingFilesUntouched();
    void withoutDataFolderShowsTheErrorAndStillRuns();
    void missingLogFolderCreatesNoneOfTheFiles();
    void setsTheInitialState();
    void usesTheWholeFifteenCharacterComputerName();
};

static QStringList pcFiles(const QString &pc)
{
    return {QStringLiteral("data/log/log_%1.dat").arg(pc), QStringLiteral("data/bbs/bbsData.txt"),
            QStringLiteral("data/mail_log/log_%1.dat").arg(pc),
            QStringLiteral("data/mail_box/log_%1.dat").arg(pc)};
}

void StartupTest::createsTheFourFilesAsOneEmptyLine()
{
    PhoneFixture phone;
    const PhoneWindow &form = phone.start();
    QVERIFY2(phone.errors.isEmpty(), qPrintable(phone.errors.join(u'\n')));
    QCOMPARE(form.roomPc().computerName, netbiosName(QSysInfo::machineHostName()));
    for (const QString &file : pcFiles(form.roomPc().computerName))
        QCOMPARE(phone.readFile(file), QByteArray("\r\n"));
}

void StartupTest::leavesExistingFilesUntouched()
{
    PhoneFixture phone;
    const QString pc = netbiosName(QSysInfo::machineHostName());
    const QStringList files = pcFiles(pc);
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
    PhoneWindow &form = phone.start();
    form.show();

    QCOMPARE(phone.errors.size(), 1);
    QCOMPARE(phone.errorCaptions.first(), QStringLiteral("携帯電話指導用ソフトTavoroLAN"));
    const QString logFile = phone.path(QStringLiteral("data/log/log_%1.dat").arg(form.roomPc().computerName));
    QVERIFY2(phone.errors.first().contains(logFile), qPrintable(phone.errors.first()));
    QVERIFY(phone.tree().isEmpty());
    QVERIFY(form.isVisible());
    QVERIFY(PhoneUi(form).pollTimer->isActive());
    QCOMPARE(PhoneUi(form).pollTimer->interval(), 25000);
    QCOMPARE(form.Mode, QStringLiteral("W"));
}

void StartupTest::missingLogFolderCreatesNoneOfTheFiles()
{
    PhoneFixture phone;
    QVERIFY(QDir(phone.path(QStringLiteral("data"))).rmdir(QStringLiteral("log")));
    const QStringList before = phone.tree();

    phone.start();

    QCOMPARE(phone.errors.size(), 1);
    QCOMPARE(phone.tree(), before);
}

void StartupTest::setsTheInitialState()
{
    PhoneFixture phone;
    PhoneWindow &form = phone.start(whiteDesign());
    QSignalSpy loaded(PhoneUi(form).browser, &QWebEngineView::loadFinished);

    QCOMPARE(form.Mode, QStringLiteral("W"));
    QCOMPARE(form.roomPc().dataDir, phone.root() + QStringLiteral("/data/"));
    QCOMPARE(form.lastAddress(), phone.root() + QStringLiteral("/data/index.html"));
    QVERIFY(!form.roomPc().localIp.isEmpty());
    QVERIFY(PhoneUi(form).addressPanel->isHidden());
    QVERIFY(PhoneUi(form).mailPanel->isHidden());
    QVERIFY(PhoneUi(form).banner->isHidden());
    QCOMPARE(PhoneUi(form).browser->pos(), PhoneUi(form).addressPanel->pos());
    QVERIFY(PhoneUi(form).subjectEntry->text().isEmpty());
    QVERIFY(PhoneUi(form).bodyEntry->toPlainText().isEmpty());
    QVERIFY(PhoneUi(form).pollTimer->isActive());
    QVERIFY(!PhoneUi(form).shakeTimer->isActive());
    QVERIFY(!PhoneUi(form).bannerTimer->isActive());

    QVERIFY(loaded.wait(20000));
    QCOMPARE(loaded.first().first().toBool(), true);
    QCOMPARE(PhoneUi(form).browser->url(), QUrl::fromLocalFile(form.lastAddress()));
}

// CTest runs this one in a UTS namespace of its own whose host name has a
// first label of exactly 15 characters (see tests/with-hostname.sh).
void StartupTest::usesTheWholeFifteenCharacterComputerName()
{
    const QString expected = qEnvironmentVariable("TAVORO_EXPECTED_COMPUTER_NAME");
    if (expected.isEmpty())
        QSKIP("needs a host name of its own; CTest runs it in a UTS namespace");

    PhoneFixture phone;
    const PhoneWindow &form = phone.start();
    QCOMPARE(form.roomPc().computerName, expected);
    QCOMPARE(form.roomPc().computerName.size(), 15);
    for (const QString &file : pcFiles(expected))
        QCOMPARE(phone.readFile(file), QByteArray("\r\n"));
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
