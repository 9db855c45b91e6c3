#pragma once

#include "room/Room.h"

#include <QStringList>

// What stands in the way of a lesson in the room, in plain Japanese, each
// problem naming its file or folder and ending with its full stop; empty when
// the room is fine. The four writable folders must exist and take a new file,
// the pages and lists the sites read must be there, the fortune message list
// must hold the 85 messages the fortunes draw from, and every file must be
// readable; and the account that runs the check must be one that may start a
// new lesson (LessonArchive::rightsProblems, for the room's own archive
// folder). Everything in the data folder is looked at without following a
// link: a link, a named pipe, a device or a socket there is named as what it
// is, and nothing is read from it or made through it.
QStringList roomProblems(const Room &room);
