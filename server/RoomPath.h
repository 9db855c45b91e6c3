#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <variant>

// Why a request is not answered: the status and the reason, in Japanese, for
// the server's log and the teacher (the pupil reads it in small type below
// the words meant for a pupil).
struct Refusal
{
    int status;
    QString reason;

    friend bool operator==(const Refusal &, const Refusal &) = default;
};

// A file of the data folder that a seat may see.
struct RoomFile
{
    QString relativePath;   // "/"-separated, under the data folder
    bool generated = false; // the seat's own generated page: never stored

    friend bool operator==(const RoomFile &, const RoomFile &) = default;
};

// The bytes that a percent-encoded text stands for; nothing when a '%' is
// not followed by two hexadecimal digits.
std::optional<QByteArray> percentDecoded(QByteArrayView encoded);

// The file that a seat's request for a room page names: encodedPath is what
// follows "/seat/<seat>/room/" in the request as sent, encodedQuery what
// follows its '?'. Only the room's pages are served: never a mailbox, a log
// or the board's data, never another seat's generated page, nothing outside
// the data folder (dots, encoded dots and slashes, an absolute path), no
// folder listing, no other kind of file; a query that is broken or not code
// page 932 (the room's forms send what the pupil typed in it) is refused.
// Links below the data folder are for openFileUnder to refuse.
std::variant<RoomFile, Refusal> roomFileOf(QByteArrayView encodedPath, QByteArrayView encodedQuery,
                                           const QString &seatName);

// The Content-Type a room file is sent with (the room's pages declare
// Shift_JIS), or nothing for a kind of file that is not served.
std::optional<QByteArray> roomContentType(const QString &relativePath);

// Why a room file that roomFileOf allowed could not be opened, for the
// pupil's page and the log: failure is what opening relativePath under
// dataDir threw (openFileUnder's reason). It names the data folder's paths as
// relativePath does, and a link without where it points, for that may be any
// of the server's folders.
Refusal unopenedRoomFile(const QString &relativePath, const QString &failure, const QString &dataDir);
