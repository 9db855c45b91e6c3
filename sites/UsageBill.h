#pragma once

#include <QList>
#include <QString>

#include <optional>

// What a PC's phone use would have cost: the activity log's lines, counted by
// content title (UsageTally), priced by a fixed tariff.
namespace UsageBill {

// Yen per logged line for a content title the tariff lists.
std::optional<long double> listedRate(const QString &title);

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

// The bill's total: the sum of each title's amount.
qint64 totalOf(const QList<Usage> &usage);

// The bill's HTML: a table row per title with its count and amount, then the
// total, the sum of the rows' amounts.
QString billText(const QList<Usage> &usage);

}
