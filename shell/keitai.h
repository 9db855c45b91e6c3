#pragma once

#include "shell/PhoneState.h"
#include "sites/SiteDispatch.h"
#include "skins/PhoneDesign.h"

#include <QPoint>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class QTimer;
class QWebEngineLoadingInfo;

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
    bool WebBrowser1BeforeNavigate2(const QUrl &URL);
    void WebBrowser1NavigateComplete2(const QUrl &URL);
    void LoadTemplate(const QString &path);
    void FillPlaceholder(const QString &placeholder, const QString &text);
    QString ReadFormField(int i) const;
    QString GeneratedPagePath(const QString &folder, const QString &file) const;
    void WriteGeneratedPage(const QString &folder, const QString &file);
    void OpenGeneratedPage(const QString &folder, const QString &file);
    void ShowGeneratedPage(const QString &folder, const QString &file);

    // Mail
    void ShowMailMenu();
    void ShowInbox();
    void ShowOutbox();
    void ShowNewMail();
    void ListBox1Click();
    void MailKey();
    void DeleteMail();
    void FindMailLink();
    void SendMail();
    void PollMail();
    void ReceiveMail();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();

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
    void WebBrowser1LoadingChanged(const QWebEngineLoadingInfo &loading);
    void RunSite(Site site, const QUrl &URL, const QVariant &formValues);
    void MakeSitePage(Site site, const QUrl &URL);
    void MakeFortunePage(Site site);  // the fortunes that ask for one value
    void MakeBirthdayFortunePage();
    void MakeCompatibilityFortunePage();
    void WriteFortunePage();
    void MakeBillPage();
    void ComposeSignUpMail();
    void MakeRiskPage(Site site, const QUrl &URL);
    void MakeNumberPage();
    void MakeBbsPage();

    // Mail: handlers
    void btnMailClick();
    void lblButtonLeftClick();
    void btnUpClick();
    void lblButtonUpClick();
    void ShowMailPanel(const QString &title);
    void SizeDeleteKeyLike(const SoftKey *key);
    int SelectedRow() const;
    MailBox *BoxOfMode();
    void FillList(const MailBox &box);
    void OpenBox();
    void ShowSelectedMail();
    QStringList MailboxFileNames() const;
    void StartArrivalAlert();

    void SetOutline();
    void RecordRestPosition();

    bool m_dragging = false;
    QPoint m_dragOffset;
    std::optional<QStringList> m_formValues;  // the first form of the page being left
};
