#pragma once

#include "sites/SiteDispatch.h"

#include <QUrl>
#include <QWebEnginePage>

class FormValues;
class PhoneSession;
class QWebEngineLoadingInfo;
struct GeneratedPage;

// The page of the phone's browser, where the simulated i-net happens. A
// navigation that the session's sites take over is declined, and the site's
// page, which the session makes from what the pupil typed on the page being
// left, is opened in its place; a page's arrival is told to the session.
class PhonePage : public QWebEnginePage
{
    Q_OBJECT

public:
    PhonePage(PhoneSession &session, QObject *parent);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    void runSite(Site site, const QUrl &url, const FormValues &form);
    void showGeneratedPage(const GeneratedPage &page);
    void openInPlaceOfDeclined(const QUrl &url);
    void handleLoadingChanged(const QWebEngineLoadingInfo &loading);

    PhoneSession &m_session;
    // The navigation last declined, until its page is opened; whether the
    // browser still reports it as loading; and what opens once it stopped.
    QUrl m_declinedUrl;
    bool m_declinedNavigationLoading = false;
    QUrl m_openOnceStopped;
};
