// The class board: posts what the pupil typed on the board's own page, then
// lists every post of every PC of the room.

#include "shell/keitai.h"

#include "platform/DateTimeText.h"
#include "sites/BoardFile.h"
#include "sites/PageTemplate.h"

using namespace Qt::StringLiterals;

void TForm1::MakeBbsPage()
{
    PageMade = 1;
    const QString board = DataDir + u"bbs/bbsData.txt"_s;
    // The first visit since the home page only lists: the page being left
    // is then not the board's, and what its form holds was never a post.
    if (BbsOpened == 1) {
        const BoardRules::Post typed{ReadFormField(0), ReadFormField(1)};
        if (const std::optional<QString> line = BoardRules::postLine(ComputerName, LocalIp, dateTimeTextNow(), typed))
            BoardFile::append(board, *line);
    }
    BbsOpened = 1;
    const BoardRules::Listing listing = BoardFile::list(board);

    PageHtml.clear();
    LoadTemplate(u"bbs/bbs.html"_s);
    FillPlaceholder(NamePlaceholder, BoardRules::countText(listing.posts));
    FillPlaceholder(ContentPlaceholder, listing.rows);
    ShowGeneratedPage(u"bbs/tmp"_s, u"bbs.html"_s);
    LogTitle = u"掲示板"_s;
    LogDetail.clear();
    WriteLog();
}
