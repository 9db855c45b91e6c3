#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// Where things lie in the classroom data folder, the one folder that the PCs
// of a room share. Paths are relative to the data folder, which RoomPc and
// Room hold with its closing separator: dataDir + DataFolder::boardFile().
namespace DataFolder {

// The data folder under a working directory, with its closing separator. The
// directory is used as it is: a root directory gives two separators in a row.
QString dataDirOf(const QString &workingDirectory);

// The page the phone opens first.
QString homePage();

// The folders in which every PC keeps a file of its own.
enum class PerPcFolder { ActivityLog, SentMail, Mailbox };
inline constexpr std::array PerPcFolders{PerPcFolder::ActivityLog, PerPcFolder::SentMail, PerPcFolder::Mailbox};

QString folderName(PerPcFolder folder);

// The name of a PC's file in a per-PC folder, "log_<PC name>.dat".
QString perPcFileName(const QString &computerName);

// The PC name of a per-PC file name: the name less its one "log_" and one
// ".dat", letter case aside as on the room's Windows PCs; nothing when the
// file name is not of that form.
std::optional<QString> pcNameOfPerPcFile(const QString &fileName);

QString perPcFile(PerPcFolder folder, const QString &computerName);

// The folders of the sites that make a page of their own for each PC.
enum class SiteFolder { Fortune, Board, Risk, Bill, Number };
inline constexpr std::array SiteFolders{SiteFolder::Fortune, SiteFolder::Board, SiteFolder::Risk, SiteFolder::Bill,
                                        SiteFolder::Number};

QString folderName(SiteFolder folder);

// "lesson": the folder of the lesson scenarios' pages.
QString lessonFolder();

// The name of a page a PC makes of a site's or a lesson's page,
// "tmp<PC name><kind>.html", the kind being the site's folder or "lesson",
// so that PCs sharing a folder never overwrite each other's pages.
QString generatedPageName(const QString &kind, const QString &computerName);

// Every PC's generated page of a kind, as a QDir name filter.
QString generatedPageFilter(const QString &kind);

// Whether a file name (without its folder) is that of a generated page, and
// if so whether the PC made it. Every "tmp*.html" is some PC's page, in any
// folder and of any kind, letter case aside as on the room's Windows PCs:
// what holds a pupil's input is never taken for a page of the room.
std::optional<bool> generatedPageMadeBy(const QString &fileName, const QString &computerName);

// A PC's generated page of a site, "<folder>/tmp<PC name><folder>.html".
QString generatedPage(SiteFolder folder, const QString &computerName);

// Every PC's generated page in the site's folder, as a QDir name filter.
QString generatedPageFilter(SiteFolder folder);

// The class board's posts, one line each.
QString boardFile();

// The mark of the room's lesson, which a new lesson replaces (LessonMark).
QString lessonMark();

// The folders in which the phones create and append files: the per-PC
// folders and the board's. The phones never create folders.
QStringList writtenFolders();

// The pages that a site fills in to make its generated page.
enum class Template {
    NameFortune, BirthdayFortune, MailFortune, PhoneFortune, CompatibilityFortune,
    Board, AdultSite, DatingSite, Number, Bill
};

QString templateFile(Template page);

// The fortunes' messages, one a line, chosen by a typed text's score.
QString fortuneMessages();

// The mails with which the spam responder answers, one a line.
QString spamSource();

// Every file that the teacher prepares and the phones read.
QStringList preparedFiles();

}
