#include "sites/BoardRules.h"

#include "platform/OneLineText.h"

#include <QStringList>
#include <QStringTokenizer>

#include <algorithm>
#include <charconv>

using namespace Qt::StringLiterals;

namespace BoardRules {

namespace {

constexpr QStringView Separator = u"#c#";
// The escape of OneLineText: a stored field without it is its typed text.
constexpr QChar OneLineEscape(0x1b);

// The fields of a stored line as they stand in it.
struct PostFields
{
    QStringView computerName;
    QStringView address;
    QStringView stamp;
    QStringView name;
    QStringView message;
};

// The fields of a line; none when it holds no separator. Each field before
// the message ends at the next separator or at the line's end, and the
// message is the rest after the fourth separator.
std::optional<PostFields> postFields(QStringView line)
{
    if (!line.contains(Separator))
        return std::nullopt;
    QStringView rest = line;
    const auto next = [&rest] {
        const qsizetype end = rest.indexOf(Separator);
        const QStringView field = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QStringView() : rest.sliced(end + Separator.size());
        return field;
    };
    PostFields fields;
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

void writeRow(HtmlWriter &rows, int n, const PostFields &post)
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
                 + HtmlWriter::mostFor(post.name) + HtmlWriter::mostFor(post.message));
    rows.write(Openings[n % 3]);
    rows.writeNumber(n);
    rows.write(AfterNumber);
    rows.writeAsText(post.name, Stored::Yes);
    rows.write(AfterName);
    rows.writeAsText(post.message, Stored::Yes);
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
    const std::optional<PostFields> fields = postFields(line);
    if (!fields)
        return std::nullopt;
    return StoredPost{typedText(fields->computerName), typedText(fields->address), typedText(fields->stamp),
                      typedText(fields->name), typedText(fields->message)};
}

QString countText(int posts)
{
    return QString::number(posts) + u"件あります"_s;
}

Listing listing(QStringView boardText)
{
    Listing found;
    // A row is two to three times its stored line; the part of the buffer
    // left unused is never touched.
    HtmlWriter rows(boardText.size() * 3);
    for (const QStringView line : qTokenize(boardText, u'\n')) {
        if (const std::optional<PostFields> post = postFields(line))
            writeRow(rows, ++found.posts, *post);
    }
    found.rows = rows.take();
    return found;
}

}
