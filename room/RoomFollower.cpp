/*
 * Reads a room's logs, mail files and board again and again, carrying state from look to look so
 * that finished log lines are parsed once. look runs readOverview, readTimeline and readBoard in
 * turn and gathers their problems. readTimeline numbers the mail records through noteMailRecord
 * and ends in tellMails, which joins them with the sent-mail logs from readSentLogs. The timeline
 * state belongs to one PC at a time, and its records, count and mail records are reset together. A
 * last line without its end yet goes into returned copies, not into the kept state.
 */
#include "room/RoomFollower.h"

#include "mail/MailLine.h"
#include "mail/Recipients.h"
#include "mail/RoomMailboxes.h"
#include "platform/ActivityLogLine.h"
#include "platform/AppError.h"
#include "platform/Cp932.h"
#include "platform/DataFolder.h"
#include "platform/LogTitles.h"
#include "platform/TextFile.h"
#include "room/StampTime.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <deque>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The name has to survive every reset: tellMails finds the PC's own sent-mail log by it.
Timeline noRecordsOf(const QString &computerName)
{
    Timeline timeline;
    timeline.computerName = computerName;
    return timeline;
}

// The line must hold a mail: what MailLine::read returns is dereferenced unchecked, so both
// callers ask MailLine::holdsMail first. A stamp that cannot be read leaves sentAt empty, which
// readSentLogs notes in stampsRead.
SentLogEntry sentLogEntryOf(QByteArrayView line)
{
    const std::optional<MailEntry> mail = MailLine::read(line);
    return {MailLine::recipientOf(line), mail->subject, secondsOfStamp(mail->sentAt)};
}

}

RoomFollower::RoomFollower(Room room)
    : m_room(std::move(room))
{
}

