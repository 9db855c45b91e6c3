#pragma once

#include "mail/Recipients.h"
#include "platform/AppError.h"
#include "platform/RoomPc.h"

#include <QString>

#include <optional>

// A mail on its way out, as the thread that delivers it gets it: values only,
// so that it shares nothing with the phone's thread meanwhile.
struct OutgoingMail
{
    RoomPc from;
    Recipients::Kind kind = Recipients::Kind::Nobody;
    QString recipient;           // as typed
    QString mailboxOfRecipient;  // the one PC's mailbox (Kind::OnePc)
    QString subject;
    QString body;
};

// What a send came to.
struct SendOutcome
{
    // A mailbox took the mail (or the spam responder answered): the send
    // completes, and sending again would deliver it twice.
    bool sent = false;
    // Not sent: why no mailbox took it. Sent: what failed once it had (a
    // broadcast's mailboxes that refused their copy, the sent-mail log, the
    // activity log), to be shown once the pupil sees the send completed.
    // Its words for the pupil tell the two apart: a mail that went out must
    // not be sent again.
    std::optional<AppError> failure;
};

// Writes every file of a send, in this order: the mail into the recipient's
// mailbox (a copy into each mailbox of the room for a broadcast; the spam
// responder's answers into the sender's own), its line into the sent-mail log
// (one line, naming the recipient as typed, also for a broadcast),
// then the send's activity-log line. A file another program holds is waited
// for, about two seconds each (TextFile): this is the part of a send that
// waits, for a thread other than the window's. Throws nothing; a mail of
// Kind::Nobody writes nothing and is not sent.
SendOutcome deliver(const OutgoingMail &mail);
