#include "platform/OpenFileUnder.h"

#include "platform/AppError.h"
#include "platform/FileErrorReason.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void refuse(const QString &shown, const QString &reason)
{
    throw AppError(u"ファイル \"%1\" を読み込めません: %2"_s.arg(shown, reason));
}

// The path a message names, as given: ".." is not resolved away.
QString shownPath(const QString &folder, const QStringList &parts)
{
    return QDir(folder).absoluteFilePath(parts.join(u'/'));
}

// What a file of this mode is, as the noun a reason ends with.
QString kindOf(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG: return u"ファイル"_s;
    case S_IFDIR: return u"フォルダー"_s;
    case S_IFLNK: return u"リンク"_s;
    case S_IFIFO: return u"名前付きパイプ"_s;
    case S_IFCHR:
    case S_IFBLK: return u"デバイス"_s;
    case S_IFSOCK: return u"ソケット"_s;
    default: return u"ファイルではないもの"_s;
    }
}

// What is at name in folder when it is not of the wanted type (S_IFDIR,
// S_IFREG), as the noun a reason ends with, a link with where it points;
// nothing when it is of that type or is not there.
std::optional<QString> inTheWay(int folder, const QByteArray &name, mode_t wanted)
{
    struct stat status;
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || (status.st_mode & S_IFMT) == wanted)
        return std::nullopt;
    if (!S_ISLNK(status.st_mode))
        return kindOf(status.st_mode);
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(folder, name.constData(), target, sizeof target);
    return u"\"%1\" を指すリンク"_s.arg(length < 0 ? QString() : QFile::decodeName(QByteArray(target, length)));
}

}

FileDescriptor openFileUnder(const QString &folder, const QString &relativePath, FileAccess access)
{
    QStringList parts = relativePath.split(u'/', Qt::SkipEmptyParts);
    parts.removeAll(u"."_s);
    const QString shown = shownPath(folder, parts);
    if (parts.isEmpty())
        refuse(shown, u"ファイルの名前がありません"_s);
    if (parts.contains(u".."_s))
        refuse(shown, u"名前に \"..\" があります"_s);

    // The folder is the caller's: a link or a mount point there is the admin's doing.
    FileDescriptor current(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!current.isOpen())
        refuse(shown, fileErrorReason(errno));
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QByteArray name = QFile::encodeName(parts.at(i));
        FileDescriptor next(::openat(current.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isOpen()) {
            const int error = errno;
            if (const std::optional<QString> kind = inTheWay(current.get(), name, S_IFDIR)) {
                // A quoted target reads apart from the quoted part: "a" は "b" を指すリンク.
                const QString what = kind->startsWith(u'"') ? u' ' + *kind : *kind;
                refuse(shown, u"\"%1\" は"_s.arg(shownPath(folder, parts.mid(0, i + 1))) + what + u"です"_s);
            }
            refuse(shown, fileErrorReason(error));
        }
        current = std::move(next);
    }

    // Looked at before it is opened, so that a device is never opened at all;
    // what was opened is looked at again, for it may have been swapped since.
    const QByteArray name = QFile::encodeName(parts.last());
    if (const std::optional<QString> kind = inTheWay(current.get(), name, S_IFREG))
        refuse(shown, *kind + u"です"_s);
    // Not blocking: a named pipe put in its place meanwhile would wait for a writer.
    const int flags = (access == FileAccess::Read ? O_RDONLY : O_RDWR) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    FileDescriptor file(::openat(current.get(), name.constData(), flags));
    if (!file.isOpen()) {
        const int error = errno;
        if (const std::optional<QString> kind = inTheWay(current.get(), name, S_IFREG))
            refuse(shown, *kind + u"です"_s);
        refuse(shown, fileErrorReason(error));
    }
    struct stat status;
    if (::fstat(file.get(), &status) != 0)
        refuse(shown, fileErrorReason(errno));
    if (!S_ISREG(status.st_mode))
        refuse(shown, kindOf(status.st_mode) + u"です"_s);
    const int statusFlags = ::fcntl(file.get(), F_GETFL);
    if (statusFlags < 0 || ::fcntl(file.get(), F_SETFL, statusFlags & ~O_NONBLOCK) != 0)
        refuse(shown, fileErrorReason(errno));
    return file;
}
