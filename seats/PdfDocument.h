#pragma once

#include "seats/PdfCanvas.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A PDF file of A4 pages drawn on PdfCanvas: the few objects such a file
// needs, with the fonts the canvas names and its pages' drawing compressed.
class PdfDocument
{
public:
    explicit PdfDocument(const QString &title);

    void addPage(const PdfCanvas &page);
    QByteArray bytes() const;

private:
    QString m_title;
    QList<QByteArray> m_pageContents;
};
