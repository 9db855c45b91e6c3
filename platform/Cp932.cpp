#include "platform/Cp932.h"

#include "platform/AppError.h"

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iconv.h>
#include <utility>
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

// The low bytes of the four characters of a word, in their order.
quint64 lowBytes(quint64 word)
{
    word &= 0x00FF00FF00FF00FF;
    word = (word | word >> 8) & 0x0000FFFF0000FFFF;
    return (word | word >> 16) & 0x00000000FFFFFFFF;
}

// Copies the ASCII characters at the start of the eight from in on, each as its
// own byte (code page 932 keeps them all), and returns how many there were.
// Always writes eight bytes at out.
int copyLeadingAscii(const char16_t *in, char *out)
{
    static_assert(std::endian::native == std::endian::little, "the first character is the lowest of a word");
    quint64 words[2];
    std::memcpy(words, in, sizeof words);
    const quint64 bytes = lowBytes(words[0]) | lowBytes(words[1]) << 32;
    std::memcpy(out, &bytes, sizeof bytes);
    constexpr quint64 NotAscii = 0xFF80FF80FF80FF80;
    if (const quint64 first = words[0] & NotAscii)
        return std::countr_zero(first) / 16;
    if (const quint64 second = words[1] & NotAscii)
        return 4 + std::countr_zero(second) / 16;
    return 8;
}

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

// The table's entry of a character that code page 932 lacks: 0xFF is never a
// lead byte, so no character of the code page has it.
constexpr quint16 NoCode = 0xFFFF;

// The code page 932 form of every character of the Basic Multilingual Plane:
// a single byte below 0x100, else lead byte * 0x100 + trail byte (a lead byte
// is never below 0x81). Each entry is what iconv writes for that character, so
// a text converted by the table has iconv's bytes. A character iconv refuses
// is NoCode; a surrogate, no character on its own, is '?', as Qt writes it in
// UTF-8.
std::vector<quint16> buildEncodeTable()
{
    Converter converter("CP932", "UTF-8");
    std::vector<quint16> table(0x10000, NoCode);
    for (char32_t code = 0; code < table.size(); ++code) {
        if (QChar::isSurrogate(code)) {
            table[code] = '?';
            continue;
        }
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

// Built on first use (about 2 ms), once for all threads.
const quint16 *encodeTable()
{
    static const std::vector<quint16> table = buildEncodeTable();
    return table.data();
}

// Writes texts in code page 932, one behind the other, as if they were one
// text: a surrogate pair cut between two of them is still one character.
class Encoder
{
public:
    // bytes has room for two bytes a character and the ending; it grows only
    // for the references written in place of characters the code page lacks.
    Encoder(QByteArray &bytes, Cp932::Lacking lacking)
        : m_codes(encodeTable())
        , m_bytes(bytes)
        , m_out(bytes.data())
        , m_lacking(lacking)
    {
    }

    void write(QStringView text)
    {
        const char16_t *in = text.utf16();
        const char16_t *const end = in + text.size();
        if (in == end)
            return;
        // Kept in locals: the bytes written could otherwise alias the members.
        const quint16 *const codes = m_codes;
        char *out = m_out;
        if (m_heldHigh) {
            const char16_t next = *in;
            if (QChar::isLowSurrogate(next))
                ++in;
            writePairOrLone(out, std::exchange(m_heldHigh, 0), next);
        }
        while (in != end) {
            // Runs of ASCII, most of a page's markup, go eight characters at a
            // time; the output has room for two bytes a character.
            if (end - in >= 8) {
                const int ascii = copyLeadingAscii(in, out);
                in += ascii;
                out += ascii;
                if (ascii == 8)
                    continue;
            }
            do {
                if (QChar::isHighSurrogate(*in)) {
                    // Its low surrogate may open the next text.
                    if (in + 1 == end) {
                        m_heldHigh = *in++;
                        break;
                    }
                    if (QChar::isLowSurrogate(in[1])) {
                        writePairOrLone(out, in[0], in[1]);
                        in += 2;
                        continue;
                    }
                }
                const quint16 code = codes[*in];
                if (code == NoCode)
                    writeLacking(out, *in, 1);
                else
                    writeCode(out, code);
                ++in;
            } while (in != end && *in >= 0x80);
        }
        m_out = out;
    }

    // Writes the ending behind the texts and returns the end of the bytes.
    char *finish(QByteArrayView ending)
    {
        if (m_heldHigh)
            writeCode(m_out, '?');
        return std::copy(ending.begin(), ending.end(), m_out);
    }

private:
    static void writeCode(char *&out, quint16 code)
    {
        const bool pair = code > 0xFF;
        out[0] = char(pair ? code >> 8 : code);
        out[1] = char(code);
        out += pair ? 2 : 1;
    }

    // A high surrogate and what follows it: a character outside the Basic
    // Multilingual Plane if that is a low surrogate, else a lone surrogate.
    // Code page 932 has no character outside the plane; there iconv leaves out
    // the tag characters and refuses all others. A page refers to every one,
    // tag characters included, so that a flag's emoji shows whole.
    void writePairOrLone(char *&out, char16_t high, char16_t next)
    {
        if (!QChar::isLowSurrogate(next)) {
            writeCode(out, '?');
            return;
        }
        const char32_t code = QChar::surrogateToUcs4(high, next);
        if (m_lacking == Cp932::Lacking::CharacterReference || code < 0xE0000 || code > 0xE007F)
            writeLacking(out, code, 2);
    }

    // A character the code page lacks, given in units UTF-16 units: '?', or
    // its reference "&#N;". The room kept for it is two bytes a unit, and a
    // reference (N is at least 128) always takes more: the buffer grows by
    // half its size whenever a reference needs more than is left beyond the
    // room the rest of the text needs.
    void writeLacking(char *&out, char32_t code, int units)
    {
        if (m_lacking == Cp932::Lacking::DefaultCharacter) {
            writeCode(out, '?');
            return;
        }
        char reference[16] = "&#";
        char *const digitsEnd = std::to_chars(reference + 2, reference + sizeof reference - 1, quint32(code)).ptr;
        *digitsEnd = ';';
        const qsizetype size = digitsEnd + 1 - reference;
        const qsizetype beyond = size - 2 * units;
        if (beyond > m_spare) {
            const qsizetype written = out - m_bytes.data();
            const qsizetype growth = std::max(beyond, m_bytes.size() / 2);
            m_bytes.resize(m_bytes.size() + growth);
            m_spare += growth;
            out = m_bytes.data() + written;
        }
        m_spare -= beyond;
        out = std::copy(reference, reference + size, out);
    }

    const quint16 *m_codes;
    QByteArray &m_bytes;
    char *m_out;
    Cp932::Lacking m_lacking;
    // Room beyond two bytes for each unit still to come and the ending.
    qsizetype m_spare = 0;
    char16_t m_heldHigh = 0;
};

// Every code page 932 character is one UTF-16 unit, so decoding is a lookup:
// a table of the single bytes and one of the pairs of a lead and a trail byte.
constexpr int LeadBytes = (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);
constexpr int TrailBytes = 0xFC - 0x40 + 1;

int leadRow(unsigned char lead)
{
    return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + (0x9F - 0x81 + 1);
}

struct DecodingTable
{
    // A lead byte without its trail byte has '?'.
    std::array<char16_t, 256> single;
    std::array<char16_t, LeadBytes * TrailBytes> pair;
};

// What iconv makes of every code, '?' for those it refuses: each byte that is
// not a lead byte, then every lead byte with every trail byte, all decoded in
// one conversion, so that the lookups give exactly iconv's text.
DecodingTable decodingTable()
{
    QByteArray codes;
    for (int byte = 0; byte <= 0xFF; ++byte) {
        if (!isLeadByte(byte))
            codes += char(byte);
    }
    const qsizetype singles = codes.size();
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        for (int trail = 0x40; isLeadByte(lead) && trail <= 0xFC; ++trail) {
            codes += char(lead);
            codes += char(trail);
        }
    }
    const QString text = QString::fromUtf8(Converter("UTF-8", "CP932").convert(codes, cp932CharLength));
    if (text.size() != singles + LeadBytes * TrailBytes)
        throw AppError(QStringLiteral("文字コード CP932 の文字が UTF-16 の 1 単位に収まりません"));
    DecodingTable table;
    const QChar *decoded = text.constData();
    for (int byte = 0; byte <= 0xFF; ++byte)
        table.single[byte] = isLeadByte(byte) ? u'?' : (decoded++)->unicode();
    for (char16_t &character : table.pair)
        character = (decoded++)->unicode();
    return table;
}

}

