// A seat of the real room server driven over HTTP as the phone page drives
// it: opened with its token into a cookie, a fortune through navigate with
// the page and log line the desktop writes, mail both ways with a desktop
// phone in a process of its own name, the inbox kept across a restart, a
// seat taken over by a second device, and seats that are PCs of the room
// only once opened.

#include "Classroom.h"
#include "SeatClient.h"
#include "ServerProcess.h"

#include "mail/MailLine.h"
#include "platform/Cp932.h"
#include "platform/RoomPc.h"
#include "seats/SeatStatus.h"
#include "server/ScreenBridge.h"
#include "sites/FormValues.h"
#include "sites/FortuneSites.h"
#include "sites/GeneratedPage.h"
#include "sites/SiteDispatch.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

QString lastLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    return Cp932::toUnicode(lines.last().trimmed());
}

}

class ServerSeat : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensWithTokenIntoCookie();
    void fortuneAsOnTheDesktop();
    void mailWithDesktopPhone();
    void restartKeepsInbox();
    void secondDeviceTakesOver();
    void stopLeavesNoSeatConnected();
    void reloadDuringTheShakeMarksTheMailUnread();
    void fortySeatsShareOneWatch();
    void onlyOpenedSeatsArePcsOfTheRoom();
    void unmadeFilesKeepTheSeatClosed();

private:
    // A mail appended to PC02's mailbox as any PC of the room appends it;
    // true once the seat has told the device of it, after event seq (which
    // moves on to that event).
    bool teacherMailArrivesAtPC02(SeatClient &device, qint64 &seq);

    std::unique_ptr<Classroom> m_room;
    std::unique_ptr<ServerProcess> m_server;
};

void ServerSeat::init()
{
    m_room = std::make_unique<Classroom>(QStringLiteral(TAVORO_MAILPC));
    QVERIFY(copyClassroomData(m_room->root()));
    m_server = std::make_unique<ServerProcess>(m_room->root(), 3);
    QVERIFY(m_server->start());
}

void ServerSeat::cleanup()
{
    // What the server said, for a test that failed.
    if (QTest::currentTestFailed()) {
        for (const QString &line : m_server->logLines())
            qWarning("server: %s", qPrintable(line));
    }
    m_server.reset();
    m_room.reset();
}

void ServerSeat::opensWithTokenIntoCookie()
{
    SeatClient device(m_server->base(), u"PC01"_s);
    const SeatClient::Answer opened = device.open(m_server->tokenOf(u"PC01"_s));
    // The token has left the address bar: the redirect ends on the seat.
    QCOMPARE(opened.url.path(), u"/seat/PC01/"_s);
    QVERIFY(!opened.url.hasQuery());
    const QList<QNetworkCookie> cookies = device.cookies();
    QCOMPARE(cookies.size(), 1);
    QCOMPARE(cookies.first().name(), QByteArray("tavoro_PC01"));
    QVERIFY(cookies.first().value().startsWith(m_server->tokenOf(u"PC01"_s).toLatin1() + '.'));
    QVERIFY(cookies.first().isHttpOnly());
    QCOMPARE(cookies.first().sameSitePolicy(), QNetworkCookie::SameSite::Strict);
    QCOMPARE(cookies.first().path(), u"/seat/PC01/"_s);

    const SeatClient::Answer state = device.state();
    QCOMPARE(state.status, 200);
    QCOMPARE(state.headers.value("cache-control"), QByteArray("no-store"));
    QCOMPARE(state.object().value(u"screen"_s).toString(), u"Page"_s);
    // The screen's pages under a key of the screen's own.
    const QRegularExpressionMatch address = QRegularExpression(u"^/seat/PC01/room/([A-Za-z0-9_-]{16})/index\\.html$"_s)
                                                .match(state.object().value(u"address"_s).toString());
    QVERIFY2(address.hasMatch(), state.body.constData());
    QVERIFY(!QString::fromUtf8(state.body).contains(m_server->tokenOf(u"PC01"_s)));
    // Of the served seats only the one opened is an address of the room.
    QCOMPARE(state.object().value(u"recipients"_s).toArray(), QJsonArray{u"PC01"_s});

    // The cookie of one seat opens no other.
    SeatClient other(m_server->base(), u"PC02"_s);
    QCOMPARE(other.open(m_server->tokenOf(u"PC01"_s)).status, 403);
    QCOMPARE(other.state().status, 403);
}

