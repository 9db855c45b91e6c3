/*
 * Compares a stored title by its text with three lesson titles and swaps in display wording,
 * leaving others unchanged.
 */
#include "platform/LogTitles.h"

using namespace Qt::StringLiterals;

namespace LogTitles {

QString shownTitle(const QString &title)
{
    if (title == QString::fromUtf16(MailOpened))
        return u"メールを開いた"_s;
    if (title == QString::fromUtf16(LessonPage))
        return u"シナリオのページ"_s;
    if (title == QString::fromUtf16(LessonRecord))
        return u"シナリオの記録ページ"_s;
    return title;
}

}
