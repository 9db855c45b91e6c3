/*
 * Turns drawing calls into PDF operators, appended to one content string in the order of the
 * calls. Callers measure y downwards from the top of the page while PDF counts upwards from the
 * bottom, so the drawing methods subtract from A4Height. Japanese text is written as glyph
 * numbers, and the glyphs used are gathered on the way, so that they can be embedded and mapped
 * back to text.
 */
#include "seats/PdfCanvas.h"

#include "platform/AppError.h"

using namespace Qt::StringLiterals;

namespace {

// Fixed notation, since PDF numbers have no exponent form; 721.894 becomes 721.89.
QByteArray number(double value)
{
    return QByteArray::number(value, 'f', 2);
}

// A PDF literal string of ASCII text, its delimiters escaped.
QByteArray literal(const QString &line)
{
    QByteArray escaped = "(";
    for (const QChar character : line) {
        const char16_t code = character.unicode();
        const char byte = code >= 0x20 && code < 0x7f ? char(code) : '?';
        // A bare parenthesis or backslash could end the string early or change its meaning: a(b is
        // written as (a\(b).
        if (byte == '(' || byte == ')' || byte == '\\')
            escaped += '\\';
        escaped += byte;
    }
    return escaped + ')';
}

}

int PdfCanvas::sansBoldAdvance(QChar character)
{
    // Helvetica-Bold from the space to the tilde, as its metrics give them.
    static constexpr int Advances[95] = {
        278, 333, 474, 556, 556, 889, 722, 278, 333, 333, 389, 584, 278, 333, 278, 278,
        556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611,
        975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,
        667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556,
        278, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,
        611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584};
    const char16_t code = character.unicode();
    // The table starts at the space, so A (0x41) is entry 33, which is 722.
    return code >= 0x20 && code < 0x7f ? Advances[code - 0x20] : Advances['?' - 0x20];
}

QByteArray PdfCanvas::utf16Hex(const QString &text)
{
    QByteArray bytes;
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        // U+3042 gives 3042; a character above U+FFFF gives its two surrogates, eight digits.
        bytes += char(code >> 8);
        bytes += char(code & 0xff);
    }
    return '<' + bytes.toHex() + '>';
}

PdfCanvas::PdfCanvas(const TrueTypeFont &japanese)
    : m_japanese(japanese)
{
}

QByteArray PdfCanvas::resourceName(Font font)
{
    switch (font) {
    case Font::SansBold:
        return "/F1";
    case Font::MonoBold:
        return "/F2";
    case Font::Japanese:
        return "/F3";
    }
    return {};
}

void PdfCanvas::fillRects(const QList<QRectF> &rectangles)
{
    for (const QRectF &rectangle : rectangles) {
        // The re operator takes the lower left corner, so a rectangle from 100 to 120 down the
        // page gets y = 841.89 - 120 = 721.89.
        m_content += number(rectangle.x()) + ' ' + number(A4Height - rectangle.bottom()) + ' ' + number(rectangle.width())
                     + ' ' + number(rectangle.height()) + " re\n";
    }
    m_content += "f\n";
}

void PdfCanvas::cutLine(double x, double y, double width, double height)
{
    // q and Q keep the grey, the line width and the dashes from carrying over to later drawing.
    m_content += "q 0.6 G 0.5 w [4 3] 0 d " + number(x) + ' ' + number(A4Height - y - height) + ' ' + number(width)
                 + ' ' + number(height) + " re S Q\n";
}

void PdfCanvas::text(Font font, double size, double x, double baseline, const QString &line)
{
    // Made before anything is appended, so a missing glyph throws without leaving half a text
    // object in m_content.
    const QByteArray shown = font == Font::Japanese ? japaneseGlyphIds(line) : literal(line);
    m_content += "BT " + resourceName(font) + ' ' + number(size) + " Tf " + number(x) + ' ' + number(A4Height - baseline)
                 + " Td " + shown + " Tj ET\n";
}

// The font's own glyph numbers, two bytes each, as its Identity-H encoding
// reads them.
QByteArray PdfCanvas::japaneseGlyphIds(const QString &line)
{
    QByteArray ids;
    for (const char32_t code : line.toUcs4()) {
        const quint16 glyph = m_japanese.glyphOf(code);
        const QString character = QString::fromUcs4(&code, 1);
        // Glyph 0 is what a TrueType font shows for characters it lacks.
        if (glyph == 0) {
            throw AppError(u"フォントのファイル \"%1\" には「%2」（U+%3）の字形がありません"_s.arg(
                m_japanese.path(), character, QString::number(code, 16).toUpper().rightJustified(4, u'0')));
        }
        m_japaneseGlyphs.insert(glyph, character);
        ids += char(glyph >> 8);
        ids += char(glyph & 0xff);
    }
    return '<' + ids.toHex() + '>';
}
