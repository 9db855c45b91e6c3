// One PC of a test classroom: starts the phone offscreen in a working folder
// and runs a short script, printing what happened as one JSON object a line.
//
//   mailpc FOLDER [COMMAND...]
//     send TO SUBJECT BODY        compose and send, as the Mail key would
//     send-many COUNT TO          COUNT sends, bodies "<name> <n>"
//     poll                        the 25-second poll
//     shake-tick                  one tick of the arrival shake
//     drain STOPFILE              read the mailbox every millisecond until
//                                 STOPFILE exists, then once more
//     inbox | outbox              the mails of a box, oldest first
//     timer-poll                  the poll as its timer runs it
//     wait-mail                   "waiting", then the phone left to run until
//                                 mail arrives: "arrived" with how many mails
//                                 and how many polls the timer ran meanwhile
//     wait-lesson                 "waiting", then the phone left to run until
//                                 it empties its boxes for a new lesson:
//                                 "new-lesson" with its screen, its boxes, the
//                                 address it opened and the polls meanwhile
//     burst COUNT GO STOP         without the phone window: this PC's files as
//                                 start-up makes them, "ready", and once the
//                                 file GO exists COUNT sends to "All" (bodies
//                                 "<name> <n>"), each followed by a poll;
//                                 "sent-all", then a poll every 2 ms until STOP
//                                 exists, one more, and the inbox
//
// poll and shake-tick print the window's "offset" from where it rests, [x, y].
// Every error box is printed as {"event":"error"} instead of shown.

#include "MailSending.h"
#include "PhoneUi.h"
#include "TestPc.h"

#include "mail/MailClient.h"
#include "platform/AppError.h"
#include "platform/DataFolder.h"
#include "platform/HostIdentity.h"
#include "platform/TextFile.h"
#include "shell/MailPanel.h"
#include "phone/PhoneSession.h"
#include "shell/PhonePage.h"
#include "shell/PhoneWindow.h"
#include "skins/PhoneDesign.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QThread>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void printBox(const QString &event, const MailBox &box)
{
    for (qsizetype i = 0; i < box.count(); ++i) {
        const MailEntry mail = box.at(i);
        print({{u"event"_s, event}, {u"party"_s, mail.party}, {u"sentAt"_s, mail.sentAt},
               {u"subject"_s, mail.subject}, {u"body"_s, mail.body}});
    }
}

// How far the arrival shake has the window from where it rests.
QJsonArray offsetOf(const PhoneWindow &window)
{
    const QPoint offset = window.pos() - window.restPosition();
    return {offset.x(), offset.y()};
}

// Runs an operation as an event handler would; true when it raised no error.
template <typename Operation>
bool handled(Operation operation)
{
    const int before = printedErrors();
    guarded(operation);
    return printedErrors() == before;
}

// A send of the mail client, over once this returns; throws what it failed at
// when no mailbox took the mail, or every failure when failuresAfterSending.
void sendOver(MailClient &mail, const QString &to, const QString &subject, const QString &body,
              bool failuresAfterSending)
{
    const std::optional<SendOutcome> outcome = sendAndWait(mail, to, subject, body);
    if (outcome && outcome->failure && (failuresAfterSending || !outcome->sent))
        throw *outcome->failure;
}

bool send(PhoneWindow &window, const QString &to, const QString &subject, const QString &body)
{
    PhoneUi(window).recipientEntry->setEditText(to);
    PhoneUi(window).subjectEntry->setText(subject);
    PhoneUi(window).bodyEntry->setPlainText(body);
    const qsizetype sentBefore = sessionOf(window).mailClient().box(MailFolder::Outbox).count();
    return handled([&] {
               const ScreenInput typed = mailPanelOf(window).input();
               sendOver(sessionOf(window).mailClient(), typed.recipient, typed.subject, typed.body, true);
           })
           && sessionOf(window).mailClient().box(MailFolder::Outbox).count() > sentBefore;
}

