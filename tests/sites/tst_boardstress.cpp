// A class-wide burst on the board: PCs posting all at once while as many
// others list it. Nothing is refused (a PC that meets another's lock waits
// for it), no post is lost and no line is torn.
//
// The suite runs a small burst; the size of a room is
//   TAVORO_STRESS_PCS=40 TAVORO_STRESS_ROUNDS=15 tst_boardstress
// (40 posting and 40 listing processes, 15 posts or listings each).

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
    void burstRefusesLosesAndTearsNothing();
};

namespace {

int sizeFrom(const char *variable, int fallback)
{
    const int value = qEnvironmentVariableIntValue(variable);
    return value > 0 ? value : fallback;
}

// Waits until the PC has printed its "ready" line.
bool waitUntilReady(QProcess *pc)
{
    while (!pc->peek(1 << 20).contains("\"ready\"")) {
        if (!pc->waitForReadyRead(60000))
            return false;
    }
    return true;
}

struct Figures
{
    int refused = 0;
    qint64 longestUs = 0;
};

}

void BoardStressTest::burstRefusesLosesAndTearsNothing()
{
    const int pcs = sizeFrom("TAVORO_STRESS_PCS", 6);
    const int rounds = sizeFrom("TAVORO_STRESS_ROUNDS", 20);
    Classroom room(QStringLiteral(TAVORO_BOARDPC));
    layOutBoard(room);
    room.write(u"data/bbs/bbsData.txt"_s, "\r\n");
    const QString go = room.path(u"go"_s);
    QList<QProcess *> posters;
    QList<QProcess *> listers;
    for (int k = 0; k < pcs; ++k) {
        posters << room.start(QString(), {u"post-many"_s, QString::number(rounds), u"W%1"_s.arg(k), go});
        listers << room.start(QString(), {u"list-many"_s, QString::number(rounds), go});
    }
    for (QProcess *pc : posters + listers)
        QVERIFY(waitUntilReady(pc));
    QElapsedTimer clock;
    clock.start();
    room.write(u"go"_s, QByteArray());

    QStringList appended;
    Figures posting;
    Figures listing;
    const auto count = [](Figures &figures, const QJsonObject &record) {
        figures.longestUs = std::max(figures.longestUs, qint64(record.value(u"us"_s).toDouble()));
        if (!record.value(u"ok"_s).toBool()) {
            ++figures.refused;
            qWarning("refused: %s", qPrintable(record.value(u"error"_s).toString()));
        }
    };
    for (QProcess *poster : std::as_const(posters)) {
        const QList<QJsonObject> appends = eventsOf(Classroom::records(poster), u"append"_s);
        QCOMPARE(appends.size(), rounds);
        for (const QJsonObject &append : appends) {
            count(posting, append);
            if (append.value(u"ok"_s).toBool())
                appended << append.value(u"message"_s).toString();
        }
    }
    int listed = 0;
    for (QProcess *lister : std::as_const(listers)) {
        const QList<QJsonObject> lists = eventsOf(Classroom::records(lister), u"list"_s);
        QCOMPARE(lists.size(), rounds);
        int before = 0;
        for (const QJsonObject &list : lists) {
            count(listing, list);
            // A board only grows: a later listing never shows fewer posts.
            const int posts = list.value(u"posts"_s).toInt();
            QVERIFY(posts >= before);
            before = posts;
            ++listed;
        }
    }
    const qint64 elapsed = clock.elapsed();

    // Every line whole: the PC's name, address, a time stamp, the writer, its post.
    const QStringList lines = Cp932::toUnicode(room.read(u"data/bbs/bbsData.txt"_s)).split(u"\r\n"_s);
    QCOMPARE(lines.first(), QString());
    QCOMPARE(lines.last(), QString());
    const QRegularExpression whole(u"^[^#]*#c#[0-9.]+#c#[^#]+#c#(W\\d+)#c#(W\\d+ \\d+)$"_s);
    QStringList stored;
    int torn = 0;
    QHash<QString, int> lastOfWriter;
    for (const QString &line : lines.mid(1, lines.size() - 2)) {
        const QRegularExpressionMatch match = whole.match(line);
        if (!match.hasMatch() || !match.captured(2).startsWith(match.captured(1) + u' ')) {
            ++torn;
            continue;
        }
        // Each writer's posts stand in the order it appended them.
        const int n = match.captured(2).section(u' ', 1).toInt();
        QVERIFY(n > lastOfWriter.value(match.captured(1), -1));
        lastOfWriter[match.captured(1)] = n;
        stored << match.captured(2);
    }
    appended.sort();
    stored.sort();
    const int lost = int(appended.size() - stored.size());
    qInfo("%d posting and %d listing PCs, %d rounds each: %lld posts stored, %d refused, %d lost, %d torn, "
          "%d listings with %d refused; longest post %.1f ms, longest listing %.1f ms; %lld ms in all",
          pcs, pcs, rounds, qint64(stored.size()), posting.refused, lost, torn, listed, listing.refused,
          posting.longestUs / 1000.0, listing.longestUs / 1000.0, elapsed);
    QCOMPARE(posting.refused, 0);
    QCOMPARE(listing.refused, 0);
    QCOMPARE(torn, 0);
    QCOMPARE(stored, appended);
}

QTEST_GUILESS_MAIN(BoardStressTest)
#include "tst_boardstress.moc"
