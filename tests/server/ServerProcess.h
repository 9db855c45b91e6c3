#pragma once

#include "RawHttp.h"

#include "platform/DataFolder.h"
#include "room/SeatTokens.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

// The real tavoro-server on a copy of the sample classroom in a temporary
// folder, listening on a free port of the loopback address; what it logs
// goes to a file in that folder.
class ServerProcess
{
public:
    static constexpr int StartWaitMs = 30000;

    ServerProcess(const QString &classroomData, int seats)
    {
        const QString data = dataDir();
        // Hidden files too: an empty folder of the room holds one.
        QDirIterator files(classroomData, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString from = files.next();
            const QString to = data + QDir(classroomData).relativeFilePath(from);
            if (!QDir().mkpath(QFileInfo(to).path()) || !QFile::copy(from, to))
                throw RawHttp::Failure("cannot copy " + from.toStdString());
        }
        m_process.setProgram(QStringLiteral(TAVORO_SERVER));
        m_process.setArguments({roomRoot(), QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--bind"),
                                QStringLiteral("127.0.0.1"), QStringLiteral("--seats"), QString::number(seats),
                                QStringLiteral("--state"), stateFolder()});
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(logPath());
        m_process.start();
        if (!m_process.waitForStarted())
            throw RawHttp::Failure("cannot start tavoro-server: " + m_process.errorString().toStdString());
        // The summary at start names the address it listens on.
        const QRegularExpression address(QStringLiteral("http://127\\.0\\.0\\.1:(\\d+)/"));
        for (int waited = 0; m_port == 0; waited += 20) {
            const QRegularExpressionMatch found = address.match(QString::fromUtf8(log()));
            if (found.hasMatch())
                m_port = quint16(found.captured(1).toUInt());
            else if (m_process.waitForFinished(20) || waited > StartWaitMs)
                throw RawHttp::Failure("tavoro-server did not start: " + log().toStdString());
        }
        m_tokens = std::make_unique<SeatTokens>(
            SeatTokens::openOrCreate(stateFolder(), seatNames(SeatTokens::defaultPrefix(), seats)));
    }

    ~ServerProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }

    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    quint16 port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }
    QString roomRoot() const { return m_folder.path() + QStringLiteral("/room"); }
    QString dataDir() const { return DataFolder::dataDirOf(roomRoot()); }
    const QList<SeatTokens::Seat> &seats() const { return m_tokens->seats(); }
    QByteArray log() const
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The time the server's threads have run on a CPU, in nanoseconds: a
    // figure that the other programs on the machine do not stretch.
    qint64 cpuNs() const
    {
        qint64 total = 0;
        const QString tasks = u"/proc/%1/task"_s.arg(pid());
        for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile schedstat(tasks + u'/' + task + u"/schedstat"_s);
            if (schedstat.open(QIODevice::ReadOnly))
                total += schedstat.readAll().split(' ').first().toLongLong();
        }
        return total;
    }
    // The lines of the server's log that tell a refused request.
    QByteArrayList refusals() const
    {
        QByteArrayList refused;
        for (const QByteArray &line : log().split('\n')) {
            if (line.contains(QStringLiteral(" 拒否 ").toUtf8()))
                refused.append(line);
        }
        return refused;
    }

private:
    QString stateFolder() const { return m_folder.path() + QStringLiteral("/state"); }
    QString logPath() const { return m_folder.path() + QStringLiteral("/server.log"); }

    QTemporaryDir m_folder;
    QProcess m_process;
    quint16 m_port = 0;
    std::unique_ptr<SeatTokens> m_tokens;
};
