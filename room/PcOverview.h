#pragma once

#include <QString>
#include <QStringList>

#include <array>

// What the teacher counts of a PC's activity log.
enum class VisitKind { Fortune, Board, AdultYes, AdultNo, Dating, SignUp, Study, MailSent, MailReceived };
inline constexpr int VisitKindCount = 9;

// The kind's name on the desk, e.g. "掲示板".
QString visitKindName(VisitKind kind);

// What a pupil typed into the fortune sites, each value once, in the order
// first typed.
struct TypedData
{
    QStringList names;
    QStringList birthdays;
    QStringList mailAddresses;
    QStringList phoneNumbers;
    QStringList namePairs;

    bool isEmpty() const;
};

// One PC of the class at a glance.
struct PcOverview
{
    QString computerName;
    QString firstActivity; // the time of the first record that has one; empty when none
    QString lastActivity;  // the time of the last record; empty when none
    std::array<qint64, VisitKindCount> visits{};
    TypedData typed;
    qint64 billYen = 0;    // the total of the phone's own bill page
    QString problem;       // why the log could not be read; empty when it was

    qint64 visitsOf(VisitKind kind) const { return visits[std::size_t(kind)]; }
};
