#pragma once

#include "server/HttpMessage.h"
#include "server/RoomPath.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

// Who may reach the teacher's pages: a browser that opened the teacher's
// address (with the teacher's secret, not a seat's token) and holds the
// cookie it was given for it.
namespace TeacherGate {

// The cookie's name, of no seat's form (tavoro_ and the seat's name).
QByteArray cookieName();

// The Set-Cookie value: no script reads it (HttpOnly), no other site's page
// sends it (SameSite=Strict), only the teacher's pages get it.
QByteArray setCookie(const QString &secret);

// A request that brings the teacher's secret in its address (?token=).
bool bringsSecret(const HttpRequest &request);

// The secret of the address traded for the cookie, on to the teacher's page
// without the secret in the address bar; or why not.
std::variant<HttpResponse, Refusal> open(const HttpRequest &request, const QString &secret);

// Why a request is not the teacher's: no cookie of the teacher, or one with
// another secret. Nothing for the teacher's own.
std::optional<Refusal> refusal(const HttpRequest &request, const QString &secret);

// Whether the request is an action or a call of the page's script, which
// must come from the teacher's page itself (SeatRequests::notFromThePhonePage):
// all but the GET of a page, which a typed address or a link opens.
bool isCall(const HttpRequest &request, const QString &rest);

}
