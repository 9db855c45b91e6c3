#pragma once

#include <QString>
#include <QUrl>

// The two names of a page of the room: the browser's, under the seat's
// address (/seat/PC01/room/fortune/fortune12.html), and the session's, the
// file of the data folder as the desktop's browser names it
// (file:///.../data/fortune/fortune12.html). The sites and the arrivals
// are told the session's name, so that they answer as on the desktop.
namespace RoomAddress {

// The path under which a seat's frame shows the room's pages.
QString roomPrefix(const QString &seatName);

// The browser's address of what the session asks to show: a file of the
// data folder under the seat's room (a file outside it keeps its "..", for
// the room's rules to refuse), any other address as it is.
QString forBrowser(const QUrl &sessionUrl, const QString &dataDir, const QString &seatName);

// The session's name of an address the browser reports: one of the seat's
// room becomes the data folder's file, with its query; any other stays.
QString forSession(const QString &browserUrl, const QString &dataDir, const QString &seatName);

}
