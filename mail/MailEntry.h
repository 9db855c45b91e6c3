#pragma once

#include <QString>

// One mail as a box keeps it.
struct MailEntry
{
    QString Party;    // the sender in the inbox; the recipient as typed in the outbox
    QString SentAt;   // date-time text
    QString Subject;
    QString Body;     // line breaks as typed

    friend bool operator==(const MailEntry &, const MailEntry &) = default;
};
