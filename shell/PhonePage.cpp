#include "shell/PhonePage.h"

PhonePage::PhonePage(BeforeNavigate beforeNavigate, QObject *parent)
    : QWebEnginePage(parent), m_beforeNavigate(std::move(beforeNavigate))
{
}

bool PhonePage::acceptNavigationRequest(const QUrl &url, NavigationType, bool)
{
    // Frames count like the page itself: a site opened in a frame is answered
    // on the whole screen.
    return m_beforeNavigate(url);
}
