/*
 * Turns the PCs' overviews into two bar charts. Each public function gathers labels and values in
 * parallel lists, and barChart builds the series, axes and scale from them.
 */
#include "desk/RoomCharts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int Ticks = 4;

// The top of a value axis a little above most, in Ticks whole steps of 1, 2
// or 5 times a power of ten, so that every tick is a round number.
qreal roundedTop(qreal most)
{
    // At least 1, so that small counts get whole steps and an empty room gets an axis from 0 to 4.
    const qreal roughStep = std::max<qreal>(1, most * 1.1 / Ticks);
    const qreal power = std::pow(10.0, std::floor(std::log10(roughStep)));
    // Used when even 5 times the power is too small. A most of 60 needs steps of 16.5, takes 20
    // and ends at 80; a most of 26 needs 7.15, is past 5 and takes 10, ending at 40.
    qreal step = 10 * power;
    for (const qreal factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= roughStep) {
            step = factor * power;
            break;
        }
    }
    return Ticks * step;
}

QChart *barChart(const QString &title, const QString &setName, const QStringList &categories, const QList<qreal> &values,
                 const QColor &colour)
{
    // The set passes to the series, and the series and axes to the chart, so deleting the chart
    // frees them all.
    auto *set = new QBarSet(setName);
    set->append(values);
    set->setColor(colour);
    auto *series = new QBarSeries;
    series->append(set);
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->addSeries(series);
    chart->legend()->hide();
    auto *categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    // An axis must belong to the chart before the series can be attached to it.
    chart->addAxis(categoryAxis, Qt::AlignBottom);
    series->attachAxis(categoryAxis);
    categoryAxis->setLabelsAngle(-45);
    auto *valueAxis = new QValueAxis;
    const qreal most = values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
    valueAxis->setRange(0, roundedTop(most));
    // Both ends count as ticks, so four steps need five: 0, 20, 40, 60, 80.
    valueAxis->setTickCount(Ticks + 1);
    valueAxis->setLabelFormat(u"%d"_s);
    chart->addAxis(valueAxis, Qt::AlignLeft);
    series->attachAxis(valueAxis);
    return chart;
}

}

namespace RoomCharts {

QList<VisitKind> chartedKinds()
{
    return {VisitKind::Fortune, VisitKind::Board, VisitKind::AdultYes, VisitKind::AdultNo,
            VisitKind::Dating, VisitKind::SignUp, VisitKind::Study};
}

QChart *billChart(const QList<PcOverview> &pcs)
{
    QStringList names;
    QList<qreal> yen;
    for (const PcOverview &pc : pcs) {
        names.append(pc.computerName);
        yen.append(qreal(pc.billYen));
    }
    return barChart(u"PC ごとの請求額（円）"_s, u"請求額（円）"_s, names, yen, QColor(0xd9, 0x53, 0x4f));
}

QChart *visitChart(const QList<PcOverview> &pcs)
{
    QStringList kinds;
    QList<qreal> visits;
    for (const VisitKind kind : chartedKinds()) {
        kinds.append(visitKindName(kind));
        // Summed as an integer and turned into a floating-point value once, for the chart.
        qint64 sum = 0;
        for (const PcOverview &pc : pcs)
            sum += pc.visitsOf(kind);
        visits.append(qreal(sum));
    }
    return barChart(u"種類ごとの訪問数（教室全体）"_s, u"訪問数"_s, kinds, visits, QColor(0x33, 0x7a, 0xb7));
}

}