// One operation as its record: whether it worked and how long it took.
template <typename Operation>
QJsonObject timed(QJsonObject record, Operation operation)
{
    QElapsedTimer clock;
    clock.start();
    record[u"ok"_s] = true;
    try {
        operation();
    } catch (const AppError &error) {
        record[u"ok"_s] = false;
        record[u"error"_s] = error.text();
    }
    record[u"us"_s] = qint64(clock.nsecsElapsed() / 1000);
    return record;
}

int burst(int count, const QString &goFile, const QString &stopFile)
{
    const RoomPc pc{DataFolder::dataDirOf(QDir::currentPath()), computerName(), localIp()};
    for (const DataFolder::PerPcFolder folder : DataFolder::PerPcFolders)
        TextFile::createIfMissing(pc.dataDir + DataFolder::perPcFile(folder, pc.computerName), "\r\n");
    const ActivityLog log(pc);
    MailClient mail(pc, log);
    print({{u"event"_s, u"ready"_s}});
    while (!QFileInfo::exists(goFile))
        QThread::msleep(1);

    int polls = 0;
    int refusedPolls = 0;
    qint64 longestPollUs = 0;
    const auto pollOnce = [&] {
        const QJsonObject record = timed({}, [&] { mail.poll(); });
        ++polls;
        refusedPolls += record.value(u"ok"_s).toBool() ? 0 : 1;
        longestPollUs = std::max(longestPollUs, qint64(record.value(u"us"_s).toDouble()));
        if (!record.value(u"ok"_s).toBool())
            print({{u"event"_s, u"error"_s}, {u"text"_s, record.value(u"error"_s)}});
    };
    for (int n = 0; n < count; ++n) {
        const QString body = pc.computerName + u' ' + QString::number(n);
        print(timed({{u"event"_s, u"send"_s}, {u"body"_s, body}}, [&] { sendOver(mail, u"All"_s, u"burst"_s, body, false); }));
        pollOnce();
    }
    print({{u"event"_s, u"sent-all"_s}});
    while (!QFileInfo::exists(stopFile)) {
        pollOnce();
        QThread::msleep(2);
    }
    pollOnce();
    print({{u"event"_s, u"polls"_s}, {u"count"_s, polls}, {u"refused"_s, refusedPolls}, {u"longestUs"_s, longestPollUs}});
    printBox(u"inbox"_s, mail.box(MailFolder::Inbox));
    return 0;
}

// The phone left to run, its timers and watches with it, until done
// (connected by connectDone) tells; a minute at most. Returns how many polls
// the poll timer ran meanwhile.
template <typename ConnectDone>
int runUntil(PhoneWindow &window, ConnectDone connectDone)
{
    QEventLoop loop;
    int polls = 0;
    const QMetaObject::Connection counting =
        QObject::connect(PhoneUi(window).pollTimer, &QTimer::timeout, &loop, [&polls] { ++polls; });
    connectDone(&loop);
    print({{u"event"_s, u"waiting"_s}});
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(counting);
    return polls;
}

