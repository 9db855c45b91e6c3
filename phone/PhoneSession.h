#pragma once

#include "mail/MailClient.h"
#include "mail/MailEntry.h"
#include "mail/MailFolder.h"
#include "platform/ActivityLog.h"
#include "platform/AppError.h"
#include "platform/RoomPc.h"
#include "phone/KeyRouting.h"
#include "phone/LessonFollow.h"
#include "phone/MailMenu.h"
#include "phone/MailOpening.h"
#include "phone/Screen.h"
#include "phone/ScreenInput.h"
#include "phone/UnreadMail.h"
#include "sites/SiteDispatch.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <optional>

class FormValues;
class QTimer;
struct GeneratedPage;
struct SendOutcome;

// One phone of the room, without a window: the screen it shows, what each
// key does there, the sites it runs, its mail and its activity log. A
// front-end draws what the signals say and hands in the keys with what the
// pupil typed; every failure reaches the front-end, as an AppError thrown by
// the call that met it or, for what the session does by itself (the poll,
// the end of a send), as failed(). A failure carries the words its pupil
// reads (PupilWords) where the session knows what the pupil was doing: a
// site's page, a mail in or out, a record. A mail goes out on a thread of
// its own: meanwhile the phone shows its banner and takes no key, as a real
// phone does.
class PhoneSession : public QObject
{
    Q_OBJECT

public:
    // A phone on the data folder (with its closing separator); its name and
    // address come with setComputerName and setLocalIp.
    explicit PhoneSession(const QString &dataDir, QObject *parent = nullptr);

    // Known apart: a PC whose address cannot be found keeps its name, and
    // with it its files.
    void setComputerName(const QString &computerName);
    void setLocalIp(const QString &localIp);

    const RoomPc &roomPc() const { return m_pc; }
    const ActivityLog &activityLog() const { return m_activityLog; }
    MailClient &mailClient() const { return *m_mailClient; }
    Screen screen() const { return m_screen; }
    // A mail is on its way: the keys and clicks are ignored until it has gone.
    bool sending() const;
    // The address last entered, else the home page.
    QString lastAddress() const { return m_lastAddress; }
    // The local address of the link last found in a shown mail.
    QString linkAddress() const { return m_linkAddress; }

    // The home page on the screen.
    void openHome();
    // The address last entered on the screen again.
    void openLastAddress();
    // Polls the mailbox from now on, as often as the mail client does, and
    // follows the room's lesson: when a new lesson begins, both boxes are
    // emptied and the home page is shown.
    void startPolling(MailClient::Watch watch = MailClient::Watch::Own);
    // A change of the room's files that a shared watch reported.
    void lookAtReportedChange();
    // This PC's activity log, sent-mail log and mailbox, and the board, each
    // made when missing. Each is tried; one error names every failure.
    void createOwnFiles();

    void press(PhoneKey key, const ScreenInput &input);
    // A click on a row of the mail list.
    void clickRow(const ScreenInput &input);
    // The mail of the row the arrow keys moved to, when a box is shown.
    void showRowReachedByKey(const ScreenInput &input);
    // The arrival alert is over: the inbox, when shown, lists the new mail;
    // elsewhere the mail is marked as waiting unread.
    void arrivalAlertEnded();
    // Mail waits unread, until the inbox is opened or emptied.
    bool unreadMailMarked() const { return m_unreadMail.marked(); }

    // The browser's side. A navigation to a site's address is taken over
    // (the site to run is returned) unless a generated page is on its way.
    std::optional<Site> takeOverNavigation(const QString &url);
    // The site's page made from the form being left, and written; the visit
    // is logged by logVisit once the page is opened.
    GeneratedPage runSite(Site site, const QString &url, const FormValues &form);
    void logVisit(const GeneratedPage &page);
    // Between a site taking over a navigation and a page arriving: meanwhile
    // no navigation is taken over, so that the generated page (or, after a
    // failure, the page asked for) goes through.
    bool generatedPageOnItsWay() const { return m_generatedPageOnItsWay; }
    void expectGeneratedPage() { m_generatedPageOnItsWay = true; }
    // Since the home page, the board was shown: the next visit posts.
    bool boardShown() const { return m_boardShown; }
    // A page arrived at url while the browser shows shownUrl.
    void pageArrived(const QString &url, const QString &shownUrl);

signals:
    void screenChanged(Screen screen);
    // The address panel is shown offering this address.
    void addressOffered(const QString &address);
    void pageRequested(const QUrl &url);
    void backRequested();
    void forwardRequested();

