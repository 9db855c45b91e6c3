#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The two names of a page of the room: the browser's, under the seat's
// screen (/seat/PC01/room/<key>/fortune/fortune12.html), and the session's, the
// file of the data folder as the desktop's browser names it
// (file:///.../data/fortune/fortune12.html). The sites and the arrivals
// are told the session's name, so that they answer as on the desktop.
// Nothing leaves the room: an address outside it is, for the browser, a
// page of the seat's that says so, and the phone page's keys keep working.
namespace RoomAddress {

// The seat's part of the browser's names. The room's pages run sandboxed, in
// an origin of their own that reaches neither the phone page nor the seat's
// API, and a browser sends no cookie of the seat for what such a page loads:
// the key in the path of the seat's screen stands in for it there. It opens
// the room's pages only, never the API.
struct SeatScreenPath
{
    QString seatName;
    QString screenKey;
};

// The path under which a seat's frame shows the room's pages.
QString roomPrefix(const SeatScreenPath &seat);

// The request's path as the log may show it: the screen's key left out.
QByteArray loggedPath(const QByteArray &path);

// The path of the seat's page that stands for an address outside the room.
QString outsidePath(const QString &seatName);

// The address outside the room that such a page stands for, from the query
// of its address as sent; empty when the browser left the room by itself.
QString outsideAddressOf(const QByteArray &encodedQuery);

// The browser's address of what the session asks to show: a file of the
// data folder under the seat's room (a file outside it keeps its "..", for
// the room's rules to refuse), and so a page of the room's own site
// http://tavoro/; any other address, the seat's page saying it is outside.
QString forBrowser(const QUrl &sessionUrl, const QString &dataDir, const SeatScreenPath &seat);

// The address the address entry offers, as the room names its pages: a file
// of the data folder (the home page the session starts at) as a page of the
// room's own site, which leads back to it when sent unchanged; anything else
// as the pupil typed it. The server's own folders are nobody's business.
QString forPupil(const QString &sessionAddress, const QString &dataDir);

// The session's name of an address the browser reports: one of the seat's
// room becomes the data folder's file, with its query, the seat's page of an
// outside address that address; any other stays.
QString forSession(const QString &browserUrl, const QString &dataDir, const SeatScreenPath &seat);

}
