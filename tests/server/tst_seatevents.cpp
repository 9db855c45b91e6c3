// A seat's events as its long polls are answered: at once with what follows
// the browser's number, with "reload" for a number gone or never given (an
// earlier run's among them: each run numbers from a start of its own), at
// the next event for a browser that has seen all, with "takenOver" for a
// device that lost the seat, and never for an asker gone before its answer.

#include "server/SeatEvents.h"

#include <QJsonDocument>
#include <QSet>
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
        events.append(SeatEvent::Screen, {{u"screen"_s, u"home"_s}});
}

}

class SeatEventsTest : public QObject
{
    Q_OBJECT

private slots:
    void answeredAtOnce_data();
    void answeredAtOnce();
    void eachRunNumbersFromItsOwnStart();
    void typesScriptListsEveryName();
    void waitsForTheNextEvent();
    void aGoneAskerIsNotAnswered_data();
    void aGoneAskerIsNotAnswered();
    void takenOverTellsAllButTheHolder();
};

// The numbers below count from the number the seat has before its first
// event.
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
    QTest::newRow("all, from the number before any event") << 3 << qint64(0) << QList<qint64>{1, 2, 3} << u"screen"_s;
    QTest::newRow("a number never given") << 3 << qint64(4) << QList<qint64>{3} << u"reload"_s;
    QTest::newRow("a number before any event") << 0 << qint64(1) << QList<qint64>{0} << u"reload"_s;
    QTest::newRow("a number whose events are gone") << pastKept << qint64(1) << QList<qint64>{pastKept} << u"reload"_s;
    QTest::newRow("a number below this run's") << 3 << qint64(-7) << QList<qint64>{3} << u"reload"_s;
    QTest::newRow("the number before the first kept") << pastKept << qint64(2) << firstKeptOn << u"screen"_s;
}

void SeatEventsTest::answeredAtOnce()
{
    QFETCH(int, appended);
    QFETCH(qint64, asked);
    QFETCH(QList<qint64>, seqs);
    QFETCH(QString, type);

    SeatEvents events;
    const qint64 start = events.lastSeq();
    appendScreens(events, appended);
    QObject asker;
    QList<QJsonArray> answers;
    events.answerOrWait(u"device"_s, start + asked, &asker, recordedIn(answers));

    QCOMPARE(answers.size(), 1);
    for (qint64 &seq : seqs)
        seq += start;
    QCOMPARE(seqsOf(answers.first()), seqs);
    QCOMPARE(typesOf(answers.first()), QStringList(seqs.size(), type));
}

void SeatEventsTest::eachRunNumbersFromItsOwnStart()
{
    // A page that saw the first run's events asks the second run with its
    // number: it is told to draw afresh, whichever run made more events.
    for (const int secondRunEvents : {0, 3, SeatEvents::KeptEvents + 2}) {
        SeatEvents firstRun;
        appendScreens(firstRun, 5);
        SeatEvents secondRun;
        appendScreens(secondRun, secondRunEvents);
        QObject asker;
        QList<QJsonArray> answers;
        secondRun.answerOrWait(u"device"_s, firstRun.lastSeq(), &asker, recordedIn(answers));
        QCOMPARE(answers.size(), 1);
        QCOMPARE(typesOf(answers.first()), QStringList{u"reload"_s});
        QCOMPARE(seqsOf(answers.first()), QList<qint64>{secondRun.lastSeq()});
    }
}

void SeatEventsTest::typesScriptListsEveryName()
{
    const QByteArray script = SeatEvents::typesScript();
    const QByteArray prefix = "export const eventTypes = Object.freeze(";
    QVERIFY2(script.startsWith(prefix) && script.endsWith(");\n"), script.constData());
    const QJsonArray names = QJsonDocument::fromJson(script.sliced(prefix.size()).chopped(3)).array();
    QStringList expected;
    for (const SeatEvent type : {SeatEvent::Screen, SeatEvent::Recipients, SeatEvent::TakenOver, SeatEvent::Reload})
        expected.append(seatEventName(type));
    QCOMPARE(expected, (QStringList{u"screen"_s, u"recipients"_s, u"takenOver"_s, u"reload"_s}));
    QStringList listed;
    for (const QJsonValue &name : names)
        listed.append(name.toString());
    QCOMPARE(listed.size(), int(SeatEvent::Reload) + 1);
    QCOMPARE(QSet<QString>(listed.begin(), listed.end()).size(), listed.size());
    for (const QString &name : expected)
        QVERIFY2(listed.contains(name), qPrintable(name));
    QVERIFY(!listed.contains(QString()));
}

void SeatEventsTest::waitsForTheNextEvent()
{
    SeatEvents events;
    appendScreens(events, 2);
    QObject asker;
    QList<QJsonArray> answers;
    events.answerOrWait(u"device"_s, events.lastSeq(), &asker, recordedIn(answers));
    QVERIFY(answers.isEmpty());

    events.append(SeatEvent::Back);
    const QJsonArray back{QJsonObject{{u"seq"_s, events.lastSeq()}, {u"type"_s, u"back"_s}}};
    QCOMPARE(answers, QList<QJsonArray>{back});
    // The poll was answered: the next event waits for the next poll.
    events.append(SeatEvent::Forward);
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
    events.answerOrWait(u"device"_s, events.lastSeq(), gone.get(), recordedIn(goneAnswers));
    events.answerOrWait(u"device"_s, events.lastSeq(), &staying, recordedIn(stayingAnswers));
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
    const qint64 seen = events.lastSeq();
    QObject firstAsker;
    QObject holderAsker;
    QList<QJsonArray> firstAnswers;
    QList<QJsonArray> holderAnswers;
    events.answerOrWait(u"first"_s, seen, &firstAsker, recordedIn(firstAnswers));
    events.answerOrWait(u"holder"_s, seen, &holderAsker, recordedIn(holderAnswers));

    events.tellTakenOver(u"holder"_s);
    const QJsonArray takenOver{QJsonObject{{u"seq"_s, seen}, {u"type"_s, u"takenOver"_s}}};
    QCOMPARE(firstAnswers, QList<QJsonArray>{takenOver});
    QVERIFY(holderAnswers.isEmpty());

    // The holder's poll waits on for the next event; the first device was told once.
    appendScreens(events, 1);
    QCOMPARE(holderAnswers.size(), 1);
    QCOMPARE(seqsOf(holderAnswers.first()), QList<qint64>{seen + 1});
    QCOMPARE(firstAnswers.size(), 1);
}

QTEST_GUILESS_MAIN(SeatEventsTest)

#include "tst_seatevents.moc"
