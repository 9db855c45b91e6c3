#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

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
    // Held while the token file or the teacher's is read and written.
    static QString lockFileName();
    // The teacher's secret, a token of its own beside the seats' ones.
    static QString teacherFileName();
    // Where the teacher's pages live on the server: the teacher's cookie is
    // sent under it alone.
    static QString teacherPath();

    // The seats of the token file in folder, with a new token for each named
    // seat the file lacks. Makes the folder (only its owner enters it) and the
    // file (only its owner reads it) when they are missing. AppError when the
    // file cannot be read or written, is broken, or others may read it.
    static SeatTokens openOrCreate(const QString &folder, const QStringList &seatNames);

    // The teacher's secret in the teacher's file of folder, made with the
    // folder and the file (for their owner alone, as the tokens) when they
    // are missing. AppError as openOrCreate, or when the file holds no
    // secret of a token's form.
    static QString teacherSecretOf(const QString &folder);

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

// The seats' names as the options --seat-names (given; empty when left out)
// and --seats (count; none when left out) choose them. given is a prefix
// when it holds no "," and ends in a letter or "-" ("TAB" gives TAB01 …, as
// many as count, 40 by default); else names and ranges joined by ","
// ("TAB01-TAB30", "PC01,PC03,TAB05-TAB09"), where a "-" between two names
// that end in a number makes a range, numbered as wide as its first name.
// A list's count is its own: a count given beside it must be the same.
// AppError naming what is wrong: a name that cannot be a seat's, the
// whole-room address "All", a name given twice (letter case aside, as on the
// room's Windows PCs), a range that runs backwards or between two heads, too
// many seats.
QStringList chosenSeatNames(const QString &given, std::optional<int> count);

// bytes random bytes of the system's generator, as base64url text: a secret
// that goes into an address with nothing to escape.
QString randomSecret(qsizetype bytes);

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

// The address that opens the teacher's pages: BASE/desk/?token=SECRET.
QString teacherAddress(const QString &baseUrl, const QString &secret);
