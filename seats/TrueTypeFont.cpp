/*
 * Reads a TrueType font into offsets, advances and character segments, and writes a smaller font
 * from them. Loading reads the whole file into memory and parses it once; the parsed font keeps
 * those bytes, and later lookups go back to them through the offsets found then. Reads during
 * parsing go through a bounds-checked view that refuses the file by name, and the lookups rely on
 * what was checked there. Subsetting follows composite glyphs to their parts, rebuilds the tables
 * that depend on outlines, and computes the checksums last, over the finished bytes.
 */
#include "seats/TrueTypeFont.h"

#include "platform/AppError.h"
#include "platform/FileDescriptor.h"
#include "platform/FileErrorReason.h"

#include <QtEndian>

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A Japanese font with its outlines is some megabytes; far more is no font.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

// Does not return, so a function or lambda with a result may end in it without a return statement.
[[noreturn]] void refuse(const QString &path, const QString &reason)
{
    throw AppError(u"フォントのファイル \"%1\" を使えません: %2"_s.arg(path, reason));
}

// A stretch of the file, read only inside itself: a read past its end is a
// file cut short or an offset pointing elsewhere, and says which part.
class Bytes
{
public:
    // Keeps references to data and path, not copies: both must outlive the view and each part
    // taken from it. Nothing is checked here; the reads and part() do that.
    Bytes(const QByteArray &data, qsizetype offset, qsizetype length, const QString &what, const QString &path)
        : m_data(data), m_offset(offset), m_length(length), m_what(what), m_path(path)
    {
    }

    qsizetype offset() const { return m_offset; }
    qsizetype length() const { return m_length; }

    quint8 u8(qint64 at) const { return quint8(*at_(at, 1)); }
    quint16 u16(qint64 at) const { return qFromBigEndian<quint16>(at_(at, 2)); }
    qint16 s16(qint64 at) const { return qFromBigEndian<qint16>(at_(at, 2)); }
    quint32 u32(qint64 at) const { return qFromBigEndian<quint32>(at_(at, 4)); }

    // The part of length bytes from at, which must lie inside this one: one
    // that does not is what is cut short.
    Bytes part(qint64 at, qint64 length, const QString &what) const
    {
        // Built before the check so that the message carries the part's own name; building it
        // reads no bytes.
        const Bytes part(m_data, m_offset + at, length, what, m_path);
        if (!inside(at, length))
            part.cutShort();
        return part;
    }

    // Fails as cut short unless the first length bytes are all here.
    void holds(qint64 length) const { at_(0, length); }

    [[noreturn]] void cutShort() const { refuse(m_path, m_what + u"が途中で切れています"_s); }

private:
    // Compares size with what is left after at instead of adding the two, so huge values cannot
    // overflow. In a view of 10 bytes, at 8 with size 4 fails, as 4 > 10 - 8.
    bool inside(qint64 at, qint64 size) const { return at >= 0 && size >= 0 && at <= m_length && size <= m_length - at; }

    const char *at_(qint64 at, qint64 size) const
    {
        if (!inside(at, size))
            cutShort();
        return m_data.constData() + m_offset + at;
    }

    const QByteArray &m_data;
    qsizetype m_offset;
    qsizetype m_length;
    QString m_what;
    const QString &m_path;
};

QString tableName(const QByteArray &tag)
{
    return QString::fromLatin1(tag).trimmed() + u" 表"_s;
}

QByteArray fileBytes(const QString &path)
{
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen())
        refuse(path, fileErrorReason(errno));
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        refuse(path, fileErrorReason(errno));
    // Opening a directory for reading succeeds too, so the type is asked of the open descriptor,
    // which is also the one read below.
    if (!S_ISREG(status.st_mode))
        refuse(path, u"通常のファイルではありません"_s);
    if (status.st_size > MaxFileSize)
        refuse(path, u"ファイルが大きすぎます（%1 MiB まで）"_s.arg(MaxFileSize / (1024 * 1024)));
    QByteArray data(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t got = ::read(file.get(), data.data() + done, size_t(data.size() - done));
        // A signal interrupted the read before any byte came: try again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            refuse(path, fileErrorReason(errno));
        // The file ended before the size fstat gave, as when it shrank meanwhile. The truncate
        // below then cuts off the bytes that were never filled.
        if (got == 0)
            break;
        done += got;
    }
    data.truncate(done);
    return data;
}

