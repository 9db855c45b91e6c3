// Two PCs logged in as two different pupil accounts, each with umask 022, on
// a data folder prepared as the README says (a group for the room,
// set-group-ID folders): they mail each other and both post on the board,
// and every file either of them created is writable by the other.
// Needs root, to give the PCs host names and accounts (skipped otherwise).

#include "Classroom.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr gid_t RoomGroup = 4242;

struct Account
{
    QString hostName;
    uid_t uid;
};

const Account PupilA{u"pca"_s, 4201};
const Account PupilB{u"pcb"_s, 4202};

// The command line that runs program as the account, in its own host name.
QStringList asAccount(const Account &account, const QStringList &command)
{
    const QString id = QString::number(account.uid);
    return QStringList{account.hostName, u"setpriv"_s, u"--reuid="_s + id, u"--regid="_s + id,
                       u"--groups="_s + QString::number(RoomGroup), u"--"_s,
                       u"sh"_s, u"-c"_s, u"umask 022 && exec \"$@\""_s, u"sh"_s}
           + command;
}

}

class RoomAccountsTest : public QObject
{
    Q_OBJECT

private slots:
    void twoAccountsShareTheRoom();

private:
    QList<QJsonObject> run(const Account &account, const QString &program, const QStringList &script);

    Classroom m_room{QStringLiteral(TAVORO_MAILPC)};
    QTemporaryDir m_home;
    QTemporaryDir m_programs;
};

QList<QJsonObject> RoomAccountsTest::run(const Account &account, const QString &program, const QStringList &script)
{
    QProcess pc;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, m_home.path());
    pc.setProcessEnvironment(environment);
    pc.setStandardErrorFile(QProcess::nullDevice());
    pc.start(QStringLiteral(TAVORO_WITH_HOSTNAME), asAccount(account, QStringList{program, m_room.root()} + script));
    return Classroom::records(&pc);
}

void RoomAccountsTest::twoAccountsShareTheRoom()
{
    // The share as the admin prepares it.
    QCOMPARE(::chmod(QFile::encodeName(m_room.root()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(m_home.path()).constData(), 0777), 0);
    QCOMPARE(::chmod(QFile::encodeName(m_programs.path()).constData(), 0755), 0);
    QDirIterator folders(m_room.path(u"data"_s), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    for (const QString &folder : QStringList{m_room.path(u"data"_s)} + [&] {
             QStringList all;
             while (folders.hasNext())
                 all << folders.next();
             return all;
         }()) {
        const QByteArray name = QFile::encodeName(folder);
        QCOMPARE(::chown(name.constData(), 0, RoomGroup), 0);
        QCOMPARE(::chmod(name.constData(), 02775), 0);
    }

    // Each PC starts (making its files), then they mail each other.
    const QString mailpc = copyForAccounts(m_programs.path(), QStringLiteral(TAVORO_MAILPC));
    QVERIFY(!mailpc.isEmpty());
    for (const Account &account : {PupilA, PupilB}) {
        const QList<QJsonObject> started = eventsOf(run(account, mailpc, {}), u"started"_s);
        QCOMPARE(started.size(), 1);
        QCOMPARE(started[0].value(u"errors"_s).toInt(), 0);
    }
    const QList<QJsonObject> fromA = run(PupilA, mailpc, {u"send"_s, u"PCB"_s, u"A to B"_s, u"hello B"_s});
    QCOMPARE(eventsOf(fromA, u"send"_s).value(0).value(u"sent"_s).toBool(), true);
    const QList<QJsonObject> atB = run(PupilB, mailpc, {u"send"_s, u"PCA"_s, u"B to A"_s, u"hello A"_s, u"poll"_s, u"inbox"_s});
    QCOMPARE(eventsOf(atB, u"send"_s).value(0).value(u"sent"_s).toBool(), true);
    QCOMPARE(eventsOf(atB, u"inbox"_s).value(0).value(u"subject"_s).toString(), u"A to B"_s);
    const QList<QJsonObject> atA = run(PupilA, mailpc, {u"poll"_s, u"inbox"_s});
    QCOMPARE(eventsOf(atA, u"inbox"_s).value(0).value(u"subject"_s).toString(), u"B to A"_s);
    QCOMPARE(eventsOf(atA + atB + fromA, u"error"_s).size(), 0);

    // Both post on the board.
    const QString boardpc = copyForAccounts(m_programs.path(), QStringLiteral(TAVORO_BOARDPC));
    QVERIFY(!boardpc.isEmpty());
    m_room.write(u"go"_s, QByteArray());
    for (const Account &account : {PupilA, PupilB}) {
        const QList<QJsonObject> posts = eventsOf(run(account, boardpc, {u"post-many"_s, u"1"_s, account.hostName, m_room.path(u"go"_s)}), u"append"_s);
        QCOMPARE(posts.size(), 1);
        QVERIFY2(posts[0].value(u"ok"_s).toBool(), qPrintable(posts[0].value(u"error"_s).toString()));
    }
    QCOMPARE(m_room.read(u"data/bbs/bbsData.txt"_s).count("#c#"), 8);

    // Every file either PC created: the room's group, writable by the group,
    // whatever the umask; and the other account can indeed write it.
    QDirIterator files(m_room.path(u"data"_s), QDir::Files, QDirIterator::Subdirectories);
    QStringList created;
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        QVERIFY2(file.ownerId() == PupilA.uid || file.ownerId() == PupilB.uid, qPrintable(file.filePath()));
        QCOMPARE(file.groupId(), RoomGroup);
        struct stat status;
        QCOMPARE(::stat(QFile::encodeName(file.filePath()).constData(), &status), 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0664));
        created << file.filePath();
    }
    QVERIFY(created.size() >= 7);
    for (const Account &account : {PupilA, PupilB}) {
        QProcess check;
        check.start(QStringLiteral(TAVORO_WITH_HOSTNAME),
                    asAccount(account, QStringList{u"sh"_s, u"-c"_s, u"for f; do test -w \"$f\" || echo \"$f\"; done"_s, u"sh"_s} + created));
        QVERIFY(check.waitForFinished(30000));
        QCOMPARE(check.exitCode(), 0);
        QCOMPARE(check.readAllStandardOutput(), QByteArray());
    }
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (::geteuid() != 0 || !Classroom::canNamePcs() || QStandardPaths::findExecutable(u"setpriv"_s).isEmpty()) {
        std::fputs("skipped: needs root, UTS namespaces and setpriv for two pupil accounts\n", stderr);
        return 77;
    }
    RoomAccountsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_roomaccounts.moc"
