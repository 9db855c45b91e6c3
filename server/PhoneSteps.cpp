/*
 * Plays the arrival shake and the sending banner through ahead of time and writes the results as
 * compact JSON, so that the page needs only a timer and two lists. The rules are asked tick by
 * tick until each says it is over; the interval in milliseconds goes beside each list.
 */
#include "server/PhoneSteps.h"

#include "mail/SendingBanner.h"
#include "phone/ArrivalShake.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace PhoneSteps {

namespace {

// These names are part of the JSON the page reads, so a step renamed here must be renamed there
// too.
QString stepName(SendingBanner::Step step)
{
    switch (step) {
    case SendingBanner::Step::Keep: return u"Keep"_s;
    case SendingBanner::Step::SaySent: return u"SaySent"_s;
    case SendingBanner::Step::Hide: return u"Hide"_s;
    }
    return {};
}

}

QByteArray json()
{
    // Shake ticks count from 0, and the first one that is over is left out.
    QJsonArray ticks;
    for (int tick = 0; !ArrivalShake::isOver(tick); ++tick) {
        const QPoint offset = ArrivalShake::offsetAt(tick);
        ticks.append(QJsonObject{{u"dx"_s, offset.x()}, {u"dy"_s, offset.y()},
                                 {u"banner"_s, ArrivalShake::showsBanner(tick)}});
    }
    QJsonArray bannerSteps;
    // Banner steps count from 1, the state after the first tick. The Hide step is appended before
    // the loop ends, so it closes the list; the loop relies on afterTick() reaching Hide at some
    // point.
    for (int ticksRun = 1; bannerSteps.isEmpty() || bannerSteps.last() != stepName(SendingBanner::Step::Hide); ++ticksRun)
        bannerSteps.append(stepName(SendingBanner::afterTick(ticksRun)));
    const QJsonObject steps{
        {u"shake"_s, QJsonObject{{u"intervalMs"_s, ArrivalShake::IntervalMs}, {u"ticks"_s, ticks}}},
        {u"banner"_s, QJsonObject{{u"intervalMs"_s, SendingBanner::IntervalMs}, {u"steps"_s, bannerSteps}}},
    };
    return QJsonDocument(steps).toJson(QJsonDocument::Compact);
}

}
