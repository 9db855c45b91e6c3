// The screen modes and the keys that move between them: the i-net key, the
// display key, back and forward.

#include "shell/keitai.h"

#include "shell/BrowserAddress.h"
#include "shell/SoftKey.h"

#include <QComboBox>
#include <QFrame>
#include <QPlainTextEdit>
#include <QWebEngineHistory>
#include <QWebEngineView>

void TForm1::ShowBrowser()
{
    WebBrowser1->move(pnlURL->pos());
}

void TForm1::HideBrowser()
{
    // Out of the window rather than hidden: the page, its history and any
    // navigation under way go on.
    WebBrowser1->move(500, WebBrowser1->y());
}

void TForm1::Navigate(const QString &address)
{
    const QUrl url = browserUrl(address);
    if (!url.isEmpty())
        WebBrowser1->load(url);
}

void TForm1::NetKey()
{
    lblButtonUp->hide();
    lblButtonCenter->hide();
    if (Mode == QLatin1String("M")) {
        pnlURL->hide();
        pnlMail->hide();
        ShowBrowser();
        Mode = QStringLiteral("W");
    } else if (Mode == QLatin1String("W")) {
        pnlURL->show();
        pnlMail->hide();
        HideBrowser();
        txtURL->setPlainText(LastUrl);
        Mode = QStringLiteral("WM");
    } else if (Mode == QLatin1String("WM")) {
        pnlURL->hide();
        pnlMail->hide();
        ShowBrowser();
        LastUrl = txtURL->toPlainText();
        Navigate(LastUrl);
        Mode = QStringLiteral("W");
    } else {
        Mode = QStringLiteral("M");
        ComboBoxMail->setEditText(QString());
        ShowMailMenu();
    }
}

void TForm1::OpenMailLink()
{
    pnlURL->hide();
    pnlMail->hide();
    ShowBrowser();
    Navigate(LinkUrl);
    Mode = QStringLiteral("W");
}

void TForm1::GoBack()
{
    // On the first page of the run there is nothing to go back to: the
    // address last entered stands in for it.
    if (WebBrowser1->history()->canGoBack())
        WebBrowser1->back();
    else
        Navigate(LastUrl);
}

void TForm1::GoForward()
{
    if (WebBrowser1->history()->canGoForward())
        WebBrowser1->forward();
}
