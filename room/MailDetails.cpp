/*
 * Works out which mail each send or receipt record stands for, from times and counts, and leaves
 * an entry empty rather than guess. Sends are matched to the entries of one sent log through time
 * windows. For receipts, mailsInto gathers from all the sent logs the mails that went to one PC,
 * and mailOfEachReceipt pairs such a list, in time order, with the receipts. That pairing needs
 * each writer's mails in the order of their log, which mailsInto keeps.
 */
#include "room/MailDetails.h"

#include "mail/Recipients.h"
#include "platform/DataFolder.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace MailDetails {

QList<std::optional<SentLogEntry>> sentEntryOfEachSend(const QList<std::optional<qint64>> &sendTimes,
                                                      const QList<SentLogEntry> &sentLog)
{
    const qsizetype sends = sendTimes.size();
    QList<std::optional<SentLogEntry>> found(sends);
    std::vector<qint64> times;
    for (const std::optional<qint64> &time : sendTimes) {
        // The binary search below needs ascending times, so one missing or backward time leaves
        // every send without an entry. Equal times pass.
        if (!time || (!times.empty() && *time < times.back()))
            return found;
        times.push_back(*time);
    }
    // Record i's window runs from just after record i-1's second to its own,
    // which it shares with its line: a send takes a pupil longer than a
    // second to compose, so no other send's line falls in that second. The
    // window after the last record (index sends) holds a send whose
    // activity line is not written yet.
    std::vector<int> entriesIn(sends + 1, 0);
    std::vector<qsizetype> lastIn(sends + 1, -1);
    for (qsizetype entry = 0; entry < sentLog.size(); ++entry) {
        if (!sentLog.at(entry).sentAt)
            return QList<std::optional<SentLogEntry>>(sends);
        // Picks the first record not earlier than the entry. With records at 100 and 200, an entry
        // at 100 falls in window 0, one at 101 in window 1, and one at 201 in window 2, which
        // belongs to no send.
        const auto window = std::lower_bound(times.begin(), times.end(), *sentLog.at(entry).sentAt) - times.begin();
        ++entriesIn[window];
        lastIn[window] = entry;
    }
    for (qsizetype send = 0; send < sends; ++send) {
        // Two entries in one window cannot be told apart, so neither is used. Of two records with
        // the same second, the later one's window stays empty.
        if (entriesIn[send] != 1)
            continue;
        const SentLogEntry &entry = sentLog.at(lastIn[send]);
        if (times[send] - *entry.sentAt <= SendSeconds)
            found[send] = entry;
    }
    return found;
}

std::optional<QList<MailInto>> mailsInto(const QString &pc, const std::map<QString, QList<SentLogEntry>> &sentLogs,
                                         const QStringList &mailboxFileNames,
                                         const std::optional<QStringList> &spamSubjects)
{
    QList<MailInto> mails;
    for (const auto &[writer, entries] : sentLogs) {
        for (const SentLogEntry &entry : entries) {
            const std::optional<QString> mailbox = Recipients::mailboxFileFor(entry.recipient, mailboxFileNames);
            switch (Recipients::kindOf(entry.recipient, mailbox.has_value())) {
            case Recipients::Kind::OnePc:
                if (DataFolder::pcNameOfPerPcFile(*mailbox) == pc)
                    mails.append({writer, writer, entry.subject, entry.sentAt});
                break;
            case Recipients::Kind::Broadcast:
                mails.append({writer, writer, entry.subject, entry.sentAt});
                break;
            case Recipients::Kind::SpamResponder:
                if (writer != pc)
                    break;
                // Without the subjects the number of mails pc got back is unknown, and a short
                // list would mislead the count check in mailOfEachReceipt.
                if (!spamSubjects)
                    return std::nullopt;
                for (const QString &subject : *spamSubjects)
                    mails.append({Recipients::SpamResponder, writer, subject, entry.sentAt});
                break;
            case Recipients::Kind::Nobody:
                // A mailbox of pc's name that has gone since.
                if (entry.recipient.compare(pc, Qt::CaseInsensitive) == 0)
                    return std::nullopt;
                break;
            }
        }
    }
    return mails;
}

QList<std::optional<MailInto>> mailOfEachReceipt(const QList<std::optional<qint64>> &receiptTimes,
                                                 const QList<MailInto> &mails, qsizetype waiting)
{
    const qsizetype receipts = receiptTimes.size();
    const QList<std::optional<MailInto>> unknown(receipts);
    // Receipt i takes the i-th mail by time, so one mail too many or too few could shift the
    // pairs. With 3 receipts and 2 waiting, exactly 5 mails are needed.
    if (mails.size() != receipts + waiting)
        return unknown;
    if (std::any_of(receiptTimes.begin(), receiptTimes.end(), [](const auto &time) { return !time; }))
        return unknown;
    std::map<QString, qint64> latestOfWriter;
    for (const MailInto &mail : mails) {
        if (!mail.sentAt)
            return unknown;
        const auto [latest, first] = latestOfWriter.try_emplace(mail.writer, *mail.sentAt);
        if (!first && *mail.sentAt < latest->second)
            return unknown;
        latest->second = *mail.sentAt;
    }
    // In time order; a writer's own mails keep their log's order, since its
    // times never go back and equal times keep their places.
    std::vector<qsizetype> order(mails.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&mails](qsizetype a, qsizetype b) { return *mails.at(a).sentAt < *mails.at(b).sentAt; });
    const auto placeIsKnown = [&](qsizetype place) {
        const MailInto &mail = mails.at(order[place]);
        // Another writer's mail this close may really have come first, which makes the place
        // uncertain. The mails are sorted, so each walk can stop at the first one further off.
        const auto near = [&](qsizetype other) {
            return std::abs(*mails.at(order[other]).sentAt - *mail.sentAt) <= ClockSkewSeconds;
        };
        for (qsizetype other = place - 1; other >= 0 && near(other); --other) {
            if (mails.at(order[other]).writer != mail.writer)
                return false;
        }
        // This walk goes on past the last receipt into the waiting mails, since one of those may
        // be the mail that was taken.
        for (qsizetype other = place + 1; other < qsizetype(order.size()) && near(other); ++other) {
            if (mails.at(order[other]).writer != mail.writer)
                return false;
        }
        return true;
    };
    QList<std::optional<MailInto>> found(receipts);
    for (qsizetype place = 0; place < receipts; ++place) {
        if (!placeIsKnown(place))
            continue;
        const MailInto &mail = mails.at(order[place]);
        // Taken before it was sent: the files do not tell one story.
        if (*receiptTimes.at(place) + ClockSkewSeconds < *mail.sentAt)
            return unknown;
        found[place] = mail;
    }
    return found;
}

}
