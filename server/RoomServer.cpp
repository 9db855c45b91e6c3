#include "server/RoomServer.h"

#include "mail/RoomMailboxes.h"
#include "phone/PhoneSession.h"
#include "platform/AppError.h"
#include "platform/ChangeWatch.h"
#include "platform/DataFolder.h"
#include "platform/HostIdentity.h"
#include "platform/OpenFileUnder.h"
#include "seats/DesktopUse.h"
#include "seats/SeatStatus.h"
#include "seats/SeatTokens.h"
#include "seats/ServerStateFolder.h"
#include "seats/ServerLock.h"
#include "server/HttpConnection.h"
#include "server/HttpServer.h"
#include "server/PhoneSteps.h"
#include "server/RefusalLog.h"
#include "server/RoomAddress.h"
#include "server/RoomPath.h"
#include "server/ScreenBridge.h"
#include "server/Seat.h"
#include "server/SeatCookie.h"
#include "server/SeatEvents.h"
#include "server/SeatMailStore.h"
#include "server/SeatRequests.h"
#include "server/TeacherGate.h"
#include "server/TeacherPages.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrlQuery>

#include <cstdio>
#include <variant>

using namespace Qt::StringLiterals;

// What a pupil reads on a page the server refuses: what happened and what to
// do next. The reason follows in small type, for the teacher.
struct PupilWords
{
    QString title;
    QString text;
};

namespace {

const PupilWords SeatClosed{u"この席は開けません"_s,
                            u"席カードの QR コードかアドレスから、もう一度開いてください。"
                            "それでも開けないときは、先生に知らせてください。"_s};
// Opening the card's address again takes the seat back: a device holds the
// seat until another opens that address.
const PupilWords SeatTaken{u"この席はほかの端末で開かれました"_s,
                           u"ここでは使えなくなりました。この端末で続けるには、席カードの QR コードかアドレスから、"
                           "もう一度開いてください。そのときは、ほかの端末のほうが使えなくなります。"_s};
const PupilWords NoPage{u"このページはありません"_s, u"席カードの QR コードかアドレスから、自分の席を開いてください。"_s};
const PupilWords NoPhone{u"ケータイの画面を出せません"_s, u"先生に知らせてください。"_s};
// A page of the room refused on the phone's screen: the screen's back key
// leads away from it.
const PupilWords ScreenRefused{u"このページは開けません"_s, u"← のキーで、前のページにもどってください。"_s};
// An address outside the room, on the phone's screen in its place.
const PupilWords OutsideRoom{u"教室の外のページは開けません"_s,
                             u"このケータイで見られるのは、教室のページだけです。"
                             "← のキーで、前のページにもどってください。"_s};
const PupilWords ScreenInputRefused{u"このページは開けません"_s,
                                    u"アドレスか入力した文字に、使えないものがあります。"
                                    "← のキーで前のページにもどって、入力をなおしてください。"_s};

// The teacher's pages refused: the teacher opens them again from the card.
const PupilWords TeacherClosed{u"先生用の画面は開けません"_s,
                               u"先生用カードの QR コードかアドレスから、もう一度開いてください。"
                               "アドレスは、先生用画面の「ブラウザーの席」か tavoro-room teacher-address で分かります。"_s};

const QString UnknownSeat = u"その名前の席はありません"_s;

// A seat's name that a desktop phone of the room goes by: the pupil is told
// which PC, the teacher reads its address below.
PupilWords nameInUse(const QString &seatName)
{
    return {u"この席は今は開けません"_s,
            u"教室のパソコン %1 が、同じ名前でケータイを使っています。先生に知らせてください。"_s.arg(seatName)};
}

// What follows a seat's name: its API, its screen's pages, its own pages.
const QString ApiPrefix = u"api/"_s;
const QString RoomPrefix = u"room/"_s;

RoomServer::Answered answeredAs(const QString &rest)
{
    if (rest.startsWith(ApiPrefix))
        return RoomServer::Answered::ToApi;
    return rest.startsWith(RoomPrefix) || rest.startsWith(u"outside"_s) ? RoomServer::Answered::OnScreen
                                                                         : RoomServer::Answered::AsPage;
}

}

