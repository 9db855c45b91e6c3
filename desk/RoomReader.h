#pragma once

#include "desk/LessonFunnels.h"
#include "room/Room.h"
#include "room/RoomFollower.h"

#include <QObject>
#include <QString>

#include <optional>

// Reads the room for the desk on a thread of its own, so that the window
// never waits on the disk, however long the logs or slow the share. Each
// room it follows carries a number; a look comes back with the number of
// the room it was taken of, with the funnels of the scenarios sent.
class RoomReader : public QObject
{
    Q_OBJECT

public:
    explicit RoomReader(QObject *parent = nullptr);

    // Run on the reader's thread, through QMetaObject::invokeMethod.
    void follow(quint64 roomNumber, const Room &room);
    void look(const QString &timelinePc);

signals:
    void looked(quint64 roomNumber, const RoomLook &look, const LessonFunnels &funnels);

private:
    quint64 m_roomNumber = 0;
    std::optional<RoomFollower> m_follower;
};
