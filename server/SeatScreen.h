#pragma once

#include "mail/MailEntry.h"
#include "mail/MailFolder.h"
#include "phone/Screen.h"
#include "server/RoomAddress.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QUrl>

class PhoneSession;
class SeatEvents;

// What a seat's phone shows, as the session's signals drew it: kept whole,
// so that a page loaded afresh draws the phone as it is, and told change by
// change as the seat's events.
class SeatScreen : public QObject
{
    Q_OBJECT

public:
    SeatScreen(PhoneSession &session, SeatEvents &events, const RoomAddress::SeatScreenPath &screenPath,
               QObject *parent = nullptr);

    // The browser's frame arrived at this address (the session's name) by
    // itself (a link).
    void arrivedAt(const QUrl &address) { m_address = address; }
    // Everything the page draws the phone from.
    QJsonObject state() const;

private:
    void connectSession();

    PhoneSession &m_session;
    SeatEvents &m_events;
    // The seat's: its key changes with the device that holds the seat.
    const RoomAddress::SeatScreenPath &m_screenPath;
    Screen m_screen = Screen::Page;
    // The page on the screen, as the session names it: the browser's name
    // is made when asked for, with the key of the moment.
    QUrl m_address;
    QStringList m_menuRows;
    MailFolder m_boxFolder = MailFolder::Inbox;
    bool m_boxHasMail = false;
    QStringList m_boxRows;
    int m_selectedRow = -1;
    std::optional<MailEntry> m_shownMail;
    QString m_draftRecipient;
    QString m_draftSubject;
    QString m_draftBody;
    bool m_linkFound = false;
};

// The names the page knows the screens and the boxes by.
QString screenName(Screen screen);
QString folderName(MailFolder folder);