// Font units to thousandths of an em, rounded to the nearest: 1229 units at 2048 per em give 600.
// parse() refuses an em below 16 units, so the divisor is not zero.
int scaled(int value, int unitsPerEm)
{
    return int(std::lround(value * 1000.0 / unitsPerEm));
}

void put16(QByteArray &bytes, quint16 value)
{
    bytes += char(value >> 8);
    bytes += char(value & 0xff);
}

void put32(QByteArray &bytes, quint32 value)
{
    put16(bytes, quint16(value >> 16));
    put16(bytes, quint16(value & 0xffff));
}

// Overwrites four bytes that must already be there; unlike put32 it does not grow the array.
void set32(QByteArray &bytes, qsizetype at, quint32 value)
{
    qToBigEndian(value, bytes.data() + at);
}

// The sum of a table's big-endian words, as the font's directory holds it.
quint32 checksum(const QByteArray &bytes)
{
    // Wraps modulo 2^32, as the format wants. A last word that is short is filled with zeros:
    // bytes 00 00 00 01 02 sum to 0x00000001 + 0x02000000 = 0x02000001. Zero padding after a table
    // therefore leaves its sum unchanged.
    quint32 sum = 0;
    for (qsizetype at = 0; at < bytes.size(); at += 4) {
        quint32 word = 0;
        for (qsizetype byte = at; byte < at + 4; ++byte)
            word = (word << 8) | (byte < bytes.size() ? quint8(bytes[byte]) : 0u);
        sum += word;
    }
    return sum;
}

// Letters, digits and '-', as a PDF name of a font holds without escapes.
QByteArray plainName(const QString &name)
{
    // Other characters are dropped, not replaced: "My Font_1" becomes "MyFont1". The result can be
    // empty, which the caller must handle.
    QByteArray plain;
    for (const QChar character : name) {
        if ((character >= u'A' && character <= u'Z') || (character >= u'a' && character <= u'z')
            || (character >= u'0' && character <= u'9') || character == u'-')
            plain += char(character.unicode());
    }
    return plain.left(63);
}

// The composite glyph's flags that tell how long each of its components is.
constexpr quint16 ArgumentsAreWords = 0x0001;
// At most one of the three scale flags counts for a component: they add 2, 4 or 8 bytes to it.
constexpr quint16 HasScale = 0x0008;
constexpr quint16 MoreComponents = 0x0020;
constexpr quint16 HasXYScale = 0x0040;
constexpr quint16 HasTwoByTwo = 0x0080;

}

TrueTypeFont TrueTypeFont::load(const QString &path)
{
    return parse(fileBytes(path), path);
}

