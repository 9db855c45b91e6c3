// What showing a mail in the inbox view costs (the inbox shown again, then the
// panel drawn): an ordinary mail as the baseline, beside mails whose texts
// once froze the phone while they were laid out and an inbox of 10^4 mails.
// The mails arrive as the lines of a mailbox, as a poll takes them. Built, not
// run by the tests: speed is measured here only.

#include "mail/MailClient.h"
#include "mail/MailLine.h"
#include "../support/PhoneUi.h"

#include "desktop/ErrorBox.h"
#include "platform/DataFolder.h"
#include "shell/MailPanel.h"
#include "shell/PhoneApplication.h"
#include "phone/PhoneSession.h"
#include "shell/PhonePage.h"
#include "shell/PhoneWindow.h"
#include "skins/PhoneDesign.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

PhoneWindow *phone = nullptr;

// The inbox holding the mails of a mailbox of this many lines, each from
// another PC, the newest with this subject and body.
void showMail(benchmark::State &state, int mails, const QString &subject, const QString &body)
{
    QByteArray mailbox;
    for (int i = 1; i <= mails; ++i)
        mailbox += MailLine::compose(u"PC%1"_s.arg(i % 40), u"192.168.1.8"_s, u"2026/12/14 9:00:00"_s, u"PC00"_s,
                                     i == mails ? subject : u"連絡 %1"_s.arg(i), body)
                   + "\r\n";
    MailBox &inbox = sessionOf(*phone).mailClient().box(MailFolder::Inbox);
    // The inbox's row of the menu, as a pupil opens it.
    sessionOf(*phone).press(PhoneKey::Mail, {});
    ScreenInput inboxRow;
    inboxRow.selectedRow = 0;
    sessionOf(*phone).clickRow(inboxRow);
    for (auto _ : state) {
        state.PauseTiming();
        inbox = MailBox();
        inbox.appendMailbox(mailbox);
        state.ResumeTiming();
        sessionOf(*phone).arrivalAlertEnded();
        benchmark::DoNotOptimize(mailPanelOf(*phone).grab());
    }
}

const QString Ordinary = u"明日の持ち物は体操服と筆記用具です。忘れないでね。"_s;

}

BENCHMARK_CAPTURE(showMail, ordinary mail (baseline), 1, u"連絡"_s, Ordinary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(showMail, body of 300000 characters without a space, 1, u"連絡"_s, QString(300000, u'w'))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(showMail, body of 300000 characters with spaces, 1, u"連絡"_s, u"word "_s.repeated(60000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(showMail, subject of 4000000 characters, 1, QString(4000000, u's'), Ordinary)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(showMail, inbox of 10000 ordinary mails, 10000, u"連絡"_s, Ordinary)->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    preparePhoneApplication(u"携帯電話指導用ソフトTavoroLAN"_s);
    ErrorBox::setRecorder([](const QString &, const QString &text) { qFatal("%s", qPrintable(text)); });
    QTemporaryDir room;
    for (const QString &sub : DataFolder::writtenFolders())
        QDir(room.path()).mkpath(u"data/"_s + sub);
    QDir::setCurrent(room.path());
    PhoneWindow window(yellowDesign());
    window.show();
    phone = &window;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
