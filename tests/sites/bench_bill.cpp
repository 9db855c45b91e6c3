// What a usage bill costs over a long activity log: 10^3 to 10^6 lines, each
// beside the least any reader of the log must do, reading the file, cutting
// it into lines and converting it from code page 932. Built, not run by the
// tests: speed is measured here only.

#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "sites/UsageBill.h"
#include "sites/UsageTally.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// Lessons' worth of use: the study pages, the sites, mail, and fortunes with
// what the pupils typed, some of it with commas.
const QStringList Records{
    u"掲示板,"_s,
    u"メール送信,"_s,
    u"メール受信,"_s,
    u"姓名占い,山田 花子"_s,
    u"星座占い,02月19日"_s,
    u"相性占い,たろう、はなこ"_s,
    u"メルアド占い,hanako@example.jp"_s,
    u"電話番号占い,090-1234-5678"_s,
    u"計算パズル\u3000中級,"_s,
    u"中学校歴史\uFF08古代\uFF5E江戸\uFF09,"_s,
    u"携帯\u2605星座早見,"_s,
    u"アダルトサイト,はい"_s,
    u"無料会員登録,登録した"_s,
    u"姓名占い,やまだ,はなこ"_s,
};

// One log file per size, written once and kept for the whole run.
QString logOf(int lines)
{
    static QTemporaryDir folder;
    static std::map<int, QString> logs;
    if (const auto found = logs.find(lines); found != logs.end())
        return found->second;
    QString text = u"\r\n"_s;
    for (int i = 0; i < lines; ++i)
        text += u"PC%1,192.168.1.%1,2026/12/14 9:%2:%3,"_s.arg(i % 40, 2, 10, QChar(u'0'))
                    .arg(i / 60 % 60, 2, 10, QChar(u'0'))
                    .arg(i % 60, 2, 10, QChar(u'0'))
                + Records.at(i % Records.size()) + u"\r\n"_s;
    const QString path = folder.filePath(u"log_%1.dat"_s.arg(lines));
    QFile file(path);
    const QByteArray bytes = Cp932::fromUnicode(text);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return logs[lines] = path;
}

void bill(benchmark::State &state)
{
    const QString log = logOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(UsageBill::billText(UsageTally::countUsage(TextFile::readLines(log))));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void readSplitConvertOnly(benchmark::State &state)
{
    const QString log = logOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Cp932::toUnicode(TextFile::readLines(log).join('\n')).split(u'\n'));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}

BENCHMARK(readSplitConvertOnly)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(bill)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
