#include "phone/BrowserAddress.h"

#include <QDir>

QUrl browserUrl(const QString &address)
{
    // As browsers do with a typed address: line breaks and tabs are dropped and
    // blanks around it trimmed, so an Enter typed into the entry does no harm.
    QString typed = address;
    typed.remove(u'\r').remove(u'\n').remove(u'\t');
    typed = typed.trimmed();
    if (typed.isEmpty())
        return {};
    if (QDir::isAbsolutePath(typed))
        return QUrl::fromLocalFile(typed);
    return QUrl::fromUserInput(typed);
}
