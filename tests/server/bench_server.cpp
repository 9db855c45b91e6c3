// The room server under a class's load, the real server process on a copy of
// the sample classroom, a plain HTTP client standing in for the browsers:
// - a form answered by a site (the frame's page left with the name fortune's
//   form, the generated page fetched, its arrival told) beside the same form
//   pointed at a static page of the same size, interleaved, their ratio in
//   the same run;
// - 40 seats sending that form at the same moment, on 40 connections, beside
//   the same 40 answers one after another; every seat answered, nothing
//   refused, every seat's log line written once;
// - the memory 40 open seats cost the server (each with its cookie, its
//   state fetched and a long poll of its events waiting, as the phone page
//   keeps them) beside one desktop phone's, in the same run.
// A failed check fails the run: the test run starts it briefly for them.

#include "RawHttp.h"
#include "ServerProcess.h"

#include "platform/Cp932.h"
#include "platform/DataFolder.h"
#include "platform/FileCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using RawHttp::Connection;
using RawHttp::Failure;
using RawHttp::Reply;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int SeatCount = 40;
const QString TypedName = u"やまだ はなこ"_s;
// The form's target and the static copy of the page it makes, under data.
const QString FormTarget = u"fortune/fortune12.html"_s;
const QString StaticCopy = u"fortune/static12.html"_s;

bool checksFailed = false;

void fail(benchmark::State &state, const char *what)
{
    checksFailed = true;
    state.SkipWithError(what);
}

void require(bool holds, const QString &what)
{
    if (!holds)
        throw Failure(what.toStdString());
}

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// The time a process's threads have run on a CPU, in nanoseconds: a figure
// that the other programs on the machine do not stretch.
qint64 cpuNs(qint64 process)
{
    qint64 total = 0;
    const QString tasks = u"/proc/%1/task"_s.arg(process);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + u'/' + task + u"/schedstat"_s);
        if (schedstat.open(QIODevice::ReadOnly))
            total += schedstat.readAll().split(' ').first().toLongLong();
    }
    return total;
}

// The real server on a copy of the sample classroom in a temporary folder,
// started with the benchmark's seats.
class StartedServer
{
public:
    StartedServer()
    {
        // Without its folder the room would be made at the root.
        require(m_folder.isValid(), u"cannot make a temporary folder: "_s + m_folder.errorString());
        require(copyClassroomData(roomRoot()), u"cannot copy the classroom to "_s + roomRoot());
        // A room's pages and templates were put there before its lesson; the
        // sites read a file they have read before afresh only while it may
        // still be changing.
        QThread::msleep(std::chrono::milliseconds(FileStamp::SettleTime).count() + 100);
        require(m_server.start(), u"tavoro-server did not start: "_s + m_server.logLines().join(u'\n'));
    }

    QString roomRoot() const { return m_folder.path() + u"/room"_s; }
    quint16 port() const { return quint16(m_server.port()); }
    qint64 pid() const { return m_server.processId(); }
    QString dataDir() const { return m_server.dataDir(); }
    QString tokenOf(const QString &seat) const { return m_server.tokenOf(seat); }
    // The lines of the server's log that tell a refused request.
    QStringList refusals() const { return m_server.logLines().filter(u" 拒否 "_s); }

private:
    QTemporaryDir m_folder;
    ServerProcess m_server{roomRoot(), SeatCount};
};

QStringList seatNamesOfRoom()
{
    return seatNames(SeatTokens::defaultPrefix(), SeatCount);
}

