#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>

// What the teacher's page is sent of the class: each PC's row, the seats and
// the problems of the reading, each numbered with the change that last made
// it different, so that a page that has seen up to a number is sent only
// what changed after it.
class OverviewFeed
{
public:
    // Each run numbers from a random start of its own, as the seats' events
    // do: a page still holding a number of an earlier run is sent all anew.
    OverviewFeed();

    qint64 lastSeq() const { return m_lastSeq; }

    // Takes a look at the class: the rows (OverviewJson::row, by name), the
    // seats (OverviewJson::seats) and the problems. True when anything
    // differs from the look before.
    bool take(const QList<QJsonObject> &rows, const QJsonArray &seats, const QStringList &problems);

    // What changed after seq: {"seq", "rows", "gone", and "seats" and
    // "problems" when they changed}. A number this run never gave is
    // answered with everything and "full": true, and the table
    // (OverviewJson::table), for a page that draws from nothing.
    QJsonObject after(qint64 seq) const;

private:
    struct Kept
    {
        QJsonObject row;
        qint64 seq = 0;
    };

    qint64 m_firstSeq;
    qint64 m_lastSeq;
    std::map<QString, Kept> m_rows;
    // PCs that went (a new lesson), each with the change that took it.
    std::map<QString, qint64> m_gone;
    QJsonArray m_seats;
    qint64 m_seatsSeq = 0;
    QStringList m_problems;
    qint64 m_problemsSeq = 0;
};