TrueTypeFont TrueTypeFont::parse(const QByteArray &data, const QString &path)
{
    TrueTypeFont font;
    font.m_path = path;
    font.m_data = data;
    // This view and those below refer to the font's own members, so neither m_data nor m_path may
    // be changed until parsing is done.
    const Bytes file(font.m_data, 0, font.m_data.size(), u"ファイル"_s, font.m_path);
    const quint32 version = file.u32(0);
    if (version == 0x4f54544f) // OTTO
        refuse(path, u"CFF の字形のフォントです。TrueType の字形（glyf 表）のフォントを指定してください"_s);
    if (version == 0x74746366) // ttcf
        refuse(path, u"複数のフォントをまとめたファイル（.ttc）です。フォント一つのファイル（.ttf）を指定してください"_s);
    if (version != 0x00010000 && version != 0x74727565) // true
        refuse(path, u"TrueType フォントのファイルではありません"_s);
    const quint16 tableCount = file.u16(4);
    for (int index = 0; index < tableCount; ++index) {
        // Records of 16 bytes follow a 12-byte header: tag, checksum, offset, length. The second
        // one starts at 28, with its offset at 36 and its length at 40. The checksum is not
        // compared.
        const qint64 record = 12 + 16 * qint64(index);
        const QByteArray tag = font.m_data.mid(file.part(record, 16, u"表の一覧"_s).offset(), 4);
        const quint32 offset = file.u32(record + 8);
        const quint32 length = file.u32(record + 12);
        // Added in 64 bits: as 32-bit numbers, offset 0xfffffff0 and length 0x20 would wrap to
        // 0x10 and pass.
        if (qint64(offset) + length > font.m_data.size())
            refuse(path, tableName(tag) + u"がファイルの外を指しています"_s);
        font.m_tables.append({tag, Table{qsizetype(offset), qsizetype(length)}});
    }
    // When a tag is listed twice, the first entry counts, here as in table().
    const auto optional = [&](const char *tag) -> std::optional<Bytes> {
        for (const auto &[name, table] : font.m_tables) {
            if (name == tag)
                return Bytes(font.m_data, table.offset, table.length, tableName(tag), font.m_path);
        }
        return std::nullopt;
    };
    const auto required = [&](const char *tag) {
        if (const std::optional<Bytes> table = optional(tag))
            return *table;
        if (qstrcmp(tag, "glyf") == 0)
            refuse(path, u"TrueType の字形（glyf 表）がありません"_s);
        refuse(path, tableName(tag) + u"がありません"_s);
    };

    const Bytes head = required("head");
    font.m_unitsPerEm = head.u16(18);
    if (font.m_unitsPerEm < 16 || font.m_unitsPerEm > 16384)
        refuse(path, u"head 表の unitsPerEm %1 は 16 から 16384 までではありません"_s.arg(font.m_unitsPerEm));
    const auto em = [&](int value) { return scaled(value, font.m_unitsPerEm); };
    // The y axis points up, so top() holds the lowest y and bottom() the highest. QRect counts
    // both edges as inside: its width() is one more than right() - left().
    font.m_boundingBox = QRect(QPoint(em(head.s16(36)), em(head.s16(38))), QPoint(em(head.s16(40)), em(head.s16(42))));
    const qint16 locaFormat = head.s16(50);
    if (locaFormat != 0 && locaFormat != 1)
        refuse(path, u"head 表の indexToLocFormat %1 は 0 でも 1 でもありません"_s.arg(locaFormat));

    const quint16 glyphCount = required("maxp").u16(4);
    if (glyphCount == 0)
        refuse(path, u"maxp 表の字形の数が 0 です"_s);
    const Bytes hhea = required("hhea");
    font.m_ascent = em(hhea.s16(4));
    font.m_descent = em(hhea.s16(6));
    const quint16 metricCount = hhea.u16(34);
    if (metricCount == 0 || metricCount > glyphCount)
        refuse(path, u"hhea 表の numberOfHMetrics %1 は 1 から字形の数 %2 までではありません"_s.arg(metricCount).arg(glyphCount));
    const Bytes hmtx = required("hmtx");
    // Called for its check alone. Each of the first metricCount glyphs has an advance and a
    // bearing (4 bytes), the rest a bearing only (2 bytes): 100 metrics for 250 glyphs take 400 +
    // 300 = 700 bytes. subset() overwrites entries in place on the strength of this.
    hmtx.part(0, 4 * qint64(metricCount) + 2 * qint64(glyphCount - metricCount), u"hmtx 表"_s);
    for (int index = 0; index < metricCount; ++index)
        font.m_advances.append(hmtx.u16(4 * index));
    // Stands when there is no OS/2 table or one too old or short to give the height.
    font.m_capHeight = font.m_ascent;
    // Version 2 on holds the capitals' height.
    if (const std::optional<Bytes> os2 = optional("OS/2"); os2 && os2->length() >= 90 && os2->u16(0) >= 2)
        font.m_capHeight = em(os2->s16(88));

    const Bytes glyf = required("glyf");
    const Bytes loca = required("loca");
    qsizetype previous = 0;
    // One entry more than there are glyphs: a glyph's outline runs from its entry to the next, and
    // equal entries mean an empty glyph. Refusing a decreasing entry keeps each length from being
    // negative.
    for (int index = 0; index <= glyphCount; ++index) {
        // The short format stores half the offset: 50 means byte 100.
        const qint64 offset = locaFormat == 0 ? 2 * qint64(loca.u16(2 * index)) : qint64(loca.u32(4 * index));
        if (offset < previous)
            refuse(path, u"loca 表で字形 %1 の位置が前の字形より前にあります"_s.arg(index));
        if (offset > glyf.length())
            refuse(path, u"loca 表で字形 %1 の位置が glyf 表の外を指しています"_s.arg(index));
        // Counted from the start of the file, not of the glyf table, so glyphData() can cut
        // straight from m_data.
        font.m_glyphOffsets.append(glyf.offset() + offset);
        previous = offset;
    }

    const Bytes cmap = required("cmap");
    // The map from Unicode: all of it (format 12) rather than the BMP alone
    // (format 4), from Windows' or Unicode's platform.
    std::optional<Bytes> chosen;
    for (int index = 0; index < cmap.u16(2); ++index) {
        const qint64 record = 4 + 8 * qint64(index);
        const quint16 platform = cmap.u16(record);
        const quint16 encoding = cmap.u16(record + 2);
        const quint32 offset = cmap.u32(record + 4);
        const quint16 format = cmap.u16(offset);
        // On platform 3 (Windows), encoding 1 is Unicode's BMP and 10 all of Unicode.
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        // A format 4 map is taken only while nothing is chosen; a format 12 map replaces whatever
        // was chosen before it.
        if (!unicode || (format != 4 && format != 12) || (chosen && format == 4))
            continue;
        // Format 4's own length is 16 bits, which a large map outgrows: it
        // is held to the table instead.
        const qint64 length = format == 4 ? cmap.length() - qint64(offset) : cmap.u32(offset + 4);
        chosen.emplace(cmap.part(offset, length, u"cmap 表の形式 %1 の対応"_s.arg(format)));
    }
    if (!chosen)
        refuse(path, u"Unicode の文字から字形を引く cmap 表（形式 4 か 12）がありません"_s);
    const Bytes &map = *chosen;
    if (map.u16(0) == 12) {
        const quint32 groups = map.u32(12);
        // Checks the group count against the map before the loop, so a false count fails before
        // any segment is added.
        map.part(16, 12 * qint64(groups), u"cmap 表の形式 12 の対応"_s);
        for (quint32 group = 0; group < groups; ++group) {
            const qint64 at = 16 + 12 * qint64(group);
            const char32_t first = map.u32(at);
            const char32_t last = map.u32(at + 4);
            if (first > last || last > 0x10ffff)
                refuse(path, u"cmap 表の文字の範囲 %1 から %2 が使えません"_s.arg(first).arg(last));
            // The group gives the glyph of its first character; the difference makes glyph = code
            // + delta for the whole run. First 65 with glyph 36 gives delta -29, so character 67
            // finds glyph 38.
            font.m_segments.append({first, last, qint64(map.u32(at + 8)) - first, -1, false});
        }
    } else {
        // Twice the number of segments, that is, the size in bytes of each of four parallel
        // arrays: last characters, first characters, deltas, range offsets. Two unused bytes
        // follow the first array. With 3 segments the value is 6 and the arrays start at 14, 22,
        // 28 and 34.
        const quint16 segmentsTwice = map.u16(6);
        const qint64 segments = segmentsTwice / 2;
        for (qint64 segment = 0; segment < segments; ++segment) {
            const char32_t last = map.u16(14 + 2 * segment);
            const char32_t first = map.u16(16 + segmentsTwice + 2 * segment);
            const qint16 delta = map.s16(16 + 2 * qint64(segmentsTwice) + 2 * segment);
            const qint64 rangeAt = 16 + 3 * qint64(segmentsTwice) + 2 * segment;
            const quint16 range = map.u16(rangeAt);
            if (first > last)
                refuse(path, u"cmap 表の文字の範囲 %1 から %2 が逆順です"_s.arg(first).arg(last));
            qsizetype glyphs = -1;
            // A range offset counts from the place where it is itself stored. Checking the run for
            // all its characters here is what lets glyphOf() read an entry without a check.
            if (range != 0)
                glyphs = map.part(rangeAt + range, 2 * qint64(last - first + 1), u"cmap 表の形式 4 の対応"_s).offset();
            font.m_segments.append({first, last, delta, glyphs, true});
        }
    }
    // glyphOf() searches by the last character, so the segments must be in that order, whatever
    // order the file has them in.
    std::stable_sort(font.m_segments.begin(), font.m_segments.end(),
                     [](const Segment &one, const Segment &other) { return one.last < other.last; });

    // Kept when the font has no PostScript name or when none of its characters survive
    // plainName().
    font.m_postScriptName = "TrueType";
    if (const std::optional<Bytes> found = optional("name")) {
        const Bytes &names = *found;
        const quint16 stringsAt = names.u16(4);
        for (int index = 0; index < names.u16(2); ++index) {
            const qint64 record = 6 + 12 * qint64(index);
            // Name number 6 is the PostScript name.
            if (names.u16(record + 6) != 6)
                continue;
            const quint16 platform = names.u16(record);
            const Bytes text = names.part(stringsAt + qint64(names.u16(record + 10)), names.u16(record + 8), u"name 表"_s);
            QString name;
            // Macintosh names are single bytes, the others UTF-16.
            const int width = platform == 1 ? 1 : 2;
            // An odd byte at the end of a UTF-16 name is left out.
            for (qint64 at = 0; at + width <= text.length(); at += width)
                name += QChar(char16_t(width == 1 ? text.u8(at) : text.u16(at)));
            if (!plainName(name).isEmpty())
                font.m_postScriptName = plainName(name);
            // The first PostScript name record settles it, even if its name came out empty.
            break;
        }
    }
    return font;
}

