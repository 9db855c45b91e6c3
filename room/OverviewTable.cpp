/*
 * Turns one PC's overview into the cells of a table: heading, full text, shortened text, sort key
 * and risk level, each worked out from the column asked for. Two private helpers tell whether a
 * column holds a visit count or a list of typed values; the other functions ask them first and
 * then deal with the few columns left over. The list from riskRules() drives both the level of a
 * cell and the legend's wording, so a change there reaches both.
 */
#include "room/OverviewTable.h"

#include "room/StampTime.h"

#include <QDateTime>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Used in risk() and in the rule's wording alike, so that the legend names the limit that is
// applied.
constexpr qint64 CautionBillYen = 1000;

// The visit kind whose count fills the column, or nullopt for a column without a count. A new
// counted column has to be added here, or its heading and cells come out empty.
std::optional<VisitKind> countedKind(OverviewColumn column)
{
    switch (column) {
    case OverviewColumn::Fortunes: return VisitKind::Fortune;
    case OverviewColumn::Board: return VisitKind::Board;
    case OverviewColumn::AdultYes: return VisitKind::AdultYes;
    case OverviewColumn::AdultNo: return VisitKind::AdultNo;
    case OverviewColumn::Dating: return VisitKind::Dating;
    case OverviewColumn::SignUp: return VisitKind::SignUp;
    case OverviewColumn::Study: return VisitKind::Study;
    case OverviewColumn::MailsSent: return VisitKind::MailSent;
    case OverviewColumn::MailsReceived: return VisitKind::MailReceived;
    default: return std::nullopt;
    }
}

// Points into pc, so the result is good only as long as pc lives. nullptr means that the column
// holds no typed values; a column with nothing typed yet still gives a pointer, to an empty list.
const QStringList *typedValues(const PcOverview &pc, OverviewColumn column)
{
    switch (column) {
    case OverviewColumn::TypedNames: return &pc.typed.names;
    case OverviewColumn::TypedBirthdays: return &pc.typed.birthdays;
    case OverviewColumn::TypedMailAddresses: return &pc.typed.mailAddresses;
    case OverviewColumn::TypedPhoneNumbers: return &pc.typed.phoneNumbers;
    case OverviewColumn::TypedNamePairs: return &pc.typed.namePairs;
    default: return nullptr;
    }
}

// The classroom's time stamps as ISO text, which sorts in time order; a
// stamp in another format sorts as written.
QString sortableTime(const QString &stamp)
{
    const QDateTime moment = momentOfStamp(stamp);
    return moment.isValid() ? moment.toString(Qt::ISODate) : stamp;
}

}

