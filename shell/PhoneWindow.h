#pragma once

#include "phone/KeyRouting.h"
#include "skins/PhoneDesign.h"

#include <QPoint>
#include <QWidget>

class MailPanel;
class PhonePage;
class PhoneSession;
class QTimer;
class QUrl;

// The phone on the desktop: one frameless window drawn as a phone, whose
// screen is a browser showing the classroom's simulated i-net, an address
// panel, or the mail panel, as its phone session says. It hands the keys to
// the session, shows its failures in the error box and shakes when mail
// arrives.
class PhoneWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PhoneWindow(const PhoneDesign &design, QWidget *parent = nullptr);

    // Where the window rests, which the arrival shake returns to.
    QPoint restPosition() const { return m_restPosition; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void shakeOnce();

private:
    void start(const PhoneDesign &design);
    void build(const PhoneDesign &design);
    void setOutline();
    void press(PhoneKey key);
    void showScreen(Screen screen);
    void goBack();
    void goForward();
    void startShake();
    // The phone rests where it stands now, unless a shake has it displaced.
    void recordRestPosition();
    // The pupil holds the phone: the window follows the mouse, or the
    // window system moves it.
    bool beingDragged() const;

    PhoneSession *m_session;
    PhonePage *m_page;
    PhoneControls m_controls;
    MailPanel *m_mailPanel = nullptr;
    QWidget *m_unreadMailMark = nullptr;
    QTimer *m_shakeTimer;
    QPoint m_restPosition;
    int m_shakeTicks = 0;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