quint16 TrueTypeFont::glyphOf(char32_t code) const
{
    // The first segment that ends at or after code. If it starts after code, the character falls
    // in a gap and gets glyph 0.
    const auto segment = std::lower_bound(m_segments.begin(), m_segments.end(), code,
                                          [](const Segment &one, char32_t wanted) { return one.last < wanted; });
    if (segment == m_segments.end() || segment->first > code)
        return 0;
    qint64 glyph = code + segment->delta;
    if (segment->glyphs >= 0) {
        // Checked when the map was read: the whole run lies in the table.
        const quint16 stored = qFromBigEndian<quint16>(m_data.constData() + segment->glyphs + 2 * (code - segment->first));
        // A stored 0 means no glyph and must stay 0, so delta is added to other values only:
        // stored 10 with delta -3 gives 7.
        glyph = stored == 0 ? 0 : (stored + segment->delta) & 0xffff;
    } else if (segment->wraps) {
        // Code 61472 with delta 4100 gives 65572, which wraps to glyph 36.
        glyph &= 0xffff;
    }
    // The map may name glyphs the font does not have; these become 0. The list of offsets is one
    // longer than the number of glyphs, hence the - 1.
    return glyph >= 0 && glyph < m_glyphOffsets.size() - 1 ? quint16(glyph) : 0;
}

