#pragma once

#include "seats/TrueTypeFont.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>

// What one page of a PDF file shows, drawn in points from the page's top left
// corner: filled and dashed rectangles and lines of text. ASCII is set in the
// standard Helvetica and Courier, which every PDF reader has without the file
// carrying them; Japanese in a TrueType font whose glyphs the file carries
// (PdfDocument embeds those the pages use), as readers differ in the Japanese
// fonts they have and stand in for a missing one with boxes or another shape.
class PdfCanvas
{
public:
    enum class Font { SansBold, MonoBold, Japanese };

    explicit PdfCanvas(const TrueTypeFont &japanese);

    static constexpr double A4Width = 595.276;
    static constexpr double A4Height = 841.89;

    // The name the page's resources give the font; PdfDocument defines them.
    static QByteArray resourceName(Font font);
    // The text as a hex string of UTF-16 code units, high byte first: how PDF
    // holds a title beyond ASCII, and what a glyph of the Japanese font reads
    // as when copied.
    static QByteArray utf16Hex(const QString &text);
    // The width of one character of the monospaced font at a size.
    static double monoAdvance(double size) { return 0.6 * size; }
    // How far a character of the bold sans serif advances, in thousandths of
    // an em (Helvetica-Bold's widths; "?" for what it does not show).
    static int sansBoldAdvance(QChar character);

    // The rectangles filled black as one shape, so that a reader smoothing
    // edges leaves no light seam where two of them meet.
    void fillRects(const QList<QRectF> &rectangles);
    // A thin grey dashed outline, the line to cut along.
    void cutLine(double x, double y, double width, double height);
    // A line of text from its left end on the baseline. The ASCII fonts show
    // ASCII only (anything else as "?"); the Japanese one shows what its font
    // has glyphs for, and throws AppError naming the font and a character it
    // lacks.
    void text(Font font, double size, double x, double baseline, const QString &line);

    const QByteArray &content() const { return m_content; }
    // The glyphs of the Japanese font the page shows, each with the text it
    // shows.
    const QMap<quint16, QString> &japaneseGlyphs() const { return m_japaneseGlyphs; }

private:
    QByteArray japaneseGlyphIds(const QString &line);

    const TrueTypeFont &m_japanese;
    QByteArray m_content;
    QMap<quint16, QString> m_japaneseGlyphs;
};
