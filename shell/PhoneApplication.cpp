/*
 * Starts a phone in a fixed order: the application, then the titles, texts and font that its
 * window relies on, then the window and the event loop.
 */
#include "shell/PhoneApplication.h"

#include "shell/PhoneWindow.h"
#include "desktop/QtTranslations.h"

#include <QApplication>
#include <QFont>

void preparePhoneApplication(const QString &title)
{
    QGuiApplication::setApplicationDisplayName(title);
    installQtTranslations();
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Noto Sans CJK JP"));
}

int runPhone(int argc, char **argv, const QString &title, const PhoneDesign &design)
{
    // Qt wants this attribute set before the application object is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    preparePhoneApplication(title);
    PhoneWindow window(design);
    window.show();
    return application.exec();
}
