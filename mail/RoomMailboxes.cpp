/*
 * Finds the mailboxes of a data folder by reading the folder anew on each call, with nothing
 * cached. Listing keeps the files that name a PC, and the lookup of one PC falls back on that
 * list.
 */
#include "mail/RoomMailboxes.h"

#include "mail/Recipients.h"
#include "platform/DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace RoomMailboxes {

QString folder(const QString &dataDir)
{
    return dataDir + DataFolder::folderName(DataFolder::PerPcFolder::Mailbox) + u'/';
}

QList<Mailbox> list(const QString &dataDir)
{
    QList<Mailbox> found;
    for (const QString &file : QDir(folder(dataDir)).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (std::optional<QString> pcName = DataFolder::pcNameOfPerPcFile(file))
            found.append({file, std::move(*pcName)});
    }
    return found;
}

QString fileOf(const QString &dataDir, const QString &computerName)
{
    const QString own = folder(dataDir) + DataFolder::perPcFileName(computerName);
    // The folder is listed only when the name's own file is missing.
    if (QFileInfo::exists(own))
        return own;
    QStringList fileNames;
    for (const Mailbox &mailbox : list(dataDir))
        fileNames.append(mailbox.fileName);
    const std::optional<QString> file = Recipients::mailboxFileFor(computerName, fileNames);
    // Without a match the name's own path is returned although no such file exists, so a caller
    // cannot take the result as proof of a mailbox.
    return file ? folder(dataDir) + *file : own;
}

}
