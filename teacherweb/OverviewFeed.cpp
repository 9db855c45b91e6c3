/*
 * Turns one look at the class after another into numbered changes, and answers what is newer than
 * a number a page already holds. take() compares the new look with the one kept and stamps
 * whatever differs with a single new number. after() only compares stamps, so pages at different
 * numbers are served from the same state.
 */
#include "teacherweb/OverviewFeed.h"

#include "teacherweb/OverviewJson.h"

#include <QRandomGenerator>
#include <QSet>

using namespace Qt::StringLiterals;

OverviewFeed::OverviewFeed()
    : m_firstSeq(QRandomGenerator::global()->bounded(1, 1 << 30))
    , m_lastSeq(m_firstSeq)
{
}

bool OverviewFeed::take(const QList<QJsonObject> &rows, const QJsonArray &seats, const QStringList &problems)
{
    const qint64 next = m_lastSeq + 1;
    bool changed = false;
    QSet<QString> present;
    for (const QJsonObject &row : rows) {
        const QString name = row.value(u"name"_s).toString();
        present.insert(name);
        Kept &kept = m_rows[name];
        // A seq of 0 marks an entry that operator[] has just made, so a new PC counts as changed
        // whatever its row holds.
        if (kept.seq != 0 && kept.row == row)
            continue;
        kept = {row, next};
        m_gone.erase(name);
        changed = true;
    }
    for (auto kept = m_rows.begin(); kept != m_rows.end();) {
        if (present.contains(kept->first)) {
            ++kept;
            continue;
        }
        m_gone[kept->first] = next;
        kept = m_rows.erase(kept);
        changed = true;
    }
    if (seats != m_seats || m_seatsSeq == 0) {
        m_seats = seats;
        m_seatsSeq = next;
        changed = true;
    }
    if (problems != m_problems || m_problemsSeq == 0) {
        m_problems = problems;
        m_problemsSeq = next;
        changed = true;
    }
    // One number covers the whole look: with 500 as the last, two changed rows and new seats all
    // get 501, and a look without differences uses no number up.
    if (changed)
        m_lastSeq = next;
    return changed;
}

QJsonObject OverviewFeed::after(qint64 seq) const
{
    const bool full = seq < m_firstSeq || seq > m_lastSeq;
    QJsonArray rows;
    for (const auto &[name, kept] : m_rows) {
        if (full || kept.seq > seq)
            rows.append(kept.row);
    }
    QJsonObject answer{{u"seq"_s, m_lastSeq}, {u"rows"_s, rows}};
    if (full) {
        answer.insert(u"full"_s, true);
        answer.insert(u"table"_s, OverviewJson::table());
    } else {
        QJsonArray gone;
        for (const auto &[name, at] : m_gone) {
            if (at > seq)
                gone.append(name);
        }
        answer.insert(u"gone"_s, gone);
    }
    if (full || m_seatsSeq > seq)
        answer.insert(u"seats"_s, m_seats);
    if (full || m_problemsSeq > seq)
        answer.insert(u"problems"_s, QJsonArray::fromStringList(m_problems));
    return answer;
}
