#include "platform/PupilWords.h"

using namespace Qt::StringLiterals;

namespace {

const QString TryAgain = u"もう一度やってみて、だめなら先生に知らせてください。"_s;
const QString DoNotSendAgain = u"同じメールをもう一度送らないで、先生に知らせてください。"_s;

// What happened, and on a line of its own what to do.
QString told(const QString &happened, const QString &toDo)
{
    return happened + u'\n' + toDo;
}

}

namespace PupilWords {

QString failed(Failed what)
{
    switch (what) {
    case Failed::Phone: return told(u"ケータイがうまく動きませんでした。"_s, TryAgain);
    case Failed::Start:
        return told(u"ケータイのじゅんびができませんでした。"_s,
                    u"ケータイをとじて、もう一度開いてみて、だめなら先生に知らせてください。"_s);
    case Failed::Page: return told(u"ページを開けませんでした。"_s, TryAgain);
    // What the pupil did has happened all the same: only the teacher misses it.
    case Failed::Record:
        return told(u"ケータイでしたことを記録できませんでした。"_s,
                    u"ケータイはこのまま使えます。先生に知らせてください。"_s);
    case Failed::Receive: return told(u"メールをうまく受け取れませんでした。"_s, TryAgain);
    case Failed::Send:
        return told(u"メールを送れませんでした。"_s, u"もう一度送ってみて、だめなら先生に知らせてください。"_s);
    }
    Q_UNREACHABLE();
}

QString sentButNotTo(const QStringList &pcNames)
{
    if (pcNames.isEmpty())
        return told(u"メールは送りましたが、送ったことを記録できませんでした。"_s, DoNotSendAgain);
    return told(u"メールは送りましたが、次のパソコンにはとどきませんでした: %1。"_s.arg(pcNames.join(u'、')),
                DoNotSendAgain);
}

}
