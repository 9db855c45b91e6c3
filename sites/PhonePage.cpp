#include "sites/PhonePage.h"

#include "platform/ErrorBox.h"
#include "platform/TextFile.h"
#include "sites/BoardSite.h"
#include "sites/FormValues.h"
#include "sites/GeneratedPage.h"
#include "sites/PageArrival.h"

#include <QWebEngineLoadingInfo>

#include <optional>
#include <utility>

namespace {

// Every control of the first form of the shown page, as the pupil left it;
// null when the page has no form.
const char *const FirstFormValues = R"(
(function () {
    const form = document.forms[0];
    if (!form) return null;
    return Array.from(form.elements, element => String(element.value === undefined ? '' : element.value));
})())";

}

PhonePage::PhonePage(const RoomPc &pc, const ActivityLog &activityLog, QObject *parent)
    : QWebEnginePage(parent), m_pc(pc), m_activityLog(activityLog)
{
    connect(this, &QWebEnginePage::loadingChanged, this, &PhonePage::handleLoadingChanged);
}

bool PhonePage::acceptNavigationRequest(const QUrl &url, NavigationType, bool)
{
    // Frames count like the page itself: a site opened in a frame is answered
    // on the whole screen.
    const std::optional<Site> site = siteFor(url.toString());
    if (m_generatedPageOnItsWay || !site)
        return true;

    // The page being left is still shown while this runs; its form is read
    // once the browser answers, and the site's page then replaces the
    // navigation asked for.
    m_generatedPageOnItsWay = true;
    m_declinedUrl = url;
    runJavaScript(QString::fromLatin1(FirstFormValues), [this, site = *site, url](const QVariant &formValues) {
        runSite(site, url, FormValues::fromScriptResult(formValues));
    });
    return false;
}

void PhonePage::runSite(Site site, const QUrl &url, const FormValues &form)
{
    std::optional<GeneratedPage> page;
    guarded([&] {
        BoardVisit boardVisit = BoardVisit::ListOnly;
        if (site == Site::Board) {
            boardVisit = m_boardShown ? BoardVisit::PostThenList : BoardVisit::ListOnly;
            m_boardShown = true;
        }
        GeneratedPage made = makeSitePage(site, url.toString(), form, boardVisit, m_pc);
        TextFile::rewrite(made.path, made.bytes);
        page = std::move(made);
    });
    // A site that failed leaves the way open to the page asked for: a page is
    // still on its way, so the browser is let through to it.
    if (!page) {
        openInPlaceOfDeclined(url);
        return;
    }
    showGeneratedPage(*page);
}

void PhonePage::showGeneratedPage(const GeneratedPage &page)
{
    openInPlaceOfDeclined(QUrl::fromLocalFile(page.path));
    // The page is the pupil's from here: a log line that cannot be written
    // is shown over it, and nothing is loaded again.
    if (page.log)
        guarded([&] { m_activityLog.write(*page.log); });
}

void PhonePage::openInPlaceOfDeclined(const QUrl &url)
{
    // When the form's values come quickly, the browser may still be stopping
    // the declined navigation: a load started now would be reported stopped
    // with it, its arrival never seen. It starts once that has stopped.
    m_declinedUrl.clear();
    if (m_declinedNavigationLoading)
        m_openOnceStopped = url;
    else
        load(url);
}

void PhonePage::handleLoadingChanged(const QWebEngineLoadingInfo &loading)
{
    if (loading.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        // A declined navigation is reported as a load of its own, unless
        // the page was still loading when it came.
        if (loading.url() == m_declinedUrl)
            m_declinedNavigationLoading = true;
        return;
    }
    // A navigation taken over by a site stops without arriving anywhere.
    if (loading.status() != QWebEngineLoadingInfo::LoadStoppedStatus)
        guarded([&] { handleArrival(loading.url()); });
    m_declinedNavigationLoading = false;
    if (!m_openOnceStopped.isEmpty()) {
        // Still on its way, whatever page ended meanwhile.
        m_generatedPageOnItsWay = true;
        load(std::exchange(m_openOnceStopped, QUrl()));
    }
}

void PhonePage::handleArrival(const QUrl &url)
{
    const PageArrival arrival = pageArrivalAt(url.toString(), this->url().toString());
    if (arrival.opensSignUpMail)
        emit signUpPageShown();
    if (arrival.endsGeneratedPage)
        m_generatedPageOnItsWay = false;
    if (arrival.leavesBoard)
        m_boardShown = false;
    for (const LogEntry &entry : arrival.log)
        m_activityLog.write(entry);
}
