#pragma once

#include <QDateTime>
#include <QString>

// The moment of a classroom time stamp (yyyy/MM/dd H:mm:ss, or the date
// alone at midnight); invalid for a stamp in any other form.
QDateTime momentOfStamp(const QString &stamp);
