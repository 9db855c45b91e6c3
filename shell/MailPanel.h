#pragma once

#include "mail/MailEntry.h"
#include "mail/MailFolder.h"
#include "phone/Screen.h"
#include "phone/ScreenInput.h"

#include <QFrame>
#include <memory>
#include <optional>

class MailBoxView;
class MailList;
class PhoneSession;
class QTimer;
class SoftKey;

namespace Ui {
class MailPanel;
}

// The mail panel on the phone's screen: a stack of its four views (the menu,
// the inbox, the outbox and the new mail) under the title, with the soft keys
// and the banner over them. It draws what the phone session says and hands
// back what the pupil typed and chose; which view is wanted when is the
// session's business.
class MailPanel : public QFrame
{
    Q_OBJECT

public:
    MailPanel(PhoneSession &session, QWidget *parent);
    ~MailPanel() override;

    // What the pupil typed into the new mail and chose in the list.
    ScreenInput input() const;

    // The arrival banner. Hidden, it gives way to a send still on its way.
    void showBanner(const QString &text);
    void hideBanner();

signals:
    // The soft keys stand for the phone's own keys.
    void mailKeyClicked();
    void netKeyClicked();
    void deleteKeyClicked();
    void displayKeyClicked();
    void rowClicked();
    // The arrow keys (or Home, End, Page Up, Page Down) moved to another row.
    void rowMovedByKey();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void showScreen(Screen screen);
    void showPanel(const QString &title, QWidget *view);
    MailBoxView *boxView(MailFolder folder) const;
    // The view on top of the stack when it shows a box.
    MailBoxView *shownBoxView() const;
    void showMenu(const QStringList &rows);
    void showBoxView(MailFolder folder, bool hasMail);
    void fillList(const QStringList &rows, int selectedRow);
    void listenToList(MailList *list);
    void showMail(MailFolder folder, const MailEntry &shown);
    void showEmptiedBox(MailFolder folder);
    void showCompose();
    void changeDraft(const DraftChange &change);
    void showLinkKeys(bool linkFound);
    void sizeDeleteKeyLike(const SoftKey *key);
    void listRecipients(const QStringList &names);
    void showSendStarted();
    void showSendEnded(bool sent);
    void startSendingBanner();
    void advanceSendingBanner();

    std::unique_ptr<Ui::MailPanel> m_ui;
    const PhoneSession &m_session;
    QTimer *m_bannerTimer;
    int m_bannerTicks = 0;
};
