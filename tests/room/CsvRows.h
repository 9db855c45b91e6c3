/*
 * A single pass with one character of look-ahead, in which the quoted flag decides whether commas
 * and line ends separate fields or belong to one.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The rows of CSV text: fields split at ",", quoted fields with their quotes
// doubled, rows ending in CR LF.
inline QList<QStringList> csvRows(const QString &csv)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const QChar c = csv.at(i);
        if (quoted) {
            // Tested before the closing quote, or the first of two quotes would end the field:
            // "a""b" reads as a"b.
            if (c == u'"' && i + 1 < csv.size() && csv.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row.append(field);
            field.clear();
        } else if (c == u'\r' && i + 1 < csv.size() && csv.at(i + 1) == u'\n') {
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Only CR LF outside quotes adds a row, so text after the last one is not returned.
    return rows;
}
