// What a refresh of a scenario's funnel costs in a large room: 40 PCs with
// 10^4 log lines each (the lesson's lines among a lesson's usual mix) and a
// sent-mail log of 100 mails each, beside reading, cutting and converting the
// same activity logs from code page 932 in the same run. Built, not run by
// the tests: speed is measured here only.

#include "lesson/ScenarioFolder.h"
#include "lesson/ScenarioFunnel.h"
#include "mail/MailLine.h"
#include "mail/OpenedMail.h"
#include "platform/ActivityLogLine.h"
#include "platform/Cp932.h"
#include "platform/DataFolder.h"
#include "platform/LogTitles.h"
#include "platform/TextFile.h"
#include "room/Room.h"
#include "room/ScenarioSends.h"
#include "sites/LessonPages.h"

#include "LogReadingBaseline.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// With two-digit numbers these name PC00 to PC39. One pass over the room reads 40 * 10000 = 400000
// log lines, the item count both kinds of benchmark report, so their rates compare.
constexpr int Pcs = 40;
constexpr int LinesPerPc = 10000;
constexpr int SentMailsPerPc = 100;
// Shared by the opened-mail detail and the send records, so the opened lines belong to the mail
// the records tell of.
const QString SentAt = u"2026/12/14 9:00:00"_s;
const QString ChainText = u"このメールを5人に回してください"_s;

const QByteArray PhishingScenario = u"差出人 = サポート\r\n件名 = 確認\r\nデータ = lesson/login_record.html\r\n"
                                    "入力項目 = ID, パスワード\r\n本文 =\r\nhttp://tavoro/lesson/login.html\r\n"_s.toUtf8();
// The chain text stands both under its key and in the body, and in every fourth sent mail below.
const QByteArray ChainScenario = (u"差出人 = ゆき\r\n件名 = 幸運\r\nチェーン = "_s + ChainText
                                  + u"\r\n本文 =\r\n"_s + ChainText + u"\r\nhttp://tavoro/lesson/lucky.html\r\n"_s)
                                     .toUtf8();

// Stops the whole run on a short write, as a room with a file missing would give a time that means
// nothing.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A lesson's mix with the lesson's own lines among it.
QList<std::pair<QString, QString>> records()
{
    // Sender, time, subject and body are those of the phishing scenario and its send; the other
    // opened mail in the list is a pupil's own.
    const QString opened = openedMailDetail({u"サポート"_s, SentAt, u"確認"_s, u"http://tavoro/lesson/login.html"_s});
    return {
        {u"掲示板"_s, {}},
        {u"メール送信"_s, {}},
        {u"メール受信"_s, {}},
        {u"姓名占い"_s, u"山田 花子"_s},
        {u"星座占い"_s, u"2月19日"_s},
        {u"メルアド占い"_s, u"hanako@example.jp"_s},
        {u"計算パズル\u3000中級"_s, {}},
        {u"中学校歴史\uFF08古代\uFF5E江戸\uFF09"_s, {}},
        {u"アダルトサイト"_s, u"はい"_s},
        {QString::fromUtf16(LogTitles::MailOpened), opened},
        {QString::fromUtf16(LogTitles::MailOpened), u"宿題（PC03 2026/12/14 9:50:00）"_s},
        {QString::fromUtf16(LogTitles::MailLinkFollowed), u"http://tavoro/lesson/login.html"_s},
        {QString::fromUtf16(LogTitles::LessonPage), u"lesson/login.html"_s},
        {QString::fromUtf16(LogTitles::LessonRecord), LessonPages::recordDetail({u"lesson/login_record.html"_s, {6, 8, 0}})},
    };
}

