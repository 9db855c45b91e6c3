#pragma once

#include "platform/FileDescriptor.h"

#include <QString>

#include <optional>

// The room's one server: a lock on a file of its state folder, held while
// the server runs. The system lets go of it when the process ends, however
// it ends (a kill, a crash): what a killed server left behind (its lock
// file, its status.json) never keeps the next from starting. The file says
// who holds the lock, for the server and the desk that find it held.
class ServerLock
{
public:
    // The server that holds the lock: its process and, once it listens, its
    // address (empty before).
    struct Holder
    {
        qint64 processId = 0;
        QString url;
    };

    static QString fileName();

    // Takes the lock in the (existing) state folder for this process.
    // AppError naming the server that holds it (runningServerText), or the
    // file and the reason.
    static ServerLock take(const QString &stateFolder);
    // The server holding the lock in the state folder, if one runs. AppError
    // naming the file and the reason.
    static std::optional<Holder> holder(const QString &stateFolder);

    // Writes this process and the address it listens at (empty before it
    // listens) into the file.
    void tell(const QString &url);

private:
    ServerLock(FileDescriptor file, const QString &path);

    FileDescriptor m_file;
    QString m_path;
};

// "教室のサーバーが、もう動いています（アドレス …、プロセス ID …）": who
// serves the room already.
QString runningServerText(const ServerLock::Holder &holder);
// Why a second server does not start beside the one holding the lock in the
// state folder: who it is, what to do, the lock's file.
QString secondServerText(const ServerLock::Holder &holder, const QString &stateFolder);