// A seat opened as its card's address opens it: the token traded for the
// seat's cookie, on the connection the seat's requests then take.
class OpenSeat
{
public:
    OpenSeat(const StartedServer &server, const QString &name)
        : m_name(name), m_port(server.port()), m_connection(std::make_unique<Connection>(m_port))
    {
        const Reply opened = m_connection->exchange(
            RawHttp::request("GET", "/seat/" + m_name.toLatin1() + "?token=" + server.tokenOf(m_name).toLatin1()));
        require(opened.status == 303, u"%1 was not opened: %2"_s.arg(m_name).arg(opened.status));
        m_cookie = opened.headers.value("set-cookie").split(';').first();
        // The first ask takes the seat, which gives the screen its key.
        const Reply state = m_connection->exchange(RawHttp::request("GET", api("state"), m_cookie));
        require(state.status == 200, u"%1's state was not given: %2"_s.arg(m_name).arg(state.status));
        m_screenKey = QJsonDocument::fromJson(state.body)[u"address"_s].toString().split(u'/').value(4).toLatin1();
    }

    const QString &name() const { return m_name; }
    quint16 port() const { return m_port; }
    Connection &connection() { return *m_connection; }
    QByteArray cookie() const { return m_cookie; }
    // The seat's address of a file under data, as its frame shows it.
    QByteArray roomAddress(const QString &relative) const
    {
        return "/seat/" + m_name.toLatin1() + "/room/" + m_screenKey + '/' + QUrl::toPercentEncoding(relative, "/");
    }
    QByteArray api(const QByteArray &call) const { return "/seat/" + m_name.toLatin1() + "/api/" + call; }

private:
    QString m_name;
    quint16 m_port;
    std::unique_ptr<Connection> m_connection;
    QByteArray m_cookie;
    QByteArray m_screenKey;
};

// The frame's page left for an address of the room as the phone page leaves
// it, the name fortune's form filled: the address and the first form's
// values sent, the page the server answers with loaded, and its arrival told.
// Checks each answer.
class FormExchange
{
public:
    FormExchange(OpenSeat &seat, const QByteArray &address, const QByteArray &expectedLoad)
        : m_seat(seat), m_address(address), m_expectedLoad(expectedLoad)
    {
    }

    void start()
    {
        const QJsonObject body{{u"url"_s, QString::fromLatin1(origin() + m_address)}, {u"form"_s, QJsonArray{TypedName, QString()}}};
        m_step = Step::Navigate;
        m_sent = Clock::now();
        m_seat.connection().send(RawHttp::request("POST", m_seat.api("navigate"), m_seat.cookie(),
                                                  QJsonDocument(body).toJson(QJsonDocument::Compact)));
    }

    // How long each step waited for its answer, added up over every run.
    enum class Step { Navigate, Page, Arrived };
    Clock::duration waited(Step step) const { return m_waited[int(step)]; }

    // Takes the reply that came, if whole, and sends the next request; true
    // once the last has been answered.
    bool advance()
    {
        const std::optional<Reply> reply = m_seat.connection().takeReply();
        if (!reply)
            return false;
        const Clock::time_point now = Clock::now();
        m_waited[int(m_step)] += now - m_sent;
        m_sent = now;
        switch (m_step) {
        case Step::Navigate: {
            m_load = QJsonDocument::fromJson(reply->body).object().value(u"load"_s).toString().toLatin1();
            require(reply->status == 200 && m_load == m_expectedLoad,
                    u"%1: navigate answered %2 %3"_s.arg(m_seat.name()).arg(reply->status).arg(QString::fromUtf8(reply->body)));
            m_step = Step::Page;
            m_seat.connection().send(RawHttp::request("GET", m_load, m_seat.cookie()));
            return false;
        }
        case Step::Page: {
            require(reply->status == 200 && reply->body.contains(Cp932::fromUnicode(TypedName)),
                    u"%1: the page %2 came as %3 without the name"_s.arg(m_seat.name(), m_load).arg(reply->status));
            const QString shown = QString::fromLatin1(origin() + m_load);
            const QJsonObject body{{u"url"_s, shown}, {u"shownUrl"_s, shown}};
            m_step = Step::Arrived;
            m_seat.connection().send(RawHttp::request("POST", m_seat.api("arrived"), m_seat.cookie(),
                                                      QJsonDocument(body).toJson(QJsonDocument::Compact)));
            return false;
        }
        case Step::Arrived:
            require(reply->status == 200, u"%1: arrived answered %2"_s.arg(m_seat.name()).arg(reply->status));
            return true;
        }
        return false;
    }