// The room, written once and kept for the whole run.
const Room &largeRoom()
{
    // Declared before the room, so it is made first and destroyed last: the files outlive the Room
    // that reads them.
    static QTemporaryDir folder;
    static const Room room = [] {
        for (const QString &sub : DataFolder::writtenFolders())
            QDir(folder.path()).mkpath(u"data/"_s + sub);
        const QString dataDir = DataFolder::dataDirOf(folder.path());
        const QList<std::pair<QString, QString>> lines = records();
        QByteArray sends;
        for (int pc = 0; pc < Pcs; ++pc) {
            const QString name = u"PC%1"_s.arg(pc, 2, 10, QChar(u'0'));
            QByteArray log = "\r\n";
            for (int i = 0; i < LinesPerPc; ++i) {
                // The 14 records repeat in turn: 10000 = 714 * 14 + 4, so the first four come once
                // more than the others.
                const auto &[title, detail] = lines.at(i % lines.size());
                const QString stamp = u"2026/12/14 9:%1:%2"_s.arg(i / 60 % 60, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0'));
                log += ActivityLogLine::Composer(name, u"192.168.1.%1"_s.arg(pc), stamp).line(title, detail) + "\r\n";
            }
            writeFile(dataDir + DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, name), log);
            QByteArray sent = "\r\n";
            for (int i = 0; i < SentMailsPerPc; ++i) {
                // The recipients go round the room from the next PC on. For PC00, mail 0 goes to
                // PC01 and mail 39 to PC00 itself.
                const QString to = u"PC%1"_s.arg((pc + i + 1) % Pcs, 2, 10, QChar(u'0'));
                const QString body = i % 4 == 0 ? u"回して\n"_s + ChainText : u"明日の宿題なに？"_s;
                sent += MailLine::compose(name, u"192.168.1.%1"_s.arg(pc), u"2026/12/14 9:30:00"_s, to, u"件名"_s, body) + "\r\n";
            }
            writeFile(dataDir + DataFolder::perPcFile(DataFolder::PerPcFolder::SentMail, name), sent);
            writeFile(dataDir + DataFolder::perPcFile(DataFolder::PerPcFolder::Mailbox, name), "\r\n");
            // Both scenarios went to every PC, so each funnel must have 40 rows.
            sends += ScenarioSends::line({SentAt, name, u"phishing"_s}) + "\r\n"
                     + ScenarioSends::line({SentAt, name, u"chain"_s}) + "\r\n";
        }
        writeFile(folder.path() + u"/scenarios/phishing/scenario.txt"_s, PhishingScenario);
        writeFile(folder.path() + u"/scenarios/chain/scenario.txt"_s, ChainScenario);
        writeFile(folder.path() + u"/scenarios/sent.txt"_s, sends);
        // Opened only when every file is in place.
        return Room::open(folder.path());
    }();
    return room;
}

void readSplitConvertOnly(benchmark::State &state)
{
    // Fetched before the loop, so that neither writing the room on first use nor listing its PCs
    // is timed.
    const Room &room = largeRoom();
    const QStringList names = room.computerNames();
    for (auto _ : state)
        readSplitConvertLogs(room, names);
    state.SetItemsProcessed(state.iterations() * Pcs * LinesPerPc);
}

void funnel(benchmark::State &state, const QString &scenario)
{
    const Room &room = largeRoom();
    for (auto _ : state) {
        const ScenarioFunnel funnel = readFunnel(room, scenario);
        // A funnel that lost PCs or met problems did less work; its run is reported as an error
        // instead of a good time.
        if (funnel.rows.size() != Pcs || !funnel.problems.isEmpty())
            state.SkipWithError("the funnel lacks PCs");
        // Keeps the compiler from dropping a result nobody reads.
        benchmark::DoNotOptimize(funnel);
    }
    state.SetItemsProcessed(state.iterations() * Pcs * LinesPerPc);
}

void phishingFunnel(benchmark::State &state)
{
    funnel(state, u"phishing"_s);
}

void chainFunnel(benchmark::State &state)
{
    funnel(state, u"chain"_s);
}

}

BENCHMARK(readSplitConvertOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(phishingFunnel)->Unit(benchmark::kMillisecond);
BENCHMARK(chainFunnel)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
