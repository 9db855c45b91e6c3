// The seat cards' font reader on any bytes: a file it cannot use is refused
// with the file and the reason, never read past its end; a font it takes
// gives every character a glyph with an advance, and the subset of the glyphs
// it shows is a font whose every table reads back (it has no character map,
// which the reader then names as what it lacks).

#include "FuzzInput.h"

#include "platform/AppError.h"
#include "seats/TrueTypeFont.h"

#include <optional>

namespace {

const QString Path = QStringLiteral("fuzz.ttf");

// What the cards show, and what a font's map may hold beyond the BMP.
constexpr char32_t Probes[] = {U' ', U'A', U'é', U'カ', U'。', U'\uffff', U'🐸', U'\U0010ffff'};

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = bytesOf(data, size).toByteArray();
    std::optional<TrueTypeFont> font;
    try {
        font = TrueTypeFont::parse(bytes, Path);
    } catch (const AppError &error) {
        require(error.text().startsWith(QStringLiteral("フォントのファイル \"fuzz.ttf\" を使えません: ")),
                "a refusal names the file");
        return 0;
    }
    QSet<quint16> shown;
    for (const char32_t code : Probes) {
        const quint16 glyph = font->glyphOf(code);
        require(font->advance(glyph) >= 0, "an advance is never negative");
        shown.insert(glyph);
    }
    QByteArray subset;
    try {
        subset = font->subset(shown);
    } catch (const AppError &error) {
        // A composite glyph built of glyphs the font lacks.
        require(error.text().startsWith(QStringLiteral("フォントのファイル \"fuzz.ttf\" を使えません: glyf 表の字形 ")),
                "only a broken composite glyph stops a subset");
        return 0;
    }
    try {
        TrueTypeFont::parse(subset, Path);
        require(false, "a subset has no character map");
    } catch (const AppError &error) {
        require(error.text().endsWith(QStringLiteral("cmap 表がありません")), "a subset's tables read back");
    }
    return 0;
}
