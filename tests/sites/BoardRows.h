#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The rows of a generated board page, and the row expected for a post.

inline QStringList rowsOf(const QString &page)
{
    QStringList rows;
    for (const QRegularExpressionMatch &match :
         QRegularExpression(QStringLiteral("<tr .*?</tr>\r\n")).globalMatch(page))
        rows << match.captured();
    return rows;
}

inline QString expectedRow(const QString &colour, int n, const QString &nameHtml, const QString &messageHtml)
{
    return QStringLiteral("<tr bgcolor=\"%1\"><td><font size=\"2\" color=\"#888888\">No%2\u3000</font><b>%3</b><br>%4</td></tr>\r\n")
        .arg(colour, QString::number(n), nameHtml, messageHtml);
}
