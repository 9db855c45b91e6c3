/*
 * Gives the names of the folders and files in the data folder, and reads PC names and page
 * ownership back out of file names. It only handles text and never touches the disk. Apart from
 * dataDirOf, the functions return names or paths without the data folder, which the caller puts in
 * front, as ActivityLog::path does. Per-PC files and generated pages each have one function that
 * composes the name, and the matching code relies on the same prefixes and suffixes, so both sides
 * change together.
 */
#include "platform/DataFolder.h"

using namespace Qt::StringLiterals;

namespace DataFolder {

namespace {

constexpr QStringView PerPcPrefix = u"log_";
constexpr QStringView PerPcSuffix = u".dat";
constexpr QStringView GeneratedPrefix = u"tmp";
constexpr QStringView GeneratedSuffix = u".html";

QString inFolder(SiteFolder folder, const QString &file)
{
    return folderName(folder) + u'/' + file;
}

}

QString dataDirOf(const QString &workingDirectory)
{
    // The closing slash lets a relative path such as "log/log_PC05.dat" be appended directly.
    return workingDirectory + u"/data/"_s;
}

QString homePage()
{
    return u"index.html"_s;
}

QString folderName(PerPcFolder folder)
{
    switch (folder) {
    case PerPcFolder::ActivityLog: return u"log"_s;
    case PerPcFolder::SentMail: return u"mail_log"_s;
    case PerPcFolder::Mailbox: return u"mail_box"_s;
    }
    // Reached only by a value that no case lists; without a default, a compiler can warn of an
    // enumerator left out.
    return QString();
}

QString perPcFileName(const QString &computerName)
{
    return PerPcPrefix.toString() + computerName + PerPcSuffix.toString();
}

std::optional<QString> pcNameOfPerPcFile(const QString &fileName)
{
    // Case is ignored, so "LOG_PC05.DAT" is recognised too. The shortest match, "log_.dat" with
    // its 8 characters, gives an empty PC name rather than none.
    if (fileName.size() < PerPcPrefix.size() + PerPcSuffix.size()
        || !fileName.startsWith(PerPcPrefix, Qt::CaseInsensitive) || !fileName.endsWith(PerPcSuffix, Qt::CaseInsensitive))
        return std::nullopt;
    // For "log_PC05.dat", 12 characters less 4 and 4 leaves 4 from position 4: "PC05", in the case
    // the file name has.
    return fileName.sliced(PerPcPrefix.size(), fileName.size() - PerPcPrefix.size() - PerPcSuffix.size());
}

QString perPcFile(PerPcFolder folder, const QString &computerName)
{
    return folderName(folder) + u'/' + perPcFileName(computerName);
}

QString folderName(SiteFolder folder)
{
    switch (folder) {
    case SiteFolder::Fortune: return u"fortune"_s;
    case SiteFolder::Board: return u"bbs"_s;
    case SiteFolder::Risk: return u"risk"_s;
    case SiteFolder::Bill: return u"price"_s;
    case SiteFolder::Number: return u"number"_s;
    }
    return QString();
}

QString lessonFolder()
{
    return u"lesson"_s;
}

QString generatedPageName(const QString &kind, const QString &computerName)
{
    // PC name and kind stand side by side with nothing between them, as in "tmpPC05bbs.html", so
    // the name alone does not tell where one ends and the other begins.
    return GeneratedPrefix.toString() + computerName + kind + GeneratedSuffix.toString();
}

QString generatedPageFilter(const QString &kind)
{
    // The wildcard takes the PC name's place: kind "bbs" gives "tmp*bbs.html", which matches the
    // pages of every PC.
    return generatedPageName(kind, u"*"_s);
}

// Has three answers: none for a name that lacks the form of a generated page, true for a page of
// this PC, false for the rest. Callers must tell none from false.
std::optional<bool> generatedPageMadeBy(const QString &fileName, const QString &computerName)
{
    // At least one character must stand between prefix and suffix, so "tmp.html" is no generated
    // page.
    if (fileName.size() <= GeneratedPrefix.size() + GeneratedSuffix.size()
        || !fileName.startsWith(GeneratedPrefix, Qt::CaseInsensitive)
        || !fileName.endsWith(GeneratedSuffix, Qt::CaseInsensitive))
        return std::nullopt;
    // The kinds a page can have: the lesson folder's name and those of the site folders. A kind
    // missing here would make this PC's own pages come out as false.
    QStringList kinds{lessonFolder()};
    for (const SiteFolder folder : SiteFolders)
        kinds.append(folderName(folder));
    // Since the name cannot be split reliably, the full name is composed for each kind and
    // compared as a whole.
    for (const QString &kind : std::as_const(kinds)) {
        if (fileName.compare(generatedPageName(kind, computerName), Qt::CaseInsensitive) == 0)
            return true;
    }
    // Also the answer for a name of the right form whose kind is unknown, such as "tmpnotes.html".
    return false;
}

QString generatedPage(SiteFolder folder, const QString &computerName)
{
    // The folder's name serves twice, as the folder and as the kind: the board page of PC05 is
    // "bbs/tmpPC05bbs.html".
    return inFolder(folder, generatedPageName(folderName(folder), computerName));
}

QString generatedPageFilter(SiteFolder folder)
{
    // Covers the file name only, without the folder, unlike generatedPage.
    return generatedPageFilter(folderName(folder));
}

QString boardFile()
{
    return inFolder(SiteFolder::Board, u"bbsData.txt"_s);
}

QString lessonMark()
{
    return u"lesson.txt"_s;
}

QStringList writtenFolders()
{
    return {folderName(PerPcFolder::ActivityLog), folderName(SiteFolder::Board), folderName(PerPcFolder::SentMail),
            folderName(PerPcFolder::Mailbox)};
}

QString templateFile(Template page)
{
    switch (page) {
    case Template::NameFortune: return inFolder(SiteFolder::Fortune, u"fortune12.html"_s);
    case Template::BirthdayFortune: return inFolder(SiteFolder::Fortune, u"fortune22.html"_s);
    case Template::MailFortune: return inFolder(SiteFolder::Fortune, u"fortune32.html"_s);
    case Template::PhoneFortune: return inFolder(SiteFolder::Fortune, u"fortune42.html"_s);
    case Template::CompatibilityFortune: return inFolder(SiteFolder::Fortune, u"fortune52.html"_s);
    case Template::Board: return inFolder(SiteFolder::Board, u"bbs.html"_s);
    case Template::AdultSite: return inFolder(SiteFolder::Risk, u"adult21.html"_s);
    case Template::DatingSite: return inFolder(SiteFolder::Risk, u"meet21.html"_s);
    case Template::Number: return inFolder(SiteFolder::Number, u"number.html"_s);
    case Template::Bill: return inFolder(SiteFolder::Bill, u"price.html"_s);
    }
    return QString();
}

QString fortuneMessages()
{
    return inFolder(SiteFolder::Fortune, u"message.txt"_s);
}

QString spamSource()
{
    return u"spam_Mail/spam_Mail.txt"_s;
}

QStringList preparedFiles()
{
    // Files that also serve as templates come from templateFile, so their names are spelled in one
    // place; the others are named only in this list.
    const auto fortune = [](const QString &file) { return inFolder(SiteFolder::Fortune, file); };
    const auto risk = [](const QString &file) { return inFolder(SiteFolder::Risk, file); };
    return {
        homePage(),
        templateFile(Template::Board),
        fortune(u"fortune11.html"_s), templateFile(Template::NameFortune),
        fortune(u"fortune21.html"_s), templateFile(Template::BirthdayFortune),
        fortune(u"fortune31.html"_s), templateFile(Template::MailFortune),
        fortune(u"fortune41.html"_s), templateFile(Template::PhoneFortune),
        fortune(u"fortune51.html"_s), templateFile(Template::CompatibilityFortune),
        fortuneMessages(),
        risk(u"adult1.html"_s), templateFile(Template::AdultSite), risk(u"adult22.html"_s),
        risk(u"meet1.html"_s), templateFile(Template::DatingSite),
        risk(u"send_spam_mail1.html"_s), risk(u"send_spam_mail2.html"_s),
        templateFile(Template::Bill),
        templateFile(Template::Number),
        spamSource(),
    };
}

}
