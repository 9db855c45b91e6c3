// The README's recipe for a room's accounts, run word for word on a copy of
// the sample classroom (the share's folder swapped for a temporary one, the
// groups and accounts given numbers): three pupils' PCs start and mail each
// other; a pupil's account is refused a new lesson, also into a folder of its
// own, with nothing kept or emptied; the teacher's account starts one; the
// room check tells each account whether it may; and the pupils go on writing
// the emptied room. Needs root, to run the recipe and give the PCs host names
// and accounts (skipped otherwise).

#include "Classroom.h"
#include "FileChecks.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Where the README's recipe keeps the room.
const QString RecipeRoom = u"/srv/tavoro"_s;

struct Account
{
    QString hostName;
    uid_t uid = 0;
    QList<gid_t> groups;
};

// The recipe as it stands in the README, a command a line, comments cut off.
QStringList recipeCommands()
{
    QFile readme(QStringLiteral(TAVORO_README));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype section = text.indexOf(u"### Preparing the share for many pupil accounts"_s);
    const qsizetype start = text.indexOf(u"```sh\n"_s, section);
    const qsizetype end = text.indexOf(u"\n```"_s, start);
    if (section < 0 || start < 0 || end < 0)
        return {};
    QStringList commands;
    for (const QString &line : text.sliced(start + 6, end - start - 6).split(u'\n')) {
        const QString command = line.section(QRegularExpression(u"\\s+#"_s), 0, 0).trimmed();
        if (!command.isEmpty())
            commands.append(command);
    }
    return commands;
}

QStringList commandAs(const Account &account, const QStringList &command)
{
    QStringList groups;
    for (const gid_t group : account.groups)
        groups.append(QString::number(group));
    const QString id = QString::number(account.uid);
    return QStringList{u"setpriv"_s, u"--reuid="_s + id, u"--regid="_s + id, u"--groups="_s + groups.join(u','),
                       u"--"_s, u"sh"_s, u"-c"_s, u"umask 022 && exec \"$@\""_s, u"sh"_s}
           + command;
}

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run finished(QProcess &process)
{
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

}

class RoomRightsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void onlyTheTeacherStartsANewLesson();

private:
    void runRecipe();
    Run roomCommand(const Account &account, const QStringList &arguments);
    QList<QJsonObject> phone(const Account &account, const QStringList &script);

    Classroom m_room{QStringLiteral(TAVORO_MAILPC)};
    QTemporaryDir m_home;
    QTemporaryDir m_programs;
    // What each account of the recipe is given, by its name there.
    QMap<QString, gid_t> m_groups;
    QMap<QString, QList<gid_t>> m_accountGroups;
    QList<Account> m_pupils;
    Account m_teacher;
    QString m_roomCommand;
    QString m_mailpc;
};

// The recipe's groups and accounts become numbers, as setpriv takes them;
// every other command runs as root, on the temporary room.
void RoomRightsTest::runRecipe()
{
    const QStringList commands = recipeCommands();
    QVERIFY2(!commands.isEmpty(), "no recipe in the README");
    gid_t nextGroup = 4350;
    for (const QString &command : commands) {
        const QStringList words = command.split(u' ', Qt::SkipEmptyParts);
        if (words.first() == u"groupadd"_s) {
            QCOMPARE(words.size(), 2);
            m_groups.insert(words.last(), nextGroup++);
        } else if (words.first() == u"usermod"_s) {
            QCOMPARE(words.size(), 4);
            QCOMPARE(words.at(1), u"-aG"_s);
            QList<gid_t> groups;
            for (const QString &group : words.at(2).split(u','))
                groups.append(m_groups.value(group));
            QVERIFY2(!groups.contains(0), qPrintable(command));
            m_accountGroups.insert(words.last(), groups);
        }
    }
    for (const QString &command : commands) {
        if (command.startsWith(u"groupadd "_s) || command.startsWith(u"usermod "_s))
            continue;
        QString onTheRoom = QString(command).replace(RecipeRoom, m_room.root());
        for (auto group = m_groups.cbegin(); group != m_groups.cend(); ++group)
            onTheRoom.replace(QRegularExpression(u"(?<![\\w-])"_s + QRegularExpression::escape(group.key()) + u"(?![\\w-])"_s),
                              QString::number(group.value()));
        QProcess step;
        step.start(u"sh"_s, {u"-ec"_s, onTheRoom});
        const Run run = finished(step);
        QVERIFY2(run.exitCode == 0, qPrintable(onTheRoom + u": "_s + run.err));
    }
}

