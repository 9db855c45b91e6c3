/*
 * Turns the teacher's seat map text into a rectangular grid of names and back, and derives grids
 * from a list of PCs or a new size. Seats lie in one flat list, row by row, so a map built here
 * holds exactly rows × columns entries. A free seat is "-" in the file and an empty string in
 * memory; parse and text convert between the two. Reading goes through parse, which stops at the
 * first error, and writing replaces the file with what text produces.
 */
#include "lesson/SeatMap.h"

#include "platform/AppError.h"
#include "platform/TextFile.h"
#include "room/TeacherFailure.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString FreeSeat = u"-"_s;
const QByteArray ByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void failAt(const QString &path, qsizetype lineNumber, const QString &reason)
{
    throw AppError(u"座席表 \"%1\" の %2 行目: %3"_s.arg(QDir::toNativeSeparators(path)).arg(lineNumber).arg(reason));
}

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw AppError(u"座席表 \"%1\" を読み込めません: %2"_s.arg(QDir::toNativeSeparators(path), reason));
}

}

namespace SeatMapFile {

QString fileName()
{
    return u"seatmap.txt"_s;
}

QString path(const Room &room)
{
    return room.root() + u'/' + fileName();
}

SeatMap parse(const QString &path, const QByteArray &content)
{
    // Stateless makes a character cut off at the end of the content an error too, instead of a
    // state kept for a next call. hasError can be asked only after the conversion into whole.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString whole = utf8(content.startsWith(ByteOrderMark) ? content.mid(ByteOrderMark.size()) : content);
    if (utf8.hasError())
        fail(path, u"文字コードが UTF-8 ではありません（メモ帳の「名前を付けて保存」で UTF-8 を選んでください）"_s);

    QList<QStringList> rows;
    QHash<QString, qsizetype> lineOfName;
    const QStringList lines = whole.split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        // Notes and blank lines count here, though they make no row, so the number matches the
        // line an editor shows.
        const qsizetype lineNumber = index + 1;
        // Trimming also takes off the CR that the split at LF leaves behind.
        const QString line = lines.at(index).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (rows.size() == MaxRows)
            failAt(path, lineNumber, u"座席の列が多すぎます（%1 列まで）"_s.arg(MaxRows));
        QStringList row;
        for (const QString &field : line.split(u',')) {
            const QString name = field.trimmed();
            // Free seats are in row as well, so its size gives the position: in "A,,B" the second
            // seat is reported.
            if (name.isEmpty())
                failAt(path, lineNumber, u"%1 番目の座席が空欄です（空いた座席は「-」と書きます）"_s.arg(row.size() + 1));
            // Comes before the check for duplicates, since "-" may stand in many seats.
            if (name == FreeSeat) {
                row.append(QString());
                continue;
            }
            if (const auto before = lineOfName.constFind(name); before != lineOfName.cend())
                failAt(path, lineNumber, u"「%1」は %2 行目にも書かれています（PC は一つの座席にだけ置けます）"_s.arg(name).arg(*before));
            lineOfName.insert(name, lineNumber);
            row.append(name);
        }
        // Checked once the row is complete, so that the message can tell how many seats it really
        // has.
        if (row.size() > MaxColumns)
            failAt(path, lineNumber, u"座席が %1 席あります（一列に %2 席まで）"_s.arg(row.size()).arg(MaxColumns));
        rows.append(row);
    }
    // Catches a file of notes alone as well as one whose seats are all free.
    if (lineOfName.isEmpty())
        fail(path, u"PC の座席が一つも書かれていません"_s);

    SeatMap map;
    map.rows = int(rows.size());
    for (const QStringList &row : rows)
        map.columns = std::max(map.columns, int(row.size()));
    for (QStringList row : rows) {
        // Padding keeps the index row * columns + column right. From "A,B,C" and "D,E" come 3
        // columns and 6 seats: E is at index 4 and index 5 is free.
        row.resize(map.columns);
        map.seats.append(row);
    }
    return map;
}

QByteArray text(const SeatMap &map)
{
    QStringList lines{
        u"# TavoroLAN の座席表。1 行が座席の 1 列で、前（黒板の側）の列から書きます。"_s,
        u"# PC の名前を「,」で区切り、空いた座席は「-」と書きます。"_s,
    };
    for (int row = 0; row < map.rows; ++row) {
        QStringList names;
        for (int column = 0; column < map.columns; ++column) {
            const QString name = map.at(row, column);
            names.append(name.isEmpty() ? FreeSeat : name);
        }
        lines.append(names.join(u','));
    }
    return ByteOrderMark + lines.join(u"\r\n"_s).toUtf8() + "\r\n";
}

std::optional<SeatMap> read(const Room &room)
{
    const QString file = path(room);
    if (!QFileInfo::exists(file))
        return std::nullopt;
    QByteArray content;
    for (const QByteArray &line : TextFile::readLines(file))
        content += line + '\n';
    return parse(file, content);
}

QString notSaved(const QString &path)
{
    return u"座席表を保存できませんでした（座席表 \"%1\" は変わっていません）"_s.arg(QDir::toNativeSeparators(path));
}

void write(const Room &room, const SeatMap &map)
{
    const QString file = path(room);
    if (room.isArchive())
        throw teacherFailure(notSaved(file), u"保存した授業は読み取り専用です"_s,
                             u"座席は、保存した授業ではなく教室を開いてから設定してください"_s);
    failingAs(notSaved(file), u"ファイルとフォルダーを確かめてから、もう一度保存してください"_s,
              [&] { TextFile::replace(file, text(map)); });
}

SeatMap defaultMap(const QStringList &computerNames)
{
    SeatMap map;
    const auto count = int(computerNames.size());
    // 7 PCs give 3 columns, (7 + 2) / 3 = 3 rows and 9 seats, the last two free. No PC gives a
    // single free seat. Beyond 400 PCs both sizes stop at 20 and the names left over get no seat.
    // The names keep the order they come in; nothing is sorted here.
    map.columns = std::clamp(int(std::ceil(std::sqrt(double(count)))), 1, MaxColumns);
    map.rows = std::clamp((count + map.columns - 1) / map.columns, 1, MaxRows);
    map.seats = computerNames.first(std::min(count, map.rows * map.columns));
    map.seats.resize(map.rows * map.columns);
    return map;
}

SeatMap resized(const SeatMap &map, int rows, int columns)
{
    SeatMap sized;
    sized.rows = std::clamp(rows, 1, MaxRows);
    sized.columns = std::clamp(columns, 1, MaxColumns);
    for (int row = 0; row < sized.rows; ++row) {
        // Seats are copied by row and column because a new width shifts the flat indexes. The
        // column must be checked: in a map 3 wide, at(0, 3) would yield the first seat of the
        // second row. Names outside the new size are dropped, and unseated can then list them.
        for (int column = 0; column < sized.columns; ++column)
            sized.seats.append(row < map.rows && column < map.columns ? map.at(row, column) : QString());
    }
    return sized;
}

QStringList unseated(const SeatMap &map, const QStringList &computerNames)
{
    QStringList names;
    for (const QString &name : computerNames) {
        // Names are compared exactly, so a name written in another letter case counts as unseated.
        if (!map.seats.contains(name))
            names.append(name);
    }
    return names;
}

}
