/*
 * Remembers, in one small file per room under the account's data folder, which state folder the
 * room's server was given, and finds that folder again. The writing side (tell) and the reading
 * side (of) share nothing but the path that recordOf derives from the room, so both must run with
 * the same data location. No record stands for the room's default folder.
 */
#include "seats/ServerStateFolder.h"

#include "platform/AppError.h"
#include "platform/TextFile.h"
#include "seats/SeatTokens.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace ServerStateFolder {

namespace {

// The room as the server and the commands both name it, through any link.
QString roomKey(const QString &roomRoot)
{
    const QFileInfo room(roomRoot);
    // Empty when the room does not exist; the absolute path then stands in, so that there is still
    // a key to hash.
    const QString canonical = room.canonicalFilePath();
    return canonical.isEmpty() ? room.absoluteFilePath() : canonical;
}

}

QString recordOf(const QString &roomRoot)
{
    // The hash turns a path of any length, slashes included, into one file name of 40 hex digits.
    const QByteArray hash = QCryptographicHash::hash(roomKey(roomRoot).toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/tavorolan/servers/"_s
         + QString::fromLatin1(hash);
}

void tell(const QString &roomRoot, const QString &stateFolder)
{
    const QString record = recordOf(roomRoot);
    if (QFileInfo(stateFolder).absoluteFilePath() == QFileInfo(SeatTokens::defaultFolder(roomRoot)).absoluteFilePath()) {
        // A record left by an earlier start with another folder would mislead of(), so it goes.
        QFile file(record);
        if (file.exists() && !file.remove())
            throw AppError(u"ファイル \"%1\" を削除できません: %2"_s.arg(record, file.errorString()));
        return;
    }
    const QString folder = QFileInfo(record).absolutePath();
    if (!QDir().mkpath(folder))
        throw AppError(u"フォルダー \"%1\" を作れません"_s.arg(folder));
    // The room's path first, for an admin who looks in the file.
    TextFile::replace(record, (roomKey(roomRoot) + u'\n' + QFileInfo(stateFolder).absoluteFilePath() + u'\n').toUtf8());
}

QString of(const QString &roomRoot)
{
    const QString record = recordOf(roomRoot);
    if (QFileInfo::exists(record)) {
        const QList<QByteArray> lines = TextFile::readLines(record);
        // The second line is the folder; the first, the room, is not compared.
        const QString named = lines.size() == 2 ? QString::fromUtf8(lines.at(1)) : QString();
        if (named.isEmpty())
            throw AppError(u"ファイル \"%1\" は教室のサーバーの状態のフォルダーを示していません"_s.arg(record));
        // A recorded folder that is gone is no error: the default below takes over.
        if (QFileInfo(named).isDir())
            return named;
    }
    return SeatTokens::defaultFolder(roomRoot);
}

}
