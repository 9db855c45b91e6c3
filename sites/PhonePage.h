#pragma once

#include "platform/ActivityLog.h"
#include "platform/RoomPc.h"
#include "sites/SiteDispatch.h"

#include <QUrl>
#include <QWebEnginePage>

class FormValues;
class QWebEngineLoadingInfo;
struct GeneratedPage;

// The page of the phone's browser, where the simulated i-net happens. A
// navigation to a site is declined and answered by the site's own page,
// generated from what the pupil typed on the page being left; a page's
// arrival ends that and logs the visits that the teacher looks at.
class PhonePage : public QWebEnginePage
{
    Q_OBJECT

public:
    PhonePage(const RoomPc &pc, const ActivityLog &activityLog, QObject *parent);

    // Between a site taking over a navigation and a page arriving: meanwhile
    // no navigation is taken over, so that the generated page (or, after a
    // failure, the page asked for) goes through.
    bool generatedPageOnItsWay() const { return m_generatedPageOnItsWay; }
    // Since the home page, the board was shown: the next visit posts.
    bool boardShown() const { return m_boardShown; }

signals:
    // The sign-up page arrived: the mail that signs the pupil up is to be prepared.
    void signUpPageShown();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    void runSite(Site site, const QUrl &url, const FormValues &form);
    void showGeneratedPage(const GeneratedPage &page);
    void openInPlaceOfDeclined(const QUrl &url);
    void handleLoadingChanged(const QWebEngineLoadingInfo &loading);
    void handleArrival(const QUrl &url);

    const RoomPc &m_pc;
    const ActivityLog &m_activityLog;
    bool m_generatedPageOnItsWay = false;
    bool m_boardShown = false;
    // The navigation last declined, until its page is opened; whether the
    // browser still reports it as loading; and what opens once it stopped.
    QUrl m_declinedUrl;
    bool m_declinedNavigationLoading = false;
    QUrl m_openOnceStopped;
};
