#pragma once

// Whether the phone marks mail as waiting unread: mail arrived since the
// inbox was last opened, and its arrival alert is over. Opening the inbox,
// or its being emptied, clears the mark.
class UnreadMail
{
public:
    bool marked() const { return m_marked; }

    void mailArrived();
    // Each of these returns whether the mark changed.
    bool alertEnded();
    bool inboxOpenedOrEmptied();

private:
    bool setMarked(bool marked);

    bool m_arrivedSinceOpened = false;
    bool m_marked = false;
};
