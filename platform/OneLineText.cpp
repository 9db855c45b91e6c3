#include "platform/OneLineText.h"

namespace OneLineText {

namespace {

constexpr QChar Escape(0x1b);

enum class Separator { None, HashC };

bool needsEscape(const QString &typed, Separator separator)
{
    for (const QChar c : typed) {
        if (c == Escape || c == u'\n' || c == u'\r')
            return true;
    }
    return separator == Separator::HashC && typed.contains(QLatin1StringView("#c"));
}

QString encoded(const QString &typed, Separator separator)
{
    // Most typed texts are their stored texts: no copy for them.
    if (!needsEscape(typed, separator))
        return typed;
    QString stored;
    stored.reserve(typed.size());
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        if (c == Escape) {
            stored += Escape;
            stored += Escape;
        } else if (c == u'\n') {
            stored += Escape;
            stored += u'n';
        } else if (c == u'\r') {
            stored += Escape;
            stored += u'r';
        } else if (c == u'c' && separator == Separator::HashC && i > 0 && typed.at(i - 1) == u'#') {
            stored += Escape;
            stored += u'c';
        } else {
            stored += c;
        }
    }
    return stored;
}

}

QString encode(const QString &typed)
{
    return encoded(typed, Separator::None);
}

QString encodeField(const QString &typed)
{
    return encoded(typed, Separator::HashC);
}

QString decode(const QString &stored)
{
    // Most stored texts are their typed texts: no copy for them.
    if (!stored.contains(Escape))
        return stored;
    QString typed;
    typed.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        if (c == Escape && i + 1 < stored.size()) {
            const QChar next = stored.at(i + 1);
            const QChar meant = next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
            if (next == u'n' || next == u'r' || next == u'c' || next == Escape) {
                typed += meant;
                ++i;
                continue;
            }
        }
        typed += c;
    }
    return typed;
}

}