int TrueTypeFont::advance(quint16 glyph) const
{
    // Glyphs past the last metric share its advance, as in fonts whose glyphs are all one width.
    // The list is not empty: parse() refuses a metric count of 0.
    return scaled(m_advances.value(glyph, m_advances.last()), m_unitsPerEm);
}

QByteArray TrueTypeFont::glyphData(quint16 glyph) const
{
    if (glyph + 1 >= m_glyphOffsets.size())
        return {};
    return m_data.mid(m_glyphOffsets[glyph], m_glyphOffsets[glyph + 1] - m_glyphOffsets[glyph]);
}

QList<quint16> TrueTypeFont::componentsOf(quint16 glyph) const
{
    const QByteArray data = glyphData(glyph);
    const Bytes outline(data, 0, data.size(), u"glyf 表の字形 %1 "_s.arg(glyph), m_path);
    // An outline starts with its number of contours, negative for a composite glyph. Emptiness is
    // tested first, because reading the number from an empty glyph would refuse the font.
    if (data.isEmpty() || outline.s16(0) >= 0)
        return {};
    QList<quint16> components;
    // Past the contour count and the four box values, 2 bytes each.
    qint64 at = 10;
    // Set beforehand so that the first component is read; from then on each component says whether
    // another follows.
    quint16 flags = MoreComponents;
    while (flags & MoreComponents) {
        flags = outline.u16(at);
        const quint16 component = outline.u16(at + 2);
        if (component + 1 >= m_glyphOffsets.size())
            refuse(m_path, u"glyf 表の字形 %1 が無い字形 %2 から組み立てられています"_s.arg(glyph).arg(component));
        components.append(component);
        // Flags and glyph number take 4 bytes, the two arguments 4 as words or 2 as bytes, then
        // comes the scale. Flags 0x0029 (words, more, one scale) make 4 + 4 + 2 = 10 bytes.
        at += 4 + ((flags & ArgumentsAreWords) ? 4 : 2);
        at += (flags & HasTwoByTwo) ? 8 : (flags & HasXYScale) ? 4 : (flags & HasScale) ? 2 : 0;
    }
    // The loop reads only the flags and number of the last component; this makes sure its
    // arguments and scale are there too.
    outline.holds(at);
    return components;
}

QByteArray TrueTypeFont::table(const char *tag) const
{
    for (const auto &[name, table] : m_tables) {
        if (name == tag)
            return m_data.mid(table.offset, table.length);
    }
    return {};
}

