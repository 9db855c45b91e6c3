#pragma once

#include "Classroom.h"

// A test classroom whose PCs are board PCs (boardpc), with the classroom's
// own board page and a home page.
inline void layOutBoard(Classroom &room)
{
    QFile::copy(QStringLiteral(TAVORO_SAMPLE_BOARD), room.path(QStringLiteral("data/bbs/bbs.html")));
    room.write(QStringLiteral("data/index.html"), "<html><body>home</body></html>");
}