    void runAlone()
    {
        start();
        while (!advance())
            waitForMore();
    }

private:
    QByteArray origin() const { return "http://127.0.0.1:" + QByteArray::number(m_seat.port()); }

    void waitForMore()
    {
        pollfd readable{m_seat.connection().socket(), POLLIN, 0};
        if (::poll(&readable, 1, Connection::ReplyWaitMs) == 0)
            throw Failure(m_seat.name().toStdString() + ": no answer");
        m_seat.connection().receive();
    }

    OpenSeat &m_seat;
    QByteArray m_address;
    QByteArray m_expectedLoad;
    Step m_step = Step::Navigate;
    QByteArray m_load;
    Clock::time_point m_sent;
    Clock::duration m_waited[3]{};
};

// The query of the name fortune's form as the browser sends a form of a
// Shift_JIS page: the name in code page 932.
QByteArray formQuery()
{
    return "?name=" + Cp932::fromUnicode(TypedName).toPercentEncoding();
}

// The name fortune's form sent: its generated page answered.
FormExchange fortuneSent(OpenSeat &seat)
{
    return FormExchange(seat, seat.roomAddress(FormTarget) + formQuery(),
                        seat.roomAddress(DataFolder::generatedPage(DataFolder::SiteFolder::Fortune, seat.name())));
}

// The same form pointed at the static copy of the page it makes: that page
// answered, as the address asked for.
FormExchange staticFormSent(OpenSeat &seat)
{
    const QByteArray address = seat.roomAddress(StaticCopy) + formQuery();
    return FormExchange(seat, address, address);
}

// The lines each seat's activity log gained since the last look.
class LogGrowth
{
public:
    explicit LogGrowth(const QString &dataDir) : m_dataDir(dataDir) {}

    QByteArrayList newLines(const QString &seat)
    {
        QFile log(m_dataDir + DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, seat));
        require(log.open(QIODevice::ReadOnly), u"%1 cannot be read"_s.arg(log.fileName()));
        const QByteArray all = log.readAll();
        QByteArray added = all.mid(m_seen[seat]);
        m_seen[seat] = all.size();
        if (added.endsWith("\r\n"))
            added.chop(2);
        return added.isEmpty() ? QByteArrayList() : added.split('\n');
    }

private:
    QString m_dataDir;
    std::map<QString, qsizetype> m_seen;
};

// The server of the speed benchmarks with its 40 seats open, a static copy of
// the first seat's fortune page beside it.
class OpenRoom
{
public:
    OpenRoom() : m_logs(m_server.dataDir())
    {
        for (const QString &name : seatNamesOfRoom())
            m_seats.push_back(std::make_unique<OpenSeat>(m_server, name));
        for (const auto &seat : m_seats) {
            fortuneSent(*seat).runAlone();
            m_logs.newLines(seat->name());
        }
        const QString made = m_server.dataDir() + DataFolder::generatedPage(DataFolder::SiteFolder::Fortune, m_seats[0]->name());
        require(QFile::copy(made, m_server.dataDir() + StaticCopy), u"cannot copy "_s + made);
    }

    const StartedServer &server() const { return m_server; }
    std::vector<std::unique_ptr<OpenSeat>> &seats() { return m_seats; }
    // What the seats logged until now left out of the next check.
    void skipLogged()
    {
        for (const auto &seat : m_seats)
            m_logs.newLines(seat->name());
    }
    // Each of the first seats' logs gained that many lines since the last
    // look, each the fortune's with the typed name; and the server refused
    // nothing.
    void checkLogged(int formsPerSeat, size_t seats = SeatCount)
    {
        for (size_t i = 0; i < seats; ++i) {
            const OpenSeat *seat = m_seats[i].get();
            const QByteArrayList lines = m_logs.newLines(seat->name());
            require(lines.size() == formsPerSeat, u"%1 logged %2 lines for %3 forms"_s.arg(seat->name()).arg(lines.size()).arg(formsPerSeat));
            for (const QByteArray &line : lines)
                require(line.contains(Cp932::fromUnicode(TypedName)), u"%1 logged a line without the name"_s.arg(seat->name()));
        }
        const QStringList refused = m_server.refusals();
        require(refused.isEmpty(), u"the server refused: "_s + refused.join(u'\n'));
    }

private:
    StartedServer m_server;
    LogGrowth m_logs;
    std::vector<std::unique_ptr<OpenSeat>> m_seats;
};

