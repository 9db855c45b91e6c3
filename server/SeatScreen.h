#pragma once

#include "mail/MailEntry.h"
#include "mail/MailFolder.h"
#include "phone/Screen.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>

class PhoneSession;
class SeatEvents;

// What a seat's phone shows, as the session's signals drew it: kept whole,
// so that a page loaded afresh draws the phone as it is, and told change by
// change as the seat's events.
class SeatScreen : public QObject
{
    Q_OBJECT

public:
    SeatScreen(PhoneSession &session, SeatEvents &events, const QString &seatName, QObject *parent = nullptr);

    // The browser's address of the page on the screen.
    QString address() const { return m_address; }
    // The browser's frame arrived at this address by itself (a link).
    void arrivedAt(const QString &address) { m_address = address; }
    // Everything the page draws the phone from.
    QJsonObject state() const;

private:
    void connectSession();

    PhoneSession &m_session;
    SeatEvents &m_events;
    QString m_seatName;
    Screen m_screen = Screen::Page;
    QString m_address;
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
