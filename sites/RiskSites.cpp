#include "sites/RiskSites.h"

#include "platform/DateTimeText.h"
#include "sites/PageTemplate.h"
#include "sites/UrlTest.h"

using namespace Qt::StringLiterals;

GeneratedPage riskPage(Site site, const QString &url, const RoomPc &pc)
{
    const bool adult = site == Site::AdultSite;
    QString html = PageTemplate::load(pc.dataDir + (adult ? u"risk/adult21.html"_s : u"risk/meet21.html"_s));
    html = PageTemplate::fill(html, NamePlaceholder, dateTimeTextNow());
    html = PageTemplate::fill(html, ContentPlaceholder, pc.localIp);
    const LogEntry log = adult ? LogEntry{u"アダルトサイト"_s, urlNames(url, u"adult21.html"_s) ? u"はい"_s : u"いいえ"_s}
                               : LogEntry{u"出会い系サイト"_s, u"登録した"_s};
    return {generatedPagePath(pc, u"risk/tmp"_s, u"risk.html"_s), html, log};
}

GeneratedPage numberPage(const RoomPc &pc)
{
    const QString html = PageTemplate::fill(PageTemplate::load(pc.dataDir + u"number/number.html"_s),
                                            ContentPlaceholder, pc.localIp);
    return {generatedPagePath(pc, u"number/tmp"_s, u"number.html"_s), html, std::nullopt};
}
