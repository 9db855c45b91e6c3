#pragma once

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QElapsedTimer>
#include <QUrl>

// Test code only: the literals of every test file.
using namespace Qt::StringLiterals;

// One device's browser on a seat, as the phone page talks to the server:
// its own cookies, each call waited for.
class SeatClient
{
public:
    struct Answer
    {
        int status = 0;
        QByteArray body;
        QUrl url;  // where the redirects ended
        QMap<QByteArray, QByteArray> headers;

        QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
        QJsonArray array() const { return QJsonDocument::fromJson(body).array(); }
    };

    SeatClient(const QString &base, const QString &seat) : m_base(base), m_seat(seat) {}

    // The seat's card address, as a camera opens it.
    Answer open(const QString &token) { return get(u"/seat/"_s + m_seat + u"?token="_s + token); }

    Answer get(const QString &path, int timeoutMs = 30000) { return wait(m_network.get(request(path)), timeoutMs); }

    Answer api(const QString &call, const QJsonObject &body = {})
    {
        QNetworkRequest posted = request(u"/seat/"_s + m_seat + u"/api/"_s + call);
        posted.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        return wait(m_network.post(posted, QJsonDocument(body).toJson(QJsonDocument::Compact)), 30000);
    }

    Answer state() { return get(u"/seat/"_s + m_seat + u"/api/state"_s); }

    // The path of a page of the room on the seat's screen now: the key in
    // it is the one the seat's state names.
    QString room(const QString &relative)
    {
        const QStringList parts = state().object().value(u"address"_s).toString().split(u'/');
        return u"/seat/"_s + m_seat + u"/room/"_s + parts.value(4) + u'/' + relative;
    }

    // The events after seq, as the long poll gives them.
    Answer events(qint64 after) { return get(u"/seat/"_s + m_seat + u"/api/events?after="_s + QString::number(after)); }

    // Polls until an event of the type comes (or the time is up); its
    // object, and the number of the last event seen in seq.
    QJsonObject waitForEvent(const QString &type, qint64 &seq, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            const QJsonArray events = this->events(seq).array();
            for (const QJsonValue &event : events) {
                seq = event[u"seq"_s].toInteger();
                if (event[u"type"_s].toString() == type)
                    return event.toObject();
            }
        }
        return {};
    }

    QList<QNetworkCookie> cookies() const { return m_network.cookieJar()->cookiesForUrl(QUrl(m_base + u"/seat/"_s + m_seat + u'/')); }
    QString base() const { return m_base; }

    // Starts a long poll and leaves it waiting; its answer once it came.
    QNetworkReply *startEvents(qint64 after)
    {
        return m_network.get(request(u"/seat/"_s + m_seat + u"/api/events?after="_s + QString::number(after)));
    }

    static Answer wait(QNetworkReply *reply, int timeoutMs)
    {
        if (!reply->isFinished()) {
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
        answer.url = reply->url();
        for (const auto &[name, value] : reply->rawHeaderPairs())
            answer.headers.insert(name.toLower(), value);
        reply->deleteLater();
        return answer;
    }

private:
    QNetworkRequest request(const QString &path) const
    {
        QNetworkRequest request(QUrl(m_base + path));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        return request;
    }

    QString m_base;
    QString m_seat;
    QNetworkAccessManager m_network;
};
