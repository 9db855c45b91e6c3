#include "sites/PageTemplate.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"

namespace PageTemplate {

QByteArray join(const QList<QByteArray> &lines)
{
    QByteArray page;
    for (const QByteArray &line : lines)
        page += line;
    return page;
}

QByteArray fill(const QByteArray &page, const QByteArray &placeholder, const QByteArray &text)
{
    QByteArray filled;
    qsizetype from = 0;
    for (qsizetype at; (at = Cp932::indexOf(page, placeholder, from)) >= 0; from = at + placeholder.size()) {
        filled += page.mid(from, at - from);
        filled += text;
    }
    filled += page.mid(from);
    return filled;
}

QString fill(const QString &page, const QString &placeholder, const QString &text)
{
    return Cp932::toUnicode(fill(Cp932::fromUnicode(page), Cp932::fromUnicode(placeholder), Cp932::fromUnicode(text)));
}

QString load(const QString &path)
{
    return Cp932::toUnicode(join(TextFile::readLines(path)));
}

}
