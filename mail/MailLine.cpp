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

// '#' is never the trail byte of a pair, so "#c#" in the bytes is always three
// characters of their own: the fields are cut on the bytes where they would be
// cut on the text (a lead byte before a cut is '?' either way), and each is
// decoded once, straight into its own string. ESC is never a trail byte
// either: a field without it in its bytes has nothing to unescape.
std::optional<MailEntry> readBytes(QByteArrayView line)
{
    qsizetype end = separatorFrom(line, 0);
    if (end < 0)
        return std::nullopt;
    // Fields a short line lacks stay empty.
    std::array<QByteArrayView, FieldCount> fields;
    qsizetype start = 0;
    int cut = 0;
    do {
        fields[cut] = line.sliced(start, end - start);
        start = end + Separator.size();
    } while (++cut < FieldCount - 1 && (end = separatorFrom(line, start)) >= 0);
    fields[cut] = line.sliced(start);
    const auto typed = [&](int field) {
        QString text = Cp932::toUnicode(fields[field]);
        return fields[field].contains('\x1b') ? OneLineText::decode(text) : text;
    };
    return MailEntry{typed(0), typed(2), typed(4), typed(5)};
}

}

std::optional<MailEntry> read(const QByteArray &line)
{
    return readBytes(line);
}

QList<MailEntry> readAll(const QList<QByteArrayView> &lines)
{
    QList<MailEntry> mails;
    mails.reserve(lines.size());
    for (const QByteArrayView line : lines) {
        if (std::optional<MailEntry> mail = readBytes(line))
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
