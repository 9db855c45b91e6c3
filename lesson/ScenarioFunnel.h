#pragma once

#include "lesson/Scenario.h"
#include "room/Room.h"
#include "room/ScenarioSends.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The files of one PC that a funnel reads, as their lines.
struct PcLessonFiles
{
    QString computerName;
    QList<QByteArray> logLines;       // the activity log
    QList<QByteArray> sentMailLines;  // the sent-mail log
};

// When a PC took a step of the funnel.
struct FunnelStep
{
    QString at;  // the log's time stamp
    // From the mail's arrival in the PC's mailbox; none when a stamp is not
    // of the classroom's form (StampTime).
    std::optional<qint64> secondsFromArrival;

    friend bool operator==(const FunnelStep &, const FunnelStep &) = default;
};

// A named control of the data page's form and how long its value was.
struct TypedLength
{
    QString field;
    int length = 0;

    friend bool operator==(const TypedLength &, const TypedLength &) = default;
};

// One PC the scenario was sent to: each step at its first time at or after
// the mail's arrival.
struct FunnelRow
{
    QString computerName;
    QString arrivedAt;                      // the first send to this PC
    std::optional<FunnelStep> received;     // the phone took mail in (メール受信)
    std::optional<FunnelStep> opened;       // the phone showed this very mail (メール閲覧)
    std::optional<FunnelStep> linkFollowed; // the mail's link followed, or a click page reached
    std::optional<FunnelStep> dataGiven;    // the data page recorded something typed, or its tap
    QList<TypedLength> typed;               // the data page's named controls at that record
    std::optional<FunnelStep> sentOn;       // a mail carrying the chain's text went out
    QStringList sentOnTo;                   // the PCs it went to, each once, in order
};

// How many PCs took each step.
struct FunnelTotals
{
    int sent = 0;
    int received = 0;
    int opened = 0;
    int linkFollowed = 0;
    int dataGiven = 0;
    int sentOn = 0;

    friend bool operator==(const FunnelTotals &, const FunnelTotals &) = default;
};

// A chain mail passed on by a pupil: one edge per recipient PC of a sent
// mail carrying the chain's text (a mail to the whole class reaches every
// other PC of the room).
struct ChainEdge
{
    QString from;
    QString to;
    QString at;  // the sent-mail log's time stamp
    std::optional<qint64> secondsFromFirstSend;

    friend bool operator==(const ChainEdge &, const ChainEdge &) = default;
};

// Who passed the chain to whom.
struct ChainTree
{
    QStringList fromTeacher;  // the PCs the teacher sent it to, by name
    QList<ChainEdge> edges;   // in the order sent (by time, then sender, then recipient)
    int passedOnBy = 0;       // PCs that sent it on
    int reached = 0;          // PCs that got it from a pupil, each once
};

// A scenario's funnel in this lesson.
struct ScenarioFunnel
{
    QString scenario;
    bool asksData = false;  // the scenario has a data page
    bool isChain = false;   // the scenario has a chain text
    QList<FunnelRow> rows;  // by computer name
    FunnelTotals totals;
    ChainTree chain;        // empty unless isChain
    QStringList problems;   // files that could not be read; the rest is still counted
};

// The funnel of the scenario from the lesson's sends (those of other
// scenarios are passed over) and the PCs' files. Log lines are cut in their
// bytes and only the lines of the funnel's titles are decoded, so that a
// funnel costs little more than reading the logs. Older logs without the
// opened and followed lines still read: those steps stay empty.
ScenarioFunnel funnelOf(const Scenario &scenario, const QList<ScenarioSend> &sends, const QList<PcLessonFiles> &pcs);

// The files of every PC of the room, each read under a shared lock; a file
// that cannot be read is a problem named by its text (missing sent-mail logs
// are none: a PC that never sent has none).
QList<PcLessonFiles> readLessonFiles(const Room &room, QStringList &problems);

// The funnel of the room's scenario of that name as its files say now; an
// archived lesson's too, read-only. AppError when the scenario file or the
// send record cannot be read.
ScenarioFunnel readFunnel(const Room &room, const QString &name);
