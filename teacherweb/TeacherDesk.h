#pragma once

#include "room/RoomFollower.h"
#include "server/TeacherPages.h"
#include "teacherweb/OverviewFeed.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;

// The teacher's page in a browser and the calls behind it: the class
// overview followed live as the desk follows it (RoomFollower), with which
// seats are connected. The page asks for what changed after what it has
// (a long poll); while a page asks, the room is looked at every LookEveryMs,
// and a waiting page is answered as soon as a look finds a change.
class TeacherDesk : public QObject, public TeacherPages
{
    Q_OBJECT

public:
    static constexpr int LookEveryMs = 500;
    // As the seats' long poll: short enough for the proxies between.
    static constexpr int LongPollMs = 20000;

    // The room at roomRoot (AppError when it is none), the seats' status in
    // the server's stateFolder.
    TeacherDesk(const QString &roomRoot, const QString &stateFolder, QObject *parent = nullptr);
    ~TeacherDesk() override;

    std::optional<HttpResponse> answer(HttpConnection *connection, const HttpRequest &request,
                                       const QString &rest) override;

private:
    struct Waiting
    {
        QPointer<HttpConnection> connection;
        qint64 seq;
        quint64 id;
    };

    std::optional<HttpResponse> overview(HttpConnection *connection, const HttpRequest &request);
    HttpResponse changesAfter(qint64 seq) const;
    void look();
    void answerWaiting();
    void answerExpired(quint64 pollId);

    RoomFollower m_follower;
    QString m_stateFolder;
    OverviewFeed m_feed;
    QTimer *m_lookTimer;
    QList<Waiting> m_waiting;
    quint64 m_lastPollId = 0;
};
