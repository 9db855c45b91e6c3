#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Who a typed recipient is. The mailbox files of the data folder are the
// room's address book.
namespace Recipients {

enum class Kind {
    OnePc,          // a PC whose mailbox exists
    Broadcast,      // every mailbox of the folder
    SpamResponder,  // answers with the mails of the spam source
    Nobody,         // nothing is sent
};

inline const QString SpamResponder = QStringLiteral("spam_Mail");
// The whole room, as the address list offers it.
inline const QString Everyone = QStringLiteral("全員");

// The address list: the whole room first, then the room's PCs in their
// order; a PC named like the whole room is the one entry of that name.
QStringList offeredNames(const QStringList &pcNames);

// A name that can only mean a file in the mailbox folder itself.
bool isPlainName(const QString &typed);

// A PC wins over the special names: a mailbox named "All" takes "All".
Kind kindOf(const QString &typed, bool mailboxExists);

// The mailbox file that a typed name reaches among the file names of the
// mailbox folder: the name's own (DataFolder::perPcFileName) itself, or, when
// that is missing, the first whose name is the same but for letter case, as
// on the room's Windows PCs ("pc08" reaches log_PC08.dat). "All", "全員" and
// "spam_Mail" reach only their own file: their meaning depends on the exact
// letters.
std::optional<QString> mailboxFileFor(const QString &typed, const QStringList &mailboxFileNames);

}
