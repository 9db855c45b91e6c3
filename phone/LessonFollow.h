#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Which lesson of the room a phone is in: the room's lesson mark
// (LessonMark) as the phone last read it.
class LessonFollow
{
public:
    // The mark as it stands is this phone's lesson: a phone started after a
    // new lesson is in that lesson, with nothing to empty.
    void start(const QString &dataDir);

    // Whether the room has moved on to another lesson since the mark was
    // last read; the new mark is taken. A mark that cannot be read changes
    // nothing: a phone whose share was away while the lesson changed finds
    // the new mark once the share is back.
    bool movedOn(const QString &dataDir);

private:
    std::optional<QByteArray> m_mark;
};
