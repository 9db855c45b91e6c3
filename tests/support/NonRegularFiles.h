#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

// Entries that are no regular file, made for real: what pupils' accounts or a
// broken share can leave in a data folder. Each returns whether it was made.
namespace NonRegularFiles {

inline bool link(const QString &target, const QString &at)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()) == 0;
}

inline bool pipe(const QString &at)
{
    return ::mkfifo(QFile::encodeName(at).constData(), 0666) == 0;
}

// A socket bound there, whose listener is closed again: the entry stays.
inline bool socket(const QString &at)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(at);
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::copy(path.begin(), path.end(), address.sun_path);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = ::bind(listening, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(listening);
    return bound;
}

enum class Device { Null = 3, Zero = 5 };

// The system's null or zero device made again there; only root may.
inline bool device(const QString &at, Device which)
{
    return ::mknod(QFile::encodeName(at).constData(), S_IFCHR | 0666, makedev(1, unsigned(which))) == 0;
}

// What a test table names, made at a path, whatever was there going first:
// "link:<target>", "pipe", "socket", "device:null" or "device:zero".
inline bool make(const QString &what, const QString &at)
{
    const QFileInfo there(at);
    if (there.isDir() && !there.isSymLink() ? !QDir(at).removeRecursively() : there.exists() && !QFile::remove(at))
        return false;
    if (what.startsWith(QStringLiteral("link:")))
        return link(what.sliced(5), at);
    if (what == QStringLiteral("pipe"))
        return pipe(at);
    if (what == QStringLiteral("socket"))
        return socket(at);
    if (what == QStringLiteral("device:null"))
        return device(at, Device::Null);
    return what == QStringLiteral("device:zero") && device(at, Device::Zero);
}

}
