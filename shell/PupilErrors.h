#pragma once

#include "desktop/ErrorBox.h"
#include "platform/Failures.h"

#include <QString>
#include <exception>

// The desktop phone's error box, as its pupil reads it: first what happened
// and what to do, in the failure's words for a pupil (PupilWords), then,
// smaller, the failure's own text, which names the file and the reason for
// the teacher. Caption and icon are the standard box's.
inline void showToPupil(const QString &text, const QString &toPupil)
{
    ErrorBox::show(toPupil, text);
}

// The boundary of the phone's event handlers: an error ends the handler and
// is shown to the pupil.
template <typename Handler>
void guardedForPupil(Handler &&handler)
{
    try {
        handler();
    } catch (const std::exception &) {
        const std::exception_ptr failure = std::current_exception();
        showToPupil(failureText(failure), pupilWordsOf(failure));
    }
}