void ServerSeat::fortuneAsOnTheDesktop()
{
    SeatClient device(m_server->base(), u"PC01"_s);
    device.open(m_server->tokenOf(u"PC01"_s));
    const QString asked = device.base() + device.room(u"fortune/fortune12.html?name=x"_s);
    const QStringList typed{u"山田はなこ"_s, QString()};

    const SeatClient::Answer navigated = device.api(u"navigate"_s, {{u"url"_s, asked}, {u"form"_s, QJsonArray::fromStringList(typed)}});
    QCOMPARE(navigated.status, 200);
    const QString load = navigated.object().value(u"load"_s).toString();
    QCOMPARE(load, device.room(u"fortune/tmpPC01fortune.html"_s));

    // The page the desktop's PC01 makes from the same form, byte for byte.
    const RoomPc pc{m_server->dataDir(), u"PC01"_s, u"127.0.0.1"_s};
    const QByteArray desktopBytes = fortunePage(Site::NameFortune, FormValues(typed), pc).bytes;
    QFile written(m_server->dataDir() + u"fortune/tmpPC01fortune.html"_s);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), desktopBytes);
    const SeatClient::Answer page = device.get(load);
    QCOMPARE(page.status, 200);
    // With the screen's script first, which tells the phone page where it is.
    QCOMPARE(page.body, ScreenBridge::withScript(desktopBytes));
    QCOMPARE(page.headers.value("cache-control"), QByteArray("no-store"));
    QCOMPARE(page.headers.value("content-type"), QByteArray("text/html; charset=Shift_JIS"));

    // The log line the desktop writes: this PC, the browser's address, the title, the name.
    const QString line = lastLine(m_server->dataDir() + u"log/log_PC01.dat"_s);
    QVERIFY2(line.startsWith(u"PC01,127.0.0.1,"_s) && line.endsWith(u",姓名占い,山田はなこ"_s), qPrintable(line));

    // Once the page arrived, the next form is taken over again.
    QCOMPARE(device.api(u"arrived"_s, {{u"url"_s, device.base() + load}, {u"shownUrl"_s, device.base() + load}}).status, 200);
    const SeatClient::Answer again = device.api(u"navigate"_s, {{u"url"_s, asked}, {u"form"_s, QJsonArray{u"佐藤"_s, u""_s}}});
    QCOMPARE(again.object().value(u"load"_s).toString(), load);
    QVERIFY(lastLine(m_server->dataDir() + u"log/log_PC01.dat"_s).endsWith(u",姓名占い,佐藤"_s));

    // A link to a page that is no site is answered with that page.
    const QString study = device.room(u"study/rika1.html"_s);
    const SeatClient::Answer link = device.api(u"navigate"_s, {{u"url"_s, device.base() + study}, {u"form"_s, QJsonValue()}});
    QCOMPARE(link.object().value(u"load"_s).toString(), study);
}

