#include "sites/FortuneSites.h"

#include "platform/AppError.h"
#include "platform/DataFolder.h"
#include "platform/FileCache.h"
#include "platform/LogTitles.h"
#include "platform/TextFile.h"
#include "sites/FormFields.h"
#include "sites/FortuneRules.h"
#include "sites/PageTemplate.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The sites that ask for one value, and what they show when it is left empty.
struct SingleFieldFortune
{
    Site site;
    DataFolder::Template page;
    int field;  // the one value's place in the form
    const char16_t *emptyName;
    const char16_t *emptyContent;
    const char16_t *logTitle;
};

constexpr std::array SingleFieldFortunes{
    SingleFieldFortune{Site::NameFortune, DataFolder::Template::NameFortune, NameFortuneForm::Name, u"名なし",
                       u"<br>名前を入れてください<br>", LogTitles::NameFortune},
    SingleFieldFortune{Site::MailFortune, DataFolder::Template::MailFortune, MailFortuneForm::Address, u"メルアドなし",
                       u"<br>メルアドを入れてください<br>", LogTitles::MailFortune},
    SingleFieldFortune{Site::PhoneFortune, DataFolder::Template::PhoneFortune, PhoneFortuneForm::Number, u"なし",
                       u"<br>電話番号を入れてください<br>", LogTitles::PhoneFortune},
};

// The page with the fortune of the key: the key as its name, the message the
// key's score chooses as its content. A page without a key stays as it is.
QString withFortuneOf(const QString &key, const QString &page, const RoomPc &pc)
{
    if (key.isEmpty())
        return page;
    static FileCache<QList<QByteArray>> messageLists(TextFile::readLines);
    const QList<QByteArray> messageList = messageLists.content(pc.dataDir + DataFolder::fortuneMessages());
    const QString message = messageOf(messageList, messageNumber(textScore(key)));
    const QString named = PageTemplate::fill(page, NamePlaceholder, key.toHtmlEscaped());
    return PageTemplate::fill(named, ContentPlaceholder, u"<br>"_s + message + u"<br>"_s);
}

// The page with a name and a content of its own, shown when nothing usable was typed.
QString withAnswer(const QString &page, const QString &name, const QString &content)
{
    return PageTemplate::fill(PageTemplate::fill(page, NamePlaceholder, name), ContentPlaceholder, content);
}

GeneratedPage fortuneFor(const QString &html, const QString &logTitle, const QString &logDetail, const RoomPc &pc)
{
    return {generatedPagePath(pc, DataFolder::SiteFolder::Fortune), generatedPageBytes(html), LogEntry{logTitle, logDetail}};
}

GeneratedPage singleFieldFortunePage(const SingleFieldFortune &fortune, const FormValues &form, const RoomPc &pc)
{
    QString page = PageTemplate::load(pc.dataDir + DataFolder::templateFile(fortune.page));
    const QString key = form.field(fortune.field);
    if (key.isEmpty())
        page = withAnswer(page, QString::fromUtf16(fortune.emptyName), QString::fromUtf16(fortune.emptyContent));
    return fortuneFor(withFortuneOf(key, page, pc), QString::fromUtf16(fortune.logTitle), key, pc);
}

GeneratedPage birthdayFortunePage(const FormValues &form, const RoomPc &pc)
{
    QString page = PageTemplate::load(pc.dataDir + DataFolder::templateFile(DataFolder::Template::BirthdayFortune));
    const QString month = birthdayPart(form.field(BirthdayForm::Month));
    const QString day = birthdayPart(form.field(BirthdayForm::Day));
    const int monthDay = birthdayValue(month, day);
    if (monthDay == 0)
        page = withAnswer(page, u"？？？"_s, u"<br>誕生日を入れてください<br>"_s);
    // A birthday left empty still gets a sign; its fortune fills nothing, as
    // the placeholders are gone by then.
    return fortuneFor(withFortuneOf(zodiacSign(monthDay), page, pc), QString::fromUtf16(LogTitles::BirthdayFortune), month + u'月' + day + u'日', pc);
}

GeneratedPage compatibilityFortunePage(const FormValues &form, const RoomPc &pc)
{
    const QString page = PageTemplate::load(pc.dataDir + DataFolder::templateFile(DataFolder::Template::CompatibilityFortune));
    const QString name1 = trimBlanks(form.field(CompatibilityForm::FirstName));
    const QString name2 = trimBlanks(form.field(CompatibilityForm::SecondName));
    const QString logDetail = name1 + u'、' + name2;
    if (name1.isEmpty() && name2.isEmpty())
        return fortuneFor(withAnswer(page, u"「？」さんと「？」さんとの相性"_s, u"<br>名前を入れてください<br>"_s),
                          QString::fromUtf16(LogTitles::CompatibilityFortune), logDetail, pc);
    const QString title = u"「"_s + name1.toHtmlEscaped() + u"」さんと「"_s + name2.toHtmlEscaped() + u"」さんとの相性"_s;
    const QString rows = u"<br>"_s + compatibilityRows(compatibilityMarks(name1 + name2)) + u"<br>"_s;
    return fortuneFor(withAnswer(page, title, rows), QString::fromUtf16(LogTitles::CompatibilityFortune), logDetail, pc);
}

}

GeneratedPage fortunePage(Site site, const FormValues &form, const RoomPc &pc)
{
    if (site == Site::BirthdayFortune)
        return birthdayFortunePage(form, pc);
    if (site == Site::CompatibilityFortune)
        return compatibilityFortunePage(form, pc);
    const auto fortune = std::find_if(SingleFieldFortunes.begin(), SingleFieldFortunes.end(),
                                      [site](const SingleFieldFortune &candidate) { return candidate.site == site; });
    // Only the dispatch calls this, with fortunes only; a mistake there must
    // not read past the table.
    if (fortune == SingleFieldFortunes.end())
        throw AppError(u"占いのサイトではありません"_s);
    return singleFieldFortunePage(*fortune, form, pc);
}