    // The mail views: the menu with its rows, a box's view, the rows of the
    // box's list (the selected one, -1 for none), a mail of the box as
    // shown, the box left empty by a deletion, the new mail.
    void mailMenuShown(const QStringList &rows);
    void boxShown(MailFolder folder, bool hasMail);
    void mailListFilled(const QStringList &rows, int selectedRow);
    void mailShown(MailFolder folder, const MailEntry &shown);
    void boxEmptied(MailFolder folder);
    void composeShown();
    void draftChanged(const DraftChange &change);
    // Whether the text shown holds a link that the display key opens.
    void mailLinkLooked(bool found);
    // A send went on its way (its copies go out on another thread); until
    // sendEnded the screen stays and the keys are ignored.
    void sendStarted();
    // The send is over, the mail sent or not; the view it leads to (the menu
    // after the send key, the row's view after a click on the menu), its
    // banner and its failures follow.
    void sendEnded(bool sent);
    // The banner of the send just made stays over the view it led to.
    void sendingBannerKept();

    // The mark of mail waiting unread is shown or cleared.
    void unreadMailMarkChanged(bool marked);

    // A failure for the front-end to show by itself, apart from what a call
    // throws: a poll that the timer started, what a send met, and what the
    // view a send leads to met once the send was over. Its text names the
    // file and the reason; toPupil is what the pupil reads first (pupilWordsOf).
    void failed(const QString &text, const QString &toPupil);

private:
    void report(const std::exception_ptr &failure);
    void report(const AppError &failure);
    void perform(KeyAction action, const ScreenInput &input);
    void setScreen(Screen screen);
    void requestPage(const QString &address);

    void showPage();
    void showAddressEntry();
    void openTypedAddress(const QString &typed);
    void showMailMenu();
    void openMailMenu();
    void reply(const ScreenInput &input);
    void reEdit(const ScreenInput &input);
    void sendComposed(const ScreenInput &input);
    void deleteMail(const ScreenInput &input);
    void openMailLink();
    void openBox(MailFolder folder);
    void clearUnreadMark();
    // The box's rows in the list, the given one selected and its mail shown.
    void fillMailList(MailFolder folder, int row);
    void showMailAt(MailFolder folder, int row, int rowsShown, MailOpening::Shown how);
    // The dwell timer set as the step says, then its mail logged opened.
    void takeOpening(const MailOpening::Step &step);
    // No received mail on the screen any more: no dwell runs.
    void hideShownMail();
    void lookForLink(const QString &shownBody);
    void composeSignUpMail();
    // Starts sending the new mail when it names a recipient, to be followed,
    // once it is over, by the view of the row given or else by the menu;
    // false when nothing is sent.
    bool startSend(const ScreenInput &input, std::optional<MailMenuRow> rowAfter);
    void finishSend(const SendOutcome &outcome);
    // The menu after the send key, with the banner of a mail that went out.
    void showMenuAfterSend(const SendOutcome &outcome);
    // A menu row's view after the send its click made, if any; returns what
    // the receiving before it and the view met, to be shown after the send's
    // failure.
    std::exception_ptr openRow(MailMenuRow row, const SendOutcome &send);
    MailEntry selectedMail(MailFolder folder, const ScreenInput &input) const;
    // At each look at the room: a new lesson starts the phone afresh.
    void followLesson();

    RoomPc m_pc;
    ActivityLog m_activityLog;
    MailClient *m_mailClient;
    Screen m_screen = Screen::Page;
    QString m_lastAddress;
    QString m_linkAddress;
    // The same link as the mail holds it, which following it logs.
    QString m_mailLink;
    // Which received mails the pupil opened: each is logged opened once,
    // however often the pupil comes back to it. The timer ends the dwell of
    // a mail the phone showed by itself.
    MailOpening m_opening;
    QTimer *m_dwellTimer;
    bool m_generatedPageOnItsWay = false;
    bool m_boardShown = false;
    // A send of a key or a click is on its way; its view follows it.
    bool m_sendOnItsWay = false;
    std::optional<MailMenuRow> m_rowAfterSend;
    UnreadMail m_unreadMail;
    LessonFollow m_lesson;
};
