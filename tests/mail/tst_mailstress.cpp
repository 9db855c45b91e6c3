// Several PCs send to one mailbox while its owner reads and empties it over
// and over: each completed send arrives exactly once, each failed one was
// reported and left nothing behind.

#include "Classroom.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTest>

using namespace Qt::StringLiterals;

class MailStressTest : public QObject
{
    Q_OBJECT

private slots:
    void everyCompletedSendArrivesOnce();
};

void MailStressTest::everyCompletedSendArrivesOnce()
{
    const QStringList senders = {u"s1"_s, u"s2"_s, u"s3"_s};
    const int mailsEach = 150;
    Classroom room(QStringLiteral(TAVORO_MAILPC));
    QCOMPARE(eventsOf(room.run(u"owner"_s, {}), u"started"_s).size(), 1);
    const QString stopFile = room.path(u"stop"_s);

    QElapsedTimer clock;
    clock.start();
    QProcess *owner = room.start(u"owner"_s, {u"drain"_s, stopFile, u"inbox"_s});
    QList<QProcess *> sending;
    for (const QString &sender : senders)
        sending << room.start(sender, {u"send-many"_s, QString::number(mailsEach), u"OWNER"_s});

    QHash<QString, int> completed;  // body -> 1 for every send that went out
    int failed = 0;
    for (QProcess *sender : std::as_const(sending)) {
        const QList<QJsonObject> records = Classroom::records(sender);
        const QList<QJsonObject> sends = eventsOf(records, u"send"_s);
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
        for (const QJsonObject &error : errors)
            QVERIFY(error.value(u"text"_s).toString().contains(u"他のプログラムが使用中です"_s));
    }
    room.write(u"stop"_s, "");
    const QList<QJsonObject> ownerRecords = Classroom::records(owner);
    const qint64 elapsed = clock.elapsed();
    QVERIFY(!ownerRecords.isEmpty());

    QHash<QString, int> arrived;
    for (const QJsonObject &mail : eventsOf(ownerRecords, u"inbox"_s))
        ++arrived[mail.value(u"body"_s).toString()];
    QCOMPARE(arrived, completed);
    QCOMPARE(room.read(u"data/mail_box/log_OWNER.dat"_s), QByteArray("\r\n"));

    const QJsonObject drain = eventsOf(ownerRecords, u"drain"_s).value(0);
    qInfo("%d senders x %d mails: %lld sent, %d failed on the lock; owner: %d readings, %d failed on the lock; %lld ms",
          int(senders.size()), mailsEach, qint64(completed.size()), failed, drain.value(u"readings"_s).toInt(),
          drain.value(u"busy"_s).toInt(), elapsed);
    QVERIFY(drain.value(u"readings"_s).toInt() > 1);
    QVERIFY(!completed.isEmpty());
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (!Classroom::canNamePcs()) {
        std::fputs("skipped: no UTS namespace for the PCs (needs root)\n", stderr);
        return 77;
    }
    MailStressTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mailstress.moc"
