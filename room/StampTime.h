#pragma once

// momentOfStamp, beside the stamp's writer.
#include "platform/DateTimeText.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

// The same stamp as seconds on the clock that wrote it, counted from a fixed
// day, with no time zone looked up: enough to tell which of two stamps of
// one room comes first and how far apart they are, and quick enough for
// every mail line of a long log. None for a stamp in any other form.
std::optional<qint64> secondsOfStamp(QStringView stamp);
