/*
 * Runs the server as a child process and turns what happens to it into signals. Starting first
 * checks for a server already at work, then launches and returns; the outcome arrives later
 * through the process's own signals. An end that was asked for is told from an unexpected one by
 * m_stopping, and only the latter is reported as a failure. The tail of the output is kept to
 * explain it.
 */
#include "desk/RoomServerProcess.h"

#include "room/TeacherFailure.h"
#include "seats/ServerLock.h"
#include "seats/ServerStateFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString ProgramName = u"tavoro-server"_s;
const QString PortKey = u"server/port"_s;
// Long enough for the server to write what it holds, short enough for a teacher.
constexpr int StopPatience = 5000;
// What is kept of the server's words: its refusal is in the last lines.
constexpr qsizetype KeptOutput = 4096;
const QString NotStarted = u"教室のサーバーを起動できませんでした"_s;
const QString Reinstall = u"tavorolan-teacher パッケージを入れ直してください"_s;

}

RoomServerProcess::RoomServerProcess(const QString &program, QObject *parent)
    : QObject(parent)
    , m_program(program)
    , m_process(new QProcess(this))
    , m_killTimer(new QTimer(this))
{
    // Both output channels go into one buffer, so the text of a failure may come from either.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_killTimer->setSingleShot(true);
    m_killTimer->setInterval(StopPatience);
    connect(m_killTimer, &QTimer::timeout, m_process, &QProcess::kill);
    connect(m_process, &QProcess::readyRead, this, [this] {
        m_output += m_process->readAll();
        // Only the newest bytes stay: 3000 kept and 2000 new lose the oldest 904.
        if (m_output.size() > KeptOutput)
            m_output = m_output.right(KeptOutput);
    });
    connect(m_process, &QProcess::started, this, &RoomServerProcess::started);
    connect(m_process, &QProcess::finished, this, [this](int exitCode) { handleFinished(exitCode); });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Other errors are passed over here: after a crash QProcess still sends finished. When the
        // start fails it does not, so stopped is sent from here.
        if (error != QProcess::FailedToStart)
            return;
        emit failed(teacherFailure(NotStarted,
                                   u"\"%1\" を実行できません: %2"_s.arg(m_process->program(), m_process->errorString()),
                                   Reinstall)
                        .text());
        emit stopped();
    });
}

RoomServerProcess::~RoomServerProcess()
{
    if (!isRunning())
        return;
    // Disconnected first, so that the end awaited below calls no handler of an object being
    // destroyed.
    m_process->disconnect(this);
    m_process->terminate();
    if (!m_process->waitForFinished(StopPatience))
        m_process->kill();
    // Waits for the end after a kill; returns at once when the process is already gone.
    m_process->waitForFinished();
}

QString RoomServerProcess::program() const
{
    // A program given by the caller is not looked for; if it cannot be run, that shows as a failed
    // start.
    if (!m_program.isEmpty())
        return m_program;
    const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()).filePath(ProgramName));
    if (beside.isExecutable())
        return beside.filePath();
    const QString onPath = QStandardPaths::findExecutable(ProgramName);
    if (onPath.isEmpty())
        throw teacherFailure(NotStarted,
                             u"教室のサーバー %1 が、先生用画面と同じフォルダーにも PATH にもありません"_s.arg(ProgramName),
                             Reinstall);
    return onPath;
}

void RoomServerProcess::start(const QString &roomRoot)
{
    if (isRunning())
        throw teacherFailure(NotStarted + u"（動いているサーバーはそのままです）"_s,
                             u"教室のサーバーは、もう動いています（%1）"_s.arg(m_roomRoot),
                             u"別の教室で起動するときは、先に「サーバーを停止」を押してください"_s);
    // A second server would split the seats' mail with the one running; the
    // server refuses too, this says it before a process is started.
    std::optional<ServerLock::Holder> running;
    failingAs(NotStarted, QString(), [&] { running = ServerLock::holder(ServerStateFolder::of(roomRoot)); });
    if (running)
        throw teacherFailure(NotStarted + u"（動いているサーバーはそのままです）"_s, runningServerText(*running),
                             u"そのサーバーをそのまま使ってください。この先生用画面から起動するときは、先にそのサーバーを止めてください"_s);
    // Looked up before any state changes, so an error here leaves the room and output of the last
    // run in place.
    const QString server = program();
    m_roomRoot = roomRoot;
    m_output.clear();
    m_stopping = false;
    QStringList arguments{roomRoot};
    const QVariant port = QSettings().value(PortKey);
    if (port.isValid())
        arguments << u"--port"_s << port.toString();
    m_process->start(server, arguments);
}

void RoomServerProcess::stop()
{
    if (!isRunning())
        return;
    // Set before the request, so handleFinished takes the end as asked for.
    m_stopping = true;
    m_process->terminate();
    m_killTimer->start();
}

bool RoomServerProcess::isRunning() const
{
    return m_process->state() != QProcess::NotRunning;
}

void RoomServerProcess::handleFinished(int exitCode)
{
    // Otherwise the timer could fire later and kill a server started in the meantime.
    m_killTimer->stop();
    // Takes what arrived after the last readyRead, often the reason for the end.
    m_output += m_process->readAll();
    // Reads the flag and clears it in one step.
    if (!std::exchange(m_stopping, false)) {
        // The server's own words say why.
        emit failed(teacherFailure(u"教室のサーバーが終了しました（終了コード %1）。ブラウザーの席は、いまは使えません"_s.arg(exitCode),
                                   QString::fromUtf8(m_output).trimmed(),
                                   u"理由を確かめてから、もう一度「サーバーを起動」を押してください"_s)
                        .text());
    }
    emit stopped();
}
