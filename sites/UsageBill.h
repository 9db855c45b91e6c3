#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What a PC's phone use would have cost: the activity log's lines counted by
// content title and priced by a fixed tariff.
namespace UsageBill {

// Yen per logged line for a content title; 0 for a title the tariff does not list.
long double rateOf(const QString &title);

// count * rate in extended precision, rounded to the nearest yen; a product
// exactly halfway goes to the even yen.
qint64 amountOf(qint64 count, long double rate);

struct Usage
{
    QString title;
    qint64 count;
};

// The content titles of the activity log's lines, each with the number of
// lines that carry it, in the order in which each title first appears. A line
// without "," is no record; in any other the title is what follows the third
// "," up to the next one, and empty when there is no fourth ",".
QList<Usage> countUsage(const QList<QByteArray> &logLines);

// The bill's total: the sum of each title's amount.
qint64 totalOf(const QList<Usage> &usage);

// The bill's HTML: a table row per title with its count and amount, then the
// total, the sum of the rows' amounts.
QString billText(const QList<Usage> &usage);

}
