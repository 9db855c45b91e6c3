#include "server/Seat.h"

#include "mail/MailClient.h"
#include "phone/PhoneSession.h"
#include "platform/AppError.h"
#include "platform/Failures.h"
#include "seats/SeatTokens.h"
#include "sites/GeneratedPage.h"
#include "server/HttpConnection.h"
#include "server/RoomAddress.h"
#include "server/SeatEvents.h"
#include "server/SeatMailStore.h"
#include "server/SeatRequests.h"
#include "server/SeatScreen.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QUrlQuery>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

HttpResponse jsonAnswer(int status, const QJsonObject &object)
{
    return HttpResponse::json(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A secret of 96 bits for an address.
QString randomMark()
{
    return randomSecret(12);
}

}

Seat::Seat(const QString &name, const QString &dataDir, const QString &stateFolder, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_screenPath{name, randomMark()}
    , m_session(new PhoneSession(dataDir, this))
    , m_events(new SeatEvents(this))
    , m_screen(new SeatScreen(*m_session, *m_events, m_screenPath, this))
    , m_store(std::make_unique<SeatMailStore>(stateFolder, name))
    , m_openedMark(stateFolder + u'/' + name + u".opened"_s)
{
    m_session->setComputerName(name);
    MailClient &mail = m_session->mailClient();
    // A mail leaves the room's mailbox only once it is in the seat's file.
    mail.keepInboxWith([this](const MailBox &inbox) { m_store->keep(MailFolder::Inbox, inbox); });
    // What failed with no request to answer (a poll, a send on its way)
    // reaches the pupil's screen as an event; the log names it too.
    connect(m_session, &PhoneSession::failed, this, [this](const QString &text) { emit failureMet(text); });
    connect(&mail, &MailClient::mailsArrived, this, [this] {
        keepMail();
        // With nobody at the seat no shake ends: the mail is marked unread at once.
        m_alertPending = connected(QDateTime::currentDateTimeUtc());
        if (!m_alertPending)
            m_session->arrivalAlertEnded();
    });
    connect(&mail, &MailClient::mailSent, this, &Seat::keepMail);
    connect(m_session, &PhoneSession::boxEmptied, this, &Seat::keepMail);
}

Seat::~Seat() = default;

void Seat::start()
{
    m_store->restore(m_session->mailClient());
    if (QFileInfo::exists(m_openedMark))
        open();
}

void Seat::open()
{
    if (m_opened)
        return;
    m_session->createOwnFiles();
    if (!QFileInfo::exists(m_openedMark))
        replaceFileForOwner(m_openedMark, {});
    m_opened = true;
    m_session->startPolling(MailClient::Watch::Shared);
    // What was sent to it by name before is taken in now, not at the poll.
    m_session->lookAtReportedChange();
    m_session->openHome();
}

QString Seat::openOnNewDevice()
{
    const QString device = randomMark();
    m_newDevices.append(device);
    if (m_newDevices.size() > MarksKept)
        m_newDevices.removeFirst();
    return device;
}

bool Seat::claim(const QString &device)
{
    if (device == m_holder)
        return true;
    if (!m_holder.isEmpty() && !m_newDevices.removeOne(device))
        return false;
    m_newDevices.removeOne(device);
    m_holder = device;
    // The pages of the room that the device before had open are closed to it.
    m_screenPath.screenKey = randomMark();
    m_events->tellTakenOver(m_holder);
    return true;
}

bool Seat::connected(const QDateTime &now) const
{
    // The time is invalid until the first call. 29999 ms still counts as connected, 30000 ms does
    // not.
    return m_lastSeen.isValid() && m_lastSeen.msecsTo(now) < ConnectedForMs;
}

std::optional<HttpResponse> Seat::answer(HttpConnection *connection, const HttpRequest &request, const QString &call)
{
    // A forged call neither acts nor counts as the pupil being at the seat.
    if (std::optional<HttpResponse> refusal = SeatRequests::notFromThePhonePage(request))
        return refusal;
    m_lastSeen = QDateTime::currentDateTimeUtc();
    emit seen();
    m_session->setLocalIp(peerAddress(request.peer));
    if (call == u"events"_s) {
        if (request.method != "GET")
            return HttpResponse::jsonError(405, u"この API は GET で呼び出します。"_s);
        bool number = false;
        const qint64 after = QUrlQuery(QString::fromLatin1(request.query())).queryItemValue(u"after"_s).toLongLong(&number);
        // The connection is the asker: a browser gone before its answer is not answered.
        m_events->answerOrWait(m_holder, number ? after : 0, connection, [connection](const QJsonArray &events) {
            connection->respond(HttpResponse::json(200, QJsonDocument(events).toJson(QJsonDocument::Compact)));
        });
        return std::nullopt;
    }
    const HttpResponse response = perform(request, call);
    keepMail();
    return response;
}

HttpResponse Seat::perform(const HttpRequest &request, const QString &call)
{
    if (call == u"state"_s) {
        if (request.method != "GET")
            return HttpResponse::jsonError(405, u"この API は GET で呼び出します。"_s);
        // A page drawn afresh (a reload during the shake) never ends a shake
        // it was not told of: the mail is marked unread now.
        if (std::exchange(m_alertPending, false))
            m_session->arrivalAlertEnded();
        return jsonAnswer(200, m_screen->state());
    }
    const QStringList posted{u"key"_s, u"row"_s, u"rowKey"_s, u"alertEnded"_s, u"navigate"_s, u"arrived"_s, u"lastAddress"_s};
    if (!posted.contains(call))
        return HttpResponse::jsonError(404, u"不明な API です: \"%1\""_s.arg(call));
    if (request.method != "POST")
        return HttpResponse::jsonError(405, u"この API は POST で呼び出します。"_s);

    const QString dataDir = m_session->roomPc().dataDir;
    // The request is read whole before the session acts: a wrong one changes nothing.
    QJsonObject body;
    ScreenInput input;
    std::optional<PhoneKey> key;
    std::optional<FormValues> form;
    QString url;
    QString shownUrl;
    try {
        body = SeatRequests::objectOf(request.body);
        input = SeatRequests::screenInputOf(body.value(u"input"_s));
        if (call == u"key"_s)
            key = SeatRequests::keyOf(body.value(u"key"_s).toString());
        if (call == u"navigate"_s)
            form = SeatRequests::formOf(body.value(u"form"_s));
        url = RoomAddress::forSession(body.value(u"url"_s).toString(), dataDir, m_screenPath);
        shownUrl = RoomAddress::forSession(body.value(u"shownUrl"_s).toString(), dataDir, m_screenPath);
    } catch (const AppError &wrong) {
        return HttpResponse::jsonError(400, wrong.text());
    }

    try {
        if (key) {
            m_session->press(*key, input);
        } else if (call == u"row"_s) {
            m_session->clickRow(input);
        } else if (call == u"rowKey"_s) {
            m_session->showRowReachedByKey(input);
        } else if (call == u"lastAddress"_s) {
            m_session->openLastAddress();
        } else if (call == u"alertEnded"_s) {
            m_alertPending = false;
            m_session->arrivalAlertEnded();
        } else if (call == u"arrived"_s) {
            m_screen->arrivedAt(QUrl(url));
            m_session->pageArrived(url, shownUrl);
        } else if (form) {
            return navigate(url, *form);
        }
    } catch (const AppError &failure) {
        return HttpResponse::jsonError(500, failure.text());
    }
    return jsonAnswer(200, {{u"seq"_s, m_events->lastSeq()}});
}

HttpResponse Seat::navigate(const QString &url, const FormValues &form)
{
    const QString dataDir = m_session->roomPc().dataDir;
    const QString asked = RoomAddress::forBrowser(QUrl(url), dataDir, m_screenPath);
    const std::optional<Site> site = m_session->takeOverNavigation(url);
    if (!site)
        return jsonAnswer(200, {{u"load"_s, asked}});
    GeneratedPage page;
    try {
        page = m_session->runSite(*site, url, form);
    } catch (const AppError &failure) {
        // As on the desktop: the failure is shown, and the page asked for opens.
        return jsonAnswer(500, {{u"load"_s, asked}, {u"error"_s, failure.text()},
                                {u"toPupil"_s, pupilWordsOf(std::current_exception())}});
    }
    const QString generated = RoomAddress::forBrowser(QUrl::fromLocalFile(page.path), dataDir, m_screenPath);
    try {
        m_session->logVisit(page);
    } catch (const AppError &failure) {
        // The page is the pupil's already; the log's failure is shown over it.
        return jsonAnswer(500, {{u"load"_s, generated}, {u"error"_s, failure.text()},
                                {u"toPupil"_s, pupilWordsOf(std::current_exception())}});
    }
    return jsonAnswer(200, {{u"load"_s, generated}});
}

void Seat::keepMail()
{
    try {
        m_store->keep(m_session->mailClient());
    } catch (const AppError &failure) {
        emit failureMet(failure.text());
        m_events->append(SeatEvent::Failed, {{u"text"_s, failure.text()}, {u"toPupil"_s, pupilWordsOf(std::current_exception())}});
    }
}
