/*
 * Condenses a PC's overview and its steps in the lure mails into one risk level and a list of
 * marks for its seat. lureSteps first merges the funnels into one set of steps per PC, and
 * seatState then combines such a set with the overview's risk rules. The level only rises on the
 * way, so a mild finding cannot hide a grave one.
 */
#include "lesson/SeatMarks.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const OverviewTable::RiskRule &billRule()
{
    const QList<OverviewTable::RiskRule> &rules = OverviewTable::riskRules();
    // The risk rules must keep an entry for BillYen, as the result is dereferenced directly.
    return *std::find_if(rules.begin(), rules.end(),
                         [](const OverviewTable::RiskRule &rule) { return rule.column == OverviewColumn::BillYen; });
}

Risk worse(Risk one, Risk other)
{
    // Relies on the values of Risk growing with severity.
    return int(one) >= int(other) ? one : other;
}

}

namespace SeatMarks {

SeatState seatState(const PcOverview &pc, const LureSteps &steps)
{
    SeatState state;
    for (const OverviewTable::RiskRule &rule : OverviewTable::riskRules())
        state.worst = worse(state.worst, OverviewTable::risk(pc, rule.column));
    // Raises None to Caution but leaves a Danger from the overview as it is.
    if (steps.followedLink || steps.sentOn)
        state.worst = worse(state.worst, Risk::Caution);
    if (steps.gaveData)
        state.worst = Risk::Danger;

    const bool registered = pc.visitsOf(VisitKind::SignUp) > 0 || pc.visitsOf(VisitKind::Dating) > 0
                            || pc.visitsOf(VisitKind::AdultYes) > 0;
    // The list's order becomes the order of the marks on the seat, so it has to follow the enum.
    const QList<std::pair<SeatMark, bool>> applies{
        {SeatMark::TypedName, !pc.typed.names.isEmpty() || !pc.typed.namePairs.isEmpty()},
        {SeatMark::TypedPhoneNumber, !pc.typed.phoneNumbers.isEmpty()},
        {SeatMark::Registered, registered},
        {SeatMark::FollowedLure, steps.followedLink},
        {SeatMark::GaveLureData, steps.gaveData},
        {SeatMark::SentChainOn, steps.sentOn},
        {SeatMark::LargeBill, OverviewTable::risk(pc, OverviewColumn::BillYen) != Risk::None},
    };
    for (const auto &[mark, applied] : applies) {
        if (applied)
            state.marks.append(mark);
    }
    return state;
}

QHash<QString, LureSteps> lureSteps(const QList<ScenarioFunnel> &funnels)
{
    QHash<QString, LureSteps> steps;
    for (const ScenarioFunnel &funnel : funnels) {
        for (const FunnelRow &row : funnel.rows) {
            // The lookup makes an entry with no steps for a PC seen for the first time, so a PC
            // that got a scenario and did nothing is listed too. Steps add up over funnels: a link
            // followed in one and data given in another set both flags.
            LureSteps &taken = steps[row.computerName];
            taken.followedLink = taken.followedLink || row.linkFollowed.has_value();
            taken.gaveData = taken.gaveData || row.dataGiven.has_value();
            taken.sentOn = taken.sentOn || row.sentOn.has_value();
        }
    }
    return steps;
}

QString meaning(SeatMark mark)
{
    switch (mark) {
    case SeatMark::TypedName: return u"名前を入力した"_s;
    case SeatMark::TypedPhoneNumber: return u"電話番号を入力した"_s;
    case SeatMark::Registered: return u"危ないサイトに登録した"_s;
    case SeatMark::FollowedLure: return u"あやしいメールのリンクを開いた"_s;
    case SeatMark::GaveLureData: return u"あやしいページで登録・入力した"_s;
    case SeatMark::SentChainOn: return u"チェーンメールを回した"_s;
    // Taken from the rule itself, so the legend's wording changes along with it.
    case SeatMark::LargeBill: return u"請求額が "_s + billRule().meaning;
    }
    return QString();
}

QString symbol(SeatMark mark)
{
    switch (mark) {
    case SeatMark::TypedName: return u"名"_s;
    case SeatMark::TypedPhoneNumber: return u"☎"_s;
    case SeatMark::Registered: return u"登"_s;
    case SeatMark::FollowedLure: return u"釣"_s;
    case SeatMark::GaveLureData: return u"鍵"_s;
    case SeatMark::SentChainOn: return u"回"_s;
    case SeatMark::LargeBill: return u"¥"_s;
    }
    return QString();
}

QList<SeatMark> all()
{
    // Written by hand: a new SeatMark has to be added here, in the table of seatState and in both
    // switches.
    return {SeatMark::TypedName, SeatMark::TypedPhoneNumber, SeatMark::Registered, SeatMark::FollowedLure,
            SeatMark::GaveLureData, SeatMark::SentChainOn, SeatMark::LargeBill};
}

}
