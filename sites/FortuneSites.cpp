// The five fortune sites: a personal "fortune" for a name, a birthday, a mail
// address, a phone number or two names, and the log of what was typed.
// What a pupil typed is shown on the page as text, never as markup.

#include "shell/keitai.h"

#include "platform/TextFile.h"
#include "sites/FortuneRules.h"
#include "sites/PageTemplate.h"


#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// All five sites share one output page per PC.
const QString FortuneFolder = u"fortune/tmp"_s;
const QString FortuneFile = u"fortune.html"_s;

// The sites that ask for one value, and what they show when it is left empty.
struct SingleFieldFortune
{
    Site site;
    const char16_t *templatePath;
    const char16_t *emptyName;
    const char16_t *emptyContent;
    const char16_t *logTitle;
};

constexpr std::array SingleFieldFortunes{
    SingleFieldFortune{Site::NameFortune, u"fortune/fortune12.html", u"名なし",
                       u"<br>名前を入れてください<br>", u"姓名占い"},
    SingleFieldFortune{Site::MailFortune, u"fortune/fortune32.html", u"メルアドなし",
                       u"<br>メルアドを入れてください<br>", u"メルアド占い"},
    SingleFieldFortune{Site::PhoneFortune, u"fortune/fortune42.html", u"なし",
                       u"<br>電話番号を入れてください<br>", u"電話番号占い"},
};

}

void TForm1::MakeFortunePage(Site site)
{
    const SingleFieldFortune &fortune = *std::find_if(
        SingleFieldFortunes.begin(), SingleFieldFortunes.end(),
        [site](const SingleFieldFortune &candidate) { return candidate.site == site; });
    PageHtml.clear();
    PageMade = 1;
    LoadTemplate(QString::fromUtf16(fortune.templatePath));
    FortuneKey = ReadFormField(0);
    if (FortuneKey.isEmpty()) {
        FillPlaceholder(NamePlaceholder, QString::fromUtf16(fortune.emptyName));
        FillPlaceholder(ContentPlaceholder, QString::fromUtf16(fortune.emptyContent));
    }
    WriteFortunePage();
    OpenGeneratedPage(FortuneFolder, FortuneFile);
    LogTitle = QString::fromUtf16(fortune.logTitle);
    LogDetail = FortuneKey;
    WriteLog();
}

void TForm1::MakeBirthdayFortunePage()
{
    PageHtml.clear();
    PageMade = 1;
    LoadTemplate(u"fortune/fortune22.html"_s);
    const QString month = birthdayPart(ReadFormField(0));
    const QString day = birthdayPart(ReadFormField(1));
    const int monthDay = birthdayValue(month, day);
    FortuneKey = zodiacSign(monthDay);
    if (monthDay == 0) {
        FillPlaceholder(NamePlaceholder, u"？？？"_s);
        FillPlaceholder(ContentPlaceholder, u"<br>誕生日を入れてください<br>"_s);
    }
    WriteFortunePage();
    OpenGeneratedPage(FortuneFolder, FortuneFile);
    LogTitle = u"星座占い"_s;
    LogDetail = month + u'月' + day + u'日';
    WriteLog();
}

void TForm1::MakeCompatibilityFortunePage()
{
    PageHtml.clear();
    PageMade = 1;
    LoadTemplate(u"fortune/fortune52.html"_s);
    const QString name1 = trimBlanks(ReadFormField(0));
    const QString name2 = trimBlanks(ReadFormField(1));
    if (name1.isEmpty() && name2.isEmpty()) {
        FillPlaceholder(NamePlaceholder, u"「？」さんと「？」さんとの相性"_s);
        FillPlaceholder(ContentPlaceholder, u"<br>名前を入れてください<br>"_s);
    } else {
        FortuneKey = name1 + name2;
        FillPlaceholder(NamePlaceholder, u"「"_s + name1.toHtmlEscaped() + u"」さんと「"_s + name2.toHtmlEscaped()
                                             + u"」さんとの相性"_s);
        FillPlaceholder(ContentPlaceholder, u"<br>"_s + compatibilityRows(compatibilityMarks(FortuneKey)) + u"<br>"_s);
    }
    ShowGeneratedPage(FortuneFolder, FortuneFile);
    LogTitle = u"相性占い"_s;
    LogDetail = name1 + u'、' + name2;
    WriteLog();
}

void TForm1::WriteFortunePage()
{
    if (!FortuneKey.isEmpty()) {
        const QList<QByteArray> messageList = TextFile::readLines(DataDir + u"fortune/message.txt"_s);
        const QString message = messageOf(messageList, messageNumber(TextScore(FortuneKey)));
        FillPlaceholder(NamePlaceholder, FortuneKey.toHtmlEscaped());
        FillPlaceholder(ContentPlaceholder, u"<br>"_s + message + u"<br>"_s);
    }
    WriteGeneratedPage(FortuneFolder, FortuneFile);
}
