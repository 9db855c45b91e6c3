/*
 * Checks how a host name becomes a computer name and which IPv4 address is given as the machine's
 * own. The rule for the name is tried on fixed texts. computerName() and localIp() depend on the
 * machine, so their results are compared with what uname and Qt's network classes say there, and
 * no expected value is written down for them.
 */
#include "platform/HostIdentity.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTest>

using namespace Qt::StringLiterals;

class TestHostIdentity : public QObject
{
    Q_OBJECT

private slots:
    void netbiosName_data();
    void netbiosName();
    void computerNameIsTheNetbiosFormOfTheHostName();
    void localIpIsAnAddressOfThisMachine();
};

void TestHostIdentity::netbiosName_data()
{
    QTest::addColumn<QString>("hostName");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << u"pc01"_s << u"PC01"_s;
    // The name ends at the first dot; what follows is the domain.
    QTest::newRow("domain dropped") << u"room3-pc12.school.example"_s << u"ROOM3-PC12"_s;
    QTest::newRow("already upper case") << u"TEACHER.local"_s << u"TEACHER"_s;
    QTest::newRow("15 characters kept whole") << u"abcdefghijklmno"_s << u"ABCDEFGHIJKLMNO"_s;
    // A NetBIOS name has room for 15 characters, so the 16th, the "p", is dropped. The row above
    // keeps all 15.
    QTest::newRow("16 characters cut to 15") << u"abcdefghijklmnop"_s << u"ABCDEFGHIJKLMNO"_s;
    // The part before the dot is still 23 characters long: "classroom-" takes 10 of the 15 places
    // and "stude" the rest. Two long names that differ after that point come out the same.
    QTest::newRow("long label before domain cut") << u"classroom-student-pc-40.example"_s << u"CLASSROOM-STUDE"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestHostIdentity::netbiosName()
{
    QFETCH(QString, hostName);
    QFETCH(QString, expected);

    // The "::" is needed, since the test method of the same name hides the function.
    QCOMPARE(::netbiosName(hostName), expected);
}

void TestHostIdentity::computerNameIsTheNetbiosFormOfTheHostName()
{
    QProcess uname;
    uname.start(u"uname"_s, {u"-n"_s});
    // Also false when the program cannot be started at all, so a system without uname skips the
    // test instead of failing it.
    if (!uname.waitForFinished(10000) || uname.exitCode() != 0)
        QSKIP("uname -n does not run here");
    // trimmed() takes off the line break that uname prints after the name.
    const QString hostName = QString::fromLocal8Bit(uname.readAllStandardOutput()).trimmed();

    const QString name = computerName();
    QVERIFY(!name.isEmpty());
    QVERIFY(name.size() <= 15);
    QVERIFY(!name.contains(u'.'));
    // The name must come from the host name by the same rule as in the rows above, with uname as a
    // second source for the host name.
    QCOMPARE(name, ::netbiosName(hostName));
}

void TestHostIdentity::localIpIsAnAddressOfThisMachine()
{
    QList<QHostAddress> ownAddresses = QNetworkInterface::allAddresses();
    ownAddresses += QHostInfo::fromName(QSysInfo::machineHostName()).addresses();
    bool hasExternalIpv4 = false;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &candidate : interfaces) {
        // An interface that is down or the loopback does not connect the machine to others, so its
        // addresses do not count for the check at the end.
        if (!candidate.flags().testFlag(QNetworkInterface::IsUp) || candidate.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QList<QNetworkAddressEntry> entries = candidate.addressEntries();
        for (const QNetworkAddressEntry &entry : entries)
            hasExternalIpv4 |= entry.ip().protocol() == QAbstractSocket::IPv4Protocol;
    }

    const QString ip = localIp();
    static const QRegularExpression dottedDecimal(u"^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"_s);
    QVERIFY2(dottedDecimal.match(ip).hasMatch(), qPrintable(ip));
    const QHostAddress address(ip);
    QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
    QVERIFY2(ownAddresses.contains(address), qPrintable(ip));
    // An interface of the room's network wins over the name's own resolution.
    if (hasExternalIpv4)
        QVERIFY2(!address.isLoopback(), qPrintable(ip));
}

QTEST_GUILESS_MAIN(TestHostIdentity)
#include "tst_hostidentity.moc"
