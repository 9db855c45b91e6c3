#pragma once

#include <QString>
#include <QStringList>

// What a phone tells its pupil first when it could not do what was asked:
// what happened, then what to do, in words a ten-year-old reads (no kanji
// past the fourth grade's: a message box has no furigana). The failure's own
// text, which names the file and the reason, follows below it for the
// teacher. In one place, so that every failure of a phone reads alike.
namespace PupilWords {

enum class Failed {
    Phone,    // anything without words of its own
    Start,    // the phone getting ready on this PC
    Page,     // a site's page
    Record,   // a line of the activity log
    Receive,  // the mail of this PC's mailbox
    Send,     // a mail that no mailbox took
};

QString failed(Failed what);

// A mail that went out, so that sending it again would deliver it twice, but
// did not reach these PCs' mailboxes; none named: its records were not written.
QString sentButNotTo(const QStringList &pcNames);

}
