#include "mail/MailLine.h"

#include "platform/Cp932.h"
#include "platform/OneLineText.h"

#include <QStringList>

namespace MailLine {

namespace {
constexpr int FieldCount = 6;
}

QByteArray compose(const QString &sender, const QString &address, const QString &dateTime,
                   const QString &recipient, const QString &subject, const QString &body)
{
    QStringList fields;
    for (const QString &field : {sender, address, dateTime, recipient, subject})
        fields.append(OneLineText::encodeField(field));
    // The body is the rest of the line, so "#c#" in it needs no escape.
    fields.append(OneLineText::encode(body));
    return Cp932::fromUnicode(fields.join(Separator));
}

std::optional<MailEntry> read(const QByteArray &line)
{
    const QString text = Cp932::toUnicode(line);
    if (!text.contains(Separator))
        return std::nullopt;
    QStringList fields;
    qsizetype start = 0;
    while (fields.size() < FieldCount - 1) {
        const qsizetype end = text.indexOf(Separator, start);
        if (end < 0)
            break;
        fields.append(text.sliced(start, end - start));
        start = end + Separator.size();
    }
    fields.append(text.sliced(start));
    fields.resize(FieldCount);
    for (QString &field : fields)
        field = OneLineText::decode(field);
    return MailEntry{fields.at(0), fields.at(2), fields.at(4), fields.at(5)};
}

SpamMail cutSpamLine(const QString &line)
{
    const qsizetype end = line.indexOf(Separator);
    if (end < 0)
        return {QString(), line};
    return {line.first(end), line.sliced(end + Separator.size())};
}

}
