#pragma once

#include "server/HttpMessage.h"

#include <QString>

#include <optional>

class HttpConnection;

// The teacher's pages of the room. They read the room, which the server does
// not: the program makes them and hands them to the server, which lets
// through only the teacher's own requests (TeacherGate) and hands each on
// with its path below the teacher's prefix ("" for the page itself).
class TeacherPages
{
public:
    virtual ~TeacherPages() = default;

    // The answer, or nothing when it comes later on the connection (a long
    // poll, whose asker the connection is).
    virtual std::optional<HttpResponse> answer(HttpConnection *connection, const HttpRequest &request,
                                               const QString &rest) = 0;
};
