#pragma once

#include "room/PcOverview.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The class overview as a table: its columns, the text and sort order of a
// cell, and which cells are risky. The desk, the CSV and the PDF show the same
// table.
enum class OverviewColumn {
    ComputerName, LastActivity,
    Fortunes, Board, AdultYes, AdultNo, Dating, SignUp, Study, MailsSent, MailsReceived,
    TypedNames, TypedBirthdays, TypedMailAddresses, TypedPhoneNumbers, TypedNamePairs,
    BillYen
};
inline constexpr int OverviewColumnCount = int(OverviewColumn::BillYen) + 1;

// How much a cell should worry the teacher.
enum class Risk { None, Caution, Danger };

namespace OverviewTable {

QString header(OverviewColumn column);
QStringList headers();
// As the desk and the PDF head a column: what is in brackets goes to a second
// line, so that the count columns stay narrow.
QString shownHeader(OverviewColumn column);

// Every typed value joined by " / ", as the CSV keeps it.
QString text(const PcOverview &pc, OverviewColumn column);
QStringList texts(const PcOverview &pc);

// As the desk and the PDF show it: a list of typed values is cut after its
// first ShownTypedValues values, with how many more there are, so that a
// pupil who typed thousands of names does not fill the teacher's screen.
inline constexpr qsizetype ShownTypedValues = 10;
QString shownText(const PcOverview &pc, OverviewColumn column);
QStringList shownTexts(const PcOverview &pc);

// Counts and yen as numbers, times as sortable text, the rest as shown.
QVariant sortKey(const PcOverview &pc, OverviewColumn column);

// A column whose cells can worry the teacher: how much, and what the pupil
// did when its cell stands out. The one place that tells what each level
// means: the cells' level and the desk's legend are both taken from it.
struct RiskRule
{
    OverviewColumn column;
    Risk risk;
    QString meaning;  // what the pupil did, as the legend says it
};

// Danger: the pupil gave something away (typed data, the adult site's はい,
// the dating site, the sign-up); caution: the adult site's gate left by
// いいえ, a bill of 1000 yen or more, a log that could not be read. In
// column order.
const QList<RiskRule> &riskRules();

// The rule's level when the cell shows what its rule names, else none.
Risk risk(const PcOverview &pc, OverviewColumn column);

// How a level is shown wherever the overview is: the background of its
// cells as #rrggbb (white, as on paper, for none), and the legend's name of
// it, 「赤＝危険」.
QString riskColour(Risk risk);
QString riskLevelName(Risk risk);
// The legend's line of a level: every column that takes it with what the
// pupil did, neighbours with the same meaning named together:
// 「名前・誕生日：入力した」.
QString riskRulesText(Risk risk);

}
