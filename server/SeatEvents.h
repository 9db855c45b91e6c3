#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// Each kind of event a seat's page is told. The page gets their names from
// the server (SeatEvents::typesScript), so that it draws every one of them.
enum class SeatEvent {
    Screen,
    AddressOffered,
    Load,
    Back,
    Forward,
    MailMenu,
    Box,
    MailList,
    MailShown,
    BoxEmptied,
    Compose,
    Draft,
    MailLink,
    SendStarted,
    SendEnded,
    BannerKept,
    MailsArrived,
    Unread,
    Failed,
    Recipients,
    TakenOver,
    // The page draws from the state again. Stays last: the list runs up to it.
    Reload,
};

QString seatEventName(SeatEvent type);

// What happened on a seat, in order, each with its sequence number, for the
// browser to draw: the answer to a long poll comes as soon as there is
// something after the number the browser has seen. Only the device that
// holds the seat is answered; the one it was taken from is told so once.
class SeatEvents : public QObject
{
    Q_OBJECT

public:
    // Long enough that a browser rarely asks again for nothing, short enough
    // for the proxies between (which close a silent connection after 30 s
    // or more) and for "connected" to stay true.
    static constexpr int LongPollMs = 20000;
    // The events kept for a browser that comes back: a reload draws from
    // the state and asks only for what follows.
    static constexpr int KeptEvents = 500;
    // Takes the events that answer a poll to the browser that asked.
    using Answer = std::function<void(const QJsonArray &events)>;

    explicit SeatEvents(QObject *parent = nullptr);

    // The number of the last event. Each run of the server numbers from a
    // random start of its own, so that a page still holding the number of
    // an earlier run is answered "reload", not the events of this one.
    qint64 lastSeq() const { return m_lastSeq; }

    void append(SeatEvent type, QJsonObject fields = {});
    // The events after the given number (all that are still kept).
    QJsonArray after(qint64 seq) const;

    // Answers the device's poll at once when something follows seq, else at
    // the next event or after LongPollMs with nothing. A number that this
    // run never gave, or whose events are gone, is answered with "reload":
    // the page draws from the state again. A poll waits only as long as its
    // asker lives: one whose asker is gone is never answered.
    void answerOrWait(const QString &device, qint64 seq, QObject *asker, Answer answer);
    // Another device holds the seat: every poll of a device but that one is
    // told so.
    void tellTakenOver(const QString &holder);

    // The ES module the page imports: every event's name, in eventTypes.
    static QByteArray typesScript();

private:
    struct Waiting
    {
        QPointer<QObject> asker;
        Answer answer;
        QString device;
        qint64 seq;
        quint64 id;
    };

    void answerWaiting();
    void answerExpired(quint64 pollId);

    QList<QJsonObject> m_events;
    qint64 m_lastSeq;
    QList<Waiting> m_waiting;
    quint64 m_lastPollId = 0;
};
