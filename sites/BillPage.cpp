/*
 * Makes the bill page from this PC's own activity log: the logged lines are tallied, the tally
 * becomes the bill's text, and that text takes the place of the content placeholder in the
 * template.
 */
#include "sites/BillPage.h"

#include "platform/DataFolder.h"
#include "platform/TextFile.h"
#include "sites/PageTemplate.h"
#include "sites/UsageBill.h"
#include "sites/UsageTally.h"

GeneratedPage billPage(const RoomPc &pc)
{
    const QString page = PageTemplate::load(pc.dataDir + DataFolder::templateFile(DataFolder::Template::Bill));
    const QList<QByteArray> logLines = TextFile::readLines(pc.dataDir + DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, pc.computerName));
    const QString bill = UsageBill::billText(UsageTally::countUsage(logLines));
    return {generatedPagePath(pc, DataFolder::SiteFolder::Bill), generatedPageBytes(page, ContentPlaceholder, bill),
            std::nullopt};
}
