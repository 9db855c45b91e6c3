/*
 * Maps risk levels to colours and builds the legend's rich text from the same mapping, so a chip
 * cannot differ from the cells it explains. text() joins a chip with the level's rules; levels()
 * gives the chips alone.
 */
#include "desk/RiskLegend.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace RiskLegend {

namespace {

QString levelName(Risk risk)
{
    switch (risk) {
    case Risk::Danger: return u"赤＝危険"_s;
    case Risk::Caution: return u"黄＝注意"_s;
    case Risk::None: break;
    }
    return QString();
}

// The rules of a level, neighbours with the same meaning named together:
// 「名前・誕生日：入力した」.
QString rulesOf(Risk risk)
{
    QStringList parts;
    QStringList columns;
    QString meaning;
    const auto close = [&] {
        if (!columns.isEmpty())
            parts.append(columns.join(u'・') + u"："_s + meaning);
        columns.clear();
    };
    for (const OverviewTable::RiskRule &rule : OverviewTable::riskRules()) {
        if (rule.risk != risk)
            continue;
        // Has to run before meaning is overwritten, as close() still writes the old one.
        if (rule.meaning != meaning)
            close();
        meaning = rule.meaning;
        columns.append(OverviewTable::header(rule.column));
    }
    // The last group has no following rule to end it.
    close();
    return parts.join(u"　／　"_s);
}

QString chip(Risk risk)
{
    return u"<span style=\"background:%1\">　%2　</span>"_s.arg(colour(risk).name(), levelName(risk));
}

}

QColor colour(Risk risk)
{
    switch (risk) {
    case Risk::Danger: return QColor(0xff, 0xb3, 0xb3);
    case Risk::Caution: return QColor(0xff, 0xe0, 0x99);
    case Risk::None: break;
    }
    return QColor(Qt::white);
}

QString text()
{
    QStringList lines;
    // Only the rules are escaped; the chip is markup and must stay so.
    for (const Risk risk : {Risk::Danger, Risk::Caution})
        lines.append(chip(risk) + u"　"_s + rulesOf(risk).toHtmlEscaped());
    return lines.join(u"<br>"_s);
}

QString levels()
{
    return chip(Risk::Danger) + u"　"_s + chip(Risk::Caution);
}

}
