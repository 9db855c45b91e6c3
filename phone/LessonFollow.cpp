/*
 * Compares the room's mark with the one remembered, so that each change is reported once.
 */
#include "phone/LessonFollow.h"

#include "platform/LessonMark.h"

void LessonFollow::start(const QString &dataDir)
{
    m_mark = LessonMark::read(dataDir);
}

bool LessonFollow::movedOn(const QString &dataDir)
{
    const std::optional<QByteArray> mark = LessonMark::read(dataDir);
    // When start could read no mark, the first readable one counts as a move.
    if (!mark || mark == m_mark)
        return false;
    m_mark = mark;
    return true;
}
