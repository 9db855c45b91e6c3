#pragma once

#include <QString>

// One mail's texts, as a box hands them out.
struct MailEntry
{
    QString party;    // the sender in the inbox; the recipient as typed in the outbox
    QString sentAt;   // date-time text
    QString subject;
    QString body;     // line breaks as typed

    friend bool operator==(const MailEntry &, const MailEntry &) = default;
};