namespace Cp932 {

QByteArray fromUnicode(const QString &text, QByteArrayView ending, Lacking lacking)
{
    return fromUnicode(QList<QStringView>{text}, ending, lacking);
}

QByteArray fromUnicode(const QList<QStringView> &pieces, QByteArrayView ending, Lacking lacking)
{
    qsizetype units = 0;
    for (const QStringView piece : pieces)
        units += piece.size();
    // Two bytes a character at most, but for references.
    QByteArray bytes(units * 2 + ending.size(), Qt::Uninitialized);
    Encoder encoder(bytes, lacking);
    for (const QStringView piece : pieces)
        encoder.write(piece);
    char *const out = encoder.finish(ending);
    bytes.truncate(out - bytes.data());
    return bytes;
}

bool holds(char32_t character)
{
    return character < 0x10000 && !QChar::isSurrogate(character) && encodeTable()[character] != NoCode;
}

QString toUnicode(QByteArrayView bytes)
{
    QString text;
    toUnicode(bytes, text);
    return text;
}

void toUnicode(QByteArrayView bytes, QString &text)
{
    static const DecodingTable table = decodingTable();
    // Exactly as large as the bytes may need: resize alone would round a
    // text of megabytes up to a much larger allocation.
    if (text.capacity() < bytes.size())
        text.reserve(bytes.size());
    text.resize(bytes.size());
    char16_t *const start = reinterpret_cast<char16_t *>(text.data());
    char16_t *out = start;
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = in + bytes.size();
    while (in < end) {
        const unsigned char byte = *in++;
        if (isLeadByte(byte) && in < end && isTrailByte(*in))
            *out++ = table.pair[leadRow(byte) * TrailBytes + (*in++ - 0x40)];
        else
            *out++ = table.single[byte];
    }
    text.truncate(out - start);
}

bool isValid(QByteArrayView bytes)
{
    static const DecodingTable table = decodingTable();
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = in + bytes.size();
    while (in < end) {
        const unsigned char byte = *in++;
        if (isLeadByte(byte)) {
            if (in == end || !isTrailByte(*in) || table.pair[leadRow(byte) * TrailBytes + (*in++ - 0x40)] == u'?')
                return false;
        } else if (byte != '?' && table.single[byte] == u'?') {
            return false;
        }
    }
    return true;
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
