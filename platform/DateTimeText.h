#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The time stamp of every data file and generated page: the locale's short
// date, a blank and H:mm:ss (or the locale's 12-hour form with its AM/PM text),
// with the time left out at exactly midnight. Never holds "," or "#c#".
QString dateTimeText(const QDateTime &moment, const QLocale &locale);

// dateTimeText of the current local time in the system's regional settings;
// the classroom's yyyy/MM/dd and H:mm:ss where the system has none (C locale).
QString dateTimeTextNow();

// The moment of a classroom time stamp (yyyy/MM/dd H:mm:ss, or the date
// alone at midnight); invalid for a stamp in any other form.
QDateTime momentOfStamp(const QString &stamp);
