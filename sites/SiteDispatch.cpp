/*
 * Decides which simulated site answers an address, and later has that site make its page.
 * PhonePage calls siteFor when a navigation is asked for, holds on to the result, and passes it to
 * makeSitePage once the form of the page being left has been read.
 */
#include "sites/SiteDispatch.h"

#include "sites/BillPage.h"
#include "sites/BoardSite.h"
#include "sites/FortuneSites.h"
#include "sites/LessonPages.h"
#include "sites/LessonSite.h"
#include "sites/RiskSites.h"
#include "sites/UrlTest.h"

#include <array>

std::optional<Site> siteFor(const QString &url)
{
    struct Row
    {
        Site site;
        const char16_t *pageName;
    };
    static constexpr std::array rows{
        Row{Site::NameFortune, u"fortune12.html"},
        Row{Site::BirthdayFortune, u"fortune22.html"},
        Row{Site::MailFortune, u"fortune32.html"},
        Row{Site::PhoneFortune, u"fortune42.html"},
        Row{Site::CompatibilityFortune, u"fortune52.html"},
        Row{Site::Board, u"bbs.html"},
        Row{Site::AdultSite, u"adult21.html"},
        Row{Site::AdultSite, u"adult22.html"},
        Row{Site::DatingSite, u"meet21.html"},
        Row{Site::Bill, u"price.html"},
        Row{Site::NumberPage, u"number.html"},
    };
    // The first matching row wins, wherever in the address the name stands:
    // "x/price.html?from=bbs.html" goes to Board, whose row comes before Bill.
    for (const Row &row : rows) {
        if (urlNames(url, QString::fromUtf16(row.pageName)))
            return row.site;
    }
    if (const std::optional<QString> page = LessonPages::lessonPageOf(url); page && LessonPages::isRecordPage(*page))
        return Site::LessonRecord;
    return std::nullopt;
}

GeneratedPage makeSitePage(Site site, const QString &url, const FormValues &form, BoardVisit boardVisit,
                           const RoomPc &pc)
{
    // There is no default case: a new Site needs a case of its own here, because a value that
    // drops out of the switch reaches Q_UNREACHABLE, which is undefined behaviour.
    switch (site) {
    case Site::AdultSite:
    case Site::DatingSite:
        return riskPage(site, url, pc);
    case Site::NumberPage:
        return numberPage(pc);
    case Site::Board:
        return boardPage(boardVisit, form, pc);
    case Site::NameFortune:
    case Site::BirthdayFortune:
    case Site::MailFortune:
    case Site::PhoneFortune:
    case Site::CompatibilityFortune:
        return fortunePage(site, form, pc);
    case Site::Bill:
        return billPage(pc);
    case Site::LessonRecord:
        return lessonRecordPage(url, form, pc);
    }
    Q_UNREACHABLE();
}
