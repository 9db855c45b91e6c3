#include "platform/OneLineText.h"

namespace OneLineText {

namespace {
constexpr QChar Escape(0x1b);
}

QString encode(const QString &typed)
{
    QString stored;
    stored.reserve(typed.size());
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        if (c == Escape) {
            stored += Escape;
            stored += Escape;
        } else if (c == u'\r' || c == u'\n') {
            // CR LF, a lone LF and a lone CR are each one line break.
            if (c == u'\r' && i + 1 < typed.size() && typed.at(i + 1) == u'\n')
                ++i;
            stored += Escape;
            stored += u'n';
        } else {
            stored += c;
        }
    }
    return stored;
}

QString decode(const QString &stored)
{
    QString typed;
    typed.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        if (c == Escape && i + 1 < stored.size()) {
            const QChar next = stored.at(i + 1);
            if (next == u'n' || next == Escape) {
                typed += next == u'n' ? QChar(u'\n') : Escape;
                ++i;
                continue;
            }
        }
        typed += c;
    }
    return typed;
}

}