QString refusalLogText(const HttpRequest &request, int status, const QString &reason)
{
    // The path only: a seat's address carries its token in the query. What
    // the request brought is escaped, for the admin reads it in a terminal.
    return u"%1 %2 %3 %4: %5"_s.arg(peerAddress(request.peer))
        .arg(status)
        .arg(loggedBytes(request.method), loggedBytes(RoomAddress::loggedPath(request.path())), loggedText(reason));
}

void RoomServer::logRefusal(const HttpRequest &request, int status, const QString &reason)
{
    // A failure of the server's own is no refusal, and said so.
    writeLog(m_refusalRuns.note(status >= 500 ? u"失敗"_s : u"拒否"_s, refusalLogText(request, status, reason),
                                QDateTime::currentDateTime()));
}

void RoomServer::writeLog(const QStringList &lines)
{
    for (const QString &line : lines)
        std::fprintf(stderr, "%s\n", qPrintable(line));
}

void RoomServer::refuse(HttpConnection *connection, const HttpRequest &request, const Refusal &refusal,
                        const PupilWords &words, Answered answered)
{
    logRefusal(request, refusal.status, refusal.reason);
    if (answered == Answered::ToApi)
        return connection->respond(HttpResponse::jsonError(refusal.status, refusal.reason));
    const HttpResponse page = HttpResponse::page(refusal.status, words.title, words.text, refusal.reason);
    connection->respond(answered == Answered::OnScreen ? ScreenBridge::forScreen(page) : page);
}