namespace OverviewTable {

QString header(OverviewColumn column)
{
    // Counted columns take their kind's name, e.g. 掲示板 for Board, so the switch below leaves them
    // out.
    if (const std::optional<VisitKind> kind = countedKind(column))
        return visitKindName(*kind);
    switch (column) {
    case OverviewColumn::ComputerName: return u"PC 名"_s;
    case OverviewColumn::LastActivity: return u"最終アクセス"_s;
    case OverviewColumn::TypedNames: return u"名前"_s;
    case OverviewColumn::TypedBirthdays: return u"誕生日"_s;
    case OverviewColumn::TypedMailAddresses: return u"メールアドレス"_s;
    case OverviewColumn::TypedPhoneNumbers: return u"電話番号"_s;
    case OverviewColumn::TypedNamePairs: return u"相性占いの名前"_s;
    case OverviewColumn::BillYen: return u"請求額（円）"_s;
    default: return QString();
    }
}

QStringList headers()
{
    QStringList all;
    // Relies on the enum running from 0 without gaps to BillYen, from which OverviewColumnCount is
    // taken; a column placed after BillYen would be left out.
    for (int column = 0; column < OverviewColumnCount; ++column)
        all.append(header(OverviewColumn(column)));
    return all;
}

QString shownHeader(OverviewColumn column)
{
    // 請求額（円） becomes 請求額 with （円） below it. A heading without the full-width bracket stays on one
    // line.
    return header(column).replace(u"（"_s, u"\n（"_s);
}

QString text(const PcOverview &pc, OverviewColumn column)
{
    if (const std::optional<VisitKind> kind = countedKind(column))
        return QString::number(pc.visitsOf(*kind));
    if (const QStringList *values = typedValues(pc, column))
        return values->join(u" / "_s);
    switch (column) {
    case OverviewColumn::ComputerName: return pc.computerName;
    // The notice stands in for the time, as an unreadable log has no last record to show.
    case OverviewColumn::LastActivity: return pc.problem.isEmpty() ? pc.lastActivity : u"読み込めません"_s;
    case OverviewColumn::BillYen: return QString::number(pc.billYen);
    default: return QString();
    }
}

QStringList texts(const PcOverview &pc)
{
    QStringList all;
    for (int column = 0; column < OverviewColumnCount; ++column)
        all.append(text(pc, OverviewColumn(column)));
    return all;
}

QString shownText(const PcOverview &pc, OverviewColumn column)
{
    const QStringList *values = typedValues(pc, column);
    // Ten values are still shown in full. With twelve, the first ten are joined and " ほか 2 件"
    // follows; the number is filled into that ending before it is joined on, so a "%1" among the
    // typed values stays as typed.
    if (!values || values->size() <= ShownTypedValues)
        return text(pc, column);
    return values->first(ShownTypedValues).join(u" / "_s) + u" ほか %1 件"_s.arg(values->size() - ShownTypedValues);
}

QStringList shownTexts(const PcOverview &pc)
{
    QStringList all;
    for (int column = 0; column < OverviewColumnCount; ++column)
        all.append(shownText(pc, OverviewColumn(column)));
    return all;
}

QVariant sortKey(const PcOverview &pc, OverviewColumn column)
{
    // Kept as a number, since as text "10" would sort before "9".
    if (const std::optional<VisitKind> kind = countedKind(column))
        return pc.visitsOf(*kind);
    if (column == OverviewColumn::BillYen)
        return pc.billYen;
    if (column == OverviewColumn::LastActivity)
        return sortableTime(pc.lastActivity);
    return shownText(pc, column);
}

// One rule per column, as risk() stops at the first it finds. Rules of a level that share a
// meaning stand next to each other, or riskRulesText() would name that meaning twice.
const QList<RiskRule> &riskRules()
{
    static const QList<RiskRule> rules{
        {OverviewColumn::LastActivity, Risk::Caution, u"記録を読み込めない"_s},
        {OverviewColumn::AdultYes, Risk::Danger, u"年齢確認で「はい」を選んだ"_s},
        {OverviewColumn::AdultNo, Risk::Caution, u"入口まで行き「いいえ」を選んだ"_s},
        {OverviewColumn::Dating, Risk::Danger, u"登録した"_s},
        {OverviewColumn::SignUp, Risk::Danger, u"登録した"_s},
        {OverviewColumn::TypedNames, Risk::Danger, u"入力した"_s},
        {OverviewColumn::TypedBirthdays, Risk::Danger, u"入力した"_s},
        {OverviewColumn::TypedMailAddresses, Risk::Danger, u"入力した"_s},
        {OverviewColumn::TypedPhoneNumbers, Risk::Danger, u"入力した"_s},
        {OverviewColumn::TypedNamePairs, Risk::Danger, u"入力した"_s},
        {OverviewColumn::BillYen, Risk::Caution, u"%1 円以上"_s.arg(CautionBillYen)},
    };
    return rules;
}

Risk risk(const PcOverview &pc, OverviewColumn column)
{
    const QList<RiskRule> &rules = riskRules();
    const auto rule = std::find_if(rules.begin(), rules.end(), [column](const RiskRule &rule) { return rule.column == column; });
    // A column without a rule, such as Fortunes, is never marked, however high its count.
    if (rule == rules.end())
        return Risk::None;
    bool shown = false;
    // What sets a rule off depends on the column's sort: a typed value, a count above 0, a bill at
    // the limit (999 yen gives None, 1000 gives Caution) or a noted problem.
    if (const QStringList *values = typedValues(pc, column))
        shown = !values->isEmpty();
    else if (const std::optional<VisitKind> kind = countedKind(column))
        shown = pc.visitsOf(*kind) > 0;
    else if (column == OverviewColumn::BillYen)
        shown = pc.billYen >= CautionBillYen;
    else if (column == OverviewColumn::LastActivity)
        shown = !pc.problem.isEmpty();
    return shown ? rule->risk : Risk::None;
}

QString riskColour(Risk risk)
{
    switch (risk) {
    case Risk::Danger: return u"#ffb3b3"_s;
    case Risk::Caution: return u"#ffe099"_s;
    // None leaves for the return below. Without a default, a compiler can warn when a new level
    // has no colour.
    case Risk::None: break;
    }
    return u"#ffffff"_s;
}

QString riskLevelName(Risk risk)
{
    switch (risk) {
    case Risk::Danger: return u"赤＝危険"_s;
    case Risk::Caution: return u"黄＝注意"_s;
    case Risk::None: break;
    }
    return QString();
}

QString riskRulesText(Risk risk)
{
    QStringList parts;
    QStringList columns;
    QString meaning;
    // Ends the current group and writes it as one part. With no columns gathered it adds nothing,
    // which covers the first rule and a level without rules.
    const auto close = [&] {
        if (!columns.isEmpty())
            parts.append(columns.join(u'・') + u"："_s + meaning);
        columns.clear();
    };
    for (const RiskRule &rule : riskRules()) {
        // Skipped before meanings are compared, so a rule of another level in between does not
        // split a group.
        if (rule.risk != risk)
            continue;
        // Must come before meaning is overwritten, or the finished group would get the next
        // group's wording.
        if (rule.meaning != meaning)
            close();
        meaning = rule.meaning;
        columns.append(header(rule.column));
    }
    // The last group has no rule after it that would close it.
    close();
    return parts.join(u"　／　"_s);
}

}