void ServerSeat::mailWithDesktopPhone()
{
    if (!Classroom::canNamePcs())
        QSKIP("a desktop phone of its own name needs a UTS namespace (root)");
    SeatClient device(m_server->base(), u"PC01"_s);
    device.open(m_server->tokenOf(u"PC01"_s));
    qint64 seq = device.state().object().value(u"seq"_s).toInteger();

    // The desktop phone DESK01 mails the seat; the seat is told at once,
    // well within the desktop's poll.
    const QList<QJsonObject> sent = m_room->run(u"DESK01"_s, {u"send"_s, u"PC01"_s, u"時間割"_s, u"明日は\n理科です"_s});
    QCOMPARE(eventsOf(sent, u"send"_s).value(0).value(u"sent"_s), QJsonValue(true));
    QElapsedTimer clock;
    clock.start();
    const QJsonObject arrived = device.waitForEvent(u"mailsArrived"_s, seq, 25000);
    QCOMPARE(arrived.value(u"count"_s).toInt(), 1);
    QVERIFY(clock.elapsed() < 25000);

    // The inbox shows it; a reply goes back to the desktop's mailbox.
    QCOMPARE(device.api(u"key"_s, {{u"key"_s, u"Mail"_s}}).status, 200);
    QCOMPARE(device.api(u"row"_s, {{u"input"_s, QJsonObject{{u"selectedRow"_s, 0}, {u"rowsShown"_s, 3}}}}).status, 200);
    const QJsonObject box = device.state().object().value(u"box"_s).toObject();
    QCOMPARE(box.value(u"rows"_s).toArray(), QJsonArray{u"時間割"_s});
    QCOMPARE(device.api(u"key"_s, {{u"key"_s, u"Mail"_s}, {u"input"_s, QJsonObject{{u"selectedRow"_s, 0}, {u"rowsShown"_s, 1}}}}).status, 200);
    QCOMPARE(device.state().object().value(u"screen"_s).toString(), u"Compose"_s);
    const QJsonObject draft = device.state().object().value(u"draft"_s).toObject();
    QCOMPARE(draft.value(u"recipient"_s).toString(), u"DESK01"_s);
    seq = device.state().object().value(u"seq"_s).toInteger();
    QCOMPARE(device.api(u"key"_s, {{u"key"_s, u"Mail"_s},
                                   {u"input"_s, QJsonObject{{u"recipient"_s, u"DESK01"_s}, {u"subject"_s, u"Re:時間割"_s},
                                                            {u"body"_s, u"了解です"_s}}}}).status, 200);
    QCOMPARE(device.waitForEvent(u"sendEnded"_s, seq, 20000).value(u"sent"_s), QJsonValue(true));

    const QList<QJsonObject> inbox = eventsOf(m_room->run(u"DESK01"_s, {u"poll"_s, u"inbox"_s}), u"inbox"_s);
    QCOMPARE(inbox.size(), 1);
    QCOMPARE(inbox.first().value(u"party"_s).toString(), u"PC01"_s);
    QCOMPARE(inbox.first().value(u"subject"_s).toString(), u"Re:時間割"_s);
    QCOMPARE(inbox.first().value(u"body"_s).toString(), u"了解です"_s);
    // The seat's sent-mail log holds the line, as a desktop PC's does.
    QVERIFY(lastLine(m_server->dataDir() + u"mail_log/log_PC01.dat"_s).contains(u"#c#Re:時間割#c#了解です"_s));
}

bool ServerSeat::teacherMailArrivesAtPC02(SeatClient &device, qint64 &seq)
{
    m_room->write(u"data/mail_box/log_PC02.dat"_s,
                  MailLine::compose(u"KYOSITU"_s, u"10.0.0.9"_s, u"2026/12/15 9:00:00"_s, u"PC02"_s, u"お知らせ"_s,
                                    u"体育館に集合"_s)
                      + "\r\n");
    return !device.waitForEvent(u"mailsArrived"_s, seq, 25000).isEmpty();
}

