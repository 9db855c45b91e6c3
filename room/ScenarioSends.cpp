/*
 * Turns scenario sends into record lines and back: line joins the three fields, read cuts them
 * apart again, ofRoom runs read over the room's file, and sentScenarios reduces the sends to
 * distinct names.
 */
#include "room/ScenarioSends.h"

#include "mail/MailLine.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"

#include <QFileInfo>

namespace ScenarioSends {

QByteArray line(const ScenarioSend &send)
{
    return Cp932::fromUnicode(QStringList{send.sentAt, send.computerName, send.scenario}.join(MailLine::Separator));
}

QList<ScenarioSend> read(const QList<QByteArray> &lines)
{
    QList<ScenarioSend> sends;
    for (const QByteArray &bytes : lines) {
        const QString text = Cp932::toUnicode(bytes);
        const qsizetype first = text.indexOf(MailLine::Separator);
        // Only the first two separators cut the line. A further one stays part of the scenario
        // name, while one inside an earlier field would shift the fields after it.
        const qsizetype second = first < 0 ? -1 : text.indexOf(MailLine::Separator, first + MailLine::Separator.size());
        if (second < 0)
            continue;
        const qsizetype nameStart = first + MailLine::Separator.size();
        sends.append({text.first(first), text.sliced(nameStart, second - nameStart),
                      text.sliced(second + MailLine::Separator.size())});
    }
    return sends;
}

QList<ScenarioSend> ofRoom(const Room &room)
{
    const QString file = room.sentRecordFile();
    if (!QFileInfo::exists(file))
        return {};
    return read(TextFile::readLines(file));
}

QStringList sentScenarios(const QList<ScenarioSend> &sends)
{
    QStringList names;
    for (const ScenarioSend &send : sends) {
        if (!names.contains(send.scenario))
            names.append(send.scenario);
    }
    return names;
}

}
