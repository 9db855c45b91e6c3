/*
 * Builds the funnels in two stages: first the room's record of sends, without which nothing can be
 * shown, then one funnel per scenario sent, all from the same sends and files.
 */
#include "desk/LessonFunnels.h"

#include "lesson/ScenarioFolder.h"
#include "platform/AppError.h"
#include "room/ScenarioSends.h"

LessonFunnels readLessonFunnels(const Room &room)
{
    LessonFunnels lesson;
    QList<ScenarioSend> sends;
    try {
        sends = ScenarioSends::ofRoom(room);
    } catch (const AppError &error) {
        lesson.problems.append(error.text());
        return lesson;
    }
    const QStringList sent = ScenarioSends::sentScenarios(sends);
    if (sent.isEmpty())
        return lesson;
    const QList<PcLessonFiles> files = readLessonFiles(room, lesson.problems);
    for (const QString &name : sent) {
        // Caught inside the loop, so a scenario that fails to load costs only its own funnel.
        try {
            lesson.funnels.append(funnelOf(ScenarioFolder::load(room, name), sends, files));
        } catch (const AppError &error) {
            lesson.problems.append(error.text());
        }
    }
    return lesson;
}
