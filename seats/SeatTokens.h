#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The seats of a room served to browsers, each with its secret token: the
// token file that only the server's account reads, in the room's state
// folder outside data. A seat opens with its address, which carries the token.
class SeatTokens
{
public:
    struct Seat
    {
        QString name;
        QString token;
        bool operator==(const Seat &) const = default;
    };

    static constexpr int DefaultSeatCount = 40;
    static constexpr int MostSeats = 99;
    static constexpr qsizetype TokenLength = 32;

    static QString defaultPrefix();
    // ROOM/seats: beside the data folder, never in it, so that no page of the
    // room can lead to it.
    static QString defaultFolder(const QString &roomRoot);
    static QString fileName();
    // Held while the token file is read and written.
    static QString lockFileName();

    // The seats of the token file in folder, with a new token for each named
    // seat the file lacks. Makes the folder (only its owner enters it) and the
    // file (only its owner reads it) when they are missing. AppError when the
    // file cannot be read or written, is broken, or others may read it.
    static SeatTokens openOrCreate(const QString &folder, const QStringList &seatNames);

    // The named seats, in that order.
    const QList<Seat> &seats() const { return m_seats; }
    // The token of the seat; empty for a seat this set does not hold.
    QString tokenOf(const QString &seatName) const;
    QString filePath() const { return m_filePath; }

private:
    QString m_filePath;
    QList<Seat> m_seats;
};

// PC01, PC02, ... up to count; AppError for a prefix that cannot start a seat's
// name (letters, digits and "-", starting with a letter) or a count out of 1..99.
QStringList seatNames(const QString &prefix, int count);

// A new token: 24 random bytes of the system's generator, 32 base64url chars.
QString newSeatToken();

// Whether a seat's name can be one: what seatNames makes, and names kept in a
// token file from an earlier prefix.
bool isSeatName(const QString &name);

// The lines of a token file, "PC01 TOKEN" each; AppError naming the file at
// path and the line for a broken line or a seat named twice.
QList<SeatTokens::Seat> parseSeatTokens(const QByteArray &content, const QString &path);
QByteArray seatTokensContent(const QList<SeatTokens::Seat> &seats);

// The address that opens a seat: BASE/seat/PC01?token=TOKEN, whether or not
// the base ends in "/". The only place that builds it.
QString seatAddress(const QString &baseUrl, const QString &seatName, const QString &token);
