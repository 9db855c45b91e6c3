#pragma once

#include "phone/KeyRouting.h"
#include "phone/ScreenInput.h"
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

}
