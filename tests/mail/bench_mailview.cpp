// What showing a mail in the inbox view costs (MailPanel::openBox, then the
// panel drawn): an ordinary mail as the baseline, beside mails whose texts
// once froze the phone while they were laid out. Built, not run by the tests:
// speed is measured here only.

#include "mail/MailClient.h"
#include "mail/MailPanel.h"
#include "platform/ErrorBox.h"
#include "shell/PhoneApplication.h"
#include "shell/PhoneWindow.h"
#include "skins/PhoneDesign.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

PhoneWindow *phone = nullptr;

void showMail(benchmark::State &state, const MailEntry &mail)
{
    MailBox &inbox = phone->mailClient()->box(MailFolder::Inbox);
    for (auto _ : state) {
        state.PauseTiming();
        inbox = MailBox();
        inbox.append(mail);
        state.ResumeTiming();
        phone->mailPanel()->openBox(MailFolder::Inbox);
        benchmark::DoNotOptimize(phone->mailPanel()->grab());
    }
}

const QString Ordinary = u"明日の持ち物は体操服と筆記用具です。忘れないでね。"_s;

}

BENCHMARK_CAPTURE(showMail, ordinary mail (baseline), MailEntry{u"PC08"_s, u"2026/12/14 9:00:00"_s, u"連絡"_s, Ordinary})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(showMail, body of 300000 characters without a space,
                  MailEntry{u"PC08"_s, u"2026/12/14 9:00:00"_s, u"連絡"_s, QString(300000, u'w')})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(showMail, body of 300000 characters with spaces,
                  MailEntry{u"PC08"_s, u"2026/12/14 9:00:00"_s, u"連絡"_s, u"word "_s.repeated(60000)})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(showMail, subject of 4000000 characters,
                  MailEntry{u"PC08"_s, u"2026/12/14 9:00:00"_s, QString(4000000, u's'), Ordinary})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    preparePhoneApplication(u"携帯電話指導用ソフトTavoroLAN"_s);
    ErrorBox::setRecorder([](const QString &, const QString &text) { qFatal("%s", qPrintable(text)); });
    QTemporaryDir room;
    for (const char *sub : {"log", "bbs", "mail_log", "mail_box"})
        QDir(room.path()).mkpath(u"data/"_s + QLatin1String(sub));
    QDir::setCurrent(room.path());
    PhoneWindow window(yellowDesign());
    window.show();
    phone = &window;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
