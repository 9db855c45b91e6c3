/*
 * Turns risk levels into colours and rich-text chips, with colour, name and rules all taken from
 * OverviewTable.
 */
#include "desk/RiskLegend.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace RiskLegend {

namespace {

QString chip(Risk risk)
{
    return u"<span style=\"background:%1\">　%2　</span>"_s.arg(colour(risk).name(), OverviewTable::riskLevelName(risk));
}

}

QColor colour(Risk risk)
{
    return QColor(OverviewTable::riskColour(risk));
}

QString text()
{
    QStringList lines;
    // Danger first; the rules are plain text, so they are escaped before being joined as HTML.
    for (const Risk risk : {Risk::Danger, Risk::Caution})
        lines.append(chip(risk) + u"　"_s + OverviewTable::riskRulesText(risk).toHtmlEscaped());
    return lines.join(u"<br>"_s);
}

QString levels()
{
    return chip(Risk::Danger) + u"　"_s + chip(Risk::Caution);
}

}
