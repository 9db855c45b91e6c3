#pragma once

#include "platform/ActivityLog.h"

#include <QList>
#include <QString>

// What a page's arrival on the phone's screen means. The pages of the
// classroom are known by the names in their addresses.
struct PageArrival
{
    bool opensSignUpMail = false;    // the sign-up page prepares the mail that signs the pupil up
    bool endsGeneratedPage = false;  // a generated page (or a site's own page) is on the screen
    bool leavesBoard = false;        // the home page: the next board visit only lists
    QList<LogEntry> log;             // what the visit logs, in order
};

// The arrival at url; shownUrl is the address the browser shows, which a
// frame's arrival does not change.
PageArrival pageArrivalAt(const QString &url, const QString &shownUrl);
