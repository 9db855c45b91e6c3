#pragma once

#include "lesson/Scenario.h"
#include "room/Room.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// What a sending of a scenario came to.
struct ScenarioSendingOutcome
{
    QStringList sentTo;    // the PCs whose mailbox took the mail
    QStringList failures;  // a sentence for each PC whose mailbox refused it
};

// The room's scenario read, with every page it names in the data folder; an
// AppError, the teacher's failure of notDone, naming the file and why
// otherwise.
Scenario readyToSend(const Room &room, const QString &name, const QString &notDone);

// Sends the room's scenario to the PCs named (every PC with a mailbox when
// none is named): the mail goes into each mailbox as a mailbox line
// (MailLine), so that desktop phones and browser seats receive it alike, and
// each delivery is recorded (ScenarioSends) with the mail's date-time text.
// AppError, with nothing sent, for an archived room, a scenario that cannot
// be read, a page it names that the data folder lacks, or a PC named that has
// no mailbox; each named with its file. A mailbox that refuses its mail is
// told in failures; the others still get theirs.
ScenarioSendingOutcome sendScenario(const Room &room, const QString &name, const QStringList &computerNames);

// The mail that mailboxes refused, as the teacher reads it: the scenario sent
// to no PC, or to some and not to those whose failures follow; nothing when
// every mailbox took its mail.
void raiseRefusals(const QString &name, const ScenarioSendingOutcome &outcome);
