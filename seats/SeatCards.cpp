/*
 * Lays out printable PDF cards, up to eight on an A4 page, each with a heading, instructions, an
 * address and the QR code of that same address. The functions that make a PDF check the base
 * address first, then build a document from its pages, and drawCard places everything relative to
 * a card's top left corner. Text is measured before it is drawn, so that the heading shrinks and
 * the caption wraps to the space left of the QR code. The font must outlive the canvas and the
 * document, which hold only references to it.
 */
#include "seats/SeatCards.h"

#include "platform/AppError.h"
#include "seats/PdfCanvas.h"
#include "seats/PdfDocument.h"
#include "seats/QrSymbol.h"
#include "seats/TrueTypeFont.h"

#include <QHostAddress>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Font = PdfCanvas::Font;

constexpr int Columns = 2;
constexpr int Rows = 4;
constexpr double Margin = 28.35; // 10 mm
// A card is 269.288 by 196.2975 points. The cards fill the page inside the margin without gaps, so
// neighbours share a cutting line.
constexpr double CardWidth = (PdfCanvas::A4Width - 2 * Margin) / Columns;
constexpr double CardHeight = (PdfCanvas::A4Height - 2 * Margin) / Rows;
constexpr double Padding = 14;
constexpr double NameSize = 40;
constexpr double CaptionSize = 9;
constexpr double CaptionLeading = 13;
constexpr double AddressSize = 10;
constexpr double AddressLeading = 14;
// About 44 mm: a tablet's camera reads it from arm's length.
constexpr double QrSide = 124;
// A reader finds the code by the light margin of four modules around it.
constexpr int QuietModules = 4;

const QString Caption = u"カメラで QR コードを読み取るか、下のアドレスをブラウザーに入力してください。"_s;
const QString TeacherHeading = u"先生用"_s;
// The card opens the whole class's data: it stays with the teacher.
const QString TeacherCaption = u"先生用の画面を開くカードです。児童生徒には渡さないでください。"
                               "カメラで QR コードを読み取るか、下のアドレスをブラウザーに入力してください。"_s;
const QString ClosingMarks = u"、。」）"_s;

void drawQr(PdfCanvas &page, const QrSymbol &symbol, double left, double top)
{
    // QrSide includes the light margin: a symbol 25 modules wide takes 33, so a module is 124 / 33
    // = 3.76 points and the symbol itself starts 15.03 points in.
    const double module = QrSide / (symbol.width() + 2 * QuietModules);
    const double origin = QuietModules * module;
    // One rectangle for each run of dark modules in a row keeps the file small.
    QList<QRectF> dark;
    for (int row = 0; row < symbol.width(); ++row) {
        int column = 0;
        while (column < symbol.width()) {
            if (!symbol.isDark(column, row)) {
                ++column;
                continue;
            }
            // A row of dark, dark, light, dark gives two rectangles, one 2 modules wide and one 1
            // module wide.
            const int start = column;
            while (column < symbol.width() && symbol.isDark(column, row))
                ++column;
            dark.append(QRectF(left + origin + start * module, top + origin + row * module, (column - start) * module, module));
        }
    }
    page.fillRects(dark);
}

// What one card shows: a heading, the caption below it, and the address to
// type with its QR code.
struct Card
{
    QString heading;
    Font headingFont;
    QString caption;
    QString address;
};

// The size of a card's heading that ends before the QR code's light margin:
// a name as long as a PC's may be does not fit at the full size. Reckoned
// with the heading font's own widths.
double headingSize(const Card &card, double width, const TrueTypeFont &japanese)
{
    double ems = 0;
    for (const char32_t code : card.heading.toUcs4()) {
        const int advance = card.headingFont == Font::Japanese ? japanese.advance(japanese.glyphOf(code))
                          : PdfCanvas::sansBoldAdvance(code < 0x10000 ? QChar(char16_t(code)) : QChar(u'?'));
        ems += advance / 1000.0;
    }
    // With 117.288 points of room, PC-001 at 3.39 em gets 117.288 / 3.39 = 34.6 points, while
    // PC-01 at 2.834 em would allow 41.4 and stays at 40.
    return std::min(NameSize, width / ems);
}

void drawCard(PdfCanvas &page, const TrueTypeFont &japanese, const Card &card, double left, double top)
{
    page.cutLine(left, top, CardWidth, CardHeight);
    const double qrLeft = left + CardWidth - Padding - QrSide;
    // The baseline is reckoned from the full NameSize, so that a heading shrunk to fit still
    // stands at the same height, 42.8 points below the card's top.
    page.text(card.headingFont, headingSize(card, qrLeft - (left + Padding), japanese), left + Padding,
              top + Padding + NameSize * 0.72, card.heading);
    drawQr(page, QrSymbol::encode(card.address.toUtf8()), qrLeft, top + Padding / 2);

    const double captionWidth = qrLeft - (left + Padding);
    double baseline = top + Padding + NameSize + CaptionLeading;
    for (const QString &line : captionLines(card.caption, captionWidth / CaptionSize, japanese)) {
        page.text(Font::Japanese, CaptionSize, left + Padding, baseline, line);
        baseline += CaptionLeading;
    }

    // 241.288 points at 6 points a character, rounded down, gives 40 characters a line.
    const QStringList lines = addressLines(card.address, int((CardWidth - 2 * Padding) / PdfCanvas::monoAdvance(AddressSize)));
    // Set from the bottom up: the last line stands Padding above the card's lower edge, and each
    // further line pushes the first one 14 points higher.
    baseline = top + CardHeight - Padding - (lines.size() - 1) * AddressLeading;
    for (const QString &line : lines) {
        page.text(Font::MonoBold, AddressSize, left + Padding, baseline, line);
        baseline += AddressLeading;
    }
}

}

