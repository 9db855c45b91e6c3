#pragma once

#include "lesson/ScenarioFunnel.h"
#include "room/OverviewTable.h"
#include "room/PcOverview.h"

#include <QHash>

#include <QList>
#include <QString>

// What a PC did in the lure mails of the lesson, as their funnels tell it.
struct LureSteps
{
    bool followedLink = false;  // opened a lure's link
    bool gaveData = false;      // registered or typed into the lure's page
    bool sentOn = false;        // passed a chain mail on

    friend bool operator==(const LureSteps &, const LureSteps &) = default;
};

// The few things the debrief shows on a PC's seat, in this order.
enum class SeatMark { TypedName, TypedPhoneNumber, Registered, FollowedLure, GaveLureData, SentChainOn, LargeBill };

// A seat as the debrief shows it: its colour and its marks.
struct SeatState
{
    Risk worst = Risk::None;
    QList<SeatMark> marks;

    friend bool operator==(const SeatState &, const SeatState &) = default;
};

namespace SeatMarks {

// The worst level among the overview's risk rules and the lure steps
// (following a lure or sending a chain on worries, giving the lure data is a
// danger), and every mark that applies.
SeatState seatState(const PcOverview &pc, const LureSteps &steps);

// Each PC's steps over every funnel of the lesson: a step taken in any
// scenario counts.
QHash<QString, LureSteps> lureSteps(const QList<ScenarioFunnel> &funnels);

// What the mark means, as the legend says it: "名前を入力した".
QString meaning(SeatMark mark);
// The one large character on the seat: "名".
QString symbol(SeatMark mark);
// Every mark, in their order.
QList<SeatMark> all();

}
