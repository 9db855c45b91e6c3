#include "platform/Cp932.h"

#include "platform/AppError.h"

#include <QByteArrayView>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <vector>

namespace {

bool isLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool isTrailByte(unsigned char byte)
{
    return byte >= 0x40 && byte <= 0xFC;
}

// Length of the code page 932 character at byte position at. A lead byte
// without a trail byte after it stands alone, so a broken pair never swallows
// the line end that follows it.
qsizetype cp932CharLength(QByteArrayView bytes, qsizetype at)
{
    const bool pair = isLeadByte(bytes[at]) && at + 1 < bytes.size() && isTrailByte(bytes[at + 1]);
    return pair ? 2 : 1;
}

// One iconv conversion.
class Converter
{
public:
    Converter(const char *to, const char *from)
        : m_descriptor(iconv_open(to, from))
    {
        if (m_descriptor == reinterpret_cast<iconv_t>(-1))
            throw AppError(QStringLiteral("文字コード %1 から %2 への変換を使えません")
                               .arg(QLatin1StringView(from), QLatin1StringView(to)));
    }
    ~Converter() { iconv_close(m_descriptor); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Each character the converter refuses becomes '?' and the conversion goes
    // on after it, as Windows does with its default character.
    QByteArray convert(QByteArrayView input, qsizetype (*charLength)(QByteArrayView, qsizetype))
    {
        QByteArray output;
        output.reserve(input.size() * 2);
        // iconv takes a non-const input pointer but never writes through it.
        char *in = const_cast<char *>(input.data());
        size_t inLeft = input.size();
        char buffer[4096];
        while (inLeft > 0) {
            char *out = buffer;
            size_t outLeft = sizeof buffer;
            const size_t result = iconv(m_descriptor, &in, &inLeft, &out, &outLeft);
            const int error = errno;
            output.append(buffer, out - buffer);
            if (result != static_cast<size_t>(-1) || error == E2BIG)
                continue;
            const qsizetype skipped = std::min<qsizetype>(
                charLength(input, input.size() - qsizetype(inLeft)), qsizetype(inLeft));
            output.append('?');
            in += skipped;
            inLeft -= skipped;
        }
        return output;
    }

    // What the converter writes for the one character given whole in
    // character, or nothing when it refuses it.
    QByteArrayView convertCharacter(QByteArrayView character, char (&buffer)[4])
    {
        char *in = const_cast<char *>(character.data());
        size_t inLeft = character.size();
        char *out = buffer;
        size_t outLeft = sizeof buffer;
        if (iconv(m_descriptor, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1))
            return {};
        return QByteArrayView(buffer, out - buffer);
    }

private:
    iconv_t m_descriptor;
};

// The UTF-8 form of a character of the Basic Multilingual Plane.
QByteArrayView utf8Of(char16_t code, char (&buffer)[3])
{
    if (code < 0x80) {
        buffer[0] = char(code);
        return QByteArrayView(buffer, 1);
    }
    if (code < 0x800) {
        buffer[0] = char(0xC0 | code >> 6);
        buffer[1] = char(0x80 | (code & 0x3F));
        return QByteArrayView(buffer, 2);
    }
    buffer[0] = char(0xE0 | code >> 12);
    buffer[1] = char(0x80 | (code >> 6 & 0x3F));
    buffer[2] = char(0x80 | (code & 0x3F));
    return QByteArrayView(buffer, 3);
}

// The code page 932 form of every character of the Basic Multilingual Plane:
// a single byte below 0x100, else lead byte * 0x100 + trail byte (a lead byte
// is never below 0x81). Each entry is what iconv writes for that character, so
// a text converted by the table has iconv's bytes. A character iconv refuses
// stays '?', and so does a surrogate: on its own, Qt writes it in UTF-8 as '?'.
std::vector<quint16> buildEncodeTable()
{
    Converter converter("CP932", "UTF-8");
    std::vector<quint16> table(0x10000, '?');
    for (char32_t code = 0; code < table.size(); ++code) {
        if (QChar::isSurrogate(code))
            continue;
        char utf8[3];
        char converted[4];
        const QByteArrayView bytes = converter.convertCharacter(utf8Of(char16_t(code), utf8), converted);
        if (bytes.size() == 1)
            table[code] = static_cast<unsigned char>(bytes[0]);
        else if (bytes.size() == 2)
            table[code] = quint16(static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1]));
    }
    return table;
}

}

namespace Cp932 {

QByteArray fromUnicode(const QString &text)
{
    // Built on first use (about 2 ms), once for all threads.
    static const std::vector<quint16> table = buildEncodeTable();
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    char *out = bytes.data();
    const QChar *const end = text.constData() + text.size();
    for (const QChar *in = text.constData(); in != end; ++in) {
        // Code page 932 has no character outside the Basic Multilingual Plane;
        // there iconv leaves out the tag characters and refuses all others.
        if (in->isHighSurrogate() && in + 1 != end && in[1].isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(in[0], in[1]);
            if (code < 0xE0000 || code > 0xE007F)
                *out++ = '?';
            ++in;
            continue;
        }
        const quint16 code = table[in->unicode()];
        if (code > 0xFF)
            *out++ = char(code >> 8);
        *out++ = char(code);
    }
    bytes.truncate(out - bytes.data());
    return bytes;
}

QString toUnicode(const QByteArray &bytes)
{
    return QString::fromUtf8(Converter("UTF-8", "CP932").convert(bytes, cp932CharLength));
}

qsizetype indexOf(const QByteArray &haystack, const QByteArray &needle, qsizetype from)
{
    const QByteArrayView bytes(haystack);
    // Character boundaries are only known by walking from the start.
    for (qsizetype at = 0; at < bytes.size(); at += cp932CharLength(bytes, at)) {
        if (at >= from && bytes.sliced(at).startsWith(needle))
            return at;
    }
    return -1;
}

}
