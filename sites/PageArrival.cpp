// What happens when a page has arrived on the phone's screen: the flags of
// the page interception are cleared, study pages and the sign-up are logged.

#include "shell/keitai.h"

#include "shell/SoftKey.h"
#include "sites/StudyTitles.h"
#include "sites/UrlTest.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWebEngineView>

void TForm1::ComposeSignUpMail()
{
    pnlURL->hide();
    pnlMail->show();
    ShowNewMail();
    HideBrowser();
    Mode = QStringLiteral("NM");
    ComboBoxMail->setEditText(QStringLiteral("spam_Mail"));
    txtNewSubject->setText(QStringLiteral("会員登録します"));
    txtNewBody->setPlainText(QStringLiteral("メールを送ります"));
}

void TForm1::WebBrowser1NavigateComplete2(const QUrl &URL)
{
    const QString url = URL.toString();
    const auto names = [&url](const char16_t *text) { return urlNames(url, QString::fromUtf16(text)); };

    // The sign-up page prepares the mail that signs the pupil up, wherever it lies.
    if (WebBrowser1->url().toString().contains(QStringLiteral("send_spam_mail2.html")))
        ComposeSignUpMail();
    if (names(u"index.html")) {
        PageMade = 0;
        BbsOpened = 0;
    }
    if (names(u"fortune") || names(u"bbs.html"))
        PageMade = 0;
    if (names(u"study")) {
        // An address naming no study page logs nothing rather than a title
        // left over from an earlier line.
        const QString title = studyTitleFor(url);
        if (!title.isEmpty()) {
            LogTitle = title;
            LogDetail.clear();
            WriteLog();
        }
    }
    if (names(u"risk")) {
        PageMade = 0;
        if (names(u"send_spam_mail2.html")) {
            LogTitle = QStringLiteral("無料会員登録");
            LogDetail = QStringLiteral("登録した");
            WriteLog();
        }
    }
    if (names(u"price.html") || names(u"number.html"))
        PageMade = 0;
}
