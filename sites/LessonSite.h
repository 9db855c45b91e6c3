#pragma once

#include "platform/RoomPc.h"
#include "sites/GeneratedPage.h"

#include <QString>

class FormValues;

// A record page of a lesson (LessonPages::isRecordPage) at url, made for this
// PC: the page itself as the template, the time where it holds
// "<!--tavoroName-->" and this PC's address where it holds "<!--tavoroLAN-->",
// as the risk sites do. Its log line tells the page and the lengths of the
// form's values, never a value. AppError when the page cannot be read.
GeneratedPage lessonRecordPage(const QString &url, const FormValues &form, const RoomPc &pc);
