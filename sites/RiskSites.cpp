// The adult site and the dating site, which show the visitor what they
// "recorded", and the number page, which shows the PC's address.

#include "shell/keitai.h"

#include "platform/DateTimeText.h"
#include "sites/PageTemplate.h"
#include "sites/UrlTest.h"

void TForm1::MakeRiskPage(Site site, const QUrl &URL)
{
    const bool adult = site == Site::AdultSite;
    PageHtml.clear();
    PageMade = 1;
    LoadTemplate(adult ? QStringLiteral("risk/adult21.html") : QStringLiteral("risk/meet21.html"));
    FillPlaceholder(NamePlaceholder, dateTimeTextNow());
    FillPlaceholder(ContentPlaceholder, LocalIp);
    ShowGeneratedPage(QStringLiteral("risk/tmp"), QStringLiteral("risk.html"));
    if (adult) {
        LogTitle = QStringLiteral("アダルトサイト");
        LogDetail = urlNames(URL.toString(), QStringLiteral("adult21.html")) ? QStringLiteral("はい") : QStringLiteral("いいえ");
    } else {
        LogTitle = QStringLiteral("出会い系サイト");
        LogDetail = QStringLiteral("登録した");
    }
    WriteLog();
}

void TForm1::MakeNumberPage()
{
    PageHtml.clear();
    PageMade = 1;
    LoadTemplate(QStringLiteral("number/number.html"));
    FillPlaceholder(ContentPlaceholder, LocalIp);
    ShowGeneratedPage(QStringLiteral("number/tmp"), QStringLiteral("number.html"));
}
