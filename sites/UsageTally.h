#pragma once

#include "sites/UsageBill.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <string>
#include <string_view>
#include <unordered_map>

// The bill's counts of a log read a piece at a time: the content titles in
// the log's bytes, each with its number of lines, in the order in which each
// first appeared. Converting the titles waits for usage(), so a line costs a
// lookup however long the log.
class UsageTally
{
public:
    // The content titles of the activity log's lines, each with the number of
    // lines that carry it, in the order in which each title first appears; the
    // lines are cut by ActivityLogLine::cut (a line without "," is no record, one
    // without a fourth "," has an empty title).
    static QList<UsageBill::Usage> countUsage(const QList<QByteArray> &logLines);

    void addTitle(QByteArrayView title);
    QList<UsageBill::Usage> usage() const;
    // UsageBill::totalOf(usage()), each title's rate looked up once.
    qint64 total() const;

private:
    struct ViewHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };

    QList<QByteArray> m_titles;
    QList<long double> m_rates;
    QList<qint64> m_counts;
    std::unordered_map<std::string, qsizetype, ViewHash, std::equal_to<>> m_entryOf;
};
