/*
 * Decides whom a typed name means, from the name itself and the mailbox files present, and builds
 * the address list; it keeps no state.
 */
#include "mail/Recipients.h"

#include "platform/DataFolder.h"

namespace Recipients {

namespace {

// Compared letter by letter, so "all" is an ordinary name.
bool isSpecialName(const QString &typed)
{
    return typed == u"All" || typed == Everyone || typed == SpamResponder;
}

}

QStringList offeredNames(const QStringList &pcNames)
{
    QStringList names{Everyone};
    for (const QString &name : pcNames) {
        if (name != Everyone)
            names.append(name);
    }
    return names;
}

bool isPlainName(const QString &typed)
{
    // A separator or a colon could lead the path out of the mailbox folder.
    return !typed.contains(u'\\') && !typed.contains(u'/') && !typed.contains(u':');
}

Kind kindOf(const QString &typed, bool mailboxExists)
{
    if (typed.isEmpty())
        return Kind::Nobody;
    if (mailboxExists && isPlainName(typed))
        return Kind::OnePc;
    if (typed == u"All" || typed == Everyone)
        return Kind::Broadcast;
    if (typed == SpamResponder)
        return Kind::SpamResponder;
    return Kind::Nobody;
}

std::optional<QString> mailboxFileFor(const QString &typed, const QStringList &mailboxFileNames)
{
    const QString own = DataFolder::perPcFileName(typed);
    if (mailboxFileNames.contains(own))
        return own;
    // Must come before the loop, or "All" would reach a file that differs only in case.
    if (isSpecialName(typed))
        return std::nullopt;
    for (const QString &file : mailboxFileNames) {
        if (file.compare(own, Qt::CaseInsensitive) == 0)
            return file;
    }
    return std::nullopt;
}

}
