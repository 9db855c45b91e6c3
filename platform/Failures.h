#pragma once

#include "platform/AppError.h"

#include <QList>
#include <QString>
#include <exception>
#include <functional>

// A failure's text as a box or a page shows it: every line that is not empty
// ends with a full stop, one added where it lacks one (a Japanese one after
// a line that is not plain ASCII), so that a failure of several reasons reads
// as sentences.
QString withFullStop(const QString &text);

// The text of a failure that a handler would catch.
QString failureText(const std::exception_ptr &failure);

// What a pupil reads first of a failure that a phone shows: its own words
// (AppError::toPupil), else the general ones.
QString pupilWordsOf(const std::exception_ptr &failure);

// Runs step and returns what it returns; an AppError it raises without words
// for a pupil is raised again with these, so that the pupil reads what the
// step was for. Words that an error brings from deeper in are kept: they
// know better what failed.
template <typename Step>
auto withPupilWords(const QString &words, Step &&step) -> decltype(step())
{
    try {
        return step();
    } catch (const AppError &error) {
        if (!error.toPupil().isEmpty())
            throw;
        throw AppError(error.text(), words);
    }
}

// Runs step and hands back its failure instead of raising it: for an action
// that finishes what the pupil sees before its failures are shown.
std::exception_ptr failureOf(const std::function<void()> &step);

// The failures' texts, a line each as withFullStop ends them (a text met
// twice once): for an error that names them under a heading of its own.
QString textTogether(const QList<std::exception_ptr> &failures);

// Raises the failures as one error that names them all, a line each as
// textTogether joins them, with the pupil's words of the first that has
// some; nothing when there are none.
void raiseTogether(const QList<std::exception_ptr> &failures);
