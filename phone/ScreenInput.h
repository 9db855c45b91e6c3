#pragma once

#include <QString>

#include <optional>

// What the pupil has typed and chosen on the phone's screen when a key is
// pressed: a front-end hands it in with the key, and the session acts on it.
struct ScreenInput
{
    QString typedAddress;   // the address entry
    int selectedRow = -1;   // the mail list's selected row; -1 when none is
    int rowsShown = 0;      // the rows the mail list holds
    QString recipient;      // the new mail's fields
    QString subject;
    QString body;           // the body box: the new mail's body, or the mail shown
};

// A change of the new mail's fields that the session makes (a reply, a
// re-edit, a sign-up, a send): the fields it leaves alone are none.
struct DraftChange
{
    std::optional<QString> recipient;
    std::optional<QString> subject;
    std::optional<QString> body;
};