QString defaultCardFontFile()
{
    return u"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"_s;
}

QByteArray seatCardsPdf(const QList<SeatTokens::Seat> &seats, const QString &baseUrl, const QString &fontFile)
{
    // Checked here as well, so that a bad address is reported before the font file is read.
    checkSeatCardsBase(baseUrl);
    return seatCardsPdf(seats, baseUrl, TrueTypeFont::load(fontFile));
}

QByteArray seatCardsPdf(const QList<SeatTokens::Seat> &seats, const QString &baseUrl, const TrueTypeFont &japanese)
{
    checkSeatCardsBase(baseUrl);
    PdfDocument document(u"席カード"_s, japanese);
    for (qsizetype first = 0; first < seats.size(); first += Columns * Rows) {
        PdfCanvas page(japanese);
        for (qsizetype index = first; index < std::min(seats.size(), first + Columns * Rows); ++index) {
            // Seat 11, counted from 0, is place 3 on the second page: column 1, row 1.
            const qsizetype place = index - first;
            const SeatTokens::Seat &seat = seats[index];
            drawCard(page, japanese, {seat.name, Font::SansBold, Caption, seatAddress(baseUrl, seat.name, seat.token)},
                     Margin + (place % Columns) * CardWidth, Margin + (place / Columns) * CardHeight);
        }
        document.addPage(page);
    }
    return document.bytes();
}

QByteArray teacherCardPdf(const QString &baseUrl, const QString &secret, const QString &fontFile)
{
    checkSeatCardsBase(baseUrl);
    const TrueTypeFont japanese = TrueTypeFont::load(fontFile);
    PdfDocument document(u"先生用カード"_s, japanese);
    PdfCanvas page(japanese);
    drawCard(page, japanese, {TeacherHeading, Font::Japanese, TeacherCaption, teacherAddress(baseUrl, secret)}, Margin,
             Margin);
    document.addPage(page);
    return document.bytes();
}

QStringList cardSeatNames(const std::optional<SeatStatus> &status)
{
    QStringList names;
    for (const SeatStatus::Seat &seat : status ? status->seats : QList<SeatStatus::Seat>{})
        names.append(seat.name);
    // A missing status and one that lists no seats both lead to the default names.
    return names.isEmpty() ? seatNames(SeatTokens::defaultPrefix(), SeatTokens::DefaultSeatCount) : names;
}

void checkSeatCardsBase(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const auto refuse = [&](const QString &why) {
        return AppError(u"アドレス \"%1\" は席カードに使えません: %2"_s.arg(url, why));
    };
    if (!parsed.isValid() || (parsed.scheme() != u"http"_s && parsed.scheme() != u"https"_s) || parsed.host().isEmpty()
        || parsed.hasQuery() || parsed.hasFragment())
        throw refuse(u"http://HOST:PORT/ の形で書いてください"_s);
    // The pupils' devices would look for the server on themselves.
    if (parsed.host() == u"localhost"_s || QHostAddress(parsed.host()).isLoopback())
        throw refuse(u"このパソコンの中だけのアドレスです。児童生徒の端末から届く、このパソコンの IP アドレスかホスト名にしてください"_s);
    // What a server listens on to take every address, which no device can open.
    const QHostAddress address(parsed.host());
    // A host name leaves address null, which equals neither.
    if (address == QHostAddress(QHostAddress::AnyIPv4) || address == QHostAddress(QHostAddress::AnyIPv6))
        throw refuse(u"どの端末からも開けないアドレスです。このパソコンの IP アドレスかホスト名にしてください"_s);
}

QStringList addressLines(const QString &address, int width)
{
    QStringList lines;
    // The query starts a line of its own, with its question mark; an address without one leaves
    // the second part empty, which adds no line.
    const qsizetype query = address.contains(u'?') ? address.indexOf(u'?') : address.size();
    for (const QString &part : {address.left(query), address.mid(query)}) {
        // width must be at least 1, as it is the step of the loop.
        for (qsizetype start = 0; start < part.size(); start += width)
            lines.append(part.mid(start, width));
    }
    return lines;
}

QStringList captionLines(const QString &caption, double width, const TrueTypeFont &font)
{
    QStringList lines;
    QString line;
    // In thousandths of an em, as the font advances.
    int used = 0;
    for (const char32_t code : caption.toUcs4()) {
        const QString character = QString::fromUcs4(&code, 1);
        // A character without a glyph is measured as glyph 0 here; drawing the line then raises
        // the AppError.
        const int advance = font.advance(font.glyphOf(code));
        // At a width of 13.032 em a line holds 13 characters of 1000; a closing mark that comes
        // fourteenth stays on the line and runs past the width, so that it does not begin the
        // next.
        if (used + advance > width * 1000 && !ClosingMarks.contains(character)) {
            lines.append(line);
            line.clear();
            used = 0;
        }
        line += character;
        used += advance;
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}
