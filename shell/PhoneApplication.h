#pragma once

#include <QString>

struct PhoneDesign;

// Runs one phone: the application with its title, the window in the given
// design, and the event loop until the power key closes the window.
int runPhone(int argc, char **argv, const QString &title, const PhoneDesign &design);

// What every phone application needs before its window is made: the title,
// which captions every error box, the design's font with a Japanese face, and
// Qt's own texts in the user's language.
void preparePhoneApplication(const QString &title);