std::unique_ptr<OpenRoom> sharedRoom;

OpenRoom &openRoom()
{
    if (!sharedRoom)
        sharedRoom = std::make_unique<OpenRoom>();
    return *sharedRoom;
}

void BM_FormAnswered(benchmark::State &state)
{
    try {
        OpenRoom &room = openRoom();
        OpenSeat &seat = *room.seats()[0];
        FormExchange generated = fortuneSent(seat);
        FormExchange staticPage = staticFormSent(seat);
        Clock::duration generatedTime{}, staticTime{};
        qint64 generatedServerNs = 0, staticServerNs = 0;
        bool generatedFirst = false;
        for (auto _ : state) {
            // Each goes first in every other round.
            generatedFirst = !generatedFirst;
            Clock::duration thisGenerated{};
            for (const bool generatedNow : {generatedFirst, !generatedFirst}) {
                const qint64 serverStart = cpuNs(room.server().pid());
                const Clock::time_point start = Clock::now();
                (generatedNow ? generated : staticPage).runAlone();
                (generatedNow ? thisGenerated : staticTime) += Clock::now() - start;
                (generatedNow ? generatedServerNs : staticServerNs) += cpuNs(room.server().pid()) - serverStart;
            }
            generatedTime += thisGenerated;
            state.SetIterationTime(seconds(thisGenerated));
        }
        room.checkLogged(int(state.iterations()), 1);
        state.counters["static_ms"] = benchmark::Counter(seconds(staticTime) * 1000, benchmark::Counter::kAvgIterations);
        state.counters["ratio"] = seconds(generatedTime) / seconds(staticTime);
        // The server's own work, which the machine's load stretches less.
        state.counters["server_cpu_form_ms"] =
            benchmark::Counter(double(generatedServerNs) / 1e6, benchmark::Counter::kAvgIterations);
        state.counters["server_cpu_static_ms"] =
            benchmark::Counter(double(staticServerNs) / 1e6, benchmark::Counter::kAvgIterations);
        state.counters["server_cpu_ratio"] = double(generatedServerNs) / double(staticServerNs);
        // The steps of each, from the client's side.
        const auto stepMs = [&state](const FormExchange &exchange, FormExchange::Step step) {
            return benchmark::Counter(seconds(exchange.waited(step)) * 1000, benchmark::Counter::kAvgIterations);
        };
        for (const auto &[name, exchange] : {std::pair{"form_", &generated}, std::pair{"static_", &staticPage}}) {
            state.counters[std::string(name) + "navigate_ms"] = stepMs(*exchange, FormExchange::Step::Navigate);
            state.counters[std::string(name) + "page_ms"] = stepMs(*exchange, FormExchange::Step::Page);
            state.counters[std::string(name) + "arrived_ms"] = stepMs(*exchange, FormExchange::Step::Arrived);
        }
    } catch (const Failure &failure) {
        fail(state, failure.what());
    }
}

