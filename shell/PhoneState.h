#pragma once

#include "mail/MailBox.h"

#include <QString>

// What the operations of the running phone share. It lives for one run and is
// never saved: whatever must last is written to the data folder at once.
struct PhoneState
{
    QString LastUrl;       // the address last entered, else the home page
    QString Mode;          // what the screen shows: "W", "WM", "M", "RM", "SM", "NM"
    QString ComputerName;  // this PC's name; names its files in the data folder
    QString LocalIp;       // this PC's IPv4 address, dotted decimal
    QString DataDir;       // the classroom data folder, with its closing separator
    MailBox Inbox;         // the mails received in this run
    MailBox Outbox;        // the mails sent in this run
    QString LinkUrl;       // the link last found in a shown mail
    int FormTop = 0;       // where the window rests, for the arrival shake
    int FormLeft = 0;
    int ShakeTick = 0;
    int SendTick = 0;
    int PageMade = 0;      // 1 while a generated page is on its way
    int BbsOpened = 0;     // 1 once the board was shown since the home page
    QString LogTitle;      // the next activity-log line
    QString LogDetail;
    QString FortuneKey;
    QString PageHtml;
};
