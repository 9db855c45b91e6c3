#pragma once

#include "platform/ActivityLog.h"
#include "platform/RoomPc.h"
#include "shell/KeyRouting.h"
#include "skins/PhoneDesign.h"

#include <QPoint>
#include <QWidget>

class MailClient;
class MailPanel;
class PhonePage;
class QTimer;

// The phone on the desktop: one frameless window drawn as a phone, whose
// screen is a browser showing the classroom's simulated i-net, an address
// panel, or the mail panel. It routes the keys, moves between the screens and
// shakes when mail arrives.
class PhoneWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PhoneWindow(const PhoneDesign &design, QWidget *parent = nullptr);

    Screen screen() const { return m_screen; }
    const RoomPc &roomPc() const { return m_pc; }
    // The address last entered, else the home page.
    QString lastAddress() const { return m_lastAddress; }
    // Where the window rests, which the arrival shake returns to.
    QPoint restPosition() const { return m_restPosition; }
    const ActivityLog &activityLog() const { return m_activityLog; }
    PhonePage *page() const { return m_page; }
    MailClient *mailClient() const { return m_mailClient; }
    MailPanel *mailPanel() const { return m_mailPanel; }

    // Loads an address as typed; an empty one loads nothing.
    void navigate(const QString &address);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private slots:
    void shakeOnce();

private:
    void start(const PhoneDesign &design);
    void build(const PhoneDesign &design);
    void ensureDataFiles(const QStringList &paths);
    void setOutline();
    void press(PhoneKey key);
    void perform(KeyAction action);

    void showBrowser();
    void hideBrowser();
    void leavePanels();
    void showPage();
    void showMailPanel();
    void showAddressEntry();
    void openTypedAddress();
    void showMailMenu();
    void openMailMenu();
    void reply();
    void reEdit();
    void sendComposed();
    void openMailLink();
    void goBack();
    void goForward();
    void handleRowClicked();
    void composeSignUpMail();
    void startShake();

    RoomPc m_pc;
    ActivityLog m_activityLog;
    PhonePage *m_page;
    MailClient *m_mailClient;
    PhoneControls m_controls;
    MailPanel *m_mailPanel = nullptr;
    QTimer *m_shakeTimer;
    Screen m_screen = Screen::Page;
    QString m_lastAddress;
    QPoint m_restPosition;
    int m_shakeTicks = 0;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
