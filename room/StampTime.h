#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

// The moment of a classroom time stamp (yyyy/MM/dd H:mm:ss, or the date
// alone at midnight); invalid for a stamp in any other form.
QDateTime momentOfStamp(const QString &stamp);

// The same stamp as seconds on the clock that wrote it, counted from a fixed
// day, with no time zone looked up: enough to tell which of two stamps of
// one room comes first and how far apart they are, and quick enough for
// every mail line of a long log. None for a stamp in any other form.
std::optional<qint64> secondsOfStamp(QStringView stamp);