// The 40 seats' forms, each on its seat's connection, all sent before any
// answer is read; returns once every page has come.
void sendAtOnce(std::vector<std::unique_ptr<OpenSeat>> &seats)
{
    std::vector<FormExchange> exchanges;
    std::vector<pollfd> sockets;
    exchanges.reserve(seats.size());
    for (const auto &seat : seats) {
        exchanges.push_back(fortuneSent(*seat));
        sockets.push_back({seat->connection().socket(), POLLIN, 0});
    }
    for (FormExchange &exchange : exchanges)
        exchange.start();
    for (size_t answered = 0; answered < exchanges.size();) {
        if (::poll(sockets.data(), sockets.size(), Connection::ReplyWaitMs) == 0)
            throw Failure(std::to_string(exchanges.size() - answered) + " seats not answered");
        for (size_t i = 0; i < sockets.size(); ++i) {
            if (!(sockets[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            seats[i]->connection().receive();
            if (exchanges[i].advance()) {
                ++answered;
                // A negative descriptor is left out of the poll.
                sockets[i].fd = -1;
            }
        }
    }
}

void sendOneAfterAnother(std::vector<std::unique_ptr<OpenSeat>> &seats)
{
    for (const auto &seat : seats)
        fortuneSent(*seat).runAlone();
}

void BM_FortyFormsAtOnce(benchmark::State &state)
{
    try {
        OpenRoom &room = openRoom();
        room.skipLogged();
        Clock::duration burstTime{}, serialTime{};
        bool burstFirst = false;
        for (auto _ : state) {
            burstFirst = !burstFirst;
            Clock::duration thisBurst{};
            for (const bool burstNow : {burstFirst, !burstFirst}) {
                const Clock::time_point start = Clock::now();
                if (burstNow)
                    sendAtOnce(room.seats());
                else
                    sendOneAfterAnother(room.seats());
                (burstNow ? thisBurst : serialTime) += Clock::now() - start;
            }
            burstTime += thisBurst;
            state.SetIterationTime(seconds(thisBurst));
            room.checkLogged(2);
        }
        state.counters["one_after_another_ms"] =
            benchmark::Counter(seconds(serialTime) * 1000, benchmark::Counter::kAvgIterations);
        state.counters["ratio"] = seconds(burstTime) / seconds(serialTime);
    } catch (const Failure &failure) {
        fail(state, failure.what());
    }
}

// Memory.

// Each process's children, from /proc.
std::map<qint64, QList<qint64>> childrenOfAll()
{
    std::map<qint64, QList<qint64>> children;
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        QFile stat(u"/proc/"_s + entry + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The parent follows the command's name, which may hold spaces.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children[fields[1].toLongLong()].append(entry.toLongLong());
    }
    return children;
}

// The process and all its descendants.
QList<qint64> processTree(qint64 root)
{
    std::map<qint64, QList<qint64>> children = childrenOfAll();
    QList<qint64> tree{root};
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree.append(children[tree[i]]);
    return tree;
}

// Whether a page's renderer runs under the browser: the browser's zygotes are
// the program's children, and a renderer is forked by one of them.
bool rendererStarted(qint64 root)
{
    std::map<qint64, QList<qint64>> children = childrenOfAll();
    for (const qint64 child : children[root]) {
        if (!children[child].isEmpty())
            return true;
    }
    return false;
}

// Proportional set size in KiB of the processes, as the kernel sums it.
qint64 pssKiB(const QList<qint64> &processes)
{
    qint64 total = 0;
    for (const qint64 process : processes) {
        QFile rollup(u"/proc/%1/smaps_rollup"_s.arg(process));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss:"))
                total += line.simplified().split(' ').value(1).toLongLong();
        }
    }
    return total;
}

// A phone of the room as a desktop PC runs it (PC41), with its browser's
// helper processes, on the room's data folder.
class DesktopPhone
{
public:
    static constexpr int StartWaitMs = 60000;
    static constexpr int SettleMs = 10000;
    static constexpr int SkippedExit = 77;

    explicit DesktopPhone(const QString &roomRoot)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(roomRoot);
        m_process.setProgram(QStringLiteral(TAVORO_WITH_HOSTNAME));
        m_process.setArguments({u"PC41"_s, QStringLiteral(TAVORO_PHONE)});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start();
        if (!m_process.waitForStarted())
            throw Failure("cannot start the phone: " + m_process.errorString().toStdString());
    }

    ~DesktopPhone()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }

    // Its PSS a while after its page's renderer started: the phone's memory
    // grows for some seconds after the page is shown. Nothing where the phone
    // cannot have a host name of its own (without root).
    std::optional<qint64> settledPssKiB()
    {
        for (int waited = 0; !rendererStarted(m_process.processId()); waited += 100) {
            if (endedWithin(100))
                return std::nullopt;
            if (waited > StartWaitMs)
                throw Failure("the phone's page did not start");
        }
        if (endedWithin(SettleMs))
            return std::nullopt;
        return pssKiB(processTree(m_process.processId()));
    }

private:
    // False while the phone runs; true when it was skipped; Failure when it
    // ended otherwise.
    bool endedWithin(int ms)
    {
        if (!m_process.waitForFinished(ms))
            return false;
        if (m_process.exitCode() == SkippedExit)
            return true;
        throw Failure("the phone ended with " + std::to_string(m_process.exitCode()));
    }

    QProcess m_process;
};

