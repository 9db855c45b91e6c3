/*
 * Lets a browser trade the secret in the teacher's address for a cookie, and checks that cookie on
 * later requests. open does the trade and answers with a redirect to the same path without the
 * query; refusal then compares the cookie with the secret. The cookie holds the secret itself, so
 * a changed secret makes earlier cookies fail.
 */
#include "server/TeacherGate.h"

#include "seats/SeatTokens.h"
#include "server/SeatCookie.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace TeacherGate {

QByteArray cookieName()
{
    return "tavorodesk";
}

QByteArray setCookie(const QString &secret)
{
    return cookieName() + '=' + secret.toLatin1() + "; Path=" + SeatTokens::teacherPath().toLatin1()
        + "; HttpOnly; SameSite=Strict";
}

bool bringsSecret(const HttpRequest &request)
{
    return QUrlQuery(QString::fromLatin1(request.query())).hasQueryItem(u"token"_s);
}

std::variant<HttpResponse, Refusal> open(const HttpRequest &request, const QString &secret)
{
    if (request.method != "GET")
        return Refusal{405, u"先生用のアドレスは GET で開きます"_s};
    if (QString::fromLatin1(request.path()) != SeatTokens::teacherPath())
        return Refusal{404, u"先生用のアドレスは %1 で開きます"_s.arg(SeatTokens::teacherPath())};
    const QString given = QUrlQuery(QString::fromLatin1(request.query())).queryItemValue(u"token"_s);
    // An empty token is turned away before the comparison, with a message of its own.
    if (given.isEmpty())
        return Refusal{403, u"先生用のアドレスのトークン（合言葉）が空です"_s};
    if (!sameSecret(given, secret))
        return Refusal{403, u"先生用のトークン（合言葉）が違います"_s};
    HttpResponse response = HttpResponse::redirect(SeatTokens::teacherPath().toLatin1());
    response.withHeader("Set-Cookie", setCookie(secret));
    return response;
}

std::optional<Refusal> refusal(const HttpRequest &request, const QString &secret)
{
    // A missing cookie and a wrong one give different texts but the same status, 403.
    const std::optional<QByteArray> cookie = cookieValueOf(request.header("cookie"), cookieName());
    if (!cookie)
        return Refusal{403, u"先生用のクッキーがありません"_s};
    if (!sameSecret(QString::fromLatin1(*cookie), secret))
        return Refusal{403, u"先生用のクッキーのトークン（合言葉）が違います"_s};
    return std::nullopt;
}

bool isCall(const HttpRequest &request, const QString &rest)
{
    // A POST counts as a call whatever its rest, and so does a GET of "api/x"; a GET with an empty
    // rest is a page.
    return request.method != "GET" || rest.startsWith(u"api/"_s);
}

}
