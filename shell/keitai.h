#pragma once

#include "shell/PhoneState.h"
#include "skins/PhoneDesign.h"

#include <QPoint>
#include <QWidget>

class QTimer;

// The phone on the desktop: one frameless window drawn as a phone, whose
// screen is a browser showing the classroom's simulated i-net. Its operations
// take no arguments; they work on the shared state and on the controls.
class TForm1 : public QWidget, public PhoneControls, public PhoneState
{
    Q_OBJECT

public:
    explicit TForm1(const PhoneDesign &design, QWidget *parent = nullptr);

    QTimer *Timer1;  // mail poll
    QTimer *Timer2;  // arrival shake
    QTimer *Timer3;  // sending banner

    void FormCreate();
    void EnsureDataFile(const QString &path);

    void ShowBrowser();
    void HideBrowser();
    void Navigate(const QString &address);
    void NetKey();
    void OpenMailLink();
    void GoBack();
    void GoForward();

    void WriteLog();

    // Simulated sites

    // Mail
    void ShowMailMenu();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void btnNetClick();
    void btnURLClick();
    void lblButtonRightClick();
    void btnCenterClick();
    void lblButtonCenterClick();
    void btnLeftClick();
    void btnRightClick();
    void btnEndClick();

    // Simulated sites: handlers

    // Mail: handlers

    void SetOutline();
    void RecordRestPosition();

    bool m_dragging = false;
    QPoint m_dragOffset;
};
