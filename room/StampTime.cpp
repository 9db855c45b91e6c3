#include "room/StampTime.h"

using namespace Qt::StringLiterals;

QDateTime momentOfStamp(const QString &stamp)
{
    for (const QString &format : {u"yyyy/MM/dd H:mm:ss"_s, u"yyyy/MM/dd"_s}) {
        const QDateTime moment = QDateTime::fromString(stamp, format);
        if (moment.isValid())
            return moment;
    }
    return {};
}
