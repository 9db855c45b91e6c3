#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the room's server last said of its seats, in the status file it keeps
// in the room's state folder beside the tokens:
//   {"url": "http://HOST:PORT/", "seats": [{"name": "PC01", "connected": true}, ...],
//    "updated": "2026-12-14T09:30:00+09:00"}
// A seat that is not opened because a desktop phone of the room goes by its
// name has that PC's address too: {"name": "PC05", "connected": false,
// "desktopAddress": "192.168.1.15"}.
// The server writes it, the desk and the command line read it.
struct SeatStatus
{
    struct Seat
    {
        QString name;
        bool connected = false;
        QString desktopAddress = {};  // empty but for a name a desktop phone uses
        bool operator==(const Seat &) const = default;
    };

    QString url;
    QList<Seat> seats;
    QDateTime updated;

    qsizetype connectedCount() const;
    bool operator==(const SeatStatus &) const = default;

    static QString fileName();
};

// The status in the file's words; AppError naming the file at path when it is
// no such status.
SeatStatus parseSeatStatus(const QByteArray &json, const QString &path);
QByteArray seatStatusContent(const SeatStatus &status);

// The status file of the state folder; nothing while no server has written
// one. AppError when it is there but cannot be read.
std::optional<SeatStatus> readSeatStatus(const QString &folder);

// A seat not opened because a desktop phone of the room goes by its name, as
// the teacher reads it: 「PC05（パソコン 192.168.1.15）」; empty for any other.
QString seatNameClash(const SeatStatus::Seat &seat);
// What the teacher reads of every such seat and what to do; empty when none.
QString seatNameClashesText(const SeatStatus &status);
