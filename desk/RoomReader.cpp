/*
 * Keeps one follower at a time, replaced by follow(), and answers look() with a signal; before the
 * first follow() a look does nothing.
 */
#include "desk/RoomReader.h"

RoomReader::RoomReader(QObject *parent)
    : QObject(parent)
{
}

void RoomReader::follow(quint64 roomNumber, const Room &room)
{
    m_roomNumber = roomNumber;
    m_follower.emplace(room);
}

void RoomReader::look(const QString &timelinePc)
{
    if (m_follower)
        emit looked(m_roomNumber, m_follower->look(timelinePc), readLessonFunnels(m_follower->room()));
}
