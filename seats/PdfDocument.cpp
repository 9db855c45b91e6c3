/*
 * Assembles the PDF file: numbered objects, then the table of their byte offsets and the trailer
 * that points to the catalog. addPage gathers each page's drawing and the Japanese glyphs it
 * shows; bytes then builds a fresh object list, writing the fonts once for the pages to share.
 * Objects refer to each other by number, so an object is added after those it names, or a number
 * is reserved and its body set later. The Japanese font is cut down to the gathered glyphs, so
 * pages have to be added before bytes is called.
 */
#include "seats/PdfDocument.h"

#include <QCryptographicHash>
#include <QSet>

namespace {

// The objects of the file in order, the first one numbered 1.
class ObjectList
{
public:
    // The new size is the object's number, as numbering starts at 1.
    int add(const QByteArray &body)
    {
        m_bodies.append(body);
        return int(m_bodies.size());
    }
    void set(int number, const QByteArray &body) { m_bodies[number - 1] = body; }
    // Holds a number for an object whose body needs numbers not yet given out; set must fill it
    // before file is called, or the object is written empty.
    int reserve() { return add({}); }

    QByteArray file(int catalog, int info) const
    {
        // The second line is a comment of bytes above 127, which marks the file as binary to
        // programs that would otherwise treat it as text.
        QByteArray file = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
        QList<qsizetype> offsets;
        for (qsizetype index = 0; index < m_bodies.size(); ++index) {
            // Taken before the object is appended, since the table needs where each one begins:
            // the header is 15 bytes long, so object 1 is at 15.
            offsets.append(file.size());
            file += QByteArray::number(index + 1) + " 0 obj\n" + m_bodies[index] + "\nendobj\n";
        }
        const qsizetype table = file.size();
        // Counts one more than the objects because entry 0, the head of the free list, comes
        // first. An entry must be exactly 20 bytes: ten digits, a space, five digits, a space, the
        // letter, a space and the newline.
        file += "xref\n0 " + QByteArray::number(m_bodies.size() + 1) + "\n0000000000 65535 f \n";
        for (const qsizetype offset : offsets)
            file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        file += "trailer\n<< /Size " + QByteArray::number(m_bodies.size() + 1) + " /Root " + reference(catalog)
                + " /Info " + reference(info) + " >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
        return file;
    }