void ServerSeat::restartKeepsInbox()
{
    SeatClient device(m_server->base(), u"PC02"_s);
    device.open(m_server->tokenOf(u"PC02"_s));
    qint64 seq = device.state().object().value(u"seq"_s).toInteger();
    QVERIFY(teacherMailArrivesAtPC02(device, seq));

    const QString kept = m_server->stateFolder() + u"/PC02.inbox"_s;
    QVERIFY(QFileInfo::exists(kept));
    // Only the server's account reads them (user, group, other).
    constexpr int UserGroupOther = 0x0FFF;
    QCOMPARE(QFileInfo(kept).permissions() & UserGroupOther, QFileDevice::ReadUser | QFileDevice::WriteUser);
    QCOMPARE(QFileInfo(m_server->stateFolder()).permissions() & UserGroupOther,
             QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);

    m_server->stop();
    QVERIFY(m_server->start());
    SeatClient again(m_server->base(), u"PC02"_s);
    again.open(m_server->tokenOf(u"PC02"_s));
    QCOMPARE(again.state().status, 200);
    // A page that polls on with its number of the last run draws afresh.
    const QJsonArray told = again.events(seq + 100).array();
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first()[u"type"_s].toString(), u"reload"_s);
    QCOMPARE(again.api(u"key"_s, {{u"key"_s, u"Mail"_s}}).status, 200);
    QCOMPARE(again.api(u"row"_s, {{u"input"_s, QJsonObject{{u"selectedRow"_s, 0}, {u"rowsShown"_s, 3}}}}).status, 200);
    const QJsonObject box = again.state().object().value(u"box"_s).toObject();
    QCOMPARE(box.value(u"rows"_s).toArray(), QJsonArray{u"お知らせ"_s});
    QCOMPARE(box.value(u"shown"_s).toObject().value(u"body"_s).toString(), u"体育館に集合"_s);
    QCOMPARE(box.value(u"shown"_s).toObject().value(u"party"_s).toString(), u"KYOSITU"_s);
}

void ServerSeat::secondDeviceTakesOver()
{
    SeatClient first(m_server->base(), u"PC03"_s);
    first.open(m_server->tokenOf(u"PC03"_s));
    const qint64 seq = first.state().object().value(u"seq"_s).toInteger();
    const QString firstsPage = first.room(u"fortune/fortune12.html"_s);
    QCOMPARE(first.get(firstsPage).status, 200);
    QNetworkReply *waiting = first.startEvents(seq);
    QTest::qWait(200);

    SeatClient second(m_server->base(), u"PC03"_s);
    QCOMPARE(second.open(m_server->tokenOf(u"PC03"_s)).url.path(), u"/seat/PC03/"_s);

    // The first device is told at once, and refused from then on.
    const SeatClient::Answer told = SeatClient::wait(waiting, 5000);
    QCOMPARE(told.status, 200);
    QCOMPARE(told.array().last()[u"type"_s].toString(), u"takenOver"_s);
    const SeatClient::Answer refused = first.api(u"navigate"_s, {{u"url"_s, first.base() + firstsPage},
                                                                 {u"form"_s, QJsonArray{u"鈴木"_s, u""_s}}});
    QCOMPARE(refused.status, 409);
    QCOMPARE(refused.object().value(u"error"_s).toString(), u"席はほかの端末が開いています"_s);
    QVERIFY(!QFileInfo::exists(m_server->dataDir() + u"fortune/tmpPC03fortune.html"_s));
    QCOMPARE(first.state().status, 409);

    // The seat is the second device's, with its one session; the room's
    // pages are shown under a new key, and the first device's open no more.
    QCOMPARE(second.state().status, 200);
    const QString secondsPage = second.room(u"fortune/fortune12.html"_s);
    QVERIFY(secondsPage != firstsPage);
    QCOMPARE(first.get(firstsPage).status, 403);
    QCOMPARE(second.get(secondsPage).status, 200);
    const SeatClient::Answer navigated = second.api(u"navigate"_s, {{u"url"_s, second.base() + secondsPage},
                                                                    {u"form"_s, QJsonArray{u"鈴木"_s, u""_s}}});
    QCOMPARE(navigated.object().value(u"load"_s).toString(), second.room(u"fortune/tmpPC03fortune.html"_s));

    // As the first device's note says: the card's address opened there again
    // takes the seat back, and the second device is told in turn.
    const qint64 secondSeq = second.state().object().value(u"seq"_s).toInteger();
    QNetworkReply *secondWaiting = second.startEvents(secondSeq);
    QTest::qWait(200);
    QCOMPARE(first.open(m_server->tokenOf(u"PC03"_s)).url.path(), u"/seat/PC03/"_s);
    QCOMPARE(first.state().status, 200);
    QCOMPARE(SeatClient::wait(secondWaiting, 5000).array().last()[u"type"_s].toString(), u"takenOver"_s);
    QCOMPARE(second.state().status, 409);
}

