#pragma once

#include "room/Room.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Where the PCs sit, as the teacher sees the room from the front: rows of
// seats, the front row first, each seat a PC's name or empty.
struct SeatMap
{
    int rows = 0;
    int columns = 0;
    QStringList seats;  // rows × columns names, row by row; empty for a free seat

    QString at(int row, int column) const { return seats.value(row * columns + column); }

    friend bool operator==(const SeatMap &, const SeatMap &) = default;
};

// The seat map of a room is a text file beside its data folder, which the
// teacher may also write in Notepad: a line per row of seats, the front row
// first, the PCs' names separated by ",", "-" for a free seat; lines that
// begin with "#" are notes. UTF-8 (with or without its byte order mark), as
// Notepad saves it today.
namespace SeatMapFile {

inline constexpr int MaxRows = 20;
inline constexpr int MaxColumns = 20;

// "seatmap.txt"
QString fileName();
QString path(const Room &room);

// The map written in content, rows shorter than the longest ending in free
// seats; AppError naming the file at path, the line and what is wrong with
// it: a seat left empty, a PC named twice, too many rows or seats, no seat at
// all, text that is not UTF-8.
SeatMap parse(const QString &path, const QByteArray &content);

// The file's content for the map, its notes first, CR LF line ends.
QByteArray text(const SeatMap &map);

// The room's map; none when the room has no seat map file. AppError when the
// file cannot be read or parsed.
std::optional<SeatMap> read(const Room &room);

// What a failure to save the map at path says first: the file as it was.
QString notSaved(const QString &path);

// Puts the map in the room's file in one step (TextFile::replace); AppError,
// the teacher's failure of notSaved, for an archived lesson, which is
// read-only, and for a file that cannot be written.
void write(const Room &room, const SeatMap &map);

// The PCs in name order, as near a square as fits, the front row filled
// first: the map of a room whose teacher has set none.
SeatMap defaultMap(const QStringList &computerNames);

// The size chosen, every seat of map that fits kept where it is.
SeatMap resized(const SeatMap &map, int rows, int columns);

// The PCs of computerNames that have no seat in map, in their order.
QStringList unseated(const SeatMap &map, const QStringList &computerNames);

}
