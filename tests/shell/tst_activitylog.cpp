// The activity log: the line format, and WriteLog on a real data folder.

#include "PhoneFixture.h"

#include "platform/Cp932.h"
#include "shell/ActivityLog.h"
#include "shell/PhoneApplication.h"

#include <QRegularExpression>
#include <QTest>

// Checks the log's bytes at two levels. The table-driven test hands fixed strings to
// activityLogLine and compares whole lines; the other two start a phone in a temporary folder, set
// LogTitle and LogDetail on the form, call WriteLog and look at the file on disk. Each of those
// builds its own PhoneFixture, so no log carries over between them.
class ActivityLogTest : public QObject
{
    Q_OBJECT

public:
    // Qt wants this attribute set before the application object exists; QTEST_MAIN calls initMain
    // ahead of constructing it.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase() { preparePhoneApplication(QStringLiteral("携帯電話指導用ソフトTavoroLAN")); }

    void line_data();
    void line();
    void writeLogAppendsOneLinePerCall();
    void writeLogWithoutItsFileFails();
};

void ActivityLogTest::line_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray head = "PC07,192.168.1.7,2026/12/14 9:05:07,";
    QTest::newRow("empty detail") << "メール受信" << ""
                                  << head + Cp932::fromUnicode(QStringLiteral("メール受信,"));
    QTest::newRow("commas kept whole") << "姓名占い" << "a,b,,c"
                                       << head + "\x90\xa9\x96\xbc\x90\xe8\x82\xa2,a,b,,c";
    QTest::newRow("character the code page lacks") << "姓名占い" << QStringLiteral("Ā😀x")
                                                   << head + "\x90\xa9\x96\xbc\x90\xe8\x82\xa2,??x";
    QTest::newRow("ideographic space and full-width brackets")
        << "計算パズル　入門編" << ""
        << head + "\x8c\x76\x8e\x5a\x83\x70\x83\x59\x83\x8b\x81\x40\x93\xfc\x96\xe5\x95\xd2,";
}

void ActivityLogTest::line()
{
    QFETCH(QString, title);
    QFETCH(QString, detail);
    QFETCH(QByteArray, expected);
    QCOMPARE(activityLogLine(QStringLiteral("PC07"), QStringLiteral("192.168.1.7"),
                             QStringLiteral("2026/12/14 9:05:07"), title, detail),
             expected);
}

void ActivityLogTest::writeLogAppendsOneLinePerCall()
{
    PhoneFixture phone;
    TForm1 &form = phone.start();
    QVERIFY(phone.errors.isEmpty());

    form.LogTitle = QStringLiteral("姓名占い");
    form.LogDetail = QStringLiteral("山田,花子");
    form.WriteLog();
    form.LogTitle = QStringLiteral("メール受信");
    form.LogDetail.clear();
    form.WriteLog();

    const QByteArray bytes = phone.readFile(QStringLiteral("data/log/log_%1.dat").arg(form.ComputerName));
    QVERIFY(bytes.startsWith("\r\n"));
    QVERIFY(bytes.endsWith("\r\n"));
    // The file is CRLF, record, CRLF, record, CRLF. Without the final CRLF, splitting at LF gives
    // three pieces: a lone CR, the first record with its CR, and the second without one.
    const QList<QByteArray> lines = bytes.chopped(2).split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QByteArray("\r"));

    const QStringList details = {QStringLiteral("山田,花子"), QString()};
    const QStringList titles = {QStringLiteral("姓名占い"), QStringLiteral("メール受信")};
    for (int i = 0; i < 2; ++i) {
        QByteArray line = lines[i + 1];
        if (i == 0) {
            QVERIFY(line.endsWith('\r'));
            line.chop(1);
        }
        const QStringList fields = Cp932::toUnicode(line).split(u',');
        QCOMPARE(fields[0], form.ComputerName);
        QCOMPARE(fields[1], form.LocalIp);
        // The time comes from the running clock, so only its shape is checked: not empty and no
        // leading blank.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\S+( \\S.*)?$")).match(fields[2]).hasMatch(),
                 qPrintable(fields[2]));
        QCOMPARE(fields[3], titles[i]);
        // Commas in the detail are not escaped: "山田,花子" splits into fields 4 and 5, and joining
        // everything from field 4 restores it.
        QCOMPARE(fields.mid(4).join(u','), details[i]);
    }
}

void ActivityLogTest::writeLogWithoutItsFileFails()
{
    PhoneFixture phone;
    TForm1 &form = phone.start();
    const QString logFile = phone.path(QStringLiteral("data/log/log_%1.dat").arg(form.ComputerName));
    // Must follow start(): the fixture prepares only folders and pages, so a successful removal
    // also shows that starting the phone created the log.
    QVERIFY(QFile::remove(logFile));

    form.LogTitle = QStringLiteral("掲示板");
    try {
        form.WriteLog();
        QFAIL("WriteLog succeeded without its file");
    } catch (const AppError &error) {
        QVERIFY2(error.text().contains(logFile), qPrintable(error.text()));
    }
    // The failed call must not leave a new file behind either.
    QVERIFY(!QFile::exists(logFile));
}

QTEST_MAIN(ActivityLogTest)
#include "tst_activitylog.moc"