// A page reloaded while it shook for a mail starts with no shake to end:
// the mail must still wait, marked unread, as it does on the desktop.
void ServerSeat::reloadDuringTheShakeMarksTheMailUnread()
{
    SeatClient device(m_server->base(), u"PC02"_s);
    device.open(m_server->tokenOf(u"PC02"_s));
    qint64 seq = device.state().object().value(u"seq"_s).toInteger();
    QVERIFY(teacherMailArrivesAtPC02(device, seq));
    // The page that shook is gone; the reloaded one asks for the whole state.
    QCOMPARE(device.state().object().value(u"unread"_s).toBool(), true);
}

// The desk's stop key and systemd end the server with SIGTERM: the status
// file must not go on telling the desk of seats connected.
void ServerSeat::stopLeavesNoSeatConnected()
{
    SeatClient device(m_server->base(), u"PC01"_s);
    device.open(m_server->tokenOf(u"PC01"_s));
    QCOMPARE(device.state().status, 200);
    QTRY_COMPARE_WITH_TIMEOUT(readSeatStatus(m_server->stateFolder()).value_or(SeatStatus{}).connectedCount(), 1, 10000);

    m_server->stop();
    QVERIFY(m_server->exitedNormally());
    QCOMPARE(m_server->exitCode(), 0);
    const std::optional<SeatStatus> status = readSeatStatus(m_server->stateFolder());
    QVERIFY(status);
    QCOMPARE(status->seats.size(), 3);
    QCOMPARE(status->connectedCount(), 0);
}

void ServerSeat::fortySeatsShareOneWatch()
{
    m_server.reset();
    ServerProcess server(m_room->root(), 40);
    QVERIFY(server.start());
    // The system grants an account 128 watch instances (inotify); a room of
    // 40 seats takes one.
    int instances = 0;
    QDirIterator descriptors(u"/proc/%1/fd"_s.arg(server.processId()), QDir::Files | QDir::System);
    while (descriptors.hasNext()) {
        if (QFileInfo(descriptors.next()).symLinkTarget().endsWith(u"anon_inode:inotify"_s))
            ++instances;
    }
    QCOMPARE(instances, 1);

    // The last seat's mail is taken all the same.
    SeatClient device(server.base(), u"PC40"_s);
    device.open(server.tokenOf(u"PC40"_s));
    qint64 seq = device.state().object().value(u"seq"_s).toInteger();
    m_room->write(u"data/mail_box/log_PC40.dat"_s,
                  MailLine::compose(u"PC01"_s, u"10.0.0.1"_s, u"2026/12/15 9:00:00"_s, u"PC40"_s, u"席40へ"_s, u"届く"_s)
                      + "\r\n");
    QCOMPARE(device.waitForEvent(u"mailsArrived"_s, seq, 25000).value(u"count"_s).toInt(), 1);
}

namespace {

// The PCs that have an entry in a folder of the data folder (log, mail_box).
QStringList pcsIn(const QString &folder)
{
    QStringList names;
    for (const QString &file : QDir(folder).entryList({u"log_*.dat"_s}, QDir::Files, QDir::Name))
        names.append(file.sliced(4).chopped(4));
    return names;
}

QByteArray mailTo(const QString &pc, const QString &subject)
{
    return MailLine::compose(u"KYOSITU"_s, u"10.0.0.9"_s, u"2026/12/15 9:00:00"_s, pc, subject, u"本文"_s) + "\r\n";
}

}

