#include "server/SeatEvents.h"

#include <QTimer>

#include <utility>

using namespace Qt::StringLiterals;

SeatEvents::SeatEvents(QObject *parent)
    : QObject(parent)
{
}

void SeatEvents::append(const QString &type, QJsonObject fields)
{
    fields.insert(u"seq"_s, ++m_lastSeq);
    fields.insert(u"type"_s, type);
    m_events.append(fields);
    if (m_events.size() > KeptEvents)
        m_events.removeFirst();
    answerWaiting();
}

QJsonArray SeatEvents::after(qint64 seq) const
{
    QJsonArray events;
    for (const QJsonObject &event : m_events) {
        if (event.value(u"seq"_s).toInteger() > seq)
            events.append(event);
    }
    return events;
}

void SeatEvents::answerOrWait(const QString &device, qint64 seq, QObject *asker, Answer answer)
{
    // A number this run never gave (the server restarted), or one whose
    // events are no longer kept: the page draws from the state again.
    const qint64 firstKept = m_events.isEmpty() ? m_lastSeq + 1 : m_events.first().value(u"seq"_s).toInteger();
    if (seq > m_lastSeq || seq + 1 < firstKept) {
        answer({QJsonObject{{u"seq"_s, m_lastSeq}, {u"type"_s, u"reload"_s}}});
        return;
    }
    if (seq < m_lastSeq) {
        answer(after(seq));
        return;
    }
    // Polls whose browser went are dropped here: nothing else looks at them.
    m_waiting.removeIf([](const Waiting &poll) { return !poll.asker; });
    const quint64 id = ++m_lastPollId;
    m_waiting.append({asker, std::move(answer), device, seq, id});
    QTimer::singleShot(LongPollMs, asker, [this, id] { answerExpired(id); });
}

void SeatEvents::answerWaiting()
{
    const QList<Waiting> waiting = std::exchange(m_waiting, {});
    for (const Waiting &poll : waiting) {
        if (poll.asker)
            poll.answer(after(poll.seq));
    }
}

void SeatEvents::answerExpired(quint64 pollId)
{
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        if (m_waiting[i].id == pollId) {
            const Waiting poll = m_waiting.takeAt(i);
            if (poll.asker)
                poll.answer({});
            return;
        }
    }
}

void SeatEvents::tellTakenOver(const QString &holder)
{
    const QJsonArray takenOver{QJsonObject{{u"seq"_s, m_lastSeq}, {u"type"_s, u"takenOver"_s}}};
    QList<Waiting> kept;
    for (const Waiting &poll : std::exchange(m_waiting, {})) {
        if (poll.device == holder)
            kept.append(poll);
        else if (poll.asker)
            poll.answer(takenOver);
    }
    m_waiting = kept;
}
