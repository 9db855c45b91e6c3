// Code page 932, the code page of every file in the room: the table-driven
// decoding and encoding against iconv taking one character at a time, a text
// in pieces against the same text whole, a page's references to the
// characters the code page lacks, and the search for bytes on character
// boundaries.

#include "FuzzInput.h"

#include "platform/Cp932.h"

#include <QStringTokenizer>

#include <iconv.h>

namespace {

bool isLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool isTrailByte(unsigned char byte)
{
    return byte >= 0x40 && byte <= 0xFC;
}

// A lead byte with a trail byte after it is one character; any other byte is
// one on its own.
qsizetype charLength(QByteArrayView bytes, qsizetype at)
{
    return isLeadByte(bytes[at]) && at + 1 < bytes.size() && isTrailByte(bytes[at + 1]) ? 2 : 1;
}

// What iconv makes of one character, or nothing when it refuses it.
std::optional<QByteArray> converted(iconv_t converter, QByteArrayView character)
{
    char *in = const_cast<char *>(character.data());
    std::size_t inLeft = character.size();
    char out[8];
    char *at = out;
    std::size_t outLeft = sizeof out;
    if (iconv(converter, &in, &inLeft, &at, &outLeft) == std::size_t(-1) || inLeft > 0)
        return std::nullopt;
    return QByteArray(out, at - out);
}

iconv_t opened(const char *to, const char *from)
{
    const iconv_t converter = iconv_open(to, from);
    require(converter != iconv_t(-1), "iconv converts between CP932 and Unicode");
    return converter;
}

// Each character as iconv decodes it, '?' where it refuses.
QString decodedByIconv(QByteArrayView bytes)
{
    static const iconv_t converter = opened("UTF-16LE", "CP932");
    QString text;
    for (qsizetype at = 0; at < bytes.size(); at += charLength(bytes, at)) {
        const std::optional<QByteArray> unit = converted(converter, bytes.sliced(at, charLength(bytes, at)));
        text += unit && unit->size() == 2 ? QChar(char16_t(quint8(unit->at(0)) | quint8(unit->at(1)) << 8)) : QChar(u'?');
    }
    return text;
}

// Each character as iconv encodes it, '?' where it refuses; a lone surrogate
// is refused.
QByteArray encodedByIconv(const QString &text)
{
    static const iconv_t converter = opened("CP932", "UTF-32LE");
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text.at(i).unicode();
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        } else if (QChar::isSurrogate(code)) {
            bytes += '?';
            continue;
        }
        const std::optional<QByteArray> character = converted(converter, QByteArrayView(reinterpret_cast<const char *>(&code), 4));
        bytes += character.value_or(QByteArray("?"));
    }
    return bytes;
}

void decode(QByteArrayView bytes)
{
    const QString text = Cp932::toUnicode(bytes);
    require(text == decodedByIconv(bytes), "decoding gives iconv's text, character by character");
}

// The input as UTF-16 text, in pieces where it holds U+0000.
void encode(QByteArrayView bytes)
{
    const QString input = utf16Of(bytes);
    QList<QStringView> pieces;
    for (const QStringView piece : QStringTokenizer(input, QChar(u'\0')))
        pieces.append(piece);
    QString whole;
    for (const QStringView piece : pieces)
        whole += piece;
    const QByteArray encoded = Cp932::fromUnicode(whole, "\r\n");
    require(encoded == encodedByIconv(whole) + "\r\n", "encoding gives iconv's bytes, character by character");
    require(Cp932::fromUnicode(pieces, "\r\n") == encoded, "a text in pieces is encoded as the text whole");

    // A page writes '?' only for a '?' of the text and for a lone surrogate.
    const QByteArray page = Cp932::fromUnicode(whole, "\r\n", Cp932::Lacking::CharacterReference);
    require(Cp932::fromUnicode(pieces, "\r\n", Cp932::Lacking::CharacterReference) == page,
            "a page in pieces is written as the page whole");
    qsizetype questionMarks = 0;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const QChar c = whole.at(i);
        if (c.isHighSurrogate() && i + 1 < whole.size() && whole.at(i + 1).isLowSurrogate())
            ++i;
        else if (c == u'?' || c.isSurrogate())
            ++questionMarks;
    }
    require(page.count('?') == questionMarks, "a page refers to every character the code page lacks");
}

// The input as haystack and needle, cut at the first NUL; its first byte
// picks where the search starts.
void search(QByteArrayView bytes)
{
    const QList<QByteArrayView> pieces = piecesOf(bytes, 2);
    const QByteArray haystack = pieces[0].toByteArray();
    const QByteArray needle = pieces[1].toByteArray();
    if (needle.isEmpty())
        return;
    const qsizetype from = haystack.isEmpty() ? 0 : quint8(haystack[0]) % (haystack.size() + 1);
    const qsizetype found = Cp932::indexOf(haystack, needle, from);
    qsizetype expected = -1;
    for (qsizetype at = 0; at < haystack.size() && expected < 0; at += charLength(haystack, at)) {
        if (at >= from && haystack.sliced(at).startsWith(needle))
            expected = at;
    }
    require(found == expected, "the needle is found at the first character boundary from where it starts");
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    decode(bytesOf(data, size));
    encode(bytesOf(data, size));
    search(bytesOf(data, size));
    return 0;
}