void ServerSeat::onlyOpenedSeatsArePcsOfTheRoom()
{
    m_server->stop();
    m_server = std::make_unique<ServerProcess>(m_room->root(), 40);
    ServerProcess &server = *m_server;
    QVERIFY(server.start());
    const QString logs = server.dataDir() + u"log"_s;
    const QString mailboxes = server.dataDir() + u"mail_box"_s;
    QCOMPARE(pcsIn(logs), QStringList());
    QCOMPARE(pcsIn(mailboxes), QStringList());

    SeatClient pc07(server.base(), u"PC07"_s);
    QCOMPARE(pc07.open(server.tokenOf(u"PC07"_s)).status, 200);
    SeatClient pc31(server.base(), u"PC31"_s);
    QCOMPARE(pc31.open(server.tokenOf(u"PC31"_s)).status, 200);
    for (const QString &folder : {logs, mailboxes, server.dataDir() + u"mail_log"_s})
        QCOMPARE(pcsIn(folder), (QStringList{u"PC07"_s, u"PC31"_s}));

    // A mailbox of a seat nobody opened (left by an older server) keeps its
    // mail; the opened seat's mail, appended after it, is taken in.
    m_room->write(u"data/mail_box/log_PC05.dat"_s, mailTo(u"PC05"_s, u"待つ"_s));
    qint64 seq = pc07.state().object().value(u"seq"_s).toInteger();
    m_room->write(u"data/mail_box/log_PC07.dat"_s, mailTo(u"PC07"_s, u"届く"_s));
    QCOMPARE(pc07.waitForEvent(u"mailsArrived"_s, seq, 25000).value(u"count"_s).toInt(), 1);
    QCOMPARE(m_room->read(u"data/mail_box/log_PC05.dat"_s), mailTo(u"PC05"_s, u"待つ"_s));
    QVERIFY(!m_room->read(u"data/log/log_PC07.dat"_s).isEmpty());
    QCOMPARE(pcsIn(logs), (QStringList{u"PC07"_s, u"PC31"_s}));

    // Opened later, the seat takes what was sent to it by name.
    SeatClient pc05(server.base(), u"PC05"_s);
    pc05.open(server.tokenOf(u"PC05"_s));
    QTRY_COMPARE_WITH_TIMEOUT(pc05.state().object().value(u"unread"_s).toBool(), true, 30000);

    // A restart serves the seats opened before as PCs of the room, with
    // nobody at them: their mail is taken in.
    server.stop();
    QVERIFY(server.start());
    m_room->write(u"data/mail_box/log_PC31.dat"_s, mailTo(u"PC31"_s, u"再起動のあと"_s));
    QTRY_COMPARE_WITH_TIMEOUT(m_room->read(u"data/mail_box/log_PC31.dat"_s), QByteArray("\r\n"), 30000);
    QCOMPARE(pcsIn(mailboxes), (QStringList{u"PC05"_s, u"PC07"_s, u"PC31"_s}));
}

void ServerSeat::unmadeFilesKeepTheSeatClosed()
{
    // The sent-mail folder gone: the seat's files cannot all be made.
    QVERIFY(QDir(m_server->dataDir() + u"mail_log"_s).removeRecursively());
    SeatClient device(m_server->base(), u"PC02"_s);
    const SeatClient::Answer opened = device.open(m_server->tokenOf(u"PC02"_s));
    QCOMPARE(opened.status, 503);
    const QString page = QString::fromUtf8(opened.body);
    QVERIFY2(page.contains(u"先生に知らせてください"_s), qPrintable(page));
    QVERIFY2(page.contains(m_server->dataDir() + u"mail_log/log_PC02.dat"_s), qPrintable(page));
    QCOMPARE(device.state().status, 503);

    // Once the folder is back, the next opening makes them.
    QVERIFY(QDir().mkdir(m_server->dataDir() + u"mail_log"_s));
    QCOMPARE(device.open(m_server->tokenOf(u"PC02"_s)).status, 200);
    QVERIFY(QFileInfo::exists(m_server->dataDir() + u"mail_log/log_PC02.dat"_s));
    QCOMPARE(device.state().status, 200);
}

QTEST_GUILESS_MAIN(ServerSeat)
#include "tst_serverseat.moc"
