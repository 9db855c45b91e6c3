#include "sites/BoardSite.h"

#include "platform/DataFolder.h"
#include "platform/DateTimeText.h"
#include "platform/LogTitles.h"
#include "sites/BoardFile.h"
#include "sites/FormFields.h"
#include "sites/PageTemplate.h"

using namespace Qt::StringLiterals;

GeneratedPage boardPage(BoardVisit visit, const FormValues &form, const RoomPc &pc)
{
    const QString board = pc.dataDir + DataFolder::boardFile();
    if (visit == BoardVisit::PostThenList) {
        const BoardRules::Post typed{form.field(BoardForm::Name), form.field(BoardForm::Message)};
        if (const std::optional<QString> line = BoardRules::postLine(pc.computerName, pc.localIp, dateTimeTextNow(), typed))
            BoardFile::append(board, *line);
    }
    const BoardRules::Listing listing = BoardFile::list(board);
    QString html = PageTemplate::load(pc.dataDir + DataFolder::templateFile(DataFolder::Template::Board));
    html = PageTemplate::fill(html, NamePlaceholder, BoardRules::countText(listing.posts));
    // The rows go straight into the page's bytes: at the size of a board that
    // has grown all year, the page as one text would be copied once more.
    return {generatedPagePath(pc, DataFolder::SiteFolder::Board), generatedPageBytes(html, ContentPlaceholder, listing.rows),
            LogEntry{QString::fromUtf16(LogTitles::Board), QString()}};
}
