#include "sites/BoardRules.h"

#include "shell/OneLineText.h"

#include <QStringList>
#include <QStringTokenizer>

using namespace Qt::StringLiterals;

namespace BoardRules {

namespace {

constexpr QStringView Separator = u"#c#";
constexpr QChar OneLineEscape(0x1b);

// A stored field as typed; most hold no escape and are taken as they are.
QString typedField(QStringView stored)
{
    const QString field = stored.toString();
    return stored.contains(OneLineEscape) ? OneLineText::decode(field) : field;
}

void appendHtmlText(QString &html, QStringView text)
{
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QStringView reference;
        switch (text[i].unicode()) {
        case u'&': reference = u"&amp;"; break;
        case u'<': reference = u"&lt;"; break;
        case u'>': reference = u"&gt;"; break;
        case u'"': reference = u"&quot;"; break;
        case u'\n': reference = u"<br>"; break;
        default: continue;
        }
        html += text.sliced(plainFrom, i - plainFrom);
        html += reference;
        plainFrom = i + 1;
    }
    html += text.sliced(plainFrom);
}

void appendRow(QString &rows, int n, const Post &post)
{
    static constexpr QStringView Openings[] = {
        u"<tr bgcolor=\"#ffff66\">",
        u"<tr bgcolor=\"#ffff99\">",
        u"<tr bgcolor=\"#ffffcc\">",
    };
    rows += Openings[n % 3];
    rows += u"<td><font size=\"2\" color=\"#888888\">No"_s;
    rows += QString::number(n);
    rows += u"\u3000</font><b>"_s;
    appendHtmlText(rows, post.name);
    rows += u"</b><br>"_s;
    appendHtmlText(rows, post.message);
    rows += u"</td></tr>\r\n"_s;
}

}

std::optional<QString> postLine(const QString &computerName, const QString &localIp,
                                const QString &stamp, const Post &typed)
{
    if (typed.name.isEmpty() && typed.message.isEmpty())
        return std::nullopt;
    const QString name = typed.name.isEmpty() ? u"なし"_s : typed.name;
    return QStringList{computerName, localIp, stamp, OneLineText::encode(name), OneLineText::encode(typed.message)}
        .join(Separator);
}

std::optional<Post> cutLine(QStringView line)
{
    qsizetype at = line.indexOf(Separator);
    if (at < 0)
        return std::nullopt;
    // Past the PC name, the address and the time stamp.
    for (int field = 1; field < 3 && at >= 0; ++field)
        at = line.indexOf(Separator, at + Separator.size());
    if (at < 0)
        return Post{};
    const QStringView rest = line.sliced(at + Separator.size());
    const qsizetype nameEnd = rest.indexOf(Separator);
    if (nameEnd < 0)
        return Post{typedField(rest), QString()};
    return Post{typedField(rest.first(nameEnd)), typedField(rest.sliced(nameEnd + Separator.size()))};
}

QString htmlText(QStringView text)
{
    QString html;
    appendHtmlText(html, text);
    return html;
}

QString countText(int posts)
{
    return QString::number(posts) + u"件あります"_s;
}

Listing listing(QStringView boardText)
{
    Listing found;
    // A row is about twice the stored line: reserve once for the whole board.
    found.rows.reserve(boardText.size() * 2);
    for (const QStringView line : qTokenize(boardText, u'\n')) {
        if (const std::optional<Post> post = cutLine(line))
            appendRow(found.rows, ++found.posts, *post);
    }
    return found;
}

}
