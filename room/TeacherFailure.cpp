/*
 * Builds a teacher's error message from its parts, and wraps a step so that the bare reason it
 * throws becomes such a message.
 */
#include "room/TeacherFailure.h"

#include "platform/Failures.h"

#include <QStringList>

AppError teacherFailure(const QString &notDone, const QString &why, const QString &whatToDo)
{
    QStringList parts{notDone, why, whatToDo};
    // Empty parts would leave blank lines.
    parts.removeAll(QString());
    return AppError(withFullStop(parts.join(u'\n')));
}

void failingAs(const QString &notDone, const QString &whatToDo, const std::function<void()> &step)
{
    try {
        step();
    } catch (const AppError &error) {
        throw teacherFailure(notDone, error.text(), whatToDo);
    }
}
