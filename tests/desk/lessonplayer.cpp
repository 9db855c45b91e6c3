// Plays the pupils of a lesson (LessonPupils) on a room whose teacher has
// sent the three sample scenarios, a few seconds between the steps: for the
// README's screenshots of a lesson.
//   lessonplayer ROOM PC1 PC2 PC3 PC4 PC5 [more PCs that only take mail]

#include "LessonPupils.h"

#include "platform/AppError.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() < 6) {
        std::fputs("usage: lessonplayer ROOM PC1 PC2 PC3 PC4 PC5 [PC...]\n", stderr);
        return 2;
    }
    try {
        LessonPupils::play(Room::open(arguments.first()), arguments.mid(1), {11, 12}, std::chrono::seconds(4));
    } catch (const AppError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 1;
    }
    return 0;
}
