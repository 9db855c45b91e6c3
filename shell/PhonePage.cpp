#include "shell/PhonePage.h"

#include "phone/PhoneSession.h"
#include "shell/PupilErrors.h"
#include "sites/FirstFormScript.h"
#include "sites/FormValues.h"
#include "sites/GeneratedPage.h"

#include <QWebEngineLoadingInfo>

#include <optional>
#include <utility>

PhonePage::PhonePage(PhoneSession &session, QObject *parent)
    : QWebEnginePage(parent), m_session(session)
{
    connect(this, &QWebEnginePage::loadingChanged, this, &PhonePage::handleLoadingChanged);
}

bool PhonePage::acceptNavigationRequest(const QUrl &url, NavigationType, bool)
{
    // Frames count like the page itself: a site opened in a frame is answered
    // on the whole screen.
    const std::optional<Site> site = m_session.takeOverNavigation(url.toString());
    if (!site)
        return true;

    // The page being left is still shown while this runs; its form is read
    // once the browser answers, and the site's page then replaces the
    // navigation asked for.
    m_declinedUrl = url;
    runJavaScript(FirstFormScript::text(), [this, site = *site, url](const QVariant &formValues) {
        runSite(site, url, FormValues::fromScriptResult(formValues));
    });
    return false;
}

void PhonePage::runSite(Site site, const QUrl &url, const FormValues &form)
{
    std::optional<GeneratedPage> page;
    guardedForPupil([&] { page = m_session.runSite(site, url.toString(), form); });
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
    guardedForPupil([&] { m_session.logVisit(page); });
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
        guardedForPupil([&] { m_session.pageArrived(loading.url().toString(), url().toString()); });
    m_declinedNavigationLoading = false;
    if (!m_openOnceStopped.isEmpty()) {
        // Still on its way, whatever page ended meanwhile.
        m_session.expectGeneratedPage();
        load(std::exchange(m_openOnceStopped, QUrl()));
    }
}
