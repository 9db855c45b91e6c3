/*
 * Answers a record page with the page itself as template: the time is filled in the text first,
 * the address only while the bytes are made.
 */
#include "sites/LessonSite.h"

#include "platform/DateTimeText.h"
#include "platform/LogTitles.h"
#include "sites/FormValues.h"
#include "sites/LessonPages.h"
#include "sites/PageTemplate.h"

GeneratedPage lessonRecordPage(const QString &url, const FormValues &form, const RoomPc &pc)
{
    // The dispatch sends only a record page's address here.
    const QString page = LessonPages::lessonPageOf(url).value_or(QString());
    QString html = PageTemplate::load(pc.dataDir + page);
    html = PageTemplate::fill(html, NamePlaceholder, dateTimeTextNow());
    // Uses lengths() rather than field(), so a page left without a form logs the page alone
    // instead of throwing.
    const LogEntry log{QString::fromUtf16(LogTitles::LessonRecord),
                       LessonPages::recordDetail({page, form.lengths()})};
    return {pc.dataDir + LessonPages::generatedPage(page, pc.computerName),
            generatedPageBytes(html, ContentPlaceholder, pc.localIp), log};
}
