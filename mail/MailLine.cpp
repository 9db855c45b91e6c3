#include "mail/MailLine.h"

#include "platform/Cp932.h"
#include "platform/OneLineText.h"

#include <QStringList>
#include <QStringTokenizer>

#include <array>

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

namespace {

std::optional<MailEntry> readText(QStringView text)
{
    if (!text.contains(Separator))
        return std::nullopt;
    // Fields a short line lacks stay empty.
    std::array<QStringView, FieldCount> fields;
    qsizetype start = 0;
    int cut = 0;
    for (qsizetype end; cut < FieldCount - 1 && (end = text.indexOf(Separator, start)) >= 0; ++cut) {
        fields[cut] = text.sliced(start, end - start);
        start = end + Separator.size();
    }
    fields[cut] = text.sliced(start);
    const auto typed = [&](int field) { return OneLineText::decode(fields[field].toString()); };
    return MailEntry{typed(0), typed(2), typed(4), typed(5)};
}

}

std::optional<MailEntry> read(const QByteArray &line)
{
    return readText(Cp932::toUnicode(line));
}

QList<MailEntry> readAll(const QList<QByteArray> &lines)
{
    // One conversion for all lines: a converter per line would cost more than
    // the rest of the reading. No line holds a line feed, and code page 932
    // never has one inside a character.
    const QString text = Cp932::toUnicode(lines.join('\n'));
    QList<MailEntry> mails;
    for (const QStringView line : qTokenize(text, u'\n')) {
        if (std::optional<MailEntry> mail = readText(line))
            mails.append(std::move(*mail));
    }
    return mails;
}

SpamMail cutSpamLine(const QString &line)
{
    const qsizetype end = line.indexOf(Separator);
    if (end < 0)
        return {QString(), line};
    return {line.first(end), line.sliced(end + Separator.size())};
}

}
