/*
 * Listens to the phone session and its mail client, and turns each signal into an event for the
 * seat's page. Signals that change what is drawn also update the members here, from which state()
 * builds a full picture for a page that loads afresh. Unread mark, sending and recipients are not
 * copied: state() asks the session and the client for them. The picture carries the last event's
 * number, which joins it to the stream of events that follows.
 */
#include "server/SeatScreen.h"

#include "mail/MailClient.h"
#include "phone/PhoneSession.h"
#include "server/RoomAddress.h"
#include "server/SeatEvents.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

QString screenName(Screen screen)
{
    // No default case, so that a compiler can warn when a Screen is added without a name here. A
    // value outside the enum reaches Q_UNREACHABLE, which is undefined behaviour.
    switch (screen) {
    case Screen::Page: return u"Page"_s;
    case Screen::AddressEntry: return u"AddressEntry"_s;
    case Screen::MailMenu: return u"MailMenu"_s;
    case Screen::Inbox: return u"Inbox"_s;
    case Screen::Outbox: return u"Outbox"_s;
    case Screen::Compose: return u"Compose"_s;
    }
    Q_UNREACHABLE();
}

QString folderName(MailFolder folder)
{
    return folder == MailFolder::Inbox ? u"Inbox"_s : u"Outbox"_s;
}

namespace {

QJsonObject mailJson(MailFolder folder, const MailEntry &mail)
{
    return {{u"folder"_s, folderName(folder)},
            {u"party"_s, mail.party},
            {u"sentAt"_s, mail.sentAt},
            {u"subject"_s, mail.subject},
            {u"body"_s, mail.body}};
}

}

// The session, the events and the screen path are held by reference and must outlive this object.
// The path is read anew at each use, so a changed key takes effect without reconnecting.
SeatScreen::SeatScreen(PhoneSession &session, SeatEvents &events, const RoomAddress::SeatScreenPath &screenPath,
                       QObject *parent)
    : QObject(parent), m_session(session), m_events(events), m_screenPath(screenPath)
{
    connectSession();
}

