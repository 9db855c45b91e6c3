/*
 * Makes the pages of the adult, dating and number sites from templates in the data folder. Each
 * function hands back a path, the page's bytes and an optional log entry; PhonePage writes the
 * file and the log afterwards.
 */
#include "sites/RiskSites.h"

#include "platform/DataFolder.h"
#include "platform/DateTimeText.h"
#include "platform/LogTitles.h"
#include "sites/PageTemplate.h"
#include "sites/UrlTest.h"

using namespace Qt::StringLiterals;

GeneratedPage riskPage(Site site, const QString &url, const RoomPc &pc)
{
    const bool adult = site == Site::AdultSite;
    QString html = PageTemplate::load(
        pc.dataDir + DataFolder::templateFile(adult ? DataFolder::Template::AdultSite : DataFolder::Template::DatingSite));
    // The time goes in while the page is still text; this PC's address follows below, as the page
    // is turned into bytes.
    html = PageTemplate::fill(html, NamePlaceholder, dateTimeTextNow());
    // An address with adult22.html is AdultSite as well and logs No, unless it also names
    // adult21.html.
    const LogEntry log = adult ? LogEntry{QString::fromUtf16(LogTitles::AdultSite),
                                          QString::fromUtf16(urlNames(url, u"adult21.html"_s) ? LogTitles::Yes : LogTitles::No)}
                               : LogEntry{QString::fromUtf16(LogTitles::DatingSite), QString::fromUtf16(LogTitles::Registered)};
    return {generatedPagePath(pc, DataFolder::SiteFolder::Risk), generatedPageBytes(html, ContentPlaceholder, pc.localIp),
            log};
}

GeneratedPage numberPage(const RoomPc &pc)
{
    const QString page = PageTemplate::load(pc.dataDir + DataFolder::templateFile(DataFolder::Template::Number));
    return {generatedPagePath(pc, DataFolder::SiteFolder::Number), generatedPageBytes(page, ContentPlaceholder, pc.localIp),
            std::nullopt};
}
