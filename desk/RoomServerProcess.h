#pragma once

#include <QObject>
#include <QString>

class QProcess;
class QTimer;

// The room's server (tavoro-server) as the desk starts and stops it: one
// process for the room open on the desk, stopped when the desk goes.
class RoomServerProcess : public QObject
{
    Q_OBJECT

public:
    // The server program at program; empty: the one beside the desk's own
    // program, or else the one on the PATH.
    explicit RoomServerProcess(const QString &program = {}, QObject *parent = nullptr);
    ~RoomServerProcess() override;

    // Starts the server on the room at roomRoot, at the port of the desk's
    // setting server/port when there is one (else the server's own); AppError
    // when the program is not installed, a server of the desk already runs or
    // another serves the room (naming its address and process).
    // started() or failed() follows.
    void start(const QString &roomRoot);
    // Asks the server to end, and ends it when it has not within a few
    // seconds; stopped() follows. Nothing when none runs.
    void stop();
    bool isRunning() const;
    QString roomRoot() const { return m_roomRoot; }

signals:
    void started();
    // No server of the desk runs any more, or the one asked for never started.
    void stopped();
    // The server could not start or ended on its own: why, in its words.
    void failed(const QString &text);

private:
    QString program() const;
    void handleFinished(int exitCode);

    QString m_program;
    QString m_roomRoot;
    QProcess *m_process;
    QTimer *m_killTimer;
    QByteArray m_output;
    bool m_stopping = false;
};
