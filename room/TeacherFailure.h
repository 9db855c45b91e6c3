#pragma once

#include "platform/AppError.h"

#include <QString>
#include <functional>

// A teacher's failure as the desk and tavoro-room say it: first what could not
// be done and what it left as it was (「…できませんでした（…は何も変わってい
// ません）」), then why, then what to do, each on its own lines and every line a
// sentence. A teacher who reads only the first line knows what did not happen.
AppError teacherFailure(const QString &notDone, const QString &why, const QString &whatToDo = {});

// Runs step; an AppError it raises, whose text is only the reason, is raised
// again as the teacher's failure of notDone.
void failingAs(const QString &notDone, const QString &whatToDo, const std::function<void()> &step);
