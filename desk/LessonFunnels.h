#pragma once

#include "lesson/ScenarioFunnel.h"
#include "room/Room.h"

#include <QList>
#include <QStringList>

// The funnels of every scenario sent in the lesson, in the order first sent,
// from one reading of the PCs' files; what could not be read is named in
// problems, and the rest is still shown.
struct LessonFunnels
{
    QList<ScenarioFunnel> funnels;
    QStringList problems;
};

// None when nothing was sent: the PCs' files are then not read at all.
LessonFunnels readLessonFunnels(const Room &room);
