#include "platform/PupilWords.h"

using namespace Qt::StringLiterals;

namespace {

const QString TryAgain = u"もう一度やってみて、だめなら先生に知らせてください。"_s;
const QString DoNotSendAgain = u"同じメールをもう一度送らないで、先生に知らせてください。"_s;

}

namespace PupilWords {

QString failed(Failed what)
{
    switch (what) {
    case Failed::Phone: return u"ケータイがうまく動きませんでした。"_s + TryAgain;
    case Failed::Start:
        return u"ケータイのじゅんびができませんでした。ケータイをとじて、もう一度開いてみて、だめなら先生に知らせてください。"_s;
    case Failed::Page: return u"ページを開けませんでした。"_s + TryAgain;
    // What the pupil did has happened all the same: only the teacher misses it.
    case Failed::Record:
        return u"ケータイでしたことを記録できませんでした。ケータイはこのまま使えます。先生に知らせてください。"_s;
    case Failed::Receive: return u"メールをうまく受け取れませんでした。"_s + TryAgain;
    case Failed::Send: return u"メールを送れませんでした。もう一度送ってみて、だめなら先生に知らせてください。"_s;
    }
    Q_UNREACHABLE();
}

QString sentButNotTo(const QStringList &pcNames)
{
    if (pcNames.isEmpty())
        return u"メールは送りましたが、送ったことを記録できませんでした。"_s + DoNotSendAgain;
    return u"メールは送りましたが、次のパソコンにはとどきませんでした: %1。"_s.arg(pcNames.join(u'、'))
         + DoNotSendAgain;
}

}
