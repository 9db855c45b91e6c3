/*
 * Turns the JSON and headers of a seat request into typed values, or refuses them. objectOf parses
 * the body into an object, whose parts keyOf, screenInputOf and formOf then read one by one.
 * Missing or null parts get defaults, while a part of the wrong type throws an AppError that names
 * it. notFromThePhonePage looks at headers and method alone and returns its refusal as a finished
 * response instead of throwing.
 */
#include "server/SeatRequests.h"

#include "platform/AppError.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <array>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// What the phone page sent does not fit the call: which part and how.
AppError wrongShape(const QString &what)
{
    return AppError(u"送られた内容の形が正しくありません（%1）"_s.arg(what));
}

}

PhoneKey SeatRequests::keyOf(const QString &name)
{
    struct Row
    {
        const char16_t *name;
        PhoneKey key;
    };
    static constexpr std::array rows{
        Row{u"Net", PhoneKey::Net},   Row{u"Mail", PhoneKey::Mail}, Row{u"Up", PhoneKey::Up},
        Row{u"Display", PhoneKey::Display}, Row{u"Back", PhoneKey::Back}, Row{u"Forward", PhoneKey::Forward},
    };
    // The match is exact, case included: "net" finds no row and ends in the throw.
    for (const Row &row : rows) {
        if (name == QStringView(row.name))
            return row.key;
    }
    throw wrongShape(u"\"%1\" は不明なキーです"_s.arg(name));
}

namespace {

QString textOf(const QJsonObject &object, const QString &field)
{
    const QJsonValue value = object.value(field);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isString())
        throw wrongShape(u"\"%1\" の値が文字ではありません"_s.arg(field));
    return value.toString();
}

// Absent and null both give the caller's default, so a page may leave the field out.
int numberOf(const QJsonObject &object, const QString &field, int missing)
{
    const QJsonValue value = object.value(field);
    if (value.isUndefined() || value.isNull())
        return missing;
    const double number = value.toDouble();
    if (!value.isDouble() || number != std::floor(number) || number < -1 || number > std::numeric_limits<int>::max())
        throw wrongShape(u"\"%1\" の値が -1 以上の整数ではありません"_s.arg(field));
    return int(number);
}

}

ScreenInput SeatRequests::screenInputOf(const QJsonValue &input)
{
    if (input.isUndefined() || input.isNull())
        return {};
    if (!input.isObject())
        throw wrongShape(u"\"input\" の値が { } で囲まれていません"_s);
    const QJsonObject object = input.toObject();
    ScreenInput screen;
    screen.typedAddress = textOf(object, u"typedAddress"_s);
    // -1 means that no row is selected, as in SeatScreen; 0 would name the first row.
    screen.selectedRow = numberOf(object, u"selectedRow"_s, -1);
    screen.rowsShown = numberOf(object, u"rowsShown"_s, 0);
    screen.recipient = textOf(object, u"recipient"_s);
    screen.subject = textOf(object, u"subject"_s);
    screen.body = textOf(object, u"body"_s);
    return screen;
}

FormValues SeatRequests::formOf(const QJsonValue &form)
{
    // No form stays distinct from a form without values: null ends here, while [] goes on and
    // builds FormValues from an empty list.
    if (form.isUndefined() || form.isNull())
        return FormValues();
    if (!form.isArray())
        throw wrongShape(u"\"form\" の値が [ ] で囲まれていません"_s);
    QStringList values;
    for (const QJsonValue &value : form.toArray()) {
        if (!value.isString())
            throw wrongShape(u"\"form\" の中に文字でない値があります"_s);
        values.append(value.toString());
    }
    return FormValues(values);
}

QJsonObject SeatRequests::objectOf(const QByteArray &body)
{
    // A call without fields may come with no body at all; it reads like {}.
    if (body.isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Tested before the general case, which would otherwise report bad UTF-8 as broken JSON.
    if (error.error == QJsonParseError::IllegalUTF8String)
        throw AppError(u"送られた内容に UTF-8 として読めない文字があります"_s);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw AppError(u"送られた内容が JSON として読めないか、{ } で囲まれていません"_s);
    return document.object();
}

std::optional<HttpResponse> SeatRequests::notFromThePhonePage(const HttpRequest &request)
{
    const QByteArray fetchSite = request.header("sec-fetch-site");
    if (!fetchSite.isEmpty() && fetchSite != "same-origin")
        return HttpResponse::jsonError(
            403, u"ほかのサイトのページからのリクエストは受け付けません（リクエストヘッダー Sec-Fetch-Site: %1）"_s.arg(
                     QString::fromLatin1(fetchSite)));
    // The whole origin is compared, scheme and port included: with Host room:8080, the same name
    // on port 9000 is refused. Case is ignored, as schemes and host names have none that counts.
    const QByteArray origin = request.header("origin");
    if (!origin.isEmpty() && origin.compare("http://" + request.header("host"), Qt::CaseInsensitive) != 0)
        return HttpResponse::jsonError(
            403, u"ほかのオリジンのページからのリクエストは受け付けません（リクエストヘッダー Origin: %1）"_s.arg(
                     QString::fromLatin1(origin)));
    // Parameters are cut off, so "application/json; charset=utf-8" still counts. Splitting an
    // empty header gives one empty piece, so first() has something to return.
    const QByteArray mediaType = request.header("content-type").split(';').first().trimmed().toLower();
    if (request.method == "POST" && mediaType != "application/json")
        return HttpResponse::jsonError(
            415, u"この API には Content-Type: application/json で送ります（送られたのは %1）"_s.arg(
                     mediaType.isEmpty() ? u"リクエストヘッダーなし"_s : QString::fromLatin1(mediaType)));
    return std::nullopt;
}
