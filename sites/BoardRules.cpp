#include "sites/BoardRules.h"

#include "platform/Cp932.h"
#include "platform/HugePages.h"
#include "platform/OneLineText.h"
#include "platform/TextFile.h"

#include <QStringList>

#include <algorithm>
#include <charconv>

using namespace Qt::StringLiterals;

namespace BoardRules {

namespace {

constexpr QStringView Separator = u"#c#";
// The escape of OneLineText: a stored field without it is its typed text.
constexpr QChar OneLineEscape(0x1b);

// The fields of a stored line as they stand in it, in its text or in its
// code page 932 bytes.
template <typename View>
struct PostFields
{
    View computerName;
    View address;
    View stamp;
    View name;
    View message;
};

// The fields of a line; none when it holds no separator. Each field before
// the message ends at the next separator or at the line's end, and the
// message is the rest after the fourth separator. The separator is found in
// the bytes where it is in the text: no byte of a two-byte character is '#'.
template <typename View>
std::optional<PostFields<View>> postFields(View line, View separator)
{
    if (!line.contains(separator))
        return std::nullopt;
    View rest = line;
    const auto next = [&rest, separator] {
        const qsizetype end = rest.indexOf(separator);
        const View field = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? View() : rest.sliced(end + separator.size());
        return field;
    };
    PostFields<View> fields;
    fields.computerName = next();
    fields.address = next();
    fields.stamp = next();
    fields.name = next();
    fields.message = rest;
    return fields;
}

QString typedText(QStringView stored)
{
    return OneLineText::decode(stored.toString());
}

enum class Stored { No, Yes };

// Writes rows into one buffer that is made large enough for a row before the
// row is written: a large board is listed without a reallocation per piece.
class HtmlWriter
{
public:
    explicit HtmlWriter(qsizetype expected)
    {
        m_html.resize(expected);
        m_at = m_html.data();
        preferHugePages(m_at, expected * qsizetype(sizeof(QChar)));
    }

    // Room for at least this many more characters.
    void reserve(qsizetype most)
    {
        const qsizetype used = m_at - m_html.constData();
        if (m_html.size() - used < most) {
            m_html.resize(std::max(m_html.size() * 2, used + most));
            m_at = m_html.data() + used;
        }
    }

    // The most that text written as text can take: every character a
    // reference of six.
    static qsizetype mostFor(QStringView text) { return 6 * text.size(); }

    void write(QStringView text) { m_at = std::copy(text.begin(), text.end(), m_at); }

    void writeNumber(int n)
    {
        char digits[12];
        char *end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        m_at = std::transform(digits, end, m_at, [](char digit) { return QChar(QLatin1Char(digit)); });
    }

    // The text as characters on a page. A stored text's line breaks are
    // escaped; the scan finds the escape on its way, so that only the few
    // texts that hold one are decoded (never to more characters).
    void writeAsText(QStringView text, Stored stored)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            switch (c.unicode()) {
            case u'&': write(u"&amp;"); break;
            case u'<': write(u"&lt;"); break;
            case u'>': write(u"&gt;"); break;
            case u'"': write(u"&quot;"); break;
            case u'\n': write(u"<br>"); break;
            case OneLineEscape.unicode():
                if (stored == Stored::Yes) {
                    writeAsText(typedText(text.sliced(i)), Stored::No);
                    return;
                }
                *m_at++ = c;
                break;
            default: *m_at++ = c;
            }
        }
    }

    QString take()
    {
        m_html.truncate(m_at - m_html.constData());
        return std::move(m_html);
    }

private:
    QString m_html;
    QChar *m_at;
};

void writeRow(HtmlWriter &rows, int n, QStringView name, QStringView message)
{
    static constexpr QStringView Openings[] = {
        u"<tr bgcolor=\"#ffff66\"><td><font size=\"2\" color=\"#888888\">No",
        u"<tr bgcolor=\"#ffff99\"><td><font size=\"2\" color=\"#888888\">No",
        u"<tr bgcolor=\"#ffffcc\"><td><font size=\"2\" color=\"#888888\">No",
    };
    static constexpr QStringView AfterNumber = u"\u3000</font><b>";
    static constexpr QStringView AfterName = u"</b><br>";
    static constexpr QStringView AfterMessage = u"</td></tr>\r\n";
    constexpr qsizetype MostDigits = 11;
    rows.reserve(Openings[0].size() + MostDigits + AfterNumber.size() + AfterName.size() + AfterMessage.size()
                 + HtmlWriter::mostFor(name) + HtmlWriter::mostFor(message));
    rows.write(Openings[n % 3]);
    rows.writeNumber(n);
    rows.write(AfterNumber);
    rows.writeAsText(name, Stored::Yes);
    rows.write(AfterName);
    rows.writeAsText(message, Stored::Yes);
    rows.write(AfterMessage);
}

}

std::optional<QString> postLine(const QString &computerName, const QString &localIp,
                                const QString &stamp, const Post &typed)
{
    if (typed.name.isEmpty() && typed.message.isEmpty())
        return std::nullopt;
    const QString name = typed.name.isEmpty() ? u"なし"_s : typed.name;
    QStringList fields;
    for (const QString &field : {computerName, localIp, stamp, name})
        fields.append(OneLineText::encodeField(field));
    // The message is the rest of the line, so "#c#" in it needs no escape.
    fields.append(OneLineText::encode(typed.message));
    return fields.join(Separator);
}

std::optional<StoredPost> cutLine(QStringView line)
{
    const std::optional<PostFields<QStringView>> fields = postFields(line, Separator);
    if (!fields)
        return std::nullopt;
    return StoredPost{typedText(fields->computerName), typedText(fields->address), typedText(fields->stamp),
                      typedText(fields->name), typedText(fields->message)};
}

QString countText(int posts)
{
    return QString::number(posts) + u"件あります"_s;
}

Listing listing(QByteArrayView board)
{
    Listing found;
    // A row is about twice its stored line's bytes in characters; a board of
    // shorter posts or of much markup makes the buffer grow.
    HtmlWriter rows(board.size() * 2);
    // Only the name and the message are decoded, each on its own into a
    // text that stays in the cache: the same text as that part of the whole
    // board's, since a field ends before a '#' or a line feed, neither of
    // which is ever the second byte of a character.
    QString name;
    QString message;
    for (const QByteArrayView line : TextFile::linesOf(board)) {
        if (const std::optional<PostFields<QByteArrayView>> post = postFields(line, QByteArrayView("#c#"))) {
            Cp932::toUnicode(post->name, name);
            Cp932::toUnicode(post->message, message);
            writeRow(rows, ++found.posts, name, message);
        }
    }
    found.rows = rows.take();
    return found;
}

}