// The same server process idle and then with 40 seats open as the phone page
// keeps them, beside one desktop phone on the same room.
void BM_MemoryOfFortySeats(benchmark::State &state)
{
    try {
        for (auto _ : state) {
            StartedServer server;
            Connection(server.port()).exchange(RawHttp::request("GET", "/"));
            QThread::msleep(1000);
            const qint64 idle = pssKiB({server.pid()});

            std::vector<std::unique_ptr<OpenSeat>> seats;
            std::vector<std::unique_ptr<Connection>> polls;
            for (const QString &name : seatNamesOfRoom()) {
                auto seat = std::make_unique<OpenSeat>(server, name);
                Connection &connection = seat->connection();
                const QByteArray cookie = seat->cookie();
                const Reply shown = connection.exchange(RawHttp::request("GET", seat->api("state"), cookie));
                require(shown.status == 200, u"%1: state answered %2"_s.arg(seat->name()).arg(shown.status));
                const QString home = QJsonDocument::fromJson(shown.body).object().value(u"address"_s).toString();
                const QJsonObject arrived{{u"url"_s, home}, {u"shownUrl"_s, home}};
                const Reply told = connection.exchange(RawHttp::request(
                    "POST", seat->api("arrived"), cookie, QJsonDocument(arrived).toJson(QJsonDocument::Compact)));
                require(told.status == 200, u"%1: arrived answered %2"_s.arg(seat->name()).arg(told.status));
                const Reply page = connection.exchange(
                    RawHttp::request("GET", QUrl(home).path(QUrl::FullyEncoded).toLatin1(), cookie));
                require(page.status == 200, u"%1: the home page came as %2"_s.arg(seat->name()).arg(page.status));
                // The events' long poll, on a connection of its own, waits.
                const qint64 seq = QJsonDocument::fromJson(told.body).object().value(u"seq"_s).toInteger();
                polls.push_back(std::make_unique<Connection>(server.port()));
                polls.back()->send(RawHttp::request("GET", seat->api("events?after=" + QByteArray::number(seq)), cookie));
                seats.push_back(std::move(seat));
            }
            QThread::msleep(1000);
            const qint64 open = pssKiB({server.pid()});
            require(server.refusals().isEmpty(), u"the server refused: "_s + server.refusals().join(u'\n'));

            DesktopPhone phone(server.roomRoot());
            const std::optional<qint64> phonePss = phone.settledPssKiB();
            if (!phonePss) {
                state.SkipWithError("the phone needs a host name of its own (root)");
                return;
            }
            state.counters["server_idle_MiB"] = double(idle) / 1024;
            state.counters["server_40_open_MiB"] = double(open) / 1024;
            state.counters["seats_MiB"] = double(open - idle) / 1024;
            state.counters["phone_MiB"] = double(*phonePss) / 1024;
            state.counters["ratio"] = double(open - idle) / double(*phonePss);
        }
    } catch (const Failure &failure) {
        fail(state, failure.what());
    }
}

}

BENCHMARK(BM_FormAnswered)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FortyFormsAtOnce)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_MemoryOfFortySeats)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedRoom.reset();
    return checksFailed ? 1 : 0;
}
