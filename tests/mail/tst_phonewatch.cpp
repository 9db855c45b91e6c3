// Running phones of a room that follow its files as they change, each a
// process of its own with its own computer name: a mail is taken as soon as
// it is in the mailbox where the folder reports changes, and at the poll
// where it reports nothing; a new lesson, made by the room command, empties
// the boxes of every running phone and brings it back to its home page.

#include "Classroom.h"

#include "platform/DataFolder.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class PhoneWatchTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void mailArrives_data();
    void mailArrives();
    void newLessonStartsRunningPhonesAfresh_data();
    void newLessonStartsRunningPhonesAfresh();
    void phoneStartedInALessonEmptiesNothing();

private:
    void newLesson();

    std::unique_ptr<Classroom> m_room;
    QTemporaryDir m_archives;
    int m_lessons = 0;
};

namespace {

// What the PC printed until it waits, "waiting" last; returns when it ended
// or went silent first too, without "waiting".
QList<QJsonObject> untilWaiting(QProcess *pc)
{
    QList<QJsonObject> printed;
    for (;;) {
        while (pc->canReadLine()) {
            printed.append(QJsonDocument::fromJson(pc->readLine()).object());
            if (printed.constLast().value(u"event"_s).toString() == u"waiting")
                return printed;
        }
        if (!pc->waitForReadyRead(60000))
            return printed;
    }
}

bool waits(const QList<QJsonObject> &printed)
{
    return !printed.isEmpty() && printed.constLast().value(u"event"_s).toString() == u"waiting";
}

}

void PhoneWatchTest::initTestCase()
{
    m_room = std::make_unique<Classroom>(QStringLiteral(TAVORO_MAILPC));
    for (const QString &host : {u"pca"_s, u"pcb"_s})
        QCOMPARE(eventsOf(m_room->run(host, {}), u"started"_s).value(0).value(u"errors"_s).toInt(), 0);
}

void PhoneWatchTest::init()
{
    for (const QString &pc : {u"PCA"_s, u"PCB"_s}) {
        m_room->write(u"data/mail_box/log_%1.dat"_s.arg(pc), "\r\n");
        m_room->write(u"data/mail_log/log_%1.dat"_s.arg(pc), "\r\n");
        m_room->write(u"data/log/log_%1.dat"_s.arg(pc), "\r\n");
    }
    QFile::remove(m_room->path(u"data/"_s + DataFolder::lessonMark()));
}

// A new lesson of the room, as the teacher starts it from the command line.
void PhoneWatchTest::newLesson()
{
    QProcess command;
    command.start(QStringLiteral(TAVORO_ROOM_COMMAND),
                  {u"new-lesson"_s, m_room->root(), u"--archive"_s, m_archives.path() + u'/' + QString::number(++m_lessons)});
    QVERIFY(command.waitForFinished(60000));
    QVERIFY2(command.exitCode() == 0, command.readAllStandardError().constData());
    QVERIFY(QFile::exists(m_room->path(u"data/"_s + DataFolder::lessonMark())));
}

void PhoneWatchTest::mailArrives_data()
{
    QTest::addColumn<QStringList>("launcher");
    QTest::addColumn<int>("polls");  // the polls that ran before the mail arrived
    QTest::newRow("a folder that reports changes") << QStringList{} << 0;
    QTest::newRow("a folder that reports nothing") << QStringList{QStringLiteral(TAVORO_NO_WATCHES)} << 1;
}

void PhoneWatchTest::mailArrives()
{
    QFETCH(QStringList, launcher);
    QFETCH(int, polls);
    QProcess *b = m_room->start(u"pcb"_s, {u"wait-mail"_s, u"inbox"_s}, launcher);
    QVERIFY(waits(untilWaiting(b)));

    const QList<QJsonObject> a = m_room->run(u"pca"_s, {u"send"_s, u"PCB"_s, u"今すぐ"_s, u"届く?"_s});
    QCOMPARE(eventsOf(a, u"error"_s).size(), 0);
    QVERIFY(eventsOf(a, u"send"_s).value(0).value(u"sent"_s).toBool());

    // The poll comes every 25 seconds: none ran before a mail that the
    // folder reported, and the first one took the mail nothing reported.
    const QList<QJsonObject> records = Classroom::records(b);
    QCOMPARE(eventsOf(records, u"error"_s).size(), 0);
    const QJsonObject arrived = eventsOf(records, u"arrived"_s).value(0);
    QCOMPARE(arrived.value(u"count"_s).toInt(), 1);
    QCOMPARE(arrived.value(u"polls"_s).toInt(), polls);
    const QList<QJsonObject> inbox = eventsOf(records, u"inbox"_s);
    QCOMPARE(inbox.size(), 1);
    QCOMPARE(inbox[0].value(u"party"_s).toString(), u"PCA"_s);
    QCOMPARE(inbox[0].value(u"subject"_s).toString(), u"今すぐ"_s);
    QCOMPARE(m_room->read(u"data/mail_box/log_PCB.dat"_s), QByteArray("\r\n"));
}

