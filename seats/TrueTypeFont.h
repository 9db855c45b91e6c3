#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSet>
#include <QString>

// A TrueType font file (glyf outlines) read for a PDF that carries the glyphs
// it shows: which glyph shows a character, how far it advances, and a copy of
// the font holding only some glyphs. The file is outside input: every table
// and offset is checked when it is read, and a file that cannot be used
// throws AppError naming it and the reason.
class TrueTypeFont
{
public:
    // The font in the file at path.
    static TrueTypeFont load(const QString &path);
    // The font in data, read from the file at path.
    static TrueTypeFont parse(const QByteArray &data, const QString &path);

    const QString &path() const { return m_path; }
    // The font's PostScript name, letters, digits and '-' only.
    const QByteArray &postScriptName() const { return m_postScriptName; }

    // The glyph that shows code, 0 (the font's "missing" glyph) when none does.
    quint16 glyphOf(char32_t code) const;
    // How far glyph advances, in thousandths of an em.
    int advance(quint16 glyph) const;

    // In thousandths of an em, y up: the box around all glyphs, the height
    // above and the depth below the baseline, the height of capital letters.
    QRect boundingBox() const { return m_boundingBox; }
    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    int capHeight() const { return m_capHeight; }

    // The glyphs glyph is built from when it is a composite one, else none.
    QList<quint16> componentsOf(quint16 glyph) const;
    // A font file with glyph 0, the glyphs given and every glyph they are
    // built from; the others keep their numbers and lose their outlines, so
    // that a glyph is the same number in both fonts. The tables a PDF reader
    // needs only: no character map, names or layout tables.
    QByteArray subset(const QSet<quint16> &glyphs) const;

private:
    struct Table
    {
        qsizetype offset = 0;
        qsizetype length = 0;
    };
    // A run of characters of the character map and how it finds their glyphs.
    struct Segment
    {
        char32_t first = 0;
        char32_t last = 0;
        qint64 delta = 0;
        // Where the glyph of first is read in the file, -1 when it is
        // first + delta.
        qsizetype glyphs = -1;
        // Format 4 counts glyphs modulo 65536.
        bool wraps = false;
    };

    TrueTypeFont() = default;
    QByteArray glyphData(quint16 glyph) const;
    QByteArray table(const char *tag) const;

    QString m_path;
    QByteArray m_data;
    QList<std::pair<QByteArray, Table>> m_tables;
    QList<Segment> m_segments;
    QList<qsizetype> m_glyphOffsets; // numGlyphs + 1, in the file
    QList<quint16> m_advances;       // numberOfHMetrics, in font units
    int m_unitsPerEm = 1000;
    QByteArray m_postScriptName;
    QRect m_boundingBox;
    int m_ascent = 0;
    int m_descent = 0;
    int m_capHeight = 0;
};
