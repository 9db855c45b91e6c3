#pragma once

#include "server/HttpMessage.h"
#include "server/RoomAddress.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class FormValues;
class HttpConnection;
class PhoneSession;
class SeatEvents;
class SeatMailStore;
class SeatScreen;

// One seat of the room: the phone session of a PC named after the seat, what
// its screen shows, its events, its boxes kept on disk, and the device that
// holds it. A seat is opened by one device at a time; the last to open it
// holds it, and the one before is told.
class Seat : public QObject
{
    Q_OBJECT

public:
    // A browser that asked nothing for this long has gone: its long poll
    // comes back every 20 s.
    static constexpr int ConnectedForMs = 30000;
    // Seat addresses opened and not yet used that are remembered.
    static constexpr int MarksKept = 8;

    Seat(const QString &name, const QString &dataDir, const QString &stateFolder, QObject *parent = nullptr);
    ~Seat() override;

    QString name() const { return m_name; }
    // The path that the room's pages are shown under for this seat, with
    // the key of its screen: a new one for each device that takes the seat.
    const RoomAddress::SeatScreenPath &screenPath() const { return m_screenPath; }
    PhoneSession &session() { return *m_session; }

    // The mail kept from earlier runs; a seat opened in an earlier run is
    // opened again at once. AppError naming what failed.
    void start();
    // The seat becomes a PC of the room, once: its files made when missing
    // (its mailbox lists it as an address), its polling (the room's changes
    // are told by a watch that the server shares), its home page. Until then
    // the room knows no PC of its name. AppError naming the file and the
    // reason; the seat then stays unopened, and the next opening tries again.
    void open();
    bool opened() const { return m_opened; }

    // A device opened the seat with its token: the mark it is known by from
    // now on. It holds the seat once it asks something with that mark.
    QString openOnNewDevice();
    // Whether the device holds the seat, taking it when its mark is new (or
    // when nobody holds it since the server started); the device it was
    // taken from is told. A mark is taken up at its first use, not when it is
    // given out: a browser that sends the seat's address twice still holds
    // the seat with whichever answer it kept.
    bool claim(const QString &device);
    bool connected(const QDateTime &now) const;

    // A call of the seat's API (what follows /api/) from the device that
    // holds it: its answer, or nothing for a poll, which is answered on the
    // connection now or later.
    std::optional<HttpResponse> answer(HttpConnection *connection, const HttpRequest &request, const QString &call);

signals:
    // Whether a browser is on the seat may have changed.
    void seen();
    // A failure the seat met with no request to answer it (a poll, a send on
    // its way, keeping the boxes), for the server's log.
    void failureMet(const QString &text);

private:
    HttpResponse perform(const HttpRequest &request, const QString &call);
    // The frame leaves its page for url (the session's name): a site's page
    // made from the form, or the page asked for.
    HttpResponse navigate(const QString &url, const FormValues &form);
    // The boxes kept on disk, where they changed; a failure is told as the
    // seat's failed event and logged.
    void keepMail();

    QString m_name;
    RoomAddress::SeatScreenPath m_screenPath;
    PhoneSession *m_session;
    SeatEvents *m_events;
    SeatScreen *m_screen;
    std::unique_ptr<SeatMailStore> m_store;
    // In the server's state folder: the seat was opened, so that a restart
    // serves it as a PC of the room before its pupil comes back.
    QString m_openedMark;
    bool m_opened = false;
    // Mail arrived and the page plays its shake: the mail is marked unread
    // when the page says the shake is over.
    bool m_alertPending = false;
    QString m_holder;
    // Marks given out and not used yet, the latest few.
    QStringList m_newDevices;
    QDateTime m_lastSeen;
};
