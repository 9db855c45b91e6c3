#pragma once

#include "seats/PdfCanvas.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// A PDF file of A4 pages drawn on PdfCanvas: the few objects such a file
// needs, with the fonts the canvas names, the glyphs of the Japanese font its
// pages show, and its pages' drawing compressed.
class PdfDocument
{
public:
    // japanese is the font the pages' Japanese text is set in.
    PdfDocument(const QString &title, const TrueTypeFont &japanese);

    void addPage(const PdfCanvas &page);
    QByteArray bytes() const;

private:
    QString m_title;
    const TrueTypeFont &m_japanese;
    QList<QByteArray> m_pageContents;
    QMap<quint16, QString> m_japaneseGlyphs;
};
