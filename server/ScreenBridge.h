#pragma once

#include "server/HttpMessage.h"

#include <QByteArray>

// What the server sends for a seat's screen: the room's pages sandboxed in an
// origin of their own, each with the small script that tells the phone page
// what it must know of the page (its address, the links it follows, its
// first form) by message.
namespace ScreenBridge {

// Where the pages load the script from; it needs no cookie.
inline constexpr QByteArrayView ScriptPath = "/phone/screen-bridge.js";

// The script, with the expression that reads the first form, the same the
// desktop's browser runs.
QByteArray script();

// The page's HTML with the script first: after a leading doctype, so that
// the page keeps its mode, and before any script of the page's own.
QByteArray withScript(const QByteArray &html);

// The answer as the screen gets it: sandboxed whatever it is, and an HTML
// page with the script.
HttpResponse forScreen(HttpResponse response);

}
