#pragma once

#include <QList>
#include <QString>

// The mailbox folder of a data folder: a file per PC of the room, which every
// PC appends to and only its own PC empties. Its files are the room's address
// book. Plain functions of the data folder (with its closing separator), so
// that the thread that delivers a mail and the one that reads the mailbox
// share nothing but the folder.
namespace RoomMailboxes {

// A PC's mailbox in the mailbox folder.
struct Mailbox
{
    QString fileName;
    QString pcName;
};

// The mailbox folder, with its closing separator.
QString folder(const QString &dataDir);

// The files of the mailbox folder that name a PC (DataFolder::pcNameOfPerPcFile),
// by name, as the classroom's Windows PCs list a folder.
QList<Mailbox> list(const QString &dataDir);

// The mailbox file of a PC name as the room's Windows PCs find it, letter
// case aside (Recipients::mailboxFileFor); the name's own file when none is.
QString fileOf(const QString &dataDir, const QString &computerName);

}
