#include "mail/Recipients.h"

namespace Recipients {

bool isPlainName(const QString &typed)
{
    return !typed.contains(u'\\') && !typed.contains(u'/') && !typed.contains(u':');
}

Kind kindOf(const QString &typed, bool mailboxExists)
{
    if (typed.isEmpty())
        return Kind::Nobody;
    if (mailboxExists && isPlainName(typed))
        return Kind::OnePc;
    if (typed == u"All" || typed == u"全員")
        return Kind::Broadcast;
    if (typed == SpamResponder)
        return Kind::SpamResponder;
    return Kind::Nobody;
}

QString pcNameOf(const QString &mailboxFileName)
{
    QString name = mailboxFileName;
    return name.remove(QStringLiteral("log_")).remove(QStringLiteral(".dat"));
}

}
