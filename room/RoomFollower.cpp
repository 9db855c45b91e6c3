#include "room/RoomFollower.h"

#include "platform/ActivityLogLine.h"
#include "platform/AppError.h"
#include "platform/DataFolder.h"

#include <QFile>
#include <QFileInfo>

#include <deque>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

Timeline noRecordsOf(const QString &computerName)
{
    Timeline timeline;
    timeline.computerName = computerName;
    return timeline;
}

}

RoomFollower::RoomFollower(Room room)
    : m_room(std::move(room))
{
}

const RoomFollower::FolderNames &RoomFollower::namesIn(DataFolder::PerPcFolder folder)
{
    using Clock = std::chrono::steady_clock;
    // File systems stamp a change to the nearest tick, a few milliseconds
    // and on some shares two seconds: a listing made this long after a
    // stamp was first seen holds every change that can carry that stamp.
    constexpr auto StampTick = std::chrono::seconds(2);
    FolderNames &known = m_folders[folder];
    if (known.path.isEmpty())
        known.path = QFile::encodeName(m_room.dataDir() + DataFolder::folderName(folder));
    struct stat status;
    if (::stat(known.path.constData(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        known.exists = false;
        known.names.clear();
        return known;
    }
    const qint64 changed = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    const Clock::time_point now = Clock::now();
    const bool sameStamp = known.exists && known.device == quint64(status.st_dev) && known.inode == quint64(status.st_ino)
                        && known.changedNanoseconds == changed;
    if (!sameStamp) {
        known.exists = true;
        known.device = quint64(status.st_dev);
        known.inode = quint64(status.st_ino);
        known.changedNanoseconds = changed;
        known.changeFirstSeen = now;
    } else if (known.listed - known.changeFirstSeen >= StampTick) {
        return known;
    }
    const QStringList names = m_room.computerNamesIn(folder);
    known.names = QSet<QString>(names.begin(), names.end());
    known.listed = now;
    return known;
}

RoomReading RoomFollower::readOverview()
{
    RoomReading reading;
    const FolderNames &logs = namesIn(DataFolder::PerPcFolder::ActivityLog);
    if (!logs.exists) {
        const QString folder = m_room.dataDir() + DataFolder::folderName(DataFolder::PerPcFolder::ActivityLog);
        reading.problems.append(u"フォルダー \"%1\" がありません"_s.arg(QFileInfo(folder).absoluteFilePath()));
    }
    QSet<QString> known = logs.names;
    known.unite(namesIn(DataFolder::PerPcFolder::Mailbox).names);
    QStringList names(known.begin(), known.end());
    names.sort();
    std::map<QString, FollowedLog> followed;
    for (const QString &name : names) {
        FollowedLog &log = followed[name];
        if (const auto known = m_logs.find(name); known != m_logs.end())
            log = std::move(known->second);
        // A broken link is no missing log: reading it tells what is wrong.
        if (!logs.names.contains(name)) {
            log = {};
            reading.pcs.append(log.tally.overview(name));
            continue;
        }
        try {
            log.tail.readOn(m_room.dataDir(), DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, name), [&log] { log.tally = {}; },
                            [&log](QByteArrayView line) { log.tally.addLine(line); });
        } catch (const AppError &error) {
            log.tally = {};
            PcOverview unread;
            unread.computerName = name;
            unread.problem = error.text();
            reading.pcs.append(unread);
            reading.problems.append(error.text());
            continue;
        }
        if (log.tail.pendingLine().isEmpty()) {
            reading.pcs.append(log.tally.overview(name));
        } else {
            // A last line not ended yet counts, as it does for every reader;
            // it is added to a copy, since its end may still change it.
            PcTally withPending = log.tally;
            withPending.addLine(log.tail.pendingLine());
            reading.pcs.append(withPending.overview(name));
        }
    }
    m_logs = std::move(followed);
    return reading;
}

Timeline RoomFollower::readTimeline(const QString &computerName)
{
    if (computerName != m_timelinePc) {
        m_timelinePc = computerName;
        m_timelineTail.forget();
        m_timeline = noRecordsOf(computerName);
    }
    if (!namesIn(DataFolder::PerPcFolder::ActivityLog).names.contains(computerName)) {
        m_timelineTail.forget();
        m_timeline = noRecordsOf(computerName);
        return m_timeline;
    }
    // Only the lines that stay shown are decoded, however many were appended.
    std::deque<QByteArray> appended;
    try {
        m_timelineTail.readOn(
            m_room.dataDir(), DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, computerName), [this, &appended, &computerName] { m_timeline = noRecordsOf(computerName); appended.clear(); },
            [this, &appended](QByteArrayView line) {
                if (!ActivityLogLine::cut(line))
                    return;
                ++m_timeline.recordCount;
                appended.push_back(line.toByteArray());
                if (qsizetype(appended.size()) > TimelineRows)
                    appended.pop_front();
            });
    } catch (const AppError &) {
        m_timeline = noRecordsOf(computerName);
        throw;
    }
    const qsizetype kept = std::min(m_timeline.records.size(), TimelineRows - qsizetype(appended.size()));
    m_timeline.records.remove(0, m_timeline.records.size() - kept);
    for (const QByteArray &line : appended)
        m_timeline.records.append(*readLogLine(line));
    Timeline shown = m_timeline;
    if (std::optional<LogRecord> pending = readLogLine(m_timelineTail.pendingLine().toByteArray())) {
        ++shown.recordCount;
        shown.records.append(std::move(*pending));
        if (shown.records.size() > TimelineRows)
            shown.records.removeFirst();
    }
    return shown;
}

RoomLook RoomFollower::look(const QString &timelinePc)
{
    RoomLook look;
    look.overview = readOverview();
    look.problems = look.overview.problems;
    try {
        look.timeline = timelinePc.isEmpty() ? Timeline() : readTimeline(timelinePc);
    } catch (const AppError &error) {
        look.problems.append(error.text());
    }
    try {
        look.board = readBoard(m_room);
    } catch (const AppError &error) {
        look.problems.append(error.text());
    }
    return look;
}
