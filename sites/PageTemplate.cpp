#include "sites/PageTemplate.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"

#include <QStringMatcher>

namespace PageTemplate {

QByteArray join(const QList<QByteArray> &lines)
{
    QByteArray page;
    for (const QByteArray &line : lines)
        page += line;
    return page;
}

QString fill(const QString &page, const QString &placeholder, const QString &text)
{
    if (placeholder.isEmpty())
        return page;
    const QStringMatcher matcher(placeholder);
    const QStringView rest(page);
    QList<qsizetype> found;
    for (qsizetype at = 0; (at = matcher.indexIn(rest, at)) >= 0; at += placeholder.size())
        found.append(at);
    if (found.isEmpty())
        return page;
    // Made in one buffer of its final size: the page may be a whole board.
    QString filled;
    filled.reserve(page.size() + found.size() * (text.size() - placeholder.size()));
    qsizetype from = 0;
    for (const qsizetype at : found) {
        filled += rest.sliced(from, at - from);
        filled += text;
        from = at + placeholder.size();
    }
    filled += rest.sliced(from);
    return filled;
}

QString load(const QString &path)
{
    return Cp932::toUnicode(join(TextFile::readLines(path)));
}

}