RoomServer::RoomServer(const ServerOptions &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_dataDir(DataFolder::dataDirOf(options.roomRoot))
    , m_http(new HttpServer(HttpServer::connectionsPerAddress(options.seats), this))
    , m_watch(new ChangeWatch(this))
    , m_statusTimer(new QTimer(this))
    , m_rearmTimer(new QTimer(this))
{
    connect(m_http, &HttpServer::requestReceived, this, &RoomServer::answer);
    connect(m_http, &HttpServer::requestRefused, this, &RoomServer::logRefusal);
    connect(m_watch, &ChangeWatch::changed, this, [this] {
        // A seat nobody opened takes no mail: it is no PC of the room.
        for (Seat *seat : std::as_const(m_seats)) {
            if (seat->opened())
                seat->session().lookAtReportedChange();
        }
    });
    connect(m_statusTimer, &QTimer::timeout, this, &RoomServer::writeStatus);
    connect(m_statusTimer, &QTimer::timeout, this,
            [this] { writeLog(m_refusalRuns.counted(QDateTime::currentDateTime())); });
    connect(m_rearmTimer, &QTimer::timeout, m_watch, &ChangeWatch::rearm);
}

// Defined here, where SeatTokens is a complete type, as the unique_ptr needs to delete it.
RoomServer::~RoomServer() = default;

void RoomServer::start()
{
    // Said here: a seat makes its files only once it is opened.
    if (!QFileInfo(m_dataDir).isDir())
        throw AppError(u"フォルダー \"%1\" は教室のフォルダーではありません: data フォルダーがありません"_s.arg(m_options.roomRoot));
    m_tokens = std::make_unique<SeatTokens>(
        SeatTokens::openOrCreate(m_options.stateFolder, m_options.seatNames));
    m_teacherSecret = SeatTokens::teacherSecretOf(m_options.stateFolder);
    // Before any seat takes mail or the status is written: a second server
    // would split the seats' mail with the first and overwrite its status.
    m_lock = std::make_unique<ServerLock>(ServerLock::take(m_options.stateFolder));
    refuseAnotherServerOfTheRoom();
    QStringList watched{RoomMailboxes::folder(m_dataDir), m_dataDir};
    for (const SeatTokens::Seat &named : m_tokens->seats()) {
        auto *seat = new Seat(named.name, m_dataDir, m_options.stateFolder, this);
        // A seat that comes is told to the desk at once; one that went, at
        // the next look of the timer.
        connect(seat, &Seat::seen, this, &RoomServer::writeStatus);
        connect(seat, &Seat::failureMet, this, [this, name = named.name](const QString &text) {
            writeLog(m_refusalRuns.note(u"失敗"_s, u"席 %1: %2"_s.arg(name, loggedText(text)), QDateTime::currentDateTime()));
        });
        m_seats.append(seat);
        seat->start();
        watched.append(RoomMailboxes::fileOf(m_dataDir, named.name));
    }
    // One watch for the whole room: the system grants an account few.
    m_watch->watch(watched);
    m_rearmTimer->start(RearmEveryMs);
    m_http->listen(m_options.bind, m_options.port);
    m_lock->tell(baseUrl());
    // The seat commands given no folder find this one: tokens of their own
    // would open no seat.
    try {
        ServerStateFolder::tell(m_options.roomRoot, m_options.stateFolder);
    } catch (const AppError &failure) {
        writeLog({u"tavoro-server: %1（席カードと席のアドレスのコマンドには --state %2 を指定してください）"_s.arg(
            failure.text(), m_options.stateFolder)});
    }
    writeStatus();
    m_statusTimer->start(StatusEveryMs);
}

void RoomServer::refuseAnotherServerOfTheRoom()
{
    // A server of this room may keep its state in another folder: the one its
    // account's record names, or the room's own for a server given another.
    // A folder this account cannot look into is said and passed over.
    QStringList others{SeatTokens::defaultFolder(m_options.roomRoot)};
    try {
        others.prepend(ServerStateFolder::of(m_options.roomRoot));
    } catch (const AppError &failure) {
        writeLog({u"tavoro-server: %1"_s.arg(failure.text())});
    }
    for (const QString &other : std::as_const(others)) {
        if (QFileInfo(other).absoluteFilePath() == QFileInfo(m_options.stateFolder).absoluteFilePath())
            continue;
        std::optional<ServerLock::Holder> running;
        try {
            running = ServerLock::holder(other);
        } catch (const AppError &failure) {
            writeLog({u"tavoro-server: ほかのサーバーが動いているか確かめられません: %1"_s.arg(failure.text())});
        }
        if (running)
            throw AppError(secondServerText(*running, other));
    }
}

void RoomServer::stop()
{
    m_stopped = true;
    m_http->close();
    m_statusTimer->stop();
    writeStatus();
    writeLog(m_refusalRuns.countedAll());
}

quint16 RoomServer::port() const
{
    return m_http->port();
}

QString RoomServer::baseUrl() const
{
    QString host = m_options.bind.toString();
    // An address that means "all interfaces" cannot be opened by a browser, so this PC's own
    // address takes its place, or the loopback address when none is found.
    if (m_options.bind == QHostAddress::Any || m_options.bind == QHostAddress::AnyIPv4
        || m_options.bind == QHostAddress::AnyIPv6) {
        try {
            host = localIp();
        } catch (const AppError &) {
            host = u"127.0.0.1"_s;
        }
    } else if (m_options.bind.protocol() == QAbstractSocket::IPv6Protocol) {
        host = u'[' + host + u']';
    }
    return u"http://%1:%2/"_s.arg(host).arg(port());
}

QString RoomServer::summary() const
{
    return u"tavoro-server: 教室 %1（データ %2）、アドレス %3（待ち受け %4:%5）、席 %6（%7 から %8）、状態のフォルダー %9"_s
        .arg(m_options.roomRoot, m_dataDir, baseUrl(), m_options.bind.toString())
        .arg(port())
        .arg(m_seats.size())
        .arg(m_seats.isEmpty() ? QString() : m_seats.first()->name(),
             m_seats.isEmpty() ? QString() : m_seats.last()->name(), m_options.stateFolder);
}

// Letter case counts here, so "pc01" does not find PC01. Null for an unknown name, which the
// callers turn into a refusal.
Seat *RoomServer::seatNamed(const QString &name) const
{
    for (Seat *seat : m_seats) {
        if (seat->name() == name)
            return seat;
    }
    return nullptr;
}

void RoomServer::answer(HttpConnection *connection, const HttpRequest &request)
{
    const QString path = QString::fromLatin1(request.path());
    // The server's own page and the phone page's files are only read.
    const bool readOnly = path == u"/"_s || path.startsWith(u"/phone/"_s);
    if (readOnly && request.method != "GET" && request.method != "HEAD")
        return refuse(connection, request, {405, u"このアドレスは GET で開きます"_s}, NoPage);
    if (path == u"/"_s) {
        connection->respond(HttpResponse::page(
            200, u"教室のケータイ"_s,
            u"この教室のケータイのサーバーです。配られた席カードの QR コードかアドレスから、自分の席を開いてください。"_s));
        return;
    }
    // The screen's script, steps and event names come from the core's own rules.
    if (path == QLatin1StringView(ScreenBridge::ScriptPath)) {
        try {
            return connection->respond(HttpResponse{200, "text/javascript; charset=UTF-8", ScreenBridge::script(), {}}
                                           .withHeader("Cache-Control", "no-cache"));
        } catch (const AppError &failure) {
            return refuse(connection, request, {503, failure.text()}, NoPhone);
        }
    }
    if (path == u"/phone/steps.json"_s)
        return connection->respond(HttpResponse::json(200, PhoneSteps::json()));
    if (path == u"/phone/event-types.js"_s)
        return connection->respond(HttpResponse{200, "text/javascript; charset=UTF-8", SeatEvents::typesScript(), {}}
                                       .withHeader("Cache-Control", "no-cache"));
    if (path.startsWith(u"/phone/"_s)) {
        const std::optional<HttpResponse> asset = phoneAsset(path.sliced(7));
        if (!asset)
            return refuse(connection, request, {404, u"ケータイの画面のファイルがありません"_s}, NoPage);
        return connection->respond(*asset);
    }
    if (path.startsWith(SeatTokens::teacherPath()))
        return answerTeacher(connection, request);
    if (!path.startsWith(u"/seat/"_s))
        return refuse(connection, request, {404, u"このアドレスにページはありません"_s}, NoPage);

    const QString afterSeat = path.sliced(6);
    const qsizetype slash = afterSeat.indexOf(u'/');
    Seat *seat = seatNamed(slash < 0 ? afterSeat : afterSeat.left(slash));
    if (slash < 0) {
        const std::variant<HttpResponse, Refusal> opened = openSeat(request, seat);
        if (const auto *refusal = std::get_if<Refusal>(&opened))
            return refuse(connection, request, *refusal, refusal->status == 409 ? nameInUse(seat->name()) : SeatClosed);
        return connection->respond(std::get<HttpResponse>(opened));
    }
    const QString rest = afterSeat.sliced(slash + 1);
    if (!seat)
        return refuse(connection, request, {403, UnknownSeat}, SeatClosed, answeredAs(rest));
    if (rest.startsWith(RoomPrefix))
        return answerScreen(connection, request, *seat, rest.sliced(RoomPrefix.size()));
    answerSeat(connection, request, *seat, rest);
}

std::variant<HttpResponse, Refusal> RoomServer::openSeat(const HttpRequest &request, Seat *seat)
{
    if (request.method != "GET")
        return Refusal{405, u"席のアドレスは GET で開きます"_s};
    if (!seat)
        return Refusal{403, UnknownSeat};
    const QUrlQuery query(QString::fromLatin1(request.query()));
    if (!query.hasQueryItem(u"token"_s))
        return Refusal{403, u"席のアドレスにトークン（合言葉）がありません"_s};
    // A card's address cut short after "token=".
    const QString token = query.queryItemValue(u"token"_s);
    if (token.isEmpty())
        return Refusal{403, u"席のアドレスのトークン（合言葉）が空です"_s};
    if (!sameSecret(token, m_tokens->tokenOf(seat->name())))
        return Refusal{403, u"席のトークン（合言葉）が違います"_s};
    const QString peer = peerAddress(request.peer);
    std::optional<DesktopUse> desktop;
    try {
        desktop = desktopUseOf(m_dataDir, seat->name(),
                               [&](const QString &address) { return address == peer || m_seatAddresses.contains(address); },
                               QDateTime::currentDateTime());
    } catch (const AppError &failure) {
        return Refusal{500, failure.text()};
    }
    if (desktop) {
        m_desktopUses.insert(seat->name(), *desktop);
        writeStatus();
        return Refusal{409, u"席 %1 と同じ名前のパソコン（%2）の携帯電話が使っています（%3 のアクセス記録）。"
                            "そのパソコンの携帯電話を閉じてから 10 分たつか、--seat-names でほかの席の名前にすると開けます"_s
                                .arg(seat->name(), desktop->address, desktop->lastLine.toString(u"H:mm:ss"_s))};
    }
    m_desktopUses.remove(seat->name());
    m_seatAddresses.insert(peer);
    const QString device = seat->openOnNewDevice();
    HttpResponse response = HttpResponse::redirect("/seat/" + seat->name().toLatin1() + '/');
    response.withHeader("Set-Cookie", setSeatCookie(seat->name(), {token, device}));
    return response;
}

void RoomServer::answerTeacher(HttpConnection *connection, const HttpRequest &request)
{
    const QString rest = QString::fromLatin1(request.path()).sliced(SeatTokens::teacherPath().size());
    const Answered answered = rest.startsWith(ApiPrefix) ? Answered::ToApi : Answered::AsPage;
    if (!m_teacher)
        return refuse(connection, request, {404, u"このサーバーには先生用の画面がありません"_s}, NoPage, answered);
    if (TeacherGate::bringsSecret(request)) {
        const std::variant<HttpResponse, Refusal> opened = TeacherGate::open(request, m_teacherSecret);
        if (const auto *refusal = std::get_if<Refusal>(&opened))
            return refuse(connection, request, *refusal, TeacherClosed);
        return connection->respond(std::get<HttpResponse>(opened));
    }
    if (const std::optional<Refusal> refusal = TeacherGate::refusal(request, m_teacherSecret))
        return refuse(connection, request, *refusal, TeacherClosed, answered);
    std::optional<HttpResponse> answer;
    if (TeacherGate::isCall(request, rest))
        answer = SeatRequests::notFromThePhonePage(request);
    if (!answer)
        answer = m_teacher->answer(connection, request, rest);
    if (!answer)
        return;
    if (answer->status >= 400)
        logRefusal(request, answer->status, QJsonDocument::fromJson(answer->body).object().value(u"error"_s).toString());
    connection->respond(*answer);
}

void RoomServer::answerSeat(HttpConnection *connection, const HttpRequest &request, Seat &seat, const QString &rest)
{
    const Answered api = answeredAs(rest);
    const std::optional<SeatCookie> cookie = seatCookieOf(request.header("cookie"), seat.name());
    if (!cookie)
        return refuse(connection, request, {403, u"席のクッキーがありません"_s}, SeatClosed, api);
    if (!sameSecret(cookie->token, m_tokens->tokenOf(seat.name())))
        return refuse(connection, request, {403, u"席のクッキーのトークン（合言葉）が違います"_s}, SeatClosed, api);
    if (!seat.claim(cookie->device))
        return refuse(connection, request, {409, u"席はほかの端末が開いています"_s}, SeatTaken, api);
    // The address the seat's log lines are written from from now on.
    m_seatAddresses.insert(peerAddress(request.peer));
    // Here rather than at the card's address: a browser that comes back to a
    // restarted server with its cookie opens the seat as well.
    try {
        seat.open();
    } catch (const AppError &failure) {
        return refuse(connection, request, {503, failure.text()}, NoPhone, api);
    }
    if (api == Answered::ToApi) {
        const std::optional<HttpResponse> answer = seat.answer(connection, request, rest.sliced(ApiPrefix.size()));
        if (answer && answer->status >= 400)
            logRefusal(request, answer->status,
                       QJsonDocument::fromJson(answer->body).object().value(u"error"_s).toString());
        if (answer)
            connection->respond(*answer);
        return;
    }
    if (rest.isEmpty()) {
        std::optional<HttpResponse> page = phoneAsset(u"phone.html"_s);
        if (!page)
            return refuse(connection, request, {503, u"ケータイの画面のファイル（phone.html）がこのサーバーに入っていません"_s},
                          NoPhone);
        return connection->respond(page->notStored());
    }
    if (QString::fromLatin1(request.path()) == RoomAddress::outsidePath(seat.name())) {
        const QString address = RoomAddress::outsideAddressOf(request.query());
        return refuse(connection, request,
                      {403, address.isEmpty() ? u"教室の外のアドレスに移ったので、開きませんでした"_s
                                              : u"教室の外のアドレスは開きません: %1"_s.arg(address)},
                      OutsideRoom, Answered::OnScreen);
    }
    refuse(connection, request, {404, u"このアドレスにページはありません"_s}, NoPage);
}

void RoomServer::answerScreen(HttpConnection *connection, const HttpRequest &request, const Seat &seat,
                              const QString &afterRoom)
{
    // The key of the screen opens the room's pages of this seat: a page that
    // runs sandboxed loads what it needs with no cookie of the seat.
    const qsizetype slash = afterRoom.indexOf(u'/');
    if (slash < 0 || !sameSecret(afterRoom.left(slash), seat.screenPath().screenKey))
        return refuse(connection, request,
                      {403, u"画面のアドレスの鍵が違います（サーバーが起動しなおしたか、古いアドレスです）"_s},
                      ScreenRefused, Answered::OnScreen);
    const QByteArray target = request.path();
    const QByteArray encodedPath = target.sliced(target.size() - (afterRoom.size() - slash - 1));
    const std::variant<HttpResponse, Refusal> file = roomFile(request, seat, encodedPath);
    if (const auto *refusal = std::get_if<Refusal>(&file))
        return refuse(connection, request, *refusal, refusal->status == 400 ? ScreenInputRefused : ScreenRefused,
                      Answered::OnScreen);
    connection->respond(ScreenBridge::forScreen(std::get<HttpResponse>(file)));
}

std::variant<HttpResponse, Refusal> RoomServer::roomFile(const HttpRequest &request, const Seat &seat,
                                                         const QByteArray &encodedPath) const
{
    if (request.method != "GET")
        return Refusal{405, u"教室のページは GET で開きます。"_s};
    const std::variant<RoomFile, Refusal> checked = roomFileOf(encodedPath, request.query(), seat.name());
    if (const auto *refusal = std::get_if<Refusal>(&checked))
        return *refusal;
    const RoomFile &roomFile = std::get<RoomFile>(checked);
    QFile file;
    try {
        // Below the data folder no link is followed and only a regular file
        // is opened: what a pupil's account put there leads nowhere else.
        FileDescriptor descriptor = openFileUnder(m_dataDir, roomFile.relativePath, FileAccess::Read);
        if (!file.open(descriptor.release(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            throw AppError(file.errorString());
    } catch (const AppError &failure) {
        return unopenedRoomFile(roomFile.relativePath, failure.text(), m_dataDir);
    }
    HttpResponse response{200, *roomContentType(roomFile.relativePath), file.readAll(), {}};
    // A generated page holds what the pupil typed.
    if (roomFile.generated)
        response.notStored();
    else
        response.withHeader("Cache-Control", "no-cache");
    return response;
}

std::optional<HttpResponse> RoomServer::phoneAsset(const QString &path) const
{
    // The page's own files are built into the program; their names are plain.
    if (path.isEmpty() || path.contains(u"..") || path.contains(u'%') || path.contains(u"//") || path.contains(u'\\'))
        return std::nullopt;
    // The ":/" prefix looks in the program's resources, not on the disk.
    QFile file(u":/phone/"_s + path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString suffix = path.section(u'.', -1);
    // Stays for endings not listed below. Unlike room files, an unknown kind is still served here.
    QByteArray type = "application/octet-stream";
    if (suffix == u"html"_s)
        type = "text/html; charset=UTF-8";
    else if (suffix == u"js"_s)
        type = "text/javascript; charset=UTF-8";
    else if (suffix == u"css"_s)
        type = "text/css; charset=UTF-8";
    else if (suffix == u"png"_s)
        type = "image/png";
    else if (suffix == u"svg"_s)
        type = "image/svg+xml";
    HttpResponse response{200, type, file.readAll(), {}};
    // With no-cache the browser may keep a copy but must ask again before using it.
    return response.withHeader("Cache-Control", "no-cache");
}

void RoomServer::writeStatus()
{
    // Every request of a seat comes here: only what tells whether a seat came
    // or went is worked out before that is known.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<SeatStatus::Seat> seats;
    seats.reserve(m_seats.size());
    for (const Seat *seat : std::as_const(m_seats)) {
        const auto desktop = m_desktopUses.constFind(seat->name());
        // Told until the desktop phone's last line is as old as counts.
        const bool desktopInUse = desktop != m_desktopUses.cend() && desktop->lastLine.secsTo(now) < DesktopUse::RecentForSecs;
        seats.append({seat->name(), !m_stopped && seat->connected(now), desktopInUse ? desktop->address : QString()});
    }
    // Written when a seat came or went, and at start.
    if (seats == m_statusWritten && m_statusTimer->isActive())
        return;
    const QDateTime local = now.toLocalTime();
    // With its offset from UTC, so that the desk reads the moment it means.
    SeatStatus status{baseUrl(), seats, local.toOffsetFromUtc(local.offsetFromUtc())};
    try {
        replaceFileForOwner(m_options.stateFolder + u'/' + SeatStatus::fileName(), seatStatusContent(status));
        m_statusWritten = seats;
    } catch (const AppError &failure) {
        std::fprintf(stderr, "%s\n", qPrintable(failure.text()));
    }
}
