#include "room/RoomFollower.h"

#include "platform/ActivityLogLine.h"
#include "platform/AppError.h"
#include "platform/DataFolder.h"

#include <QFileInfo>

#include <deque>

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

bool RoomFollower::hasLog(const QString &computerName) const
{
    // A broken link is no missing log: reading it tells what is wrong.
    const QFileInfo log(m_room.logFile(computerName));
    return log.exists() || log.isSymLink();
}

RoomReading RoomFollower::readOverview()
{
    RoomReading reading;
    const QFileInfo logFolder(m_room.dataDir() + DataFolder::folderName(DataFolder::PerPcFolder::ActivityLog));
    if (!logFolder.isDir())
        reading.problems.append(u"フォルダー \"%1\" がありません"_s.arg(logFolder.absoluteFilePath()));
    std::map<QString, FollowedLog> followed;
    for (const QString &name : m_room.computerNames()) {
        FollowedLog &log = followed[name];
        if (const auto known = m_logs.find(name); known != m_logs.end())
            log = std::move(known->second);
        if (!hasLog(name)) {
            log = {};
            reading.pcs.append(log.tally.overview(name));
            continue;
        }
        try {
            log.tail.readOn(m_room.logFile(name), [&log] { log.tally = {}; },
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
    if (!hasLog(computerName)) {
        m_timelineTail.forget();
        m_timeline = noRecordsOf(computerName);
        return m_timeline;
    }
    // Only the lines that stay shown are decoded, however many were appended.
    std::deque<QByteArray> appended;
    try {
        m_timelineTail.readOn(
            m_room.logFile(computerName), [this, &appended, &computerName] { m_timeline = noRecordsOf(computerName); appended.clear(); },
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
