#include "sites/PageTemplate.h"

#include "platform/Cp932.h"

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

}
