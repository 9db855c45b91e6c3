#include "seats/PdfCanvas.h"

namespace {

QByteArray number(double value)
{
    return QByteArray::number(value, 'f', 2);
}

// Helvetica's widths of ASCII from the space to the tilde.
constexpr int LatinAdvances[] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, // space to /
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, // 0 to ?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778, // @ to O
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556, // P to _
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556, // ` to o
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,      // p to ~
};

// A PDF literal string of ASCII text, its delimiters escaped.
QByteArray literal(const QString &line)
{
    QByteArray escaped = "(";
    for (const QChar character : line) {
        const char16_t code = character.unicode();
        const char byte = code >= 0x20 && code < 0x7f ? char(code) : '?';
        if (byte == '(' || byte == ')' || byte == '\\')
            escaped += '\\';
        escaped += byte;
    }
    return escaped + ')';
}

}

QByteArray PdfCanvas::utf16Hex(const QString &text)
{
    QByteArray bytes;
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        bytes += char(code >> 8);
        bytes += char(code & 0xff);
    }
    return '<' + bytes.toHex() + '>';
}

int PdfCanvas::japaneseAdvance(QChar character)
{
    const char16_t code = character.unicode();
    return code >= 0x20 && code < 0x7f ? LatinAdvances[code - 0x20] : 1000;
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
        m_content += number(rectangle.x()) + ' ' + number(A4Height - rectangle.bottom()) + ' ' + number(rectangle.width())
                     + ' ' + number(rectangle.height()) + " re\n";
    }
    m_content += "f\n";
}

void PdfCanvas::cutLine(double x, double y, double width, double height)
{
    m_content += "q 0.6 G 0.5 w [4 3] 0 d " + number(x) + ' ' + number(A4Height - y - height) + ' ' + number(width)
                 + ' ' + number(height) + " re S Q\n";
}

void PdfCanvas::text(Font font, double size, double x, double baseline, const QString &line)
{
    const QByteArray shown = font == Font::Japanese ? utf16Hex(line) : literal(line);
    m_content += "BT " + resourceName(font) + ' ' + number(size) + " Tf " + number(x) + ' ' + number(A4Height - baseline)
                 + " Td " + shown + " Tj ET\n";
}
