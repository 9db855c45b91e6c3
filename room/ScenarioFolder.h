#pragma once

#include "room/Room.h"
#include "room/Scenario.h"

#include <QString>
#include <QStringList>

// Where a room keeps its scenarios: the folder "scenarios" beside the data
// folder (so never served and never shown to a pupil), a folder per scenario
// holding its file "scenario.txt", and the record of what was sent.
namespace ScenarioFolder {

QString folder(const Room &room);
QString scenarioFile(const Room &room, const QString &name);
// The record of the lesson's sends (ScenarioSends), "scenarios/sent.txt".
QString sentRecordFile(const Room &room);
QString sentRecordRelativePath();

// The scenarios of the room: each folder in the scenarios folder that holds a
// scenario file, by name. None when the room has no scenarios folder.
QStringList names(const Room &room);

// The scenario of that name; AppError naming the file when it is missing or
// cannot be read (readScenario).
Scenario load(const Room &room, const QString &name);

// Every page the scenario names, missing from the room's data folder, each a
// sentence naming the scenario file and the page. Empty when all are there.
QStringList missingPages(const Room &room, const Scenario &scenario);

}
