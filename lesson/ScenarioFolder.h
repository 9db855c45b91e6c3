#pragma once

#include "lesson/Scenario.h"
#include "room/Room.h"

#include <QString>
#include <QStringList>

// The scenarios a room keeps in its scenarios folder (Room::scenariosFolder),
// read and checked against the room's pages.
namespace ScenarioFolder {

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
