/*
 * Builds the mark's bytes, replaces the mark file with them and reads it back.
 */
#include "platform/LessonMark.h"

#include "platform/AppError.h"
#include "platform/Cp932.h"
#include "platform/DataFolder.h"
#include "platform/TextFile.h"

namespace LessonMark {

QByteArray of(const QString &startedAt, const QString &archive)
{
    return Cp932::fromUnicode(startedAt) + "\r\n" + Cp932::fromUnicode(archive) + "\r\n";
}

void write(const QString &dataDir, const QByteArray &mark)
{
    TextFile::replace(dataDir + DataFolder::lessonMark(), mark);
}

std::optional<QByteArray> read(const QString &dataDir)
{
    try {
        // Joined with the same CR LF that of() puts between the two lines.
        return TextFile::readLines(dataDir + DataFolder::lessonMark()).join("\r\n");
    } catch (const AppError &) {
        return std::nullopt;
    }
}

}
