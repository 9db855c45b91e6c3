// Several PCs writing to the class board at once, through the board's own
// append and listing: a post whose append succeeded is never lost, a failed
// one leaves nothing, and no line is ever torn.

#include "BoardRoom.h"

#include "platform/Cp932.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

class BoardStressTest : public QObject
{
    Q_OBJECT

private slots:
    void writersAtOnceLoseNoSuccessfulPost();
};

namespace {

constexpr int Writers = 4;
constexpr int PostsEach = 150;

// Waits until the PC has printed its "ready" line.
bool waitUntilReady(QProcess *pc)
{
    while (pc->waitForReadyRead(30000)) {
        if (pc->peek(1 << 20).contains("\"ready\""))
            return true;
    }
    return false;
}

}

void BoardStressTest::writersAtOnceLoseNoSuccessfulPost()
{
    Classroom room(QStringLiteral(TAVORO_BOARDPC));
    layOutBoard(room);
    room.write(u"data/bbs/bbsData.txt"_s, "\r\n");
    const QString go = room.path(u"go"_s);
    QList<QProcess *> pcs;
    for (int k = 0; k < Writers; ++k)
        pcs << room.start(QString(), {u"append-many"_s, QString::number(PostsEach), u"W%1"_s.arg(k), go});
    for (QProcess *pc : std::as_const(pcs))
        QVERIFY(waitUntilReady(pc));
    room.write(u"go"_s, QByteArray());

    QElapsedTimer clock;
    clock.start();
    QStringList appended;
    int failedAppends = 0;
    int failedLists = 0;
    for (int k = 0; k < Writers; ++k) {
        const QList<QJsonObject> records = Classroom::records(pcs[k]);
        QCOMPARE(eventsOf(records, u"append"_s).size(), PostsEach);
        int ownSoFar = 0;
        int listedBefore = 0;
        for (const QJsonObject &record : records) {
            const QString event = record.value(u"event"_s).toString();
            if (event != u"append" && event != u"list")
                continue;
            if (!record.value(u"ok"_s).toBool()) {
                // A collision is the sharing error, never anything else.
                QVERIFY2(record.value(u"error"_s).toString().contains(u"他のプログラムが使用中です"_s),
                         qPrintable(record.value(u"error"_s).toString()));
                ++(event == u"append" ? failedAppends : failedLists);
            } else if (event == u"append") {
                appended << record.value(u"message"_s).toString();
                ++ownSoFar;
            } else {
                // A listing sees at least this PC's own posts so far, and never fewer than before.
                const int posts = record.value(u"posts"_s).toInt();
                QVERIFY(posts >= ownSoFar);
                QVERIFY(posts >= listedBefore);
                listedBefore = posts;
            }
        }
    }
    qInfo("%d posts stored, %d appends and %d listings met another PC, %lld ms",
          int(appended.size()), failedAppends, failedLists, qint64(clock.elapsed()));

    // Every line whole: the PC's name, address, a time stamp, the writer, its post.
    const QStringList lines = Cp932::toUnicode(room.read(u"data/bbs/bbsData.txt"_s)).split(u"\r\n"_s);
    QCOMPARE(lines.first(), QString());
    QCOMPARE(lines.last(), QString());
    const QRegularExpression whole(u"^[^#]*#c#[0-9.]+#c#[^#]+#c#(W\\d)#c#(W\\d \\d+)$"_s);
    QStringList stored;
    QHash<QString, int> lastOfWriter;
    for (const QString &line : lines.mid(1, lines.size() - 2)) {
        const QRegularExpressionMatch match = whole.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const QString message = match.captured(2);
        QVERIFY(message.startsWith(match.captured(1) + u' '));
        // Each writer's posts stand in the order it appended them.
        const int n = message.section(u' ', 1).toInt();
        QVERIFY(n > lastOfWriter.value(match.captured(1), -1));
        lastOfWriter[match.captured(1)] = n;
        stored << message;
    }
    appended.sort();
    stored.sort();
    QCOMPARE(stored, appended);
}

QTEST_GUILESS_MAIN(BoardStressTest)
#include "tst_boardstress.moc"
