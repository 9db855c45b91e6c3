/*
 * Serves the teacher's page and its long poll for the class overview. A request goes through
 * answer() either to a built-in file or to overview(), which replies at once when the page's
 * number differs from the feed's and otherwise parks the connection in m_waiting. The timer's
 * look() reads the room and the seats into the feed; a change there answers the parked polls, and
 * a poll that sees none is answered by its own timeout. The look timer runs only while polls keep
 * coming.
 */
#include "teacherweb/TeacherDesk.h"

#include "platform/AppError.h"
#include "seats/SeatStatus.h"
#include "server/HttpConnection.h"
#include "teacherweb/OverviewJson.h"

#include <QFile>
#include <QJsonDocument>
#include <QTimer>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// The page's own files, built into the program; their names are plain.
std::optional<HttpResponse> deskFile(const QString &rest)
{
    static const QList<std::pair<QString, QByteArray>> files{
        {u"desk.html"_s, "text/html; charset=UTF-8"},
        {u"desk.js"_s, "text/javascript; charset=UTF-8"},
        {u"desk.css"_s, "text/css; charset=UTF-8"},
    };
    // The bare address of the desk opens desk.html.
    const QString name = rest.isEmpty() ? u"desk.html"_s : rest;
    for (const auto &[file, type] : files) {
        if (file != name)
            continue;
        QFile built(u":/desk/"_s + file);
        if (!built.open(QIODevice::ReadOnly))
            return HttpResponse::jsonError(503, u"先生用の画面のファイル（%1）がこのサーバーに入っていません"_s.arg(file));
        HttpResponse response{200, type, built.readAll(), {}};
        // The page runs its own script and style alone, in no other page.
        return response.withHeader("Cache-Control", "no-cache")
            .withHeader("Content-Security-Policy",
                        "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self'; "
                        "connect-src 'self'; frame-ancestors 'none'; form-action 'none'; base-uri 'none'");
    }
    return std::nullopt;
}

}

TeacherDesk::TeacherDesk(const QString &roomRoot, const QString &stateFolder, QObject *parent)
    : QObject(parent)
    , m_follower(Room::open(roomRoot))
    , m_stateFolder(stateFolder)
    , m_lookTimer(new QTimer(this))
{
    m_lookTimer->setInterval(LookEveryMs);
    connect(m_lookTimer, &QTimer::timeout, this, &TeacherDesk::look);
}

TeacherDesk::~TeacherDesk() = default;

std::optional<HttpResponse> TeacherDesk::answer(HttpConnection *connection, const HttpRequest &request,
                                                const QString &rest)
{
    if (rest == u"api/overview"_s)
        return overview(connection, request);
    if (rest.startsWith(u"api/"_s))
        return HttpResponse::jsonError(404, u"不明な API です: \"%1\""_s.arg(rest.sliced(4)));
    // The file is looked up before the method is checked, so an unknown name gets 404 with any
    // method, and 405 is kept for pages that exist.
    std::optional<HttpResponse> file = deskFile(rest);
    if (!file)
        return HttpResponse::jsonError(404, u"先生用の画面に、このアドレスのページはありません"_s);
    if (request.method != "GET")
        return HttpResponse::jsonError(405, u"先生用の画面のページは GET で開きます"_s);
    return file;
}

std::optional<HttpResponse> TeacherDesk::overview(HttpConnection *connection, const HttpRequest &request)
{
    if (request.method != "GET")
        return HttpResponse::jsonError(405, u"この API は GET で呼び出します。"_s);
    // A missing or unreadable "after" becomes 0, which lies below any number the feed starts from
    // (at least 1), so the page is sent everything.
    bool number = false;
    const qint64 after = QUrlQuery(QString::fromLatin1(request.query())).queryItemValue(u"after"_s).toLongLong(&number);
    const qint64 seq = number ? after : 0;
    // A page that comes after a quiet while is answered from a fresh look.
    if (!m_lookTimer->isActive()) {
        // This must come before start(): with the timer at rest look() reads the room although
        // nobody waits yet, while with a running timer and no waiting poll it would only stop the
        // timer.
        look();
        m_lookTimer->start();
    }
    if (seq != m_feed.lastSeq())
        return changesAfter(seq);
    m_waiting.removeIf([](const Waiting &poll) { return !poll.connection; });
    const quint64 id = ++m_lastPollId;
    // No value returned means no answer yet; the connection gets it later from answerWaiting() or
    // answerExpired().
    m_waiting.append({connection, seq, id});
    // The connection is the timer's context, so the timeout is dropped with it. The id finds the
    // poll again, as its place in the list may shift.
    QTimer::singleShot(LongPollMs, connection, [this, id] { answerExpired(id); });
    return std::nullopt;
}

void TeacherDesk::look()
{
    // The room is read only while a page follows it.
    m_waiting.removeIf([](const Waiting &poll) { return !poll.connection; });
    if (m_waiting.isEmpty() && m_lookTimer->isActive()) {
        m_lookTimer->stop();
        return;
    }
    const RoomReading reading = m_follower.readOverview();
    QList<QJsonObject> rows;
    rows.reserve(reading.pcs.size());
    for (const PcOverview &pc : reading.pcs)
        rows.append(OverviewJson::row(pc));
    QStringList problems = reading.problems;
    QJsonArray seats;
    // Seats that can't be read don't hold back the PCs: the failure joins the problems shown, and
    // the seats stay empty.
    try {
        if (const std::optional<SeatStatus> status = readSeatStatus(m_stateFolder)) {
            seats = OverviewJson::seats(*status);
            if (const QString clashes = seatNameClashesText(*status); !clashes.isEmpty())
                problems.append(clashes);
        }
    } catch (const AppError &failure) {
        problems.append(failure.text());
    }
    if (m_feed.take(rows, seats, problems))
        answerWaiting();
}

void TeacherDesk::answerWaiting()
{
    // The list is emptied before the first respond(), so a poll that arrives while these are
    // answered is kept for the next change.
    const QList<Waiting> waiting = std::exchange(m_waiting, {});
    for (const Waiting &poll : waiting) {
        if (poll.connection)
            poll.connection->respond(changesAfter(poll.seq));
    }
}

void TeacherDesk::answerExpired(quint64 pollId)
{
    // A poll already answered by a change is no longer in the list, and its timeout then does
    // nothing.
    for (qsizetype index = 0; index < m_waiting.size(); ++index) {
        if (m_waiting[index].id != pollId)
            continue;
        const Waiting poll = m_waiting.takeAt(index);
        if (poll.connection)
            poll.connection->respond(changesAfter(poll.seq));
        return;
    }
}

HttpResponse TeacherDesk::changesAfter(qint64 seq) const
{
    return HttpResponse::json(200, QJsonDocument(m_feed.after(seq)).toJson(QJsonDocument::Compact));
}
