#pragma once

#include "room/Room.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One mail of a scenario put into one PC's mailbox.
struct ScenarioSend
{
    QString sentAt;        // the mail's date-time text, as the phone shows it and logs it opened
    QString computerName;
    QString scenario;

    friend bool operator==(const ScenarioSend &, const ScenarioSend &) = default;
};

// The record of a lesson's sends: a line per mail delivered,
// "date-time#c#PC#c#scenario" in code page 932, kept beside the data folder
// and archived with the lesson.
namespace ScenarioSends {

QByteArray line(const ScenarioSend &send);
// The records of the file's lines, in order; a line without two separators
// is no record and is left out.
QList<ScenarioSend> read(const QList<QByteArray> &lines);

// The room's sends of this lesson; none when nothing was sent. AppError when
// the record is there and cannot be read.
QList<ScenarioSend> ofRoom(const Room &room);
// The scenarios sent in this lesson, in the order first sent.
QStringList sentScenarios(const QList<ScenarioSend> &sends);

}
