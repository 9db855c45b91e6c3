/*
 * Builds and cuts the lines of the activity log. Composer converts the shared head once and puts
 * it before each title and detail; cut works on the stored bytes without decoding them and returns
 * views into the caller's line, so the fields hold only as long as those bytes do.
 */
#include "platform/ActivityLogLine.h"

#include "platform/Cp932.h"
#include "platform/OneLineText.h"

namespace ActivityLogLine {

Composer::Composer(const QString &computerName, const QString &localIp, const QString &dateTime)
    : m_head(Cp932::fromUnicode(computerName + u',' + localIp + u',' + dateTime + u','))
{
}

QByteArray Composer::line(const QString &title, const QString &detail) const
{
    return m_head + Cp932::fromUnicode(OneLineText::encode(title) + u',' + OneLineText::encode(detail));
}

std::optional<StoredFields> cut(QByteArrayView line)
{
    if (!line.contains(','))
        return std::nullopt;
    // The rest of the line after the field taken; empty past its end.
    QByteArrayView rest = line;
    const auto next = [&rest] {
        const qsizetype comma = rest.indexOf(',');
        const QByteArrayView field = comma < 0 ? rest : rest.first(comma);
        // The empty view left after the last field makes every later call return an empty field.
        rest = comma < 0 ? QByteArrayView() : rest.sliced(comma + 1);
        return field;
    };
    StoredFields fields;
    fields.computerName = next();
    fields.address = next();
    fields.dateTime = next();
    const qsizetype titleEnd = rest.indexOf(',');
    // "a,b,c,d" leaves "d" here, which becomes the detail; "a,b,c,d,e,f" gives the title "d" and
    // the detail "e,f".
    if (titleEnd < 0) {
        fields.detail = rest;
    } else {
        fields.title = rest.first(titleEnd);
        fields.detail = rest.sliced(titleEnd + 1);
    }
    return fields;
}

}
