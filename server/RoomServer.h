#pragma once

#include "seats/DesktopUse.h"
#include "seats/SeatStatus.h"
#include "server/HttpMessage.h"
#include "server/RefusalLog.h"
#include "server/RoomPath.h"
#include "server/ServerOptions.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

class ChangeWatch;
class HttpConnection;
class HttpServer;
class Seat;
struct PupilWords;
class SeatTokens;
class ServerLock;
class TeacherPages;
class QTimer;

// The room's phone server: its seats, each a phone session, answered to the
// browsers that open them with their tokens; the room's pages, and nothing
// else of the data folder; one watch of the room's mailboxes for every seat;
// and the status file that tells the desk which seats are connected.
class RoomServer : public QObject
{
    Q_OBJECT

public:
    // How often the status file is brought up to date, and the shared watch
    // taken up again where it went silent (as a phone's poll does).
    static constexpr int StatusEveryMs = 5000;
    static constexpr int RearmEveryMs = 25000;

    explicit RoomServer(const ServerOptions &options, QObject *parent = nullptr);
    ~RoomServer() override;

    // Reads the tokens, takes the room (ServerLock: one server per state
    // folder), starts the seats and listens. A seat becomes a PC of the room
    // when it is first opened (Seat::open). AppError naming what failed (the
    // token file, the server already running, a seat's kept mail or the files
    // of a seat opened before, the address).
    void start();
    // Takes no more browsers and tells the desk that no seat is connected.
    void stop();
    // The teacher's pages, answered under the teacher's prefix to the
    // teacher's browser alone; without them that prefix has no page. Not
    // owned: they outlive the server.
    void setTeacherPages(TeacherPages *pages) { m_teacher = pages; }
    quint16 port() const;
    // The address the seats' cards name.
    QString baseUrl() const;
    // "教室 ... アドレス ... 席 ..." for the log at start.
    QString summary() const;

    // Who reads a refusal: the phone page's script, the seat's screen (its
    // pages sandboxed, as the room's are), a browser's tab.
    enum class Answered { ToApi, OnScreen, AsPage };

private:
    void answer(HttpConnection *connection, const HttpRequest &request);
    // Under the teacher's prefix: the secret traded for the cookie, or the
    // teacher's pages behind the cookie and the origin check.
    void answerTeacher(HttpConnection *connection, const HttpRequest &request);
    void answerSeat(HttpConnection *connection, const HttpRequest &request, Seat &seat, const QString &rest);
    // A page of the room on the seat's screen: afterRoom is the screen's key
    // and the page's path.
    void answerScreen(HttpConnection *connection, const HttpRequest &request, const Seat &seat,
                      const QString &afterRoom);
    // The seat's redirect with its cookie, or why not: a 409 for a name that
    // a desktop phone of the room goes by.
    std::variant<HttpResponse, Refusal> openSeat(const HttpRequest &request, Seat *seat);
    // A page of the room for the seat, or why not.
    std::variant<HttpResponse, Refusal> roomFile(const HttpRequest &request, const Seat &seat,
                                                 const QByteArray &encodedPath) const;
    // A file of the phone page built into the program (:/phone/).
    std::optional<HttpResponse> phoneAsset(const QString &path) const;
    Seat *seatNamed(const QString &name) const;
    void writeStatus();
    // AppError naming a server that serves the room from another state folder.
    void refuseAnotherServerOfTheRoom();
    // Answers a refusal and logs it: a call of the phone page gets the reason
    // in JSON, a browser a page of the pupil's words with the reason below.
    void refuse(HttpConnection *connection, const HttpRequest &request, const Refusal &refusal,
                const PupilWords &words, Answered answered = Answered::AsPage);
    // One line, or none while the same refusal repeats (RefusalRuns).
    void logRefusal(const HttpRequest &request, int status, const QString &reason);
    void writeLog(const QStringList &lines);

    ServerOptions m_options;
    QString m_dataDir;
    HttpServer *m_http;
    ChangeWatch *m_watch;
    QTimer *m_statusTimer;
    QTimer *m_rearmTimer;
    std::unique_ptr<SeatTokens> m_tokens;
    QString m_teacherSecret;
    TeacherPages *m_teacher = nullptr;
    std::unique_ptr<ServerLock> m_lock;
    QList<Seat *> m_seats;
    QList<SeatStatus::Seat> m_statusWritten;
    // The addresses the seats' browsers asked from: a log line from one of
    // them is a seat's, not a desktop phone's.
    QSet<QString> m_seatAddresses;
    // The seats last refused because a desktop phone goes by their names.
    QHash<QString, DesktopUse> m_desktopUses;
    bool m_stopped = false;
    RefusalRuns m_refusalRuns;
};

// A refusal of the server's own as its log line tells it after the time and
// kind: who, what, why.
QString refusalLogText(const HttpRequest &request, int status, const QString &reason);
