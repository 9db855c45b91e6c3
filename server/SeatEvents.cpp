/*
 * Numbers a seat's events, keeps the latest of them and hands them to long polls. A poll names the
 * last number it saw: it is answered at once when newer events are kept, told to reload when its
 * number cannot be continued from, and otherwise waits. A waiting poll ends with the next appended
 * event, with an empty list when its time runs out, or with a notice that another device took the
 * seat.
 */
#include "server/SeatEvents.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimer>

#include <utility>

using namespace Qt::StringLiterals;

QString seatEventName(SeatEvent type)
{
    switch (type) {
    case SeatEvent::Screen: return u"screen"_s;
    case SeatEvent::AddressOffered: return u"addressOffered"_s;
    case SeatEvent::Load: return u"load"_s;
    case SeatEvent::Back: return u"back"_s;
    case SeatEvent::Forward: return u"forward"_s;
    case SeatEvent::MailMenu: return u"mailMenu"_s;
    case SeatEvent::Box: return u"box"_s;
    case SeatEvent::MailList: return u"mailList"_s;
    case SeatEvent::MailShown: return u"mailShown"_s;
    case SeatEvent::BoxEmptied: return u"boxEmptied"_s;
    case SeatEvent::Compose: return u"compose"_s;
    case SeatEvent::Draft: return u"draft"_s;
    case SeatEvent::MailLink: return u"mailLink"_s;
    case SeatEvent::SendStarted: return u"sendStarted"_s;
    case SeatEvent::SendEnded: return u"sendEnded"_s;
    case SeatEvent::BannerKept: return u"bannerKept"_s;
    case SeatEvent::MailsArrived: return u"mailsArrived"_s;
    case SeatEvent::Unread: return u"unread"_s;
    case SeatEvent::Failed: return u"failed"_s;
    case SeatEvent::Recipients: return u"recipients"_s;
    case SeatEvent::TakenOver: return u"takenOver"_s;
    case SeatEvent::Reload: return u"reload"_s;
    }
    Q_UNREACHABLE();
}

SeatEvents::SeatEvents(QObject *parent)
    : QObject(parent)
    // Far below 2^53, where the page's numbers stop being whole.
    , m_lastSeq(QRandomGenerator::global()->bounded(qint64(1) << 52))
{
}

QByteArray SeatEvents::typesScript()
{
    // The loop relies on Reload being the last enumerator and on values running from 0 without
    // gaps; a type placed after Reload would be missing from the script.
    QJsonArray names;
    for (int type = 0; type <= int(SeatEvent::Reload); ++type)
        names.append(seatEventName(SeatEvent(type)));
    return "export const eventTypes = Object.freeze(" + QJsonDocument(names).toJson(QJsonDocument::Compact) + ");\n";
}

void SeatEvents::append(SeatEvent type, QJsonObject fields)
{
    // Each kept event is one number above the one before, and only the oldest is dropped.
    // answerOrWait needs this run without gaps to tell from the first kept number whether anything
    // was missed.
    fields.insert(u"seq"_s, ++m_lastSeq);
    fields.insert(u"type"_s, seatEventName(type));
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
    // With 101 to 110 kept, 100 gets all ten and 110 waits, but 99 has missed event 100 and 111
    // was never given, so both reload. The reload carries the newest number, from which the page
    // can go on.
    if (seq > m_lastSeq || seq + 1 < firstKept) {
        answer({QJsonObject{{u"seq"_s, m_lastSeq}, {u"type"_s, seatEventName(SeatEvent::Reload)}}});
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
    // With the asker as context, the timer does nothing once the connection is gone. It finds the
    // poll by id because positions in the list shift.
    QTimer::singleShot(LongPollMs, asker, [this, id] { answerExpired(id); });
}

void SeatEvents::answerWaiting()
{
    // The list is emptied first, so a poll added while these are answered is not mixed into the
    // loop.
    const QList<Waiting> waiting = std::exchange(m_waiting, {});
    for (const Waiting &poll : waiting) {
        if (poll.asker)
            poll.answer(after(poll.seq));
    }
}

void SeatEvents::answerExpired(quint64 pollId)
{
    // A poll already answered has left the list, so its late timer finds no match and does
    // nothing.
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
    // The notice reuses the newest number and is not stored among the events, so the new holder
    // never reads it in a later poll.
    const QJsonArray takenOver{QJsonObject{{u"seq"_s, m_lastSeq}, {u"type"_s, seatEventName(SeatEvent::TakenOver)}}};
    QList<Waiting> kept;
    for (const Waiting &poll : std::exchange(m_waiting, {})) {
        if (poll.device == holder)
            kept.append(poll);
        else if (poll.asker)
            poll.answer(takenOver);
    }
    m_waiting = kept;
}
