// What the phone page plays by itself, as the server hands it over: the
// arrival shake and the sending banner, step for step as the desktop's
// timers play them from the same rules.

#include "mail/SendingBanner.h"
#include "phone/ArrivalShake.h"
#include "server/PhoneSteps.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

class PhoneStepsTest : public QObject
{
    Q_OBJECT

private slots:
    void shakeIsTheDesktopsTickForTick();
    void bannerSaysSentThenHides();
};

namespace {

QJsonObject steps()
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(PhoneSteps::json(), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("steps are no JSON: %s", qPrintable(error.errorString()));
    return document.object();
}

}

void PhoneStepsTest::shakeIsTheDesktopsTickForTick()
{
    const QJsonObject shake = steps().value(u"shake"_s).toObject();
    QCOMPARE(shake.value(u"intervalMs"_s).toInt(), ArrivalShake::IntervalMs);
    const QJsonArray ticks = shake.value(u"ticks"_s).toArray();
    QCOMPARE(ticks.size(), ArrivalShake::Ticks);
    for (int tick = 0; tick < ticks.size(); ++tick) {
        const QJsonObject step = ticks.at(tick).toObject();
        const QPoint offset(step.value(u"dx"_s).toInt(), step.value(u"dy"_s).toInt());
        QCOMPARE(offset, ArrivalShake::offsetAt(tick));
        QCOMPARE(step.value(u"banner"_s).toBool(), ArrivalShake::showsBanner(tick));
    }
}

void PhoneStepsTest::bannerSaysSentThenHides()
{
    const QJsonObject banner = steps().value(u"banner"_s).toObject();
    QCOMPARE(banner.value(u"intervalMs"_s).toInt(), SendingBanner::IntervalMs);
    const QJsonArray played = banner.value(u"steps"_s).toArray();
    const QHash<SendingBanner::Step, QString> names{{SendingBanner::Step::Keep, u"Keep"_s},
                                                    {SendingBanner::Step::SaySent, u"SaySent"_s},
                                                    {SendingBanner::Step::Hide, u"Hide"_s}};
    QVERIFY(!played.isEmpty());
    // The step after each tick, the last one the first that hides the banner.
    for (int tick = 1; tick <= played.size(); ++tick) {
        const SendingBanner::Step step = SendingBanner::afterTick(tick);
        QCOMPARE(played.at(tick - 1).toString(), names.value(step));
        QCOMPARE(step == SendingBanner::Step::Hide, tick == played.size());
    }
}

QTEST_GUILESS_MAIN(PhoneStepsTest)
#include "tst_phonesteps.moc"
