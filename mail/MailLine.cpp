#include "mail/MailLine.h"

#include "platform/Cp932.h"
#include "platform/OneLineText.h"

#include <QStringList>

#include <array>
#include <cstring>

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

// Where the next "#c#" starts, or -1. Found by looking only at each '#'.
qsizetype separatorFrom(QByteArrayView line, qsizetype from)
{
    const char *const begin = line.data();
    const char *const end = begin + line.size();
    for (const char *at = begin + from; end - at >= 3;) {
        const auto *hash = static_cast<const char *>(std::memchr(at, '#', end - at - 2));
        if (!hash)
            return -1;
        if (hash[1] == 'c' && hash[2] == '#')
            return hash - begin;
        at = hash + 1;
    }
    return -1;
}

using Fields = std::array<QByteArrayView, FieldCount>;

enum Field { Sender = 0, DateTime = 2, Recipient = 3, Subject = 4, Body = 5 };

// '#' is never the trail byte of a pair, so "#c#" in the bytes is always three
// characters of their own: the fields are cut on the bytes where they would be
// cut on the text (a lead byte before a cut is '?' either way). Nothing when
// the line has no separator; fields a short line lacks stay empty.
std::optional<Fields> cut(QByteArrayView line)
{
    qsizetype end = separatorFrom(line, 0);
    if (end < 0)
        return std::nullopt;
    Fields fields;
    qsizetype start = 0;
    int field = 0;
    do {
        fields[field] = line.sliced(start, end - start);
        start = end + Separator.size();
    } while (++field < FieldCount - 1 && (end = separatorFrom(line, start)) >= 0);
    fields[field] = line.sliced(start);
    return fields;
}

// A field's text as it was typed, decoded straight into its own string. ESC
// is never a trail byte either: a field without it in its bytes has nothing
// to unescape.
QString typed(QByteArrayView field)
{
    QString text = Cp932::toUnicode(field);
    return field.contains('\x1b') ? OneLineText::decode(text) : text;
}

}

std::optional<MailEntry> read(QByteArrayView line)
{
    const std::optional<Fields> fields = cut(line);
    if (!fields)
        return std::nullopt;
    return MailEntry{typed(fields->at(Sender)), typed(fields->at(DateTime)), typed(fields->at(Subject)),
                     typed(fields->at(Body))};
}

bool holdsMail(QByteArrayView line)
{
    return separatorFrom(line, 0) >= 0;
}

QString subjectOf(QByteArrayView line)
{
    const std::optional<Fields> fields = cut(line);
    return fields ? typed(fields->at(Subject)) : QString();
}

QString recipientOf(QByteArrayView line)
{
    const std::optional<Fields> fields = cut(line);
    return fields ? typed(fields->at(Recipient)) : QString();
}

SpamMail cutSpamLine(const QString &line)
{
    const qsizetype end = line.indexOf(Separator);
    if (end < 0)
        return {QString(), line};
    return {line.first(end), line.sliced(end + Separator.size())};
}

}
