#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

// What one page of a PDF file shows, drawn in points from the page's top left
// corner: filled and dashed rectangles and lines of text. Text is set in
// fonts every PDF reader has without the file carrying them: the standard
// Helvetica and Courier for ASCII, and a Japanese font of the Adobe-Japan1
// collection, which each reader takes from the fonts of its system.
class PdfCanvas
{
public:
    enum class Font { SansBold, MonoBold, Japanese };

    static constexpr double A4Width = 595.276;
    static constexpr double A4Height = 841.89;

    // The name the page's resources give the font; PdfDocument defines them.
    static QByteArray resourceName(Font font);
    // The text as a hex string of UTF-16 code units, high byte first: how the
    // Japanese font reads text, and how PDF holds a title beyond ASCII.
    static QByteArray utf16Hex(const QString &text);
    // The width of one character of the monospaced font at a size.
    static double monoAdvance(double size) { return 0.6 * size; }
    // How far a character of the Japanese font advances, in thousandths of an
    // em: ASCII as proportional Latin letters (Helvetica's widths, which the
    // font's own follow), everything else one em.
    static int japaneseAdvance(QChar character);

    // The rectangles filled black as one shape, so that a reader smoothing
    // edges leaves no light seam where two of them meet.
    void fillRects(const QList<QRectF> &rectangles);
    // A thin grey dashed outline, the line to cut along.
    void cutLine(double x, double y, double width, double height);
    // A line of text from its left end on the baseline. The ASCII fonts show
    // ASCII only (anything else as "?"); the Japanese one advances by
    // japaneseAdvance, so that a caption lays out by its characters.
    void text(Font font, double size, double x, double baseline, const QString &line);

    const QByteArray &content() const { return m_content; }

private:
    QByteArray m_content;
};
