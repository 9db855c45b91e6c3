// A seat's events as its long polls are answered: at once with what follows
// the browser's number, with "reload" for a number gone or never given, at
// the next event for a browser that has seen all, with "takenOver" for a
// device that lost the seat, and never for an asker gone before its answer.

#include "server/SeatEvents.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QList<qint64> seqsOf(const QJsonArray &events)
{
    QList<qint64> seqs;
    for (const QJsonValue &event : events)
        seqs.append(event[u"seq"_s].toInteger());
    return seqs;
}

QStringList typesOf(const QJsonArray &events)
{
    QStringList types;
    for (const QJsonValue &event : events)
        types.append(event[u"type"_s].toString());
    return types;
}

SeatEvents::Answer recordedIn(QList<QJsonArray> &answers)
{
    return [&answers](const QJsonArray &events) { answers.append(events); };
}

void appendScreens(SeatEvents &events, int count)
{
    for (int i = 0; i < count; ++i)
        events.append(u"screen"_s, {{u"screen"_s, u"home"_s}});
}

}

class SeatEventsTest : public QObject
{
    Q_OBJECT

private slots:
    void answeredAtOnce_data();
    void answeredAtOnce();
    void waitsForTheNextEvent();
    void aGoneAskerIsNotAnswered_data();
    void aGoneAskerIsNotAnswered();
    void takenOverTellsAllButTheHolder();
};

void SeatEventsTest::answeredAtOnce_data()
{
    QTest::addColumn<int>("appended");
    QTest::addColumn<qint64>("asked");
    QTest::addColumn<QList<qint64>>("seqs");
    QTest::addColumn<QString>("type");

    constexpr int pastKept = SeatEvents::KeptEvents + 2;
    QList<qint64> firstKeptOn;
    for (qint64 seq = 3; seq <= pastKept; ++seq)
        firstKeptOn.append(seq);

    QTest::newRow("what follows the number") << 3 << qint64(1) << QList<qint64>{2, 3} << u"screen"_s;
    QTest::newRow("all, from no number") << 3 << qint64(0) << QList<qint64>{1, 2, 3} << u"screen"_s;
    QTest::newRow("a number never given") << 3 << qint64(4) << QList<qint64>{3} << u"reload"_s;
    QTest::newRow("a number before any event") << 0 << qint64(1) << QList<qint64>{0} << u"reload"_s;
    QTest::newRow("a number whose events are gone") << pastKept << qint64(1) << QList<qint64>{pastKept} << u"reload"_s;
    QTest::newRow("the number before the first kept") << pastKept << qint64(2) << firstKeptOn << u"screen"_s;
}

void SeatEventsTest::answeredAtOnce()
{
    QFETCH(int, appended);
    QFETCH(qint64, asked);
    QFETCH(QList<qint64>, seqs);
    QFETCH(QString, type);

    SeatEvents events;
    appendScreens(events, appended);
    QObject asker;
    QList<QJsonArray> answers;
    events.answerOrWait(u"device"_s, asked, &asker, recordedIn(answers));

    QCOMPARE(answers.size(), 1);
    QCOMPARE(seqsOf(answers.first()), seqs);
    QCOMPARE(typesOf(answers.first()), QStringList(seqs.size(), type));
}

void SeatEventsTest::waitsForTheNextEvent()
{
    SeatEvents events;
    appendScreens(events, 2);
    QObject asker;
    QList<QJsonArray> answers;
    events.answerOrWait(u"device"_s, 2, &asker, recordedIn(answers));
    QVERIFY(answers.isEmpty());

    events.append(u"back"_s);
    const QJsonArray back{QJsonObject{{u"seq"_s, 3}, {u"type"_s, u"back"_s}}};
    QCOMPARE(answers, QList<QJsonArray>{back});
    // The poll was answered: the next event waits for the next poll.
    events.append(u"forward"_s);
    QCOMPARE(answers.size(), 1);
}

void SeatEventsTest::aGoneAskerIsNotAnswered_data()
{
    // Whether the wait ends by another device taking the seat, or else by
    // the next event.
    QTest::addColumn<bool>("takenOver");
    QTest::addColumn<QString>("told");

    QTest::newRow("the next event") << false << u"screen"_s;
    QTest::newRow("the seat taken over") << true << u"takenOver"_s;
}

void SeatEventsTest::aGoneAskerIsNotAnswered()
{
    QFETCH(bool, takenOver);
    QFETCH(QString, told);

    SeatEvents events;
    appendScreens(events, 1);
    auto gone = std::make_unique<QObject>();
    QObject staying;
    QList<QJsonArray> goneAnswers;
    QList<QJsonArray> stayingAnswers;
    events.answerOrWait(u"device"_s, 1, gone.get(), recordedIn(goneAnswers));
    events.answerOrWait(u"device"_s, 1, &staying, recordedIn(stayingAnswers));
    gone.reset();

    if (takenOver)
        events.tellTakenOver(u"another device"_s);
    else
        appendScreens(events, 1);

    QVERIFY(goneAnswers.isEmpty());
    QCOMPARE(stayingAnswers.size(), 1);
    QCOMPARE(typesOf(stayingAnswers.first()), QStringList{told});
}

void SeatEventsTest::takenOverTellsAllButTheHolder()
{
    SeatEvents events;
    appendScreens(events, 4);
    QObject firstAsker;
    QObject holderAsker;
    QList<QJsonArray> firstAnswers;
    QList<QJsonArray> holderAnswers;
    events.answerOrWait(u"first"_s, 4, &firstAsker, recordedIn(firstAnswers));
    events.answerOrWait(u"holder"_s, 4, &holderAsker, recordedIn(holderAnswers));

    events.tellTakenOver(u"holder"_s);
    const QJsonArray takenOver{QJsonObject{{u"seq"_s, 4}, {u"type"_s, u"takenOver"_s}}};
    QCOMPARE(firstAnswers, QList<QJsonArray>{takenOver});
    QVERIFY(holderAnswers.isEmpty());

    // The holder's poll waits on for the next event; the first device was told once.
    appendScreens(events, 1);
    QCOMPARE(holderAnswers.size(), 1);
    QCOMPARE(seqsOf(holderAnswers.first()), QList<qint64>{5});
    QCOMPARE(firstAnswers.size(), 1);
}

QTEST_GUILESS_MAIN(SeatEventsTest)

#include "tst_seatevents.moc"
