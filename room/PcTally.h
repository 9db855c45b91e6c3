#pragma once

#include "room/PcOverview.h"
#include "sites/UsageTally.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <string>

// A PC's overview gathered a line at a time, so that a log followed while it
// grows is read once. A line costs a title lookup and, for a value typed into
// a fortune, a set lookup: the tally grows with the distinct values, not with
// the lines.
class PcTally
{
public:
    // One activity-log line as stored, without its line end.
    void addLine(QByteArrayView line);

    PcOverview overview(const QString &computerName) const;

private:
    // Values typed into one kind of fortune, each once in the order first
    // typed.
    class TypedValues
    {
    public:
        explicit TypedValues(QString meaningNothing = {});
        void add(QByteArrayView stored);
        const QStringList &values() const { return m_values; }

    private:
        QString m_meaningNothing;
        QSet<QString> m_seen;
        QStringList m_values;
    };

    std::array<qint64, VisitKindCount> m_visits{};
    TypedValues m_names;
    // A birthday or a pair of names sent empty is logged with its marks only.
    TypedValues m_birthdays{QStringLiteral("月日")};
    TypedValues m_mailAddresses;
    TypedValues m_phoneNumbers;
    TypedValues m_namePairs{QStringLiteral("、")};
    std::string m_firstDateTime;
    std::string m_lastDateTime;
    UsageTally m_usage;
};

// The overview of a PC from its activity log's lines. Titles are matched in
// the log's own bytes and only the typed values are decoded, so that a long
// log costs little more than reading it.
PcOverview pcOverview(const QString &computerName, const QList<QByteArray> &logLines);
