#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// A desktop phone of the room that goes by a seat's name: the activity log of
// that name was written lately from an address that is no seat's. Opened
// too, the seat would take that PC's mail and write into its log.
struct DesktopUse
{
    QString address;
    QDateTime lastLine;  // the moment its newest line names

    // How long after its last line a desktop phone still counts as in use.
    static constexpr qint64 RecentForSecs = 10 * 60;
    // How much of a log's end is read: far more than ten minutes of any phone.
    static constexpr qint64 TailBytes = 256 * 1024;

    bool operator==(const DesktopUse &) const = default;
};

// The desktop use a log's lines tell (oldest first): the newest line stamped
// less than RecentForSecs from now whose address isSeatAddress refuses.
// A line without an address is a seat's (written before any browser asked);
// a line without a readable stamp tells nothing.
std::optional<DesktopUse> desktopUseIn(const QList<QByteArrayView> &lines,
                                       const std::function<bool(const QString &)> &isSeatAddress, const QDateTime &now);

// desktopUseIn the last TailBytes of the activity log of computerName in the
// data folder; nothing while that PC has no log. AppError naming the file
// when it cannot be read.
std::optional<DesktopUse> desktopUseOf(const QString &dataDir, const QString &computerName,
                                       const std::function<bool(const QString &)> &isSeatAddress, const QDateTime &now);
