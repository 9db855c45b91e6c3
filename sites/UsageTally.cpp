#include "sites/UsageTally.h"

#include "platform/ActivityLogLine.h"
#include "platform/Cp932.h"

#include <optional>

QList<UsageBill::Usage> UsageTally::countUsage(const QList<QByteArray> &logLines)
{
    UsageTally tally;
    for (const QByteArray &line : logLines) {
        if (const std::optional<ActivityLogLine::StoredFields> fields = ActivityLogLine::cut(line))
            tally.addTitle(fields->title);
    }
    return tally.usage();
}

void UsageTally::addTitle(QByteArrayView title)
{
    const std::string_view key(title.data(), std::size_t(title.size()));
    if (const auto entry = m_entryOf.find(key); entry != m_entryOf.end()) {
        ++m_counts[entry->second];
        return;
    }
    // The size before the append is the new title's index, so this must come first.
    m_entryOf.emplace(std::string(key), m_titles.size());
    m_titles.append(title.toByteArray());
    m_rates.append(UsageBill::rateOf(Cp932::toUnicode(m_titles.last())));
    m_counts.append(1);
}

QList<UsageBill::Usage> UsageTally::usage() const
{
    QList<UsageBill::Usage> usage;
    usage.reserve(m_titles.size());
    for (qsizetype i = 0; i < m_titles.size(); ++i)
        usage.append({Cp932::toUnicode(m_titles.at(i)), m_counts.at(i)});
    return usage;
}

qint64 UsageTally::total() const
{
    qint64 total = 0;
    // Each title is rounded before adding: six mails sent and six received at 0.95 make 6 + 6 = 12
    // yen, not 11.4 rounded to 11.
    for (qsizetype i = 0; i < m_titles.size(); ++i)
        total += UsageBill::amountOf(m_counts.at(i), m_rates.at(i));
    return total;
}
