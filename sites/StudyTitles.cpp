/*
 * Finds the content title that belongs to a study page by testing its address against a fixed
 * table of page names.
 */
#include "sites/StudyTitles.h"

#include "platform/LogTitles.h"
#include "sites/UrlTest.h"

#include <array>

namespace {

struct Row
{
    const char16_t *pageName;
    const char16_t *title;
};

// UsageBill's tariff lists these same LogTitles constants; a title added here but not there is
// billed at 0 yen a line.
constexpr std::array StudyPages{
    Row{u"denki2kigou.html", LogTitles::ElectricianSymbolDrill},
    Row{u"denkikouzisi.html", LogTitles::ElectricianPastExams},
    Row{u"keisan1.html", LogTitles::PuzzleIntroduction},
    Row{u"keisan2.html", LogTitles::PuzzleBeginner},
    Row{u"keisan3.html", LogTitles::PuzzleIntermediate},
    Row{u"kiken4ke.html", LogTitles::DangerousGoodsDrill},
    Row{u"kikenbutu.html", LogTitles::DangerousGoodsMockExam},
    Row{u"koumin.html", LogTitles::Civics},
    Row{u"rekisi1.html", LogTitles::HistoryToEdo},
    Row{u"rekisi3.html", LogTitles::HistoryFromMeiji},
    Row{u"rika1.html", LogTitles::ScienceFirstYear},
    Row{u"rika2.html", LogTitles::ScienceSecondYear},
    Row{u"seiza.html", LogTitles::StarChart},
};

}

QString studyTitleFor(const QString &url)
{
    // Every row is tested; a later row that matches wins.
    QString title;
    // Row order matters: an address with both keisan1.html and seiza.html gets StarChart, the
    // lower row, whereas siteFor stops at its first match.
    for (const Row &row : StudyPages) {
        if (urlNames(url, QString::fromUtf16(row.pageName)))
            title = QString::fromUtf16(row.title);
    }
    return title;
}
