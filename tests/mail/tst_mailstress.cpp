// Several PCs send to one mailbox while its owner reads and empties it over
// and over: each completed send arrives exactly once, each failed one was
// reported and left nothing behind. And a class-wide burst: every PC sends to
// "All" at once while every PC polls; nothing is refused, lost or torn.
//
// The suite runs a small burst; the size of a room is
//   TAVORO_STRESS_PCS=40 TAVORO_STRESS_ROUNDS=5 tst_mailstress
// (40 PCs, 5 broadcasts each).

#include "Classroom.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTest>

using namespace Qt::StringLiterals;

// Drives separate client processes through a Classroom and judges them by the JSON records they
// print and the mailbox files they leave. Each test starts its processes, tells them when to stop
// by writing a file they were given the path of, then gathers their records and matches the bodies
// reported as sent against the bodies found in the inboxes. The matching works by body text, so no
// two sends of a test may share a body. The event names and record fields used here have to agree
// with what the client program prints.
class MailStressTest : public QObject
{
    Q_OBJECT

private slots:
    void everyCompletedSendArrivesOnce();
    void broadcastBurstRefusesLosesAndTearsNothing();
};

namespace {

int sizeFrom(const char *variable, int fallback)
{
    // The Qt call gives 0 for a variable that is unset or not a number, so those cases, like 0 and
    // negative values, end in the fallback: "40" gives 40, "abc" gives the fallback.
    const int value = qEnvironmentVariableIntValue(variable);
    return value > 0 ? value : fallback;
}

// Waits until the PC has printed the event.
bool waitUntilPrinted(QProcess *pc, const QByteArray &event)
{
    // Matches compact JSON, without a space after the colon. The closing quote keeps an event from
    // matching a longer name that begins the same way.
    const QByteArray record = "\"event\":\"" + event + '"';
    // Peeking leaves the output in the process's buffer; reading it here would take these records
    // away from the later Classroom::records call.
    while (!pc->peek(1 << 24).contains(record)) {
        // The minute applies to each wait for new output, not to the whole call. It also fails
        // when the process ends without printing the event.
        if (!pc->waitForReadyRead(60000))
            return false;
    }
    return true;
}

}

void MailStressTest::everyCompletedSendArrivesOnce()
{
    const QStringList senders = {u"s1"_s, u"s2"_s, u"s3"_s};
    const int mailsEach = 150;
    Classroom room(QStringLiteral(TAVORO_MAILPC));
    QCOMPARE(eventsOf(room.run(u"owner"_s, {}), u"started"_s).size(), 1);
    const QString stopFile = room.path(u"stop"_s);

    QElapsedTimer clock;
    clock.start();
    // The owner starts draining before the first sender exists, so that its readings overlap the
    // sending.
    QProcess *owner = room.start(u"owner"_s, {u"drain"_s, stopFile, u"inbox"_s});
    QList<QProcess *> sending;
    for (const QString &sender : senders)
        sending << room.start(sender, {u"send-many"_s, QString::number(mailsEach), u"OWNER"_s});

    QHash<QString, int> completed;  // body -> 1 for every send that went out
    int failed = 0;
    for (QProcess *sender : std::as_const(sending)) {
        const QList<QJsonObject> records = Classroom::records(sender);
        const QList<QJsonObject> sends = eventsOf(records, u"send"_s);
        // A sender that broke off early shows up here as fewer than 150 records.
        QCOMPARE(sends.size(), mailsEach);
        const QList<QJsonObject> errors = eventsOf(records, u"error"_s);
        for (const QJsonObject &send : sends) {
            if (send.value(u"sent"_s).toBool())
                completed[send.value(u"body"_s).toString()] = 1;
            else
                ++failed;
        }
        // One error box for each send that did not go out, and only then.
        QCOMPARE(errors.size(), mailsEach - int(std::count_if(sends.begin(), sends.end(), [](const QJsonObject &send) {
                                    return send.value(u"sent"_s).toBool();
                                })));
        // A lock held by another program is the one accepted reason for a failed send.
        for (const QJsonObject &error : errors)
            QVERIFY(error.value(u"text"_s).toString().contains(u"他のプログラムが使用中です"_s));
    }
    // Written after the last sender's records are in, so the owner is not told to stop while mails
    // may still come.
    room.write(u"stop"_s, "");
    const QList<QJsonObject> ownerRecords = Classroom::records(owner);
    const qint64 elapsed = clock.elapsed();
    QVERIFY(!ownerRecords.isEmpty());

    QHash<QString, int> arrived;
    for (const QJsonObject &mail : eventsOf(ownerRecords, u"inbox"_s))
        ++arrived[mail.value(u"body"_s).toString()];
    // One comparison covers three faults: a lost mail lacks its key, a doubled one counts 2
    // against 1, and a mail from a send reported as failed adds a key.
    QCOMPARE(arrived, completed);
    QCOMPARE(room.read(u"data/mail_box/log_OWNER.dat"_s), QByteArray("\r\n"));

    const QJsonObject drain = eventsOf(ownerRecords, u"drain"_s).value(0);
    qInfo("%d senders x %d mails: %lld sent, %d failed on the lock; owner: %d readings, %d failed on the lock; %lld ms",
          int(senders.size()), mailsEach, qint64(completed.size()), failed, drain.value(u"readings"_s).toInt(),
          drain.value(u"busy"_s).toInt(), elapsed);
    // Without repeated readings, the test would not have set emptying against sending. A missing
    // drain record counts as 0 and fails too.
    QVERIFY(drain.value(u"readings"_s).toInt() > 1);
    // Two empty hashes would pass the comparison above.
    QVERIFY(!completed.isEmpty());
}

