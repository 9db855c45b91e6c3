#pragma once

#include "phone/KeyRouting.h"
#include "phone/ScreenInput.h"
#include "server/HttpMessage.h"
#include "sites/FormValues.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The seat API's JSON read into the session's terms. Each throws AppError
// saying what is wrong with the request.
namespace SeatRequests {

// A key by the name the page gives it: Net, Mail, Up, Display, Back, Forward.
PhoneKey keyOf(const QString &name);

// What the pupil typed and chose on the screen: {typedAddress, selectedRow,
// rowsShown, recipient, subject, body}, each missing one empty.
ScreenInput screenInputOf(const QJsonValue &input);

// The first form's values, in order, or null for a page without a form.
FormValues formOf(const QJsonValue &form);

// A request's JSON object; a body that is not one is refused.
QJsonObject objectOf(const QByteArray &body);

// The refusal of a call that is not the phone page's own, or nothing. A page
// of another origin, another port of this host among them (cookies count
// that as the same site and come along), must not act on the seat: a call
// whose Origin is not this server's, or whose Sec-Fetch-Site is not
// same-origin, is refused, and a POST carries JSON alone (the one type that
// another origin cannot send without asking first). A call with neither
// Origin nor Sec-Fetch-Site comes from no browser's page, as every browser
// names the origin of a POST and no page can take that header off: such
// clients, the tests and the benchmark among them, are answered. The
// teacher's pages hold their calls to the same rule (TeacherGate::isCall).
std::optional<HttpResponse> notFromThePhonePage(const HttpRequest &request);

}
