#pragma once

#include "platform/AppError.h"

#include <QList>
#include <QString>
#include <exception>
#include <functional>

// The standard error box: critical icon, the application title as caption, the
// text with a full stop added when it lacks one, one OK button.
namespace ErrorBox {

QString withFullStop(const QString &text);

void show(const QString &text);

// Tests replace the modal box by a recorder; an empty recorder restores it.
using Recorder = std::function<void(const QString &caption, const QString &text)>;
void setRecorder(Recorder recorder);

}

// Runs step and hands back its failure instead of raising it: for an action
// that finishes what the pupil sees before its failures are shown.
std::exception_ptr failureOf(const std::function<void()> &step);

// Raises the failures as one error that names them all, a line each (a text
// met twice once); nothing when there are none.
void raiseTogether(const QList<std::exception_ptr> &failures);

// The boundary of every event handler: an error ends the handler and is shown.
template <typename Handler>
void guarded(Handler &&handler)
{
    try {
        handler();
    } catch (const AppError &error) {
        ErrorBox::show(error.text());
    } catch (const std::exception &error) {
        ErrorBox::show(QString::fromLocal8Bit(error.what()));
    }
}
