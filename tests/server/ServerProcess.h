#pragma once

#include "seats/SeatTokens.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <sys/resource.h>

// The real tavoro-server on a room folder (ROOM holding data/), on a free
// port of the loopback address, with the options given beside those; what it
// writes to stderr goes to a file.
class ServerProcess
{
public:
    ServerProcess(const QString &roomRoot, int seats, const QStringList &options = {})
        : m_roomRoot(roomRoot), m_seats(seats), m_options(options)
    {
    }
    ~ServerProcess() { stop(); }

    // The server's --state folder in place of the room's own.
    void useStateFolder(const QString &folder) { m_stateFolder = folder; }

    // The open files the server may have, as a service's limit sets them.
    void limitOpenFiles(rlim_t most)
    {
        m_process.setChildProcessModifier([most] {
            const rlimit files{most, most};
            setrlimit(RLIMIT_NOFILE, &files);
        });
    }

    // Starts the server and waits for its status file, which names its port.
    bool start()
    {
        QFile::remove(statusPath());
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(logPath(), QIODevice::Append);
        QStringList arguments{m_roomRoot, QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--bind"),
                              QStringLiteral("127.0.0.1"), QStringLiteral("--seats"), QString::number(m_seats)};
        if (!m_stateFolder.isEmpty())
            arguments += {QStringLiteral("--state"), m_stateFolder};
        m_process.start(QStringLiteral(TAVORO_SERVER), arguments + m_options);
        if (!m_process.waitForStarted())
            return false;
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            QFile status(statusPath());
            if (status.open(QIODevice::ReadOnly)) {
                const QJsonObject object = QJsonDocument::fromJson(status.readAll()).object();
                m_port = QUrl(object.value(QStringLiteral("url")).toString()).port();
                if (m_port > 0)
                    return true;
            }
            QThread::msleep(20);
        }
        return false;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }

    // Ends the server at once, as a crash or a power cut would (SIGKILL):
    // nothing of its own runs after.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    // How the last run ended: by itself with its status, or by a signal.
    bool exitedNormally() const { return m_process.exitStatus() == QProcess::NormalExit; }
    int exitCode() const { return m_process.exitCode(); }
    qint64 processId() const { return m_process.processId(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    int port() const { return m_port; }
    QString dataDir() const { return m_roomRoot + QStringLiteral("/data/"); }
    QString stateFolder() const { return m_stateFolder.isEmpty() ? SeatTokens::defaultFolder(m_roomRoot) : m_stateFolder; }
    QString statusPath() const { return stateFolder() + QStringLiteral("/status.json"); }
    QString logPath() const { return m_roomRoot + QStringLiteral("/server.log"); }

    QString tokenOf(const QString &seat) const
    {
        QFile file(stateFolder() + u'/' + SeatTokens::fileName());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        for (const SeatTokens::Seat &named : parseSeatTokens(file.readAll(), file.fileName())) {
            if (named.name == seat)
                return named.token;
        }
        return {};
    }

    // The lines the server logged so far.
    QStringList logLines() const
    {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QString m_roomRoot;
    int m_seats;
    QString m_stateFolder;
    QStringList m_options;
    QProcess m_process;
    int m_port = 0;
};

// A copy of the sample classroom's data folder into room/data.
inline bool copyClassroomData(const QString &roomRoot)
{
    const QDir source(QStringLiteral(TAVORO_CLASSROOM_DATA));
    QDirIterator files(source.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QDir target(roomRoot + QStringLiteral("/data"));
    if (!target.mkpath(QStringLiteral(".")))
        return false;
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = source.relativeFilePath(path);
        if (files.fileInfo().isDir()) {
            if (!target.mkpath(relative))
                return false;
        } else if (!QFile::exists(target.filePath(relative)) && !QFile::copy(path, target.filePath(relative))) {
            return false;
        }
    }
    return true;
}

// Every file under a folder with its bytes: what a refused request must leave as it was.
inline QMap<QString, QByteArray> folderSnapshot(const QString &folder)
{
    QMap<QString, QByteArray> snapshot;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        snapshot.insert(file.fileName(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return snapshot;
}

// One answer read off a connection as the bytes came.
struct RawAnswer
{
    int status = 0;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
};

// Sends the bytes as they are (a browser's library would tidy the target)
// and reads the one answer.
inline RawAnswer rawRequest(int port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    RawAnswer answer;
    if (!socket.waitForConnected(5000))
        return answer;
    socket.write(request);
    QByteArray received;
    qsizetype headEnd = -1;
    qsizetype length = -1;
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (headEnd < 0 && (headEnd = received.indexOf("\r\n\r\n")) >= 0) {
            const QList<QByteArray> lines = received.left(headEnd).split('\n');
            answer.status = lines.first().split(' ').value(1).toInt();
            for (const QByteArray &line : lines.mid(1)) {
                const qsizetype colon = line.indexOf(':');
                answer.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
            }
            length = answer.headers.value("content-length").toLongLong();
        }
        if (headEnd >= 0 && received.size() >= headEnd + 4 + length) {
            answer.body = received.mid(headEnd + 4, length);
            return answer;
        }
        if (!socket.waitForReadyRead(1000) && socket.state() != QAbstractSocket::ConnectedState)
            break;
        received += socket.readAll();
    }
    answer.status = -1;
    return answer;
}

// A seat opened as a browser opens its card's address: the cookie
// ("tavoro_<seat>=<token>.<device>") its redirect sets, empty when refused.
inline QByteArray openedSeatCookie(const ServerProcess &server, const QString &seat)
{
    const RawAnswer opened = rawRequest(server.port(), "GET /seat/" + seat.toLatin1() + "?token="
                                                           + server.tokenOf(seat).toLatin1() + " HTTP/1.1\r\nHost: x\r\n\r\n");
    const QByteArray setCookie = opened.headers.value("set-cookie");
    return opened.status == 303 ? setCookie.left(setCookie.indexOf(';')) : QByteArray();
}

// The key in the path of a seat's screen, from the address its state names
// (/seat/<seat>/room/<key>/...); the state's first ask takes the seat for the
// cookie's device, which gives the screen its key. Empty when refused.
inline QByteArray seatScreenKey(const ServerProcess &server, const QString &seat, const QByteArray &cookie)
{
    const RawAnswer state = rawRequest(server.port(), "GET /seat/" + seat.toLatin1() + "/api/state HTTP/1.1\r\nHost: x\r\n"
                                                          "Cookie: " + cookie + "\r\n\r\n");
    const QList<QByteArray> parts =
        QJsonDocument::fromJson(state.body).object().value(QStringLiteral("address")).toString().toLatin1().split('/');
    return state.status == 200 && parts.size() > 5 && parts[3] == "room" ? parts[4] : QByteArray();
}
