#pragma once

#include <QByteArray>
#include <QString>

// One line of a PC's activity log, without its line end: PC name, address,
// time stamp, title and detail joined by ",". Nothing is quoted: readers take
// everything after the fourth "," as the detail, commas included.
QByteArray activityLogLine(const QString &computerName, const QString &localIp,
                           const QString &dateTime, const QString &title, const QString &detail);