void PhoneWatchTest::newLessonStartsRunningPhonesAfresh_data()
{
    mailArrives_data();
}

void PhoneWatchTest::newLessonStartsRunningPhonesAfresh()
{
    QFETCH(QStringList, launcher);
    QFETCH(int, polls);
    // A lesson already under way: the room had a new lesson before.
    newLesson();
    QCOMPARE(eventsOf(m_room->run(u"pca"_s, {u"send"_s, u"PCB"_s, u"前の授業"_s, u"本文"_s}), u"error"_s).size(), 0);
    QProcess *b = m_room->start(u"pcb"_s,
                                {u"send"_s, u"PCA"_s, u"返事"_s, u"本文"_s, u"timer-poll"_s, u"inbox"_s, u"outbox"_s,
                                 u"wait-lesson"_s, u"inbox"_s, u"outbox"_s},
                                launcher);
    const QList<QJsonObject> before = untilWaiting(b);
    QVERIFY(waits(before));
    // The phone has a mail in each box.
    QCOMPARE(eventsOf(before, u"inbox"_s).value(0).value(u"subject"_s).toString(), u"前の授業"_s);
    QCOMPARE(eventsOf(before, u"outbox"_s).value(0).value(u"subject"_s).toString(), u"返事"_s);

    newLesson();

    const QList<QJsonObject> records = Classroom::records(b);
    QCOMPARE(eventsOf(before + records, u"error"_s).size(), 0);
    QCOMPARE(eventsOf(records, u"inbox"_s).size(), 0);
    QCOMPARE(eventsOf(records, u"outbox"_s).size(), 0);
    const QJsonObject lesson = eventsOf(records, u"new-lesson"_s).value(0);
    QVERIFY(lesson.value(u"emptied"_s).toBool());
    QVERIFY(lesson.value(u"onPage"_s).toBool());
    QCOMPARE(lesson.value(u"inbox"_s).toInt(), 0);
    QCOMPARE(lesson.value(u"outbox"_s).toInt(), 0);
    QCOMPARE(lesson.value(u"address"_s).toString(), DataFolder::dataDirOf(m_room->root()) + DataFolder::homePage());
    // Seen at the report where the folder reports, else at the next poll.
    QCOMPARE(lesson.value(u"polls"_s).toInt(), polls);
}

void PhoneWatchTest::phoneStartedInALessonEmptiesNothing()
{
    newLesson();
    QCOMPARE(eventsOf(m_room->run(u"pca"_s, {u"send"_s, u"PCB"_s, u"件名"_s, u"本文"_s}), u"error"_s).size(), 0);
    const QList<QJsonObject> b = m_room->run(u"pcb"_s, {u"send"_s, u"PCA"_s, u"返事"_s, u"本文"_s, u"timer-poll"_s,
                                                       u"timer-poll"_s, u"inbox"_s, u"outbox"_s});
    QCOMPARE(eventsOf(b, u"error"_s).size(), 0);
    QCOMPARE(eventsOf(b, u"timer-poll"_s).size(), 2);
    QCOMPARE(eventsOf(b, u"inbox"_s).value(0).value(u"subject"_s).toString(), u"件名"_s);
    QCOMPARE(eventsOf(b, u"outbox"_s).value(0).value(u"subject"_s).toString(), u"返事"_s);
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (!Classroom::canNamePcs()) {
        std::fputs("skipped: no UTS namespace for the PCs (needs root)\n", stderr);
        return 77;
    }
    PhoneWatchTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_phonewatch.moc"