int run(PhoneWindow &window, const QStringList &script)
{
    for (qsizetype at = 0; at < script.size();) {
        const QString command = script.at(at++);
        const auto argument = [&] { return at < script.size() ? script.at(at++) : QString(); };
        if (command == u"send") {
            const QString to = argument();
            const QString subject = argument();
            const QString body = argument();
            print({{u"event"_s, u"send"_s}, {u"sent"_s, send(window, to, subject, body)}});
        } else if (command == u"send-many") {
            const int count = argument().toInt();
            const QString to = argument();
            for (int n = 0; n < count; ++n) {
                const QString body = sessionOf(window).roomPc().computerName + u' ' + QString::number(n);
                print({{u"event"_s, u"send"_s}, {u"body"_s, body}, {u"sent"_s, send(window, to, u"stress"_s, body)}});
            }
        } else if (command == u"poll") {
            const bool ok = handled([&] { sessionOf(window).mailClient().poll(); });
            print({{u"event"_s, u"poll"_s}, {u"ok"_s, ok}, {u"shaking"_s, PhoneUi(window).shakeTimer->isActive()},
                   {u"offset"_s, offsetOf(window)}});
        } else if (command == u"shake-tick") {
            // The shake timer's slot; no event loop runs here, so the timer never ticks by itself.
            handled([&] { QMetaObject::invokeMethod(&window, "shakeOnce"); });
            print({{u"event"_s, u"shake-tick"_s}, {u"banner"_s, PhoneUi(window).banner->text()},
                   {u"bannerShown"_s, !PhoneUi(window).banner->isHidden()}, {u"offset"_s, offsetOf(window)}});
        } else if (command == u"drain") {
            const QString stopFile = argument();
            QElapsedTimer clock;
            clock.start();
            int readings = 0;
            int busy = 0;
            bool stopSeen = false;
            for (;;) {
                stopSeen = stopSeen || QFileInfo::exists(stopFile);
                if (handled([&] { sessionOf(window).mailClient().receive(); })) {
                    ++readings;
                    if (stopSeen)
                        break;
                } else {
                    ++busy;
                }
                QThread::msleep(1);
            }
            print({{u"event"_s, u"drain"_s}, {u"readings"_s, readings}, {u"busy"_s, busy},
                   {u"ms"_s, qint64(clock.elapsed())}});
        } else if (command == u"timer-poll") {
            const bool ok = handled([&] { QMetaObject::invokeMethod(PhoneUi(window).pollTimer, "timeout"); });
            print({{u"event"_s, u"timer-poll"_s}, {u"ok"_s, ok}});
        } else if (command == u"wait-mail") {
            qsizetype arrived = 0;
            const int polls = runUntil(window, [&](QEventLoop *loop) {
                QObject::connect(&sessionOf(window).mailClient(), &MailClient::mailsArrived, loop,
                                 [&arrived, loop](qsizetype count) {
                                     arrived = count;
                                     loop->quit();
                                 });
            });
            print({{u"event"_s, u"arrived"_s}, {u"count"_s, arrived}, {u"polls"_s, polls}});
        } else if (command == u"wait-lesson") {
            bool emptied = false;
            const int polls = runUntil(window, [&](QEventLoop *loop) {
                // The outbox is emptied last, before the home page is asked for.
                QObject::connect(&sessionOf(window), &PhoneSession::boxEmptied, loop, [&emptied](MailFolder folder) {
                    emptied = emptied || folder == MailFolder::Outbox;
                });
                QObject::connect(&sessionOf(window), &PhoneSession::pageRequested, loop, [&emptied, loop] {
                    if (emptied)
                        loop->quit();
                });
            });
            const PhoneSession &session = sessionOf(window);
            print({{u"event"_s, u"new-lesson"_s}, {u"emptied"_s, emptied},
                   {u"onPage"_s, session.screen() == Screen::Page},
                   {u"inbox"_s, session.mailClient().box(MailFolder::Inbox).count()},
                   {u"outbox"_s, session.mailClient().box(MailFolder::Outbox).count()},
                   {u"address"_s, session.lastAddress()}, {u"polls"_s, polls}});
        } else if (command == u"inbox") {
            printBox(command, sessionOf(window).mailClient().box(MailFolder::Inbox));
        } else if (command == u"outbox") {
            printBox(command, sessionOf(window).mailClient().box(MailFolder::Outbox));
        } else {
            std::fprintf(stderr, "unknown command %s\n", qPrintable(command));
            return 2;
        }
    }
    return 0;
}

}

int main(int argc, char *argv[])
{
    return runTestPc(argc, argv, "mailpc", [](const QStringList &script) {
        if (script.size() == 4 && script.at(0) == u"burst")
            return burst(script.at(1).toInt(), script.at(2), script.at(3));
        PhoneWindow window(yellowDesign());
        print({{u"event"_s, u"started"_s}, {u"name"_s, sessionOf(window).roomPc().computerName}, {u"errors"_s, printedErrors()}});
        return run(window, script);
    });
}
