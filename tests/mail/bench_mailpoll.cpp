// What one mail poll costs in a large room: a mailbox folder of 40 PCs and a
// mailbox of 10^4 mails, beside the least any poll must do, listing the folder
// and reading the file. Built, not run by the tests: speed is measured here
// only.

#include "mail/MailClient.h"
#include "mail/MailLine.h"
#include "platform/ErrorBox.h"
#include "platform/TextFile.h"
#include "shell/PhoneApplication.h"
#include "shell/PhoneWindow.h"
#include "skins/PhoneDesign.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Pcs = 40;
constexpr int Mails = 10000;

// A room's data folder with 40 mailboxes; the working folder of the phone.
class Room
{
public:
    Room()
    {
        for (const char *sub : {"log", "bbs", "mail_log", "mail_box"})
            QDir(m_folder.path()).mkpath(u"data/"_s + QLatin1String(sub));
        for (int pc = 1; pc < Pcs; ++pc)
            write(u"data/mail_box/log_PC%1.dat"_s.arg(pc, 2, 10, QChar(u'0')), "\r\n");
        QByteArray mails = "\r\n";
        for (int i = 0; i < Mails; ++i)
            mails += MailLine::compose(u"PC%1"_s.arg(i % Pcs), u"192.168.1.%1"_s.arg(i % Pcs),
                                       u"2026/12/14 9:%1:00"_s.arg(i % 60, 2, 10, QChar(u'0')), u"PC00"_s,
                                       u"連絡 %1"_s.arg(i), u"明日の持ち物は体操服と筆記用具です。"_s)
                     + "\r\n";
        m_mails = mails;
        QDir::setCurrent(m_folder.path());
    }

    void fillMailbox(const QString &pc) const { write(u"data/mail_box/log_%1.dat"_s.arg(pc), m_mails); }

private:
    void write(const QString &relative, const QByteArray &bytes) const
    {
        QFile file(m_folder.filePath(relative));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }

    QTemporaryDir m_folder;
    QByteArray m_mails;
};

Room *room = nullptr;
PhoneWindow *phone = nullptr;

void onePoll(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        room->fillMailbox(phone->roomPc().computerName);
        phone->mailClient()->box(MailFolder::Inbox) = MailBox();
        state.ResumeTiming();
        phone->mailClient()->poll();
    }
    if (phone->mailClient()->box(MailFolder::Inbox).count() != Mails)
        state.SkipWithError("the poll did not take every mail in");
    state.SetItemsProcessed(state.iterations() * Mails);
}

void listAndReadOnly(benchmark::State &state)
{
    const QString mailbox = phone->roomPc().dataDir + u"mail_box/log_"_s + phone->roomPc().computerName + u".dat"_s;
    for (auto _ : state) {
        state.PauseTiming();
        room->fillMailbox(phone->roomPc().computerName);
        state.ResumeTiming();
        benchmark::DoNotOptimize(QDir(phone->roomPc().dataDir + u"mail_box"_s).entryList({u"*.dat"_s}, QDir::Files));
        benchmark::DoNotOptimize(TextFile::readLines(mailbox));
    }
    state.SetItemsProcessed(state.iterations() * Mails);
}

// The part of a poll that the activity log takes: a line per mail, each with
// its own open, append and close.
void logLinesOnly(benchmark::State &state)
{
    for (auto _ : state) {
        for (int i = 0; i < Mails; ++i)
            phone->activityLog().write(u"メール受信"_s);
    }
    state.SetItemsProcessed(state.iterations() * Mails);
}

}

BENCHMARK(listAndReadOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(onePoll)->Unit(benchmark::kMillisecond);
BENCHMARK(logLinesOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    preparePhoneApplication(u"携帯電話指導用ソフトTavoroLAN"_s);
    ErrorBox::setRecorder([](const QString &, const QString &text) { qFatal("%s", qPrintable(text)); });
    Room classroom;
    room = &classroom;
    PhoneWindow window(yellowDesign());
    phone = &window;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