void MailStressTest::broadcastBurstRefusesLosesAndTearsNothing()
{
    const int pcs = sizeFrom("TAVORO_STRESS_PCS", 6);
    const int rounds = sizeFrom("TAVORO_STRESS_ROUNDS", 10);
    Classroom room(QStringLiteral(TAVORO_MAILPC));
    const QString go = room.path(u"go"_s);
    const QString stop = room.path(u"stop"_s);
    QStringList names;
    QList<QProcess *> running;
    for (int k = 0; k < pcs; ++k) {
        // Pads to two digits: k = 7 gives B07.
        names << u"B%1"_s.arg(k, 2, 10, QChar(u'0'));
        running << room.start(names.last(), {u"burst"_s, QString::number(rounds), go, stop});
    }
    // No PC gets the go file until all are ready, so differing start-up times don't spread out the
    // burst.
    for (QProcess *pc : std::as_const(running))
        QVERIFY(waitUntilPrinted(pc, "ready"));
    QElapsedTimer clock;
    clock.start();
    room.write(u"go"_s, QByteArray());
    // Waiting for one PC after another loses nothing, as the output of the others stays buffered.
    // Stop follows only after the last "sent-all", because a PC stopped sooner could leave later
    // broadcasts unread.
    for (QProcess *pc : std::as_const(running))
        QVERIFY(waitUntilPrinted(pc, "sent-all"));
    const qint64 sending = clock.elapsed();
    room.write(u"stop"_s, QByteArray());

    QHash<QString, int> sent;  // body -> 1 for every send that went out
    int refusedSends = 0;
    int polls = 0;
    int refusedPolls = 0;
    qint64 longestSendUs = 0;
    qint64 longestPollUs = 0;
    int lost = 0;
    int torn = 0;
    QList<QHash<QString, int>> inboxes;
    for (QProcess *pc : std::as_const(running)) {
        const QList<QJsonObject> records = Classroom::records(pc);
        const QList<QJsonObject> sends = eventsOf(records, u"send"_s);
        QCOMPARE(sends.size(), rounds);
        for (const QJsonObject &send : sends) {
            // Read as a double because toInt would turn a fractional or too large number into 0.
            longestSendUs = std::max(longestSendUs, qint64(send.value(u"us"_s).toDouble()));
            if (send.value(u"ok"_s).toBool())
                sent[send.value(u"body"_s).toString()] = 1;
            else
                qWarning("refused: %s", qPrintable(send.value(u"error"_s).toString()));
        }
        refusedSends += rounds - int(std::count_if(sends.begin(), sends.end(), [](const QJsonObject &send) {
                            return send.value(u"ok"_s).toBool();
                        }));
        const QJsonObject polling = eventsOf(records, u"polls"_s).value(0);
        polls += polling.value(u"count"_s).toInt();
        refusedPolls += polling.value(u"refused"_s).toInt();
        longestPollUs = std::max(longestPollUs, qint64(polling.value(u"longestUs"_s).toDouble()));
        QHash<QString, int> inbox;
        for (const QJsonObject &mail : eventsOf(records, u"inbox"_s)) {
            const QString body = mail.value(u"body"_s).toString();
            // The body's first word must name the sender: a body starting "B03 " is whole from
            // party B03 and torn under B05.
            if (mail.value(u"subject"_s).toString() != u"burst" || body.section(u' ', 0, 0) != mail.value(u"party"_s).toString())
                ++torn;
            ++inbox[body];
        }
        inboxes << inbox;
    }
    const qint64 elapsed = clock.elapsed();
    // Every PC holds every broadcast exactly once.
    for (const QHash<QString, int> &inbox : std::as_const(inboxes)) {
        // A missing copy counts 0 and a doubled one 2, and both add one to lost. The size check
        // below adds the opposite case, a body no completed send accounts for; it can't see
        // doubles, which share one key.
        for (auto mail = sent.cbegin(); mail != sent.cend(); ++mail)
            lost += inbox.value(mail.key()) == 1 ? 0 : 1;
        QCOMPARE(inbox.size(), sent.size());
    }
    // Printed before the zero checks so that the figures appear even when one of those fails. With
    // 6 PCs and 10 rounds it reports 60 sends and 360 copies, as each broadcast also reaches its
    // own sender.
    qInfo("%d PCs, %d broadcasts each: %d sends with %d refused (%d copies), %d polls with %d refused; "
          "%d copies lost or doubled, %d torn; longest send %.1f ms, longest poll %.1f ms; sending %lld ms, %lld ms in all",
          pcs, rounds, pcs * rounds, refusedSends, pcs * pcs * rounds, polls, refusedPolls, lost, torn,
          longestSendUs / 1000.0, longestPollUs / 1000.0, sending, elapsed);
    QCOMPARE(refusedSends, 0);
    QCOMPARE(refusedPolls, 0);
    QCOMPARE(lost, 0);
    QCOMPARE(torn, 0);
    for (const QString &name : std::as_const(names))
        QCOMPARE(room.read(u"data/mail_box/log_%1.dat"_s.arg(name)), QByteArray("\r\n"));
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // Checked before any test runs, so that a skip ends with its own exit code and is not taken
    // for a pass.
    if (!Classroom::canNamePcs()) {
        std::fputs("skipped: no UTS namespace for the PCs (needs root)\n", stderr);
        return 77;
    }
    MailStressTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mailstress.moc"