void SeatScreen::connectSession()
{
    PhoneSession *session = &m_session;
    // The lambdas below hold their own copy, as this local is gone when they run.
    const QString dataDir = m_session.roomPc().dataDir;
    connect(session, &PhoneSession::screenChanged, this, [this](Screen screen) {
        // The member is set before the event is appended, here and in the handlers below: a
        // state() that carries the event's number must already hold its change.
        m_screen = screen;
        m_events.append(SeatEvent::Screen, {{u"screen"_s, screenName(screen)}});
    });
    connect(session, &PhoneSession::addressOffered, this, [this, dataDir](const QString &address) {
        m_events.append(SeatEvent::AddressOffered, {{u"address"_s, RoomAddress::forPupil(address, dataDir)}});
    });
    connect(session, &PhoneSession::pageRequested, this, [this, dataDir](const QUrl &url) {
        // The session's own URL is stored, not the browser's form of it. That form is right only
        // for the key of the moment, so state() makes it again.
        m_address = url;
        m_events.append(SeatEvent::Load, {{u"url"_s, RoomAddress::forBrowser(url, dataDir, m_screenPath)}});
    });
    // Back and Forward only pass the request on; m_address stays as it was.
    connect(session, &PhoneSession::backRequested, this, [this] { m_events.append(SeatEvent::Back); });
    connect(session, &PhoneSession::forwardRequested, this, [this] { m_events.append(SeatEvent::Forward); });
    connect(session, &PhoneSession::mailMenuShown, this, [this](const QStringList &rows) {
        m_menuRows = rows;
        m_events.append(SeatEvent::MailMenu, {{u"rows"_s, QJsonArray::fromStringList(rows)}});
    });
    connect(session, &PhoneSession::boxShown, this, [this](MailFolder folder, bool hasMail) {
        m_boxFolder = folder;
        m_boxHasMail = hasMail;
        // Showing a box closes the mail that was open, so a reload draws the list and not the old
        // mail.
        m_shownMail.reset();
        m_events.append(SeatEvent::Box, {{u"folder"_s, folderName(folder)}, {u"hasMail"_s, hasMail}});
    });
    connect(session, &PhoneSession::mailListFilled, this, [this](const QStringList &rows, int selected) {
        m_boxRows = rows;
        m_selectedRow = selected;
        m_events.append(SeatEvent::MailList, {{u"rows"_s, QJsonArray::fromStringList(rows)}, {u"selected"_s, selected}});
    });
    connect(session, &PhoneSession::mailShown, this, [this](MailFolder folder, const MailEntry &mail) {
        // The folder is sent with the event but not stored: state() names m_boxFolder as the
        // folder of the open mail. This relies on the mail coming from the box shown last.
        m_shownMail = mail;
        m_events.append(SeatEvent::MailShown, mailJson(folder, mail));
    });
    connect(session, &PhoneSession::boxEmptied, this, [this](MailFolder folder) {
        // Only the box on show has its rows kept here. If the outbox is emptied while m_boxFolder
        // is Inbox, the rows and the open mail stay and the event alone goes out.
        if (folder == m_boxFolder) {
            m_boxHasMail = false;
            m_boxRows.clear();
            m_selectedRow = -1;
            m_shownMail.reset();
        }
        m_events.append(SeatEvent::BoxEmptied, {{u"folder"_s, folderName(folder)}});
    });
    connect(session, &PhoneSession::composeShown, this, [this] { m_events.append(SeatEvent::Compose); });
    connect(session, &PhoneSession::draftChanged, this, [this](const DraftChange &change) {
        // The event carries just the fields that changed, each stored by the same assignment that
        // fills it in. A new subject alone sends {subject} and leaves the kept recipient and body;
        // a field cleared to empty text is still sent, as "".
        QJsonObject fields;
        if (change.recipient)
            fields.insert(u"recipient"_s, m_draftRecipient = *change.recipient);
        if (change.subject)
            fields.insert(u"subject"_s, m_draftSubject = *change.subject);
        if (change.body)
            fields.insert(u"body"_s, m_draftBody = *change.body);
        m_events.append(SeatEvent::Draft, fields);
    });
    connect(session, &PhoneSession::mailLinkLooked, this, [this](bool found) {
        m_linkFound = found;
        m_events.append(SeatEvent::MailLink, {{u"found"_s, found}});
    });
    // The handlers from here on keep no member. Where a reload needs the value, state() asks its
    // owner.
    connect(session, &PhoneSession::sendStarted, this, [this] { m_events.append(SeatEvent::SendStarted); });
    connect(session, &PhoneSession::sendEnded, this,
            [this](bool sent) { m_events.append(SeatEvent::SendEnded, {{u"sent"_s, sent}}); });
    connect(session, &PhoneSession::sendingBannerKept, this, [this] { m_events.append(SeatEvent::BannerKept); });
    connect(session, &PhoneSession::unreadMailMarkChanged, this,
            [this](bool marked) { m_events.append(SeatEvent::Unread, {{u"marked"_s, marked}}); });
    // A failure is told as an event only; state() has no field for it, so a page drawn afresh from
    // the state does not show it again.
    connect(session, &PhoneSession::failed, this,
            [this](const QString &text, const QString &toPupil) {
                m_events.append(SeatEvent::Failed, {{u"text"_s, text}, {u"toPupil"_s, toPupil}});
            });
    MailClient *mail = &m_session.mailClient();
    connect(mail, &MailClient::mailsArrived, this,
            [this](qsizetype count) { m_events.append(SeatEvent::MailsArrived, {{u"count"_s, qint64(count)}}); });
    connect(mail, &MailClient::recipientsListed, this, [this](const QStringList &names) {
        m_events.append(SeatEvent::Recipients, {{u"names"_s, QJsonArray::fromStringList(names)}});
    });
}

QJsonObject SeatScreen::state() const
{
    QJsonObject box{{u"folder"_s, folderName(m_boxFolder)},
                    {u"hasMail"_s, m_boxHasMail},
                    {u"rows"_s, QJsonArray::fromStringList(m_boxRows)},
                    {u"selected"_s, m_selectedRow}};
    // With no mail open the key is still there, holding null, so the page can tell "none" without
    // testing for the key.
    box.insert(u"shown"_s, m_shownMail ? QJsonValue(mailJson(m_boxFolder, *m_shownMail)) : QJsonValue());
    // seq ties the picture to the events: a state with seq 120 already includes event 120, so the
    // page asks for what follows 120 and gets 121 first. An address not yet set goes out as empty
    // text, without passing through forBrowser.
    return {{u"screen"_s, screenName(m_screen)},
            {u"address"_s, m_address.isEmpty() ? QString()
                                                : RoomAddress::forBrowser(m_address, m_session.roomPc().dataDir, m_screenPath)},
            {u"menuRows"_s, QJsonArray::fromStringList(m_menuRows)},
            {u"box"_s, box},
            {u"draft"_s, QJsonObject{{u"recipient"_s, m_draftRecipient},
                                     {u"subject"_s, m_draftSubject},
                                     {u"body"_s, m_draftBody}}},
            {u"recipients"_s, QJsonArray::fromStringList(m_session.mailClient().recipientNames())},
            {u"unread"_s, m_session.unreadMailMarked()},
            {u"sending"_s, m_session.sending()},
            {u"linkFound"_s, m_linkFound},
            {u"seq"_s, m_events.lastSeq()}};
}
