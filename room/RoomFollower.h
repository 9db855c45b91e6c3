#pragma once

#include "platform/ActivityLogLine.h"
#include "platform/DataFolder.h"
#include "room/BoardPosts.h"
#include "room/LogRecord.h"
#include "room/LogTail.h"
#include "room/MailDetails.h"
#include "room/PcTally.h"
#include "room/Room.h"
#include "room/RoomReading.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <map>
#include <optional>
#include <vector>

// The latest records of a PC's log as the desk shows them.
struct Timeline
{
    QString computerName;
    QList<LogRecord> records;  // in the log's order, the latest at most
    qint64 recordCount = 0;    // every record the log holds
    QStringList mailProblems;  // mail files that could not be read: their mails are not told
};

// One look at the room, as the desk shows it: what could not be read is
// named in problems, and left out (the desk keeps what it showed before).
struct RoomLook
{
    RoomReading overview;
    std::optional<Timeline> timeline;
    std::optional<QList<BoardPost>> board;
    QStringList problems;  // the overview's, then the timeline's, then the board's
};

// A room looked at again and again while the lesson runs: each look reads
// only what the logs gained since the last, so that its cost follows what
// the pupils did meanwhile, not the length of the lesson, and what it keeps
// follows the counts and the typed values, not the lines.
class RoomFollower
{
public:
    // At most this many records of a timeline are kept and shown.
    static constexpr qsizetype TimelineRows = 10000;

    explicit RoomFollower(Room room);

    const Room &room() const { return m_room; }

    // Every PC of the room, by name; a log that cannot be read is a problem
    // named by its text, and the rest is still shown.
    RoomReading readOverview();

    // The latest records of the PC's log, its mail records with their
    // mails where the sent-mail logs, the PC's mailbox and the spam source
    // tell them for certain (MailDetails); AppError when the log cannot be
    // read. A PC known only by its mailbox has none.
    Timeline readTimeline(const QString &computerName);

    // The overview, the timeline of the PC (none for no name) and the board.
    RoomLook look(const QString &timelinePc);

private:
    struct FollowedLog
    {
        LogTail tail;
        PcTally tally;
    };

    // The PCs of one per-PC folder, listed again only when the folder may
    // have changed since the last listing.
    struct FolderNames
    {
        QByteArray path;
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 changedNanoseconds = 0;
        std::chrono::steady_clock::time_point changeFirstSeen;
        std::chrono::steady_clock::time_point listed;
        QSet<QString> names;
    };

    struct FollowedSentLog
    {
        LogTail tail;
        QList<SentLogEntry> entries;
        bool stampsRead = true;   // every entry's stamp could be read
        bool inTimeOrder = true;  // no entry stamped before the one before it

        void forgetEntries()
        {
            entries.clear();
            stampsRead = true;
            inTimeOrder = true;
        }
    };

    // A mail record of the timeline's PC: its place among the log's records.
    struct MailRecord
    {
        qint64 number = 0;
        std::optional<qint64> at;  // seconds of its stamp
    };

    // The timeline PC's mail records, kept as they are read, so that a look
    // matches only the shown ones.
    struct MailRecords
    {
        std::vector<MailRecord> sends;
        std::vector<MailRecord> receipts;
        bool sendTimesInOrder = true;  // every send's stamp read, none going back
    };

    const FolderNames &namesIn(DataFolder::PerPcFolder folder);
    void noteMailRecord(const ActivityLogLine::StoredFields &fields);
    // Reads the sent-mail logs on; the ones that cannot be read are named.
    std::map<QString, QList<SentLogEntry>> readSentLogs(QStringList &problems);
    void tellMails(Timeline &timeline);
    QList<std::optional<SentLogEntry>> sentEntriesFrom(qsizetype firstSend, const QList<SentLogEntry> &sentLog,
                                                       bool sentLogInTimeOrder) const;

    Room m_room;
    std::map<DataFolder::PerPcFolder, FolderNames> m_folders;
    std::map<QString, FollowedLog> m_logs;
    QString m_timelinePc;
    LogTail m_timelineTail;
    Timeline m_timeline;
    MailRecords m_timelineMails;
    std::map<QString, FollowedSentLog> m_sentLogs;
};

// One look at a room by a follower of its own, for a reader that looks once.
RoomReading readOverview(const Room &room);
