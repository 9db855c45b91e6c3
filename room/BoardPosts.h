#pragma once

#include "room/Room.h"

#include <QByteArray>
#include <QList>
#include <QString>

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

// The board as the pupils see it; AppError when the board cannot be read.
QList<BoardPost> readBoard(const Room &room);
