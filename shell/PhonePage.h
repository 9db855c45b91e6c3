#pragma once

#include <QWebEnginePage>
#include <functional>

// The page of the phone's browser. Every navigation asks the window first,
// which may take it over: the before-navigate event of the phone.
class PhonePage : public QWebEnginePage
{
    Q_OBJECT

public:
    using BeforeNavigate = std::function<bool(const QUrl &url)>;

    PhonePage(BeforeNavigate beforeNavigate, QObject *parent);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    BeforeNavigate m_beforeNavigate;
};
