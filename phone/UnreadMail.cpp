/*
 * Arrival and mark are kept apart, so new mail is marked unread only when its alert ends.
 */
#include "phone/UnreadMail.h"

#include <utility>

void UnreadMail::mailArrived()
{
    m_arrivedSinceOpened = true;
}

bool UnreadMail::alertEnded()
{
    return setMarked(m_arrivedSinceOpened);
}

bool UnreadMail::inboxOpenedOrEmptied()
{
    // Forgotten as well as the mark, so an alert still running when the inbox is opened marks
    // nothing at its end.
    m_arrivedSinceOpened = false;
    return setMarked(false);
}

bool UnreadMail::setMarked(bool marked)
{
    return std::exchange(m_marked, marked) != marked;
}
