// What a refresh of the class overview costs in a large room: 40 PCs with
// 10^4 log lines each, beside the least any reader of the same files must do
// in the same run, reading them, cutting them into lines and converting them
// from code page 932. Built, not run by the tests: speed is measured here only.

#include "platform/ActivityLogLine.h"
#include "platform/Cp932.h"
#include "platform/DataFolder.h"
#include "platform/TextFile.h"
#include "room/Room.h"
#include "room/RoomFollower.h"

#include "LogReadingBaseline.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Pcs = 40;
constexpr int LinesPerPc = 10000;

// A lesson's mix: study pages, the sites, mail, fortunes with what was typed.
const QList<std::pair<QString, QString>> Records{
    {u"掲示板"_s, {}},
    {u"メール送信"_s, {}},
    {u"メール受信"_s, {}},
    {u"姓名占い"_s, u"山田 花子"_s},
    {u"星座占い"_s, u"2月19日"_s},
    {u"相性占い"_s, u"たろう、はなこ"_s},
    {u"メルアド占い"_s, u"hanako@example.jp"_s},
    {u"電話番号占い"_s, u"090-1234-5678"_s},
    {u"計算パズル\u3000中級"_s, {}},
    {u"中学校歴史\uFF08古代\uFF5E江戸\uFF09"_s, {}},
    {u"携帯\u2605星座早見"_s, {}},
    {u"アダルトサイト"_s, u"はい"_s},
    {u"無料会員登録"_s, u"登録した"_s},
    {u"出会い系サイト"_s, u"登録した"_s},
};

// The room, written once and kept for the whole run.
const Room &largeRoom()
{
    static QTemporaryDir folder;
    static const Room room = [] {
        for (const QString &sub : DataFolder::writtenFolders())
            QDir(folder.path()).mkpath(u"data/"_s + sub);
        for (int pc = 0; pc < Pcs; ++pc) {
            const QString name = u"PC%1"_s.arg(pc, 2, 10, QChar(u'0'));
            QByteArray bytes = "\r\n";
            for (int i = 0; i < LinesPerPc; ++i) {
                const auto &[title, detail] = Records.at(i % Records.size());
                const QString stamp = u"2026/12/14 9:%1:%2"_s.arg(i / 60 % 60, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0'));
                bytes += ActivityLogLine::Composer(name, u"192.168.1.%1"_s.arg(pc), stamp).line(title, detail) + "\r\n";
            }
            QFile file(DataFolder::dataDirOf(folder.path()) + DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, name));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                qFatal("cannot write %s", qPrintable(file.fileName()));
        }
        return Room::open(folder.path());
    }();
    return room;
}

void readSplitConvertOnly(benchmark::State &state)
{
    const Room &room = largeRoom();
    const QStringList names = room.computerNames();
    for (auto _ : state)
        readSplitConvertLogs(room, names);
    state.SetItemsProcessed(state.iterations() * Pcs * LinesPerPc);
}

void overview(benchmark::State &state)
{
    const Room &room = largeRoom();
    for (auto _ : state)
        benchmark::DoNotOptimize(readOverview(room));
    state.SetItemsProcessed(state.iterations() * Pcs * LinesPerPc);
}

}

BENCHMARK(readSplitConvertOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(overview)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