void RoomRightsTest::initTestCase()
{
    // The share as the admin starts it: a copy of the sample classroom, its
    // data folder and its lesson scenarios.
    const QDir sample(QStringLiteral(TAVORO_CLASSROOM_DATA) + u"/.."_s);
    QDirIterator files(sample.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString from = files.next();
        const QString to = m_room.path(sample.relativeFilePath(from));
        QVERIFY(QDir().mkpath(QFileInfo(to).absolutePath()));
        QVERIFY(QFile::copy(from, to) || QFileInfo::exists(to));
    }
    QVERIFY(!QFileInfo::exists(m_room.path(u"archive"_s)));
    runRecipe();

    const QList<gid_t> pupilGroups = m_accountGroups.value(u"pupil01"_s);
    const QList<gid_t> teacherGroups = m_accountGroups.value(u"teacher01"_s);
    QVERIFY2(!pupilGroups.isEmpty() && !teacherGroups.isEmpty(), "the recipe names no pupil01 or no teacher01");
    for (uid_t n = 1; n <= 3; ++n)
        m_pupils.append(Account{u"pc0%1"_s.arg(n), 4360 + n, pupilGroups});
    m_teacher = Account{u"teacher"_s, 4370, teacherGroups};

    QCOMPARE(::chmod(QFile::encodeName(m_home.path()).constData(), 0777), 0);
    QCOMPARE(::chmod(QFile::encodeName(m_programs.path()).constData(), 0755), 0);
    m_roomCommand = copyForAccounts(m_programs.path(), QStringLiteral(TAVORO_ROOM_COMMAND));
    m_mailpc = copyForAccounts(m_programs.path(), QStringLiteral(TAVORO_MAILPC));
    QVERIFY(!m_roomCommand.isEmpty() && !m_mailpc.isEmpty());
}

Run RoomRightsTest::roomCommand(const Account &account, const QStringList &arguments)
{
    const QStringList asAccount = commandAs(account, QStringList{m_roomCommand} + arguments);
    QProcess command;
    command.start(asAccount.first(), asAccount.mid(1));
    return finished(command);
}

QList<QJsonObject> RoomRightsTest::phone(const Account &account, const QStringList &script)
{
    QProcess pc;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, m_home.path());
    pc.setProcessEnvironment(environment);
    pc.setStandardErrorFile(QProcess::nullDevice());
    pc.start(QStringLiteral(TAVORO_WITH_HOSTNAME),
             QStringList{account.hostName} + commandAs(account, QStringList{m_mailpc, m_room.root()} + script));
    return Classroom::records(&pc);
}

