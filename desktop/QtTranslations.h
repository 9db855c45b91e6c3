#pragma once

#include <QLocale>

class QTranslator;

// Qt's own texts (the buttons and labels of the standard dialogs) in the
// programs' language, Japanese, from the translations the system installs
// with Qt; whatever language the desktop session runs in, so that a dialog
// never mixes English into the programs' Japanese. Call once the application
// exists; the translator belongs to it. Returns the translator installed, or
// nullptr when the system has none for the locale.
QTranslator *installQtTranslations(const QLocale &locale = QLocale(QLocale::Japanese, QLocale::Japan));
