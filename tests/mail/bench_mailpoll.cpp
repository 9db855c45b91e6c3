// What one mail poll costs in a large room: a mailbox folder of 40 PCs and a
// mailbox of 10 or 10^4 mails, beside the least any poll must do, listing the
// folder and reading the file. Built, not run by the tests: speed is measured
// here only.

#include "mail/MailClient.h"
#include "mail/MailLine.h"
#include "../support/PhoneUi.h"

#include "desktop/ErrorBox.h"
#include "platform/DataFolder.h"
#include "platform/TextFile.h"
#include "shell/PhoneApplication.h"
#include "phone/PhoneSession.h"
#include "shell/PhonePage.h"
#include "shell/PhoneWindow.h"
#include "skins/PhoneDesign.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Pcs = 40;

// A room's data folder with 40 mailboxes; the working folder of the phone.
class Room
{
public:
    Room()
    {
        for (const QString &sub : DataFolder::writtenFolders())
            QDir(m_folder.path()).mkpath(u"data/"_s + sub);
        for (int pc = 1; pc < Pcs; ++pc)
            write(u"data/mail_box/log_PC%1.dat"_s.arg(pc, 2, 10, QChar(u'0')), "\r\n");
        QDir::setCurrent(m_folder.path());
    }

    // The own mailbox holding this many mails.
    void fillMailbox(const QString &pc, int mails) const
    {
        write(u"data/mail_box/log_%1.dat"_s.arg(pc), mailbox(mails));
    }

    // The bytes of a mailbox of this many mails.
    const QByteArray &mailbox(int mails) const
    {
        QByteArray &content = m_mailboxes[mails];
        if (content.isEmpty()) {
            content = "\r\n";
            for (int i = 0; i < mails; ++i)
                content += MailLine::compose(u"PC%1"_s.arg(i % Pcs), u"192.168.1.%1"_s.arg(i % Pcs),
                                             u"2026/12/14 9:%1:00"_s.arg(i % 60, 2, 10, QChar(u'0')), u"PC00"_s,
                                             u"連絡 %1"_s.arg(i), u"明日の持ち物は体操服と筆記用具です。"_s)
                           + "\r\n";
        }
        return content;
    }

private:
    void write(const QString &relative, const QByteArray &bytes) const
    {
        QFile file(m_folder.filePath(relative));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }

    QTemporaryDir m_folder;
    mutable QHash<int, QByteArray> m_mailboxes;
};

Room *room = nullptr;
PhoneWindow *phone = nullptr;

void onePoll(benchmark::State &state)
{
    const int mails = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        room->fillMailbox(sessionOf(*phone).roomPc().computerName, mails);
        sessionOf(*phone).mailClient().box(MailFolder::Inbox) = MailBox();
        state.ResumeTiming();
        sessionOf(*phone).mailClient().poll();
    }
    if (sessionOf(*phone).mailClient().box(MailFolder::Inbox).count() != mails)
        state.SkipWithError("the poll did not take every mail in");
    state.SetItemsProcessed(state.iterations() * mails);
}

void listAndReadOnly(benchmark::State &state)
{
    const int mails = int(state.range(0));
    const QString mailbox = sessionOf(*phone).roomPc().dataDir
        + DataFolder::perPcFile(DataFolder::PerPcFolder::Mailbox, sessionOf(*phone).roomPc().computerName);
    for (auto _ : state) {
        state.PauseTiming();
        room->fillMailbox(sessionOf(*phone).roomPc().computerName, mails);
        state.ResumeTiming();
        benchmark::DoNotOptimize(QDir(sessionOf(*phone).roomPc().dataDir + DataFolder::folderName(DataFolder::PerPcFolder::Mailbox)).entryList(QDir::Files));
        benchmark::DoNotOptimize(TextFile::readLines(mailbox));
    }
    state.SetItemsProcessed(state.iterations() * mails);
}

// The part of a poll that the activity log takes: a line per mail, all with
// one open, append and close.
void logLinesOnly(benchmark::State &state)
{
    const QList<LogEntry> receipts(state.range(0), LogEntry{u"メール受信"_s, QString()});
    for (auto _ : state)
        sessionOf(*phone).activityLog().write(receipts);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}

BENCHMARK(listAndReadOnly)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(onePoll)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(logLinesOnly)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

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