void RoomRightsTest::onlyTheTeacherStartsANewLesson()
{
    // Each pupil's PC starts (making its files), then mails the next one.
    for (const Account &pupil : std::as_const(m_pupils)) {
        const QList<QJsonObject> started = eventsOf(phone(pupil, {}), u"started"_s);
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.first().value(u"errors"_s).toInt(), 0);
    }
    for (qsizetype p = 0; p < m_pupils.size(); ++p) {
        const QString to = m_pupils.at((p + 1) % m_pupils.size()).hostName.toUpper();
        const QList<QJsonObject> sent = phone(m_pupils.at(p), {u"send"_s, to, u"宿題"_s, u"from "_s + m_pupils.at(p).hostName});
        QCOMPARE(eventsOf(sent, u"send"_s).value(0).value(u"sent"_s).toBool(), true);
        QCOMPARE(eventsOf(sent, u"error"_s).size(), 0);
    }
    const QString mailbox = m_room.path(u"data/mail_box/log_PC02.dat"_s);
    QVERIFY(m_room.read(u"data/mail_box/log_PC02.dat"_s).contains("from pc01"));

    // A pupil is refused, into the room's archive folder or a folder of its own.
    const QString archiveFolder = QFileInfo(m_room.path(u"archive"_s)).absoluteFilePath();
    QTemporaryDir pupilsOwn;
    QCOMPARE(::chmod(QFile::encodeName(pupilsOwn.path()).constData(), 0777), 0);
    const QMap<QString, QByteArray> before = everythingBelow(m_room.root());
    for (const QStringList &arguments : {QStringList{u"new-lesson"_s, m_room.root()},
                                         QStringList{u"new-lesson"_s, m_room.root(), u"--archive"_s, pupilsOwn.path()}}) {
        const Run refused = roomCommand(m_pupils.first(), arguments);
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(refused.out, QString());
        const QStringList lines = refused.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), u"新しい授業を始められませんでした（教室のファイルは何も変わっていません）。"_s);
        QCOMPARE(lines.value(1), u"ユーザー番号 %1 のアカウントでは新しい授業を始められません。"
                                 "保存先のフォルダー \"%2\" に書き込めません: アクセスが拒否されました。"_s
                                     .arg(m_pupils.first().uid)
                                     .arg(archiveFolder));
        QCOMPARE(everythingBelow(m_room.root()), before);
        QCOMPARE(everythingBelow(pupilsOwn.path()).size(), 0);
    }

    // The room check tells each pupil that, and nothing else; the teacher nothing.
    for (const Account &pupil : std::as_const(m_pupils)) {
        const Run check = roomCommand(pupil, {u"check"_s, m_room.root()});
        QCOMPARE(check.exitCode, 1);
        const QStringList problems = check.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().contains(u"ユーザー番号 %1 のアカウントでは新しい授業を始められません"_s.arg(pupil.uid))
                     && problems.first().contains(archiveFolder),
                 qPrintable(check.err));
    }
    const Run teacherCheck = roomCommand(m_teacher, {u"check"_s, m_room.root()});
    QCOMPARE(teacherCheck.err, QString());
    QCOMPARE(teacherCheck.exitCode, 0);

    // The teacher starts the new lesson: the mails kept, the room emptied.
    const Run started = roomCommand(m_teacher, {u"new-lesson"_s, m_room.root()});
    QCOMPARE(started.err, QString());
    QCOMPARE(started.exitCode, 0);
    const QString archive = started.out.trimmed();
    QCOMPARE(QFileInfo(archive).absolutePath(), archiveFolder);
    QFile kept(archive + u"/data/mail_box/log_PC02.dat"_s);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QVERIFY(kept.readAll().contains("from pc01"));
    QCOMPARE(m_room.read(u"data/mail_box/log_PC02.dat"_s), QByteArray("\r\n"));
    QCOMPARE(QFileInfo(archive).groupId(), m_groups.value(u"tavoro-teachers"_s));

    // The pupils go on in the emptied room, and still cannot look into the archive.
    const QList<QJsonObject> next = phone(m_pupils.at(2), {u"send"_s, u"PC02"_s, u"次の授業"_s, u"again from pc03"_s});
    QCOMPARE(eventsOf(next, u"send"_s).value(0).value(u"sent"_s).toBool(), true);
    QCOMPARE(eventsOf(next, u"error"_s).size(), 0);
    QVERIFY(QFileInfo(mailbox).size() > 2);
    QProcess look;
    const QStringList lookInside = commandAs(m_pupils.first(), {u"ls"_s, archive});
    look.start(lookInside.first(), lookInside.mid(1));
    const Run looked = finished(look);
    QVERIFY2(looked.exitCode != 0 && looked.out.isEmpty(), qPrintable(looked.out));
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (::geteuid() != 0 || !Classroom::canNamePcs() || QStandardPaths::findExecutable(u"setpriv"_s).isEmpty()) {
        std::fputs("skipped: needs root, UTS namespaces and setpriv for the pupils' and the teacher's accounts\n", stderr);
        return 77;
    }
    RoomRightsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_roomrights.moc"
