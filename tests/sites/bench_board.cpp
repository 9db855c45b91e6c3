// The cost of the class board as it grows: a whole visit (the listing, the
// page filled from the classroom's board template and written in code page
// 932, as the browser page writes it) beside the listing alone, and the
// listing beside what merely reading the same file costs: its lines read and
// split, and converted from code page 932.

#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "sites/BoardFile.h"
#include "sites/BoardSite.h"

#include <QStringTokenizer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

namespace {

// A data folder whose board holds the given number of posts, as a room would
// have written them, and the classroom's board template.
class Board
{
public:
    explicit Board(int posts)
    {
        if (!QDir(m_folder.path()).mkdir(QStringLiteral("bbs"))
            || !QFile::copy(QStringLiteral(TAVORO_SAMPLE_BOARD), m_folder.filePath(QStringLiteral("bbs/bbs.html"))))
            qFatal("cannot lay out the board in %s", qPrintable(m_folder.path()));
        QByteArray content = "\r\n";
        for (int n = 0; n < posts; ++n) {
            content += Cp932::fromUnicode(
                QStringLiteral("PC%1#c#192.168.1.%2#c#2026/12/14 9:%3:%4#c#なまえ%5#c#今日の給食はカレーでした <b>%5</b> & \"おいしい\"")
                    .arg(n % 40, 2, 10, QLatin1Char('0'))
                    .arg(n % 40 + 10)
                    .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(n % 60, 2, 10, QLatin1Char('0'))
                    .arg(n));
            content += "\r\n";
        }
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path()));
    }

    QString path() const { return m_folder.filePath(QStringLiteral("bbs/bbsData.txt")); }
    RoomPc pc() const { return {m_folder.path() + u'/', QStringLiteral("PC07"), QStringLiteral("192.168.1.17")}; }

private:
    QTemporaryDir m_folder;
};

void BM_BoardListing(benchmark::State &state)
{
    const Board board(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(BoardFile::list(board.path()));
    state.SetComplexityN(state.range(0));
}

void BM_BoardVisit(benchmark::State &state)
{
    const Board board(int(state.range(0)));
    const RoomPc pc = board.pc();
    for (auto _ : state) {
        const GeneratedPage page = boardPage(BoardVisit::ListOnly, FormValues(), pc);
        TextFile::rewrite(page.path, page.bytes);
    }
    state.SetComplexityN(state.range(0));
}

void BM_ReadSplitConvert(benchmark::State &state)
{
    const Board board(int(state.range(0)));
    for (auto _ : state) {
        const QString text = Cp932::toUnicode(TextFile::readLines(board.path()).join('\n'));
        qsizetype lines = 0;
        for (const QStringView line : qTokenize(text, u'\n'))
            lines += line.isEmpty() ? 0 : 1;
        benchmark::DoNotOptimize(lines);
    }
    state.SetComplexityN(state.range(0));
}

}

BENCHMARK(BM_ReadSplitConvert)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_BoardListing)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_BoardVisit)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
