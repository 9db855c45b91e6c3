#pragma once

#include "room/PcOverview.h"
#include "room/Room.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A post of the class board with the PC that wrote it.
struct BoardPost
{
    QString computerName;
    QString dateTime;
    QString name;
    QString message;  // line breaks as typed
};

// The posts of the board file's lines, in file order; a line without "#c#"
// is no post.
QList<BoardPost> boardPostsOf(const QList<QByteArray> &boardLines);

// One look at a room: every file read under a shared lock for the time of
// its read. A file that cannot be read is a problem named by its text, and
// the rest is still shown.
struct RoomReading
{
    QList<PcOverview> pcs;  // by computer name
    QStringList problems;
};

RoomReading readOverview(const Room &room);

// The board as the pupils see it; AppError when the board cannot be read.
QList<BoardPost> readBoard(const Room &room);
