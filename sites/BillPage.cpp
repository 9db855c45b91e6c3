#include "sites/BillPage.h"

#include "platform/DataFolder.h"
#include "platform/TextFile.h"
#include "sites/PageTemplate.h"
#include "sites/UsageBill.h"

using namespace Qt::StringLiterals;

GeneratedPage billPage(const RoomPc &pc)
{
    const QString page = PageTemplate::load(pc.dataDir + u"price/price.html"_s);
    const QList<QByteArray> logLines = TextFile::readLines(DataFolder::perPcFile(pc.dataDir, u"log"_s, pc.computerName));
    const QString bill = UsageBill::billText(UsageBill::countUsage(logLines));
    return {generatedPagePath(pc, u"price/tmp"_s, u"price.html"_s), generatedPageBytes(page, ContentPlaceholder, bill),
            std::nullopt};
}
