#include "seats/PdfDocument.h"

namespace {

// The Japanese font: Heisei Kaku Gothic is among the fonts a PDF reader
// stands in for Adobe-Japan1 without the file carrying it; the horizontal
// UTF-16 encoding lets text be written as it is held.
const QByteArray JapaneseFontName = "/HeiseiKakuGo-W5";

// The font's widths from CID 1, ASCII's first under UniJIS-UTF16-H: the space
// to the tilde, as PdfCanvas lays them out. Without them a reader advances
// each by a whole em.
QByteArray latinWidths()
{
    QByteArrayList widths;
    for (char16_t code = 0x20; code < 0x7f; ++code)
        widths.append(QByteArray::number(PdfCanvas::japaneseAdvance(QChar(code))));
    return widths.join(' ');
}

// The objects of the file in order, the first one numbered 1.
class ObjectList
{
public:
    int add(const QByteArray &body)
    {
        m_bodies.append(body);
        return int(m_bodies.size());
    }
    void set(int number, const QByteArray &body) { m_bodies[number - 1] = body; }
    int reserve() { return add({}); }

    QByteArray file(int catalog, int info) const
    {
        QByteArray file = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
        QList<qsizetype> offsets;
        for (qsizetype index = 0; index < m_bodies.size(); ++index) {
            offsets.append(file.size());
            file += QByteArray::number(index + 1) + " 0 obj\n" + m_bodies[index] + "\nendobj\n";
        }
        const qsizetype table = file.size();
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

QByteArray stream(const QByteArray &content)
{
    // qCompress puts the length before a zlib stream, which is what
    // FlateDecode reads.
    const QByteArray compressed = qCompress(content).mid(4);
    return "<< /Length " + QByteArray::number(compressed.size()) + " /Filter /FlateDecode >>\nstream\n" + compressed
           + "\nendstream";
}

}

PdfDocument::PdfDocument(const QString &title)
    : m_title(title)
{
}

void PdfDocument::addPage(const PdfCanvas &page)
{
    m_pageContents.append(page.content());
}

QByteArray PdfDocument::bytes() const
{
    using Font = PdfCanvas::Font;
    ObjectList objects;
    const int catalog = objects.reserve();
    const int pages = objects.reserve();
    const int sans = objects.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    const int mono = objects.add("<< /Type /Font /Subtype /Type1 /BaseFont /Courier-Bold /Encoding /WinAnsiEncoding >>");
    const int descriptor = objects.add("<< /Type /FontDescriptor /FontName " + JapaneseFontName
                                       + " /Flags 4 /FontBBox [-92 -250 1010 922] /ItalicAngle 0 /Ascent 880"
                                         " /Descent -120 /CapHeight 700 /StemV 80 >>");
    const int cidFont = objects.add("<< /Type /Font /Subtype /CIDFontType0 /BaseFont " + JapaneseFontName
                                    + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 5 >>"
                                      " /FontDescriptor " + ObjectList::reference(descriptor)
                                    + " /DW 1000 /W [1 [" + latinWidths() + "]] >>");
    const int japanese = objects.add("<< /Type /Font /Subtype /Type0 /BaseFont " + JapaneseFontName
                                     + " /Encoding /UniJIS-UTF16-H /DescendantFonts [" + ObjectList::reference(cidFont)
                                     + "] >>");
    const QByteArray resources = "<< /Font << " + PdfCanvas::resourceName(Font::SansBold) + ' '
                                 + ObjectList::reference(sans) + ' ' + PdfCanvas::resourceName(Font::MonoBold) + ' '
                                 + ObjectList::reference(mono) + ' ' + PdfCanvas::resourceName(Font::Japanese) + ' '
                                 + ObjectList::reference(japanese) + " >> >>";
    QByteArray kids;
    for (const QByteArray &content : m_pageContents) {
        const int drawing = objects.add(stream(content));
        const int page = objects.add("<< /Type /Page /Parent " + ObjectList::reference(pages) + " /MediaBox [0 0 "
                                     + QByteArray::number(PdfCanvas::A4Width, 'f', 3) + ' '
                                     + QByteArray::number(PdfCanvas::A4Height, 'f', 3) + "] /Resources " + resources
                                     + " /Contents " + ObjectList::reference(drawing) + " >>");
        kids += ObjectList::reference(page) + ' ';
    }
    objects.set(pages, "<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count "
                           + QByteArray::number(m_pageContents.size()) + " >>");
    objects.set(catalog, "<< /Type /Catalog /Pages " + ObjectList::reference(pages) + " >>");
    // The byte order mark tells a title in UTF-16 from one in PDF's own code.
    const int info = objects.add("<< /Title " + PdfCanvas::utf16Hex(QChar(0xfeff) + m_title) + " /Producer (TavoroLAN) >>");
    return objects.file(catalog, info);
}
