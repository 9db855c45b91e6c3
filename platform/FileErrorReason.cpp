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
    case EFBIG:
        return u"ファイルが大きすぎます"_s;
    case EISDIR:
        return u"フォルダーです"_s;
    case EEXIST:
        return u"同じ名前のものが既にあります"_s;
    case ENOTEMPTY:
        return u"フォルダーが空ではありません"_s;
    case ENAMETOOLONG:
        return u"名前が長すぎます"_s;
    case ELOOP:
        return u"リンクが多すぎるか、たどれないリンクです"_s;
    case EWOULDBLOCK:
    case EBUSY:
    case ETXTBSY:
        return u"他のプログラムが使用中です"_s;
    case EMFILE:
    case ENFILE:
        return u"開いているファイルが多すぎます"_s;
    case ENOMEM:
        return u"メモリが足りません"_s;
    case EIO:
        return u"ディスクまたはネットワークで読み書きのエラーが起きました"_s;
    // What a network share says when the server is away or the mount was lost.
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ECONNRESET:
    case ECONNABORTED:
        return u"共有フォルダーのサーバーに接続できません"_s;
    default:
        // Rare enough to have no words of its own: its number, and the
        // system's words for whoever helps the teacher.
        return u"システムのエラー %1（%2）"_s.arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}