// The reference points into m_folders, whose entries stay in place when another folder is added,
// so readOverview can hold the log names while it asks for the mailbox names. A later call for the
// same folder changes the names behind it.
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
    // With exists false, a folder that comes back counts as changed and is listed anew, even if
    // its stamp is the old one.
    if (::stat(known.path.constData(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        known.exists = false;
        known.names.clear();
        return known;
    }
    const qint64 changed = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    // Taken before the listing starts, so that listed is never later than the moment the names
    // were read.
    const Clock::time_point now = Clock::now();
    // Device and inode tell apart a folder put in the place of another, which may carry the same
    // modification time.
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
    // Reached for a new stamp and while the last listing is too close to it. With a stamp first
    // seen at 0 s, looks at 0, 1 and 2.5 s all list; the look at 3 s finds listed at 2.5 s, past
    // the tick, and reuses the names.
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
    // A copy, because logs.names is still needed alone below to tell which PCs have a log.
    QSet<QString> known = logs.names;
    known.unite(namesIn(DataFolder::PerPcFolder::Mailbox).names);
    QStringList names(known.begin(), known.end());
    names.sort();
    // The state of each PC still listed moves into this map, which replaces m_logs at the end;
    // what stays behind belongs to PCs gone from both folders and is dropped with it.
    std::map<QString, FollowedLog> followed;
    for (const QString &name : names) {
        FollowedLog &log = followed[name];
        if (const auto known = m_logs.find(name); known != m_logs.end())
            log = std::move(known->second);
        // A broken link is no missing log: reading it tells what is wrong.
        if (!logs.names.contains(name)) {
            // Drops the tail together with the tally, so that a log appearing later is read from
            // its start into an empty count.
            log = {};
            reading.pcs.append(log.tally.overview(name));
            continue;
        }
        try {
            // The first callback empties the tally, so that lines handed over again after a
            // restart are not counted twice.
            log.tail.readOn(m_room.dataDir(), DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, name), [&log] { log.tally = {}; },
                            [&log](QByteArrayView line) { log.tally.addLine(line); });
        } catch (const AppError &error) {
            // The PC keeps its row, with the error in place of counts, and the loop goes on to the
            // next one.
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

// Works in two steps: while the tail reads, lines are counted, noted and queued as raw bytes; only
// after the whole read has succeeded are the queued ones decoded into records.
Timeline RoomFollower::readTimeline(const QString &computerName)
{
    // The tail's position and everything counted from it mean nothing in another PC's log.
    if (computerName != m_timelinePc) {
        m_timelinePc = computerName;
        m_timelineTail.forget();
        m_timeline = noRecordsOf(computerName);
        m_timelineMails = {};
    }
    // The log may also have gone since the last look; forgetting the tail lets one that comes back
    // be read from its start.
    if (!namesIn(DataFolder::PerPcFolder::ActivityLog).names.contains(computerName)) {
        m_timelineTail.forget();
        m_timeline = noRecordsOf(computerName);
        m_timelineMails = {};
        return m_timeline;
    }
    // Only the lines that stay shown are decoded, however many were appended.
    std::deque<QByteArray> appended;
    try {
        m_timelineTail.readOn(
            m_room.dataDir(), DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, computerName),
            [this, &appended, &computerName] {
                // Lines queued earlier in this same read belong to the content being given up, so
                // they go too.
                m_timeline = noRecordsOf(computerName);
                m_timelineMails = {};
                appended.clear();
            },
            [this, &appended](QByteArrayView line) {
                const std::optional<ActivityLogLine::StoredFields> fields = ActivityLogLine::cut(line);
                if (!fields)
                    return;
                // Counted before noteMailRecord, which takes the record's number from this count.
                ++m_timeline.recordCount;
                noteMailRecord(*fields);
                appended.push_back(line.toByteArray());
                if (qsizetype(appended.size()) > TimelineRows)
                    appended.pop_front();
            });
    } catch (const AppError &) {
        // Some lines may already be counted and noted while none of them was decoded, so the
        // half-built state is cleared before look gets the error.
        m_timeline = noRecordsOf(computerName);
        m_timelineMails = {};
        throw;
    }
    // Makes room for the new lines by dropping the oldest records. With 9990 kept and 25 appended,
    // kept is min(9990, 9975) = 9975, so 15 go and the list ends at 10000.
    const qsizetype kept = std::min(m_timeline.records.size(), TimelineRows - qsizetype(appended.size()));
    m_timeline.records.remove(0, m_timeline.records.size() - kept);
    // Dereferenced unchecked: only lines that ActivityLogLine::cut accepted are queued, and
    // readLogLine must accept each of those as well.
    for (const QByteArray &line : appended)
        m_timeline.records.append(*readLogLine(line));
    Timeline shown = m_timeline;
    // The pending line is not given to noteMailRecord, so a mail record still being written is
    // shown without its mail until its line has ended.
    if (std::optional<LogRecord> pending = readLogLine(m_timelineTail.pendingLine().toByteArray())) {
        ++shown.recordCount;
        shown.records.append(std::move(*pending));
        if (shown.records.size() > TimelineRows)
            shown.records.removeFirst();
    }
    // Mails are told on the copy and worked out anew at each look, since the other files they
    // depend on may have changed though this log did not.
    tellMails(shown);
    return shown;
}

void RoomFollower::noteMailRecord(const ActivityLogLine::StoredFields &fields)
{
    // Encoded once, so that each line's title is compared as stored bytes without decoding the
    // line.
    static const QByteArray sentTitle = Cp932::fromUnicode(QString::fromUtf16(LogTitles::MailSent));
    static const QByteArray receivedTitle = Cp932::fromUnicode(QString::fromUtf16(LogTitles::MailReceived));
    const bool sent = fields.title == sentTitle;
    if (!sent && fields.title != receivedTitle)
        return;
    // Numbers count from 0 over the whole log, not over the rows shown.
    const MailRecord record{m_timeline.recordCount - 1, secondsOfStamp(QString::fromLatin1(fields.dateTime))};
    if (!sent) {
        m_timelineMails.receipts.push_back(record);
        return;
    }
    std::vector<MailRecord> &sends = m_timelineMails.sends;
    // Once false it stays false until a reset. While it is true every earlier send has a time,
    // which makes the dereference of the last one valid; equal times count as in order.
    m_timelineMails.sendTimesInOrder = m_timelineMails.sendTimesInOrder && record.at
                                    && (sends.empty() || *sends.back().at <= *record.at);
    sends.push_back(record);
}

// The returned lists include a pending last line, the kept ones do not. A log that cannot be read
// is absent from the result and named in problems.
std::map<QString, QList<SentLogEntry>> RoomFollower::readSentLogs(QStringList &problems)
{
    std::map<QString, QList<SentLogEntry>> logs;
    std::map<QString, FollowedSentLog> followed;
    for (const QString &name : namesIn(DataFolder::PerPcFolder::SentMail).names) {
        FollowedSentLog &log = followed[name];
        if (const auto known = m_sentLogs.find(name); known != m_sentLogs.end())
            log = std::move(known->second);
        try {
            log.tail.readOn(m_room.dataDir(), DataFolder::perPcFile(DataFolder::PerPcFolder::SentMail, name),
                            [&log] { log.forgetEntries(); },
                            [&log](QByteArrayView line) {
                                if (!MailLine::holdsMail(line))
                                    return;
                                const SentLogEntry entry = sentLogEntryOf(line);
                                log.stampsRead = log.stampsRead && entry.sentAt;
                                // After the first unreadable stamp this flag no longer changes, so
                                // it means something only together with stampsRead. The same test
                                // keeps the dereferences to entries that have a time.
                                log.inTimeOrder = log.inTimeOrder
                                               && (!log.stampsRead || log.entries.isEmpty()
                                                   || *log.entries.last().sentAt <= *entry.sentAt);
                                log.entries.append(entry);
                            });
        } catch (const AppError &error) {
            log.forgetEntries();
            problems.append(error.text());
            continue;
        }
        // The copy shares its data with the kept entries until the append below detaches it, so
        // the kept list stays free of the unfinished line.
        QList<SentLogEntry> &entries = logs[name] = log.entries;
        if (MailLine::holdsMail(log.tail.pendingLine()))
            entries.append(sentLogEntryOf(log.tail.pendingLine()));
    }
    m_sentLogs = std::move(followed);
    return logs;
}

// Gives one place per send from firstSend on, left empty where no entry is certain. All stay empty
// when the send times are not in order.
QList<std::optional<SentLogEntry>> RoomFollower::sentEntriesFrom(qsizetype firstSend, const QList<SentLogEntry> &sentLog,
                                                                  bool sentLogInTimeOrder) const
{
    const std::vector<MailRecord> &sends = m_timelineMails.sends;
    QList<std::optional<SentLogEntry>> found(qsizetype(sends.size()) - firstSend);
    if (found.isEmpty() || !m_timelineMails.sendTimesInOrder)
        return found;
    // A send's window reaches back to the send before it only: the send
    // before the first asked for bounds it, and so do the lines up to it.
    const qsizetype from = std::max<qsizetype>(firstSend - 1, 0);
    QList<std::optional<qint64>> sendTimes;
    for (auto send = sends.begin() + from; send != sends.end(); ++send)
        sendTimes.append(send->at);
    auto lines = sentLog.begin();
    // The search needs sorted entries that all have a time, so without that the whole sent log is
    // matched. The bound itself has a time because sendTimesInOrder was checked above.
    if (from > 0 && sentLogInTimeOrder) {
        lines = std::partition_point(sentLog.begin(), sentLog.end(), [bound = *sends.at(from).at](const SentLogEntry &entry) {
            return *entry.sentAt <= bound;
        });
    }
    const QList<std::optional<SentLogEntry>> matched = MailDetails::sentEntryOfEachSend(sendTimes, QList<SentLogEntry>(lines, sentLog.end()));
    // Drops the extra send that only served as a bound. With 8 sends and firstSend 5, from is 4,
    // four times are matched and the last three are copied.
    std::copy(matched.end() - found.size(), matched.end(), found.begin());
    return found;
}

// Expects m_timelineMails to come from the same log as the timeline. Sends are matched with the
// PC's own sent-mail log, receipts with the mails that all the sent-mail logs address to the PC.
// Without mail records no other file is read.
void RoomFollower::tellMails(Timeline &timeline)
{
    const std::vector<MailRecord> &sends = m_timelineMails.sends;
    const std::vector<MailRecord> &receipts = m_timelineMails.receipts;
    if (sends.empty() && receipts.empty())
        return;
    const QString &pc = timeline.computerName;
    // The number of the record in the first row: with 12000 records and 10000 shown it is 2000,
    // and record 2345 sits in row 345. The search below relies on the numbers rising in the order
    // they were noted.
    const qint64 firstShown = timeline.recordCount - timeline.records.size();
    const auto firstShownOf = [firstShown](const std::vector<MailRecord> &records) {
        return std::partition_point(records.begin(), records.end(), [firstShown](const MailRecord &record) {
                   return record.number < firstShown;
               }) - records.begin();
    };
    // The record must be a shown one, or the index would be negative; both loops below start at
    // firstShownOf for that reason.
    const auto tell = [&](const MailRecord &record, const QString &party, const QString &subject) {
        timeline.records[record.number - firstShown].mail = MailDetail{party, subject};
    };
    QStringList problems;
    // Has to run before m_sentLogs is consulted below, since it brings the flags there up to date.
    const std::map<QString, QList<SentLogEntry>> sentLogs = readSentLogs(problems);
    const bool everySentLogRead = problems.isEmpty();

    const auto ownLog = sentLogs.find(pc);
    const QList<SentLogEntry> ownEntries = ownLog == sentLogs.end() ? QList<SentLogEntry>() : ownLog->second;
    // In time order, a pending last line too, the lines before the first
    // shown send's window are passed over without a look.
    bool ownStampsRead = true;
    bool ownInTimeOrder = false;
    if (const auto followed = m_sentLogs.find(pc); followed != m_sentLogs.end()) {
        const FollowedSentLog &own = followed->second;
        ownStampsRead = own.stampsRead;
        // The kept flags do not cover a pending line. The sizes differ only when there is one, and
        // then its stamp must be readable and no earlier than the last kept entry's.
        ownInTimeOrder = own.stampsRead && own.inTimeOrder
                      && (ownEntries.size() == own.entries.size()
                          || (ownEntries.last().sentAt
                              && (own.entries.isEmpty() || *own.entries.last().sentAt <= *ownEntries.last().sentAt)));
    }
    if (ownStampsRead) {
        const qsizetype firstSend = firstShownOf(sends);
        const QList<std::optional<SentLogEntry>> found = sentEntriesFrom(firstSend, ownEntries, ownInTimeOrder);
        for (qsizetype send = 0; send < found.size(); ++send) {
            if (const std::optional<SentLogEntry> &entry = found.at(send))
                tell(sends.at(firstSend + send), entry->recipient, entry->subject);
        }
    }

    const qsizetype firstReceipt = firstShownOf(receipts);
    // A sent-mail log left out could hold mails to this PC, so one failure leaves all receipts
    // untold.
    if (everySentLogRead && firstReceipt < qsizetype(receipts.size())) {
        try {
            QStringList mailboxFileNames;
            for (const RoomMailboxes::Mailbox &mailbox : RoomMailboxes::list(m_room.dataDir()))
                mailboxFileNames.append(mailbox.fileName);
            // Stays unset unless this PC wrote to the responder, so an unreadable spam source is a
            // problem only for a PC that did.
            std::optional<QStringList> spamSubjects;
            const bool askedTheResponder = std::any_of(ownEntries.begin(), ownEntries.end(), [](const SentLogEntry &entry) {
                return entry.recipient == Recipients::SpamResponder;
            });
            if (askedTheResponder) {
                spamSubjects.emplace();
                for (const QByteArray &line : TextFile::readLinesUnder(m_room.dataDir(), DataFolder::spamSource()))
                    spamSubjects->append(MailLine::cutSpamLine(Cp932::toUnicode(line)).subject);
            }
            qsizetype waiting = 0;
            if (const std::optional<QString> mailbox = Recipients::mailboxFileFor(pc, mailboxFileNames)) {
                const QString folder = DataFolder::folderName(DataFolder::PerPcFolder::Mailbox);
                for (const QByteArray &line : TextFile::readLinesUnder(m_room.dataDir(), folder + u'/' + *mailbox))
                    waiting += MailLine::holdsMail(line) ? 1 : 0;
            }
            // The mails sent to the PC must equal those received plus those still in its mailbox.
            // With 5 receipts and 2 waiting, 7 mails let the matching go ahead, while 6 or 8 leave
            // every receipt untold.
            const std::optional<QList<MailInto>> mails = MailDetails::mailsInto(pc, sentLogs, mailboxFileNames, spamSubjects);
            // Only when the counts add up is any receipt told: the times are read then alone.
            if (mails && mails->size() == qsizetype(receipts.size()) + waiting) {
                // All receipts take part, not just the shown ones, because the mails are counted
                // over the whole log too.
                QList<std::optional<qint64>> receiptTimes;
                for (const MailRecord &receipt : receipts)
                    receiptTimes.append(receipt.at);
                const QList<std::optional<MailInto>> found = MailDetails::mailOfEachReceipt(receiptTimes, *mails, waiting);
                for (qsizetype receipt = firstReceipt; receipt < found.size(); ++receipt) {
                    if (const std::optional<MailInto> &mail = found.at(receipt))
                        tell(receipts.at(receipt), mail->sender, mail->subject);
                }
            }
        } catch (const AppError &error) {
            // The sends told above keep their mails; only the receipts go without.
            problems.append(error.text());
        }
    }
    timeline.mailProblems = problems;
}

// The timeline and the board are caught separately, so that a failure of one does not cost the
// other.
RoomLook RoomFollower::look(const QString &timelinePc)
{
    RoomLook look;
    look.overview = readOverview();
    look.problems = look.overview.problems;
    try {
        // When readTimeline throws, nothing is assigned and the timeline stays unset, which
        // differs from the empty Timeline given for no name.
        look.timeline = timelinePc.isEmpty() ? Timeline() : readTimeline(timelinePc);
        look.problems.append(look.timeline->mailProblems);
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

// The follower starts without state, so each log is read whole, and what it gathered goes when the
// call ends.
RoomReading readOverview(const Room &room)
{
    return RoomFollower(room).readOverview();
}