    static QByteArray reference(int number) { return QByteArray::number(number) + " 0 R"; }

private:
    QList<QByteArray> m_bodies;
};

// entries are more of the stream's dictionary.
QByteArray stream(const QByteArray &content, const QByteArray &entries = {})
{
    // qCompress puts the length before a zlib stream, which is what
    // FlateDecode reads.
    const QByteArray compressed = qCompress(content, 9).mid(4);
    return "<< /Length " + QByteArray::number(compressed.size()) + " /Filter /FlateDecode" + entries + " >>\nstream\n"
           + compressed + "\nendstream";
}

QByteArray hex16(quint16 value)
{
    return '<' + QByteArray::number(value, 16).rightJustified(4, '0').toUpper() + '>';
}

// What each glyph reads as when the text is searched or copied.
QByteArray toUnicodeMap(const QMap<quint16, QString> &glyphs)
{
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    const QList<quint16> ids = glyphs.keys();
    // A block holds at most a hundred.
    for (qsizetype first = 0; first < ids.size(); first += 100) {
        // 250 glyphs make blocks of 100, 100 and 50, and each block states its own count.
        const QList<quint16> block = ids.mid(first, 100);
        map += QByteArray::number(block.size()) + " beginbfchar\n";
        for (const quint16 glyph : block)
            map += hex16(glyph) + ' ' + PdfCanvas::utf16Hex(glyphs.value(glyph)) + '\n';
        map += "endbfchar\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// The widths of the glyphs shown, in runs of glyph numbers that follow each
// other; a reader advances each glyph by them.
QByteArray glyphWidths(const TrueTypeFont &font, const QList<quint16> &glyphs)
{
    QByteArray widths;
    for (qsizetype index = 0; index < glyphs.size(); ++index) {
        // Glyphs 5, 6 and 9 with widths 1000, 500 and 1000 give 5 [1000 500] 9 [1000]. The numbers
        // must come in ascending order, as a QMap's keys do, or runs would be split.
        if (index == 0 || glyphs[index] != glyphs[index - 1] + 1)
            widths += (index == 0 ? "" : "] ") + QByteArray::number(glyphs[index]) + " [";
        else
            widths += ' ';
        widths += QByteArray::number(font.advance(glyphs[index]));
    }
    return glyphs.isEmpty() ? QByteArray() : widths + ']';
}

// A subset's name starts with six capitals of its own, so that a reader
// never takes two subsets of one font for the same font; made of the glyphs
// it holds, the same cards give the same file.
QByteArray subsetTag(const QList<quint16> &glyphs)
{
    // The space keeps glyphs 1 and 23 from hashing like 12 and 3.
    QByteArray numbers;
    for (const quint16 glyph : glyphs)
        numbers += QByteArray::number(glyph) + ' ';
    const QByteArray hash = QCryptographicHash::hash(numbers, QCryptographicHash::Sha1);
    QByteArray tag;
    // The cast to unsigned matters where char is signed, since a negative remainder would fall
    // below 'A'. A byte of 200 gives 200 % 26 = 18, the letter S.
    for (qsizetype index = 0; index < 6; ++index)
        tag += char('A' + quint8(hash[index]) % 26);
    return tag;
}

// The Japanese font as a CID font whose glyph numbers are its character
// codes (Identity-H), with the glyphs the pages show embedded; its reference.
QByteArray japaneseFont(ObjectList &objects, const TrueTypeFont &font, const QMap<quint16, QString> &shown)
{
    const QList<quint16> glyphs = shown.keys();
    const QByteArray name = '/' + subsetTag(glyphs) + '+' + font.postScriptName();
    // The subset has to keep the font's glyph numbers: the pages' text is already written with
    // them, and /CIDToGIDMap /Identity looks them up unchanged.
    const QByteArray file = font.subset(QSet<quint16>(glyphs.begin(), glyphs.end()));
    const int fontFile = objects.add(stream(file, " /Length1 " + QByteArray::number(file.size())));
    const QRect box = font.boundingBox();
    const int descriptor = objects.add(
        "<< /Type /FontDescriptor /FontName " + name + " /Flags 4 /FontBBox [" + QByteArray::number(box.left()) + ' '
        + QByteArray::number(box.top()) + ' ' + QByteArray::number(box.right()) + ' ' + QByteArray::number(box.bottom())
        + "] /ItalicAngle 0 /Ascent " + QByteArray::number(font.ascent()) + " /Descent "
        + QByteArray::number(font.descent()) + " /CapHeight " + QByteArray::number(font.capHeight())
        + " /StemV 80 /FontFile2 " + ObjectList::reference(fontFile) + " >>");
    const int cidFont = objects.add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name
                                    + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                                      " /FontDescriptor " + ObjectList::reference(descriptor)
                                    + " /CIDToGIDMap /Identity /DW 1000 /W [" + glyphWidths(font, glyphs) + "] >>");
    const int toUnicode = objects.add(stream(toUnicodeMap(shown)));
    return ObjectList::reference(objects.add("<< /Type /Font /Subtype /Type0 /BaseFont " + name
                                             + " /Encoding /Identity-H /DescendantFonts ["
                                             + ObjectList::reference(cidFont) + "] /ToUnicode "
                                             + ObjectList::reference(toUnicode) + " >>"));
}

}

PdfDocument::PdfDocument(const QString &title, const TrueTypeFont &japanese)
    : m_title(title)
    , m_japanese(japanese)
{
}

void PdfDocument::addPage(const PdfCanvas &page)
{
    // Takes what the page holds now; drawing added to it later does not reach the document.
    m_pageContents.append(page.content());
    m_japaneseGlyphs.insert(page.japaneseGlyphs());
}

QByteArray PdfDocument::bytes() const
{
    using Font = PdfCanvas::Font;
    ObjectList objects;
    // The catalog takes number 1 and the page tree 2, the plain fonts 3 and 4, the Japanese font 5
    // to 9. The first page's drawing is then 10 and its page object 11.
    const int catalog = objects.reserve();
    const int pages = objects.reserve();
    const int sans = objects.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    const int mono = objects.add("<< /Type /Font /Subtype /Type1 /BaseFont /Courier-Bold /Encoding /WinAnsiEncoding >>");
    const QByteArray japanese = japaneseFont(objects, m_japanese, m_japaneseGlyphs);
    const QByteArray resources = "<< /Font << " + PdfCanvas::resourceName(Font::SansBold) + ' '
                                 + ObjectList::reference(sans) + ' ' + PdfCanvas::resourceName(Font::MonoBold) + ' '
                                 + ObjectList::reference(mono) + ' ' + PdfCanvas::resourceName(Font::Japanese) + ' '
                                 + japanese + " >> >>";
    QByteArray kids;
    for (const QByteArray &content : m_pageContents) {
        const int drawing = objects.add(stream(content));
        const int page = objects.add("<< /Type /Page /Parent " + ObjectList::reference(pages) + " /MediaBox [0 0 "
                                     + QByteArray::number(PdfCanvas::A4Width, 'f', 3) + ' '
                                     + QByteArray::number(PdfCanvas::A4Height, 'f', 3) + "] /Resources " + resources
                                     + " /Contents " + ObjectList::reference(drawing) + " >>");
        kids += ObjectList::reference(page) + ' ';
    }
    // Can be filled in only now that the pages have their numbers; each page already names this
    // object as its parent.
    objects.set(pages, "<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count "
                           + QByteArray::number(m_pageContents.size()) + " >>");
    objects.set(catalog, "<< /Type /Catalog /Pages " + ObjectList::reference(pages) + " >>");
    // The byte order mark tells a title in UTF-16 from one in PDF's own code.
    const int info = objects.add("<< /Title " + PdfCanvas::utf16Hex(QChar(0xfeff) + m_title) + " /Producer (TavoroLAN) >>");
    return objects.file(catalog, info);
}
