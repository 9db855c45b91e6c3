#include "platform/FileErrorReason.h"

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

QString fileErrorReason(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return u"ファイルまたはフォルダーが見つかりません"_s;
    case EACCES:
    case EPERM:
    case EROFS:
        return u"アクセスが拒否されました"_s;
    case ENOSPC:
    case EDQUOT:
        return u"ディスクに空きがありません"_s;
    case EISDIR:
        return u"フォルダーです"_s;
    case EWOULDBLOCK:
        return u"他のプログラムが使用中です"_s;
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}
