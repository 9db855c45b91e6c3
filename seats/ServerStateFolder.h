#pragma once

#include <QString>

// Where a room's server keeps its state (the tokens, its status, the seats'
// mail): the room's own folder ROOM/seats unless the server was given
// another. A server started with another folder names it in a file of its
// account's own (~/.local/share/tavorolan/servers/, a file per room), which
// the seat commands of that account read when they are given no folder: the
// room's folder itself may be closed to the account.
namespace ServerStateFolder {

// The file that names the state folder of the room's server.
QString recordOf(const QString &roomRoot);

// Tells the room's later seat commands where this server keeps its state:
// the record written for a folder other than the room's own, removed for
// that one. AppError naming the record and the reason.
void tell(const QString &roomRoot, const QString &stateFolder);

// The state folder of the room's server: the one its record names while that
// folder is there, else the room's own. AppError when the record is there
// but cannot be read.
QString of(const QString &roomRoot);

}