QByteArray TrueTypeFont::subset(const QSet<quint16> &glyphs) const
{
    QSet<quint16> kept;
    QList<quint16> waiting(glyphs.begin(), glyphs.end());
    // Glyph 0 is what glyphOf() answers for an unknown character, so it is kept even when nobody
    // asks for it.
    waiting.append(0);
    while (!waiting.isEmpty()) {
        const quint16 glyph = waiting.takeLast();
        // Skipping glyphs already kept also ends the walk when composites refer to each other in a
        // circle. Numbers the font does not have are dropped silently.
        if (glyph + 1 >= m_glyphOffsets.size() || kept.contains(glyph))
            continue;
        kept.insert(glyph);
        waiting += componentsOf(glyph);
    }

    QByteArray glyf;
    QByteArray loca;
    // The metrics of a glyph left out are never read: zeros, which compress
    // to nearly nothing, as the empty glyphs' offsets do.
    QByteArray hmtx = table("hmtx");
    const qsizetype metrics = m_advances.size();
    for (qsizetype glyph = 0; glyph + 1 < m_glyphOffsets.size(); ++glyph) {
        // Written before the outline is added: a glyph left out adds nothing, so its offset equals
        // the next one and it reads as empty.
        put32(loca, quint32(glyf.size()));
        if (kept.contains(quint16(glyph))) {
            glyf += glyphData(quint16(glyph));
            // Fills up to a multiple of 4: a size of 10 gets 2 zeros, a size of 12 none.
            glyf.append((4 - glyf.size() % 4) % 4, '\0');
        } else if (glyph < metrics) {
            // Replaced by as many bytes as were there, so the table keeps its length and still
            // fits the metric count in the copied hhea table.
            hmtx.replace(4 * glyph, 4, QByteArray(4, '\0'));
        } else {
            hmtx.replace(4 * metrics + 2 * (glyph - metrics), 2, QByteArray(2, '\0'));
        }
    }
    // The end of the last glyph, the one entry beyond the number of glyphs.
    put32(loca, quint32(glyf.size()));
    QByteArray head = table("head");
    // The whole-file checksum field must be zero while the sums are taken; it is filled in at the
    // very end.
    set32(head, 8, 0);
    // The offsets above are 32-bit ones.
    head[50] = 0;
    head[51] = 1;

    // The tables in the order of their tags, as the directory lists them;
    // the hinting ones when the font has them. A glyf table of empty glyphs
    // only is empty and still there.
    const QList<std::pair<QByteArray, QByteArray>> tables{
        {"cvt ", table("cvt ")}, {"fpgm", table("fpgm")}, {"glyf", glyf},           {"head", head},
        {"hhea", table("hhea")}, {"hmtx", hmtx}, {"loca", loca},           {"maxp", table("maxp")},
        {"prep", table("prep")},
    };
    QList<std::pair<QByteArray, QByteArray>> present;
    for (const auto &entry : tables) {
        if (!entry.second.isEmpty() || entry.first == "glyf")
            present.append(entry);
    }
    QByteArray file;
    put32(file, 0x00010000);
    const quint16 count = quint16(present.size());
    // The directory's search fields need the largest power of two not above the count, and its
    // exponent. Nine tables give 8 and 3, so the fields written are 9, 128, 3 and 16.
    quint16 power = 1;
    quint16 exponent = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++exponent;
    }
    put16(file, count);
    put16(file, quint16(power * 16));
    put16(file, exponent);
    put16(file, quint16(count * 16 - power * 16));
    // Where the first table starts: after the 12-byte header and 16 bytes per table, so at 156 for
    // nine tables. The directory needs this before any table is written, which is why the tables
    // gather in body meanwhile.
    qsizetype offset = 12 + 16 * present.size();
    qsizetype headAt = 0;
    QByteArray body;
    for (const auto &[tag, bytes] : present) {
        file += tag;
        put32(file, checksum(bytes));
        put32(file, quint32(offset + body.size()));
        // The length without the padding added below, which only brings the next table to a
        // multiple of 4.
        put32(file, quint32(bytes.size()));
        if (tag == "head")
            headAt = offset + body.size();
        body += bytes;
        body.append((4 - body.size() % 4) % 4, '\0');
    }
    file += body;
    // Makes the sum over the whole file come out as 0xb1b0afba, modulo 2^32. It works because the
    // field was zero in the sum and starts at a multiple of 4, so it counts as exactly one word.
    // Any change to the bytes after this would break it.
    set32(file, headAt + 8, 0xb1b0afbau - checksum(file));
    return file;
}
