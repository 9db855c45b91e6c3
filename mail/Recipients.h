#pragma once

#include <QString>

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

// A name that can only mean a file in the mailbox folder itself.
bool isPlainName(const QString &typed);

// A PC wins over the special names: a mailbox named "All" takes "All".
Kind kindOf(const QString &typed, bool mailboxExists);

// The PC name of a mailbox file name: every "log_" and ".dat" removed, letter
// case counting.
QString pcNameOf(const QString &mailboxFileName);

}
