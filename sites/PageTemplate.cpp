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
    QString filled;
    qsizetype from = 0;
    for (qsizetype at; (at = matcher.indexIn(rest, from)) >= 0; from = at + placeholder.size()) {
        filled += rest.sliced(from, at - from);
        filled += text;
    }
    if (from == 0)
        return page;
    filled += rest.sliced(from);
    return filled;
}

QString load(const QString &path)
{
    return Cp932::toUnicode(join(TextFile::readLines(path)));
}

}
