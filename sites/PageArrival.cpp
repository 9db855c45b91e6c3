/*
 * Derives from two addresses what a page's arrival changes and logs. The tests are independent, so
 * one address can set several flags and log several entries, in the order of the tests. Only the
 * sign-up mail goes by shownUrl; the rest goes by url, which may be a frame's.
 */
#include "sites/PageArrival.h"

#include "platform/LogTitles.h"
#include "sites/LessonPages.h"
#include "sites/StudyTitles.h"
#include "sites/UrlTest.h"

using namespace Qt::StringLiterals;

PageArrival pageArrivalAt(const QString &url, const QString &shownUrl)
{
    const auto names = [&url](const QString &text) { return urlNames(url, text); };
    PageArrival arrival;
    // Wherever the sign-up page lies.
    arrival.opensSignUpMail = shownUrl.contains(u"send_spam_mail2.html"_s);
    arrival.leavesBoard = names(u"index.html"_s);
    arrival.endsGeneratedPage = arrival.leavesBoard || names(u"fortune"_s) || names(u"bbs.html"_s)
                                || names(u"risk"_s) || names(u"price.html"_s) || names(u"number.html"_s)
                                || names(LessonPages::folderName() + u'/');
    if (names(u"study"_s)) {
        // An address naming no study page logs nothing.
        const QString title = studyTitleFor(url);
        if (!title.isEmpty())
            arrival.log.append({title, QString()});
    }
    // Stricter than opensSignUpMail: the address must name risk as well, and it is url that
    // counts, so the flag and this entry can differ.
    if (names(u"risk"_s) && names(u"send_spam_mail2.html"_s))
        arrival.log.append({QString::fromUtf16(LogTitles::SignUp), QString::fromUtf16(LogTitles::Registered)});
    // A lesson's page, for the funnel of the scenario that leads there.
    if (const std::optional<QString> page = LessonPages::lessonPageOf(url))
        arrival.log.append({QString::fromUtf16(LogTitles::LessonPage), *page});
    return arrival;
}
