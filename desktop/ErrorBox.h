#pragma once

#include "platform/Failures.h"

#include <QString>
#include <exception>
#include <functional>

// The standard error box of the desktop programs: critical icon, the
// application title as caption, the text with a full stop added when it
// lacks one, one OK button.
namespace ErrorBox {

void show(const QString &text);
// The text first, then below it, smaller, its details (a failure's file and
// reason, for the teacher), each line ending with its full stop.
void show(const QString &text, const QString &details);

// Tests replace the modal box by a recorder; an empty recorder restores it.
// It gets the text as the box reads, the details after an empty line.
using Recorder = std::function<void(const QString &caption, const QString &text)>;
void setRecorder(Recorder recorder);

}

// The boundary of every event handler: an error ends the handler and is shown.
template <typename Handler>
void guarded(Handler &&handler)
{
    try {
        handler();
    } catch (const std::exception &) {
        ErrorBox::show(failureText(std::current_exception()));
    }
}
