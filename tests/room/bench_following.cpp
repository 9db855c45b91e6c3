// What following a lesson costs the desk and the command line on long logs,
// each beside the least any reader of the same bytes must do in the same
// run. Built, not run by the tests: speed is measured here only.
//
// - A look after 100 lines were appended to a log of 10^6 lines, beside
//   reading just those 100 lines (open, lock, read from where the last read
//   stopped, cut into lines).
// - The report of a log of 10^6 names all different, beside reading that
//   log, cutting it into lines and converting it from code page 932.

#include "platform/ActivityLogLine.h"
#include "platform/Cp932.h"
#include "platform/DataFolder.h"
#include "platform/TextFile.h"
#include "room/OverviewCsv.h"
#include "room/Room.h"
#include "room/RoomFollower.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int LongLog = 1000000;
constexpr int Appended = 100;
const QString Pc = u"PC01"_s;

const QList<std::pair<QString, QString>> Records{
    {u"掲示板"_s, {}},
    {u"メール送信"_s, {}},
    {u"姓名占い"_s, u"山田 花子"_s},
    {u"星座占い"_s, u"2月19日"_s},
    {u"計算パズル\u3000中級"_s, {}},
    {u"携帯\u2605星座早見"_s, {}},
    {u"アダルトサイト"_s, u"はい"_s},
};

QString stampOf(int line)
{
    return u"2026/12/14 %1:%2:%3"_s.arg(9 + line / 3600 % 12).arg(line / 60 % 60, 2, 10, QChar(u'0'))
        .arg(line % 60, 2, 10, QChar(u'0'));
}

// A room of one PC whose log the given line maker fills, written in pieces.
struct LongLogRoom
{
    QTemporaryDir folder;
    QString log;
    Room room;

    template <typename LineOf>
    LongLogRoom(int lines, LineOf lineOf)
        : room(make(lines, lineOf))
    {
    }

    template <typename LineOf>
    Room make(int lines, LineOf lineOf)
    {
        for (const QString &sub : DataFolder::writtenFolders())
            QDir(folder.path()).mkpath(u"data/"_s + sub);
        log = DataFolder::dataDirOf(folder.path()) + DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, Pc);
        QFile file(log);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(log));
        QByteArray piece = "\r\n";
        for (int line = 0; line < lines; ++line) {
            piece += lineOf(line) + "\r\n";
            if (piece.size() > (1 << 20) || line == lines - 1) {
                if (file.write(piece) != piece.size())
                    qFatal("cannot write %s", qPrintable(log));
                piece.clear();
            }
        }
        return Room::open(folder.path());
    }

    void append(int from) const
    {
        QByteArray lines;
        for (int line = from; line < from + Appended; ++line)
            lines += lessonLine(line) + "\r\n";
        TextFile::appendWholeLines(log, lines);
    }

    static QByteArray lessonLine(int line)
    {
        const auto &[title, detail] = Records.at(line % Records.size());
        return ActivityLogLine::Composer(Pc, u"192.168.1.7"_s, stampOf(line)).line(title, detail);
    }
};

const LongLogRoom &lessonRoom()
{
    static const LongLogRoom room(LongLog, &LongLogRoom::lessonLine);
    return room;
}

const LongLogRoom &distinctNamesRoom()
{
    static const LongLogRoom room(LongLog, [](int line) {
        return ActivityLogLine::Composer(Pc, u"192.168.1.7"_s, stampOf(line)).line(u"姓名占い"_s, u"名前%1"_s.arg(line));
    });
    return room;
}

// Times look, each time after 100 more lines were appended to the long log.
template <typename Look>
void afterEachAppend(benchmark::State &state, const LongLogRoom &room, Look look)
{
    int line = LongLog;
    for (auto _ : state) {
        state.PauseTiming();
        room.append(line);
        line += Appended;
        state.ResumeTiming();
        look();
    }
}

void readAppendedLinesOnly(benchmark::State &state)
{
    const LongLogRoom &room = lessonRoom();
    qint64 offset = QFileInfo(room.log).size();
    const QString log = DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, Pc);
    afterEachAppend(state, room, [&] {
        TextFile::readSharedUnder(room.room.dataDir(), log, [&offset](const TextFile::SharedRead &file) {
            const QByteArray bytes = file.readAt(offset, file.size() - offset);
            offset += bytes.size();
            benchmark::DoNotOptimize(TextFile::linesOf(bytes));
        });
    });
}

void overviewAfterAppend(benchmark::State &state)
{
    const LongLogRoom &room = lessonRoom();
    RoomFollower follower(room.room);
    follower.readOverview();
    afterEachAppend(state, room, [&follower] { benchmark::DoNotOptimize(follower.readOverview()); });
}

void lookAfterAppend(benchmark::State &state)
{
    const LongLogRoom &room = lessonRoom();
    RoomFollower follower(room.room);
    follower.look(Pc);
    afterEachAppend(state, room, [&follower] { benchmark::DoNotOptimize(follower.look(Pc)); });
}

void readAndDecodeLog(benchmark::State &state)
{
    const LongLogRoom &room = distinctNamesRoom();
    for (auto _ : state)
        benchmark::DoNotOptimize(Cp932::toUnicode(TextFile::readLines(room.log).join('\n')).split(u'\n'));
    state.SetItemsProcessed(state.iterations() * LongLog);
}

void reportOfDistinctNames(benchmark::State &state)
{
    const LongLogRoom &room = distinctNamesRoom();
    for (auto _ : state)
        benchmark::DoNotOptimize(overviewCsv(readOverview(room.room).pcs, ByteOrderMark::Without));
    state.SetItemsProcessed(state.iterations() * LongLog);
}

}

BENCHMARK(readAppendedLinesOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(overviewAfterAppend)->Unit(benchmark::kMicrosecond);
BENCHMARK(lookAfterAppend)->Unit(benchmark::kMicrosecond);
BENCHMARK(readAndDecodeLog)->Unit(benchmark::kMillisecond);
BENCHMARK(reportOfDistinctNames)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
