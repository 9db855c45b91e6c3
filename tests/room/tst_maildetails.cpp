// Which mail a mail record of a PC's log stands for: the rules as functions
// (a send's sent-mail line, the mails that went into a mailbox, the mail of
// each receipt), and the follower on a room whose mails were sent and taken
// in by the phones' own mail code. Where the files leave a doubt, nothing is
// told: every table has its rows of doubt.

#include "RoomFixture.h"

#include "mail/MailClient.h"
#include "mail/MailDelivery.h"
#include "mail/MailLine.h"
#include "mail/Recipients.h"
#include "platform/ActivityLog.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "room/MailDetails.h"
#include "room/RoomFollower.h"
#include "room/StampTime.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Feeds small tables to the rules of MailDetails and to the stamp readers, then runs RoomFollower
// over room files on disk. Qt Test runs each slot once for each row its _data partner added, so
// the column names and types there must match the QFETCH calls. Helpers turn the tables' plain
// numbers and words into the optionals and structs that the rules take, and turn the answers back
// into short texts to compare. The slots share no state: each of the two follower tests builds its
// own TestRoom.
class MailDetailsTest : public QObject
{
    Q_OBJECT

private slots:
    void stampSeconds_data();
    void stampSeconds();
    void sentEntryOfEachSend_data();
    void sentEntryOfEachSend();
    void mailsInto_data();
    void mailsInto();
    void mailOfEachReceipt_data();
    void mailOfEachReceipt();
    void followerTellsTheMailsOfARoom();
    void followerMatchesTheShownSendsOfALongLog();
};

namespace {

// Marks a stamp without a moment in the tables' plain qint64 columns. timeOf turns it into
// nullopt, so no row can use -1 as a real second.
constexpr qint64 Unreadable = -1;

std::optional<qint64> timeOf(qint64 seconds)
{
    // The second branch must be a full optional: nullopt and a bare qint64 have no common type for
    // the conditional.
    return seconds == Unreadable ? std::nullopt : std::optional<qint64>(seconds);
}

// Order and length are kept, so index i still means send or receipt i of the row.
QList<std::optional<qint64>> timesOf(const QList<qint64> &seconds)
{
    QList<std::optional<qint64>> times;
    for (const qint64 second : seconds)
        times.append(timeOf(second));
    return times;
}

// "writer subject seconds" for each mail.
QList<MailInto> mailsOf(const QStringList &written)
{
    QList<MailInto> mails;
    for (const QString &mail : written) {
        // Cut at every space, so neither a writer nor a subject in the tables may hold one.
        const QStringList parts = mail.split(u' ');
        // The writer's name fills the first two members alike: "PC01 a1 100" becomes PC01, PC01,
        // a1 and second 100.
        mails.append({parts.at(0), parts.at(0), parts.at(1), timeOf(parts.at(2).toLongLong())});
    }
    return mails;
}

// The sender and subject of each mail; "-" where none is told.
QStringList told(const QList<std::optional<MailInto>> &mails)
{
    QStringList texts;
    // A receipt without a mail still adds its "-", so the texts stay in step with the receipts.
    for (const std::optional<MailInto> &mail : mails)
        texts.append(mail ? mail->sender + u':' + mail->subject : u"-"_s);
    return texts;
}

}

void MailDetailsTest::stampSeconds_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<bool>("readable");
    QTest::newRow("the classroom's stamp") << u"2026/12/14 9:30:05"_s << true;
    QTest::newRow("an hour of two digits") << u"2026/12/14 23:59:59"_s << true;
    QTest::newRow("a leading zero") << u"2026/01/02 09:00:00"_s << true;
    // A date alone is readable and counts as 0:00:00, unlike the row below that has a time but no
    // seconds.
    QTest::newRow("midnight, the time left out") << u"2027/01/01"_s << true;
    QTest::newRow("a leap day") << u"2028/02/29 12:00:00"_s << true;
    // 2026 is no leap year, 2028 in the row above is: the day is checked against its own month and
    // year.
    QTest::newRow("no such day") << u"2026/02/29 12:00:00"_s << false;
    QTest::newRow("no such hour") << u"2026/12/14 24:00:00"_s << false;
    QTest::newRow("no seconds") << u"2026/12/14 9:30"_s << false;
    QTest::newRow("a twelve-hour clock") << u"2026/12/14 9:30:00 PM"_s << false;
    QTest::newRow("another date form") << u"2026-12-14 9:30:00"_s << false;
    // Unicode counts these characters as digits too, so a reader that takes any Unicode digit
    // fails here.
    QTest::newRow("full-width digits") << u"２０２６/12/14 9:30:00"_s << false;
    QTest::newRow("the time alone") << u"9:30:00"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void MailDetailsTest::stampSeconds()
{
    QFETCH(QString, stamp);
    QFETCH(bool, readable);
    const std::optional<qint64> seconds = secondsOfStamp(stamp);
    // Both readers must agree on what a stamp is; one of them accepting more than the other fails
    // the row.
    QCOMPARE(seconds.has_value(), readable);
    QCOMPARE(momentOfStamp(stamp).isValid(), readable);
    if (!readable)
        return;
    // As far from a fixed stamp as the moments are, the clock's own way.
    const QString fixed = u"2026/12/14 9:30:00"_s;
    // Only differences are compared, so the test does not fix which moment is second 0. Both
    // moments are rebuilt as UTC, which keeps a change of the local clock out of the count. For
    // 23:59:59 on the fixed day the difference is 14:29:59, or 52199 seconds.
    QCOMPARE(*seconds - *secondsOfStamp(fixed),
             QDateTime(momentOfStamp(fixed).date(), momentOfStamp(fixed).time(), Qt::UTC)
                 .secsTo(QDateTime(momentOfStamp(stamp).date(), momentOfStamp(stamp).time(), Qt::UTC)));
}

void MailDetailsTest::sentEntryOfEachSend_data()
{
    QTest::addColumn<QList<qint64>>("sendTimes");
    QTest::addColumn<QList<qint64>>("entryTimes");
    QTest::addColumn<QList<int>>("entryOfEachSend");  // -1: not known
    QTest::newRow("each send its line") << QList<qint64>{100, 200, 300} << QList<qint64>{99, 199, 300}
                                        << QList<int>{0, 1, 2};
    // No line lies between the sends at 100 and 200, so the second send gets none, and the line at
    // 299 goes to the third send instead of moving up one.
    QTest::newRow("a send whose sent-mail line failed") << QList<qint64>{100, 200, 300} << QList<qint64>{99, 299}
                                                        << QList<int>{0, -1, 1};
    QTest::newRow("a line whose send left no activity line") << QList<qint64>{100, 300} << QList<qint64>{99, 150, 299}
                                                             << QList<int>{0, -1};
    // Either line fits either send, so both are left open; the order in the files is not taken as
    // proof.
    QTest::newRow("two sends in one second") << QList<qint64>{100, 100} << QList<qint64>{100, 100} << QList<int>{-1, -1};
    QTest::newRow("the second send's line missing") << QList<qint64>{100, 150} << QList<qint64>{100}
                                                    << QList<int>{0, -1};
    // The line at 150 is later than the send at 100, so it can only belong to the second send.
    QTest::newRow("the first send's line missing") << QList<qint64>{100, 150} << QList<qint64>{150}
                                                   << QList<int>{-1, 0};
    // The line at 120 comes after the last record. It has no send yet and must not disturb the
    // pair 99 and 100.
    QTest::newRow("a send still on its way") << QList<qint64>{100} << QList<qint64>{99, 120} << QList<int>{0};
    // The line at 200 is the only one left for the send at 1000, but 800 seconds between them are
    // too many for a match.
    QTest::newRow("a line long before its record") << QList<qint64>{100, 1000} << QList<qint64>{99, 200}
                                                   << QList<int>{0, -1};
    // One unreadable time leaves the whole list open, even the send at 100 with its line at 99.
    QTest::newRow("a record's stamp unreadable") << QList<qint64>{100, Unreadable} << QList<qint64>{99, 150}
                                                 << QList<int>{-1, -1};
    QTest::newRow("a line's stamp unreadable") << QList<qint64>{100, 200} << QList<qint64>{99, Unreadable}
                                               << QList<int>{-1, -1};
    // Each send has a line one second before it, yet times that run backwards give no order to
    // rely on, so nothing is told.
    QTest::newRow("records going back in time") << QList<qint64>{200, 100} << QList<qint64>{199, 99}
                                                << QList<int>{-1, -1};
    QTest::newRow("no sent-mail log") << QList<qint64>{100} << QList<qint64>{} << QList<int>{-1};
}

void MailDetailsTest::sentEntryOfEachSend()
{
    QFETCH(QList<qint64>, sendTimes);
    QFETCH(QList<qint64>, entryTimes);
    QFETCH(QList<int>, entryOfEachSend);
    QList<SentLogEntry> sentLog;
    // Each entry carries its own index in its subject, s0, s1 and so on, which is how the answer
    // is traced back to a line below.
    for (qsizetype entry = 0; entry < entryTimes.size(); ++entry)
        sentLog.append({u"PC02"_s, u"s%1"_s.arg(entry), timeOf(entryTimes.at(entry))});
    const QList<std::optional<SentLogEntry>> found = MailDetails::sentEntryOfEachSend(timesOf(sendTimes), sentLog);
    QList<int> foundEntries;
    // Cuts the "s" off to get the index back: "s2" gives 2, and a send without an entry gives -1
    // as in the table.
    for (const std::optional<SentLogEntry> &entry : found)
        foundEntries.append(entry ? entry->subject.mid(1).toInt() : -1);
    QCOMPARE(foundEntries, entryOfEachSend);
}

void MailDetailsTest::mailsInto_data()
{
    QTest::addColumn<QStringList>("sentLines");  // "writer|recipient|subject"
    QTest::addColumn<QStringList>("mailboxes");
    QTest::addColumn<QStringList>("spamSubjects");  // "?" alone: the spam source cannot be read
    QTest::addColumn<QStringList>("intoPc02");      // "?" alone: not known
    const QStringList room{u"log_PC01.dat"_s, u"log_PC02.dat"_s, u"log_PC03.dat"_s};
    // Of these six, s3 goes to another PC, and s6 is not for everyone because "all" in small
    // letters does not count as "All". A PC's own name, in contrast, matches in any letter case,
    // as s2 shows.
    const QStringList toEveryone{u"PC01|PC02|s1"_s, u"PC01|pc02|s2"_s, u"PC01|PC03|s3"_s, u"PC03|全員|s4"_s,
                                 u"PC01|All|s5"_s, u"PC01|all|s6"_s};
    QTest::newRow("to the PC in any letter case, and to everyone")
        << toEveryone << room << QStringList{} << QStringList{u"PC01:s1"_s, u"PC01:s2"_s, u"PC01:s5"_s, u"PC03:s4"_s};
    // Once a mailbox of that name exists, "All" means that one PC, so s5 no longer reaches PC02;
    // the Japanese word for everyone in s4 still does.
    QTest::newRow("a mailbox named All takes All") << toEveryone << (room + QStringList{u"log_All.dat"_s})
                                                   << QStringList{} << QStringList{u"PC01:s1"_s, u"PC01:s2"_s, u"PC03:s4"_s};
    // One send by PC02 brings it one mail for each spam subject, here two, the second with an
    // empty subject. PC01's send to the same address brings PC02 nothing.
    QTest::newRow("the answers to its own spam sends")
        << QStringList{u"PC02|spam_Mail|x"_s, u"PC01|spam_Mail|y"_s} << room << QStringList{u"当選"_s, QString()}
        << QStringList{u"spam_Mail:当選"_s, u"spam_Mail:"_s};
    // How many answers came cannot be told without the source, so the whole result is unknown
    // rather than empty.
    QTest::newRow("answers without the spam source") << QStringList{u"PC02|spam_Mail|x"_s} << room
                                                     << QStringList{u"?"_s} << QStringList{u"?"_s};
    // A line addressed to PC02 is there, but without PC02's mailbox in the list no answer is
    // given.
    QTest::newRow("its mailbox gone") << QStringList{u"PC01|PC02|s1"_s} << QStringList{u"log_PC01.dat"_s}
                                      << QStringList{} << QStringList{u"?"_s};
}

void MailDetailsTest::mailsInto()
{
    QFETCH(QStringList, sentLines);
    QFETCH(QStringList, mailboxes);
    QFETCH(QStringList, spamSubjects);
    QFETCH(QStringList, intoPc02);
    // The map is sorted by writer, which is why the expected lists name PC01's mails before PC03's
    // whatever the order of the lines.
    std::map<QString, QList<SentLogEntry>> sentLogs;
    for (const QString &line : sentLines) {
        const QStringList parts = line.split(u'|');
        sentLogs[parts.at(0)].append({parts.at(1), parts.at(2), 100});
    }
    // An empty list means that the source was read and holds no mail; nullopt means that it could
    // not be read. The two must stay apart.
    const std::optional<QStringList> spam = spamSubjects == QStringList{u"?"_s} ? std::nullopt
                                                                                : std::optional<QStringList>(spamSubjects);
    const std::optional<QList<MailInto>> mails = MailDetails::mailsInto(u"PC02"_s, sentLogs, mailboxes, spam);
    // Starts as unknown and is cleared only when an answer came, so an empty answer differs from
    // none.
    QStringList found{u"?"_s};
    if (mails) {
        found.clear();
        for (const MailInto &mail : *mails)
            found.append(mail.sender + u':' + mail.subject);
    }
    QCOMPARE(found, intoPc02);
}

void MailDetailsTest::mailOfEachReceipt_data()
{
    QTest::addColumn<QStringList>("mails");  // "writer subject seconds", each writer's in its log's order
    QTest::addColumn<QList<qint64>>("receiptTimes");
    QTest::addColumn<int>("waiting");
    QTest::addColumn<QStringList>("mailOfEachReceipt");
    // a1 and a2 share second 100, but a single writer's log gives their order, so equal times
    // leave no doubt here.
    QTest::newRow("one writer, in its log's order")
        << QStringList{u"PC01 a1 100"_s, u"PC01 a2 100"_s, u"PC01 a3 200"_s} << QList<qint64>{110, 110, 210} << 0
        << QStringList{u"PC01:a1"_s, u"PC01:a2"_s, u"PC01:a3"_s};
    // The mails of all writers are merged by time: 100, 200, 300 gives a1, c1, a2.
    QTest::newRow("writers far apart in time")
        << QStringList{u"PC01 a1 100"_s, u"PC01 a2 300"_s, u"PC03 c1 200"_s} << QList<qint64>{110, 210, 310} << 0
        << QStringList{u"PC01:a1"_s, u"PC03:c1"_s, u"PC01:a2"_s};
    // a1 and c1 are 10 seconds apart, too close to order between two PCs' clocks. They fill the
    // first two places in either order, so d1 is surely third and can still be told.
    QTest::newRow("writers within the clocks' disagreement")
        << QStringList{u"PC01 a1 100"_s, u"PC03 c1 110"_s, u"PC04 d1 500"_s} << QList<qint64>{120, 120, 510} << 0
        << QStringList{u"-"_s, u"-"_s, u"PC04:d1"_s};
    // Two mails known, one taken and one waiting: the count adds up, and the waiting one is the
    // latest.
    QTest::newRow("the latest still waiting") << QStringList{u"PC01 a1 100"_s, u"PC01 a2 200"_s} << QList<qint64>{150}
                                              << 1 << QStringList{u"PC01:a1"_s};
    // Two receipts against one known mail: one came from elsewhere, and nothing shows which, so
    // neither is told.
    QTest::newRow("a mail the logs do not know") << QStringList{u"PC01 a1 100"_s} << QList<qint64>{150, 160} << 0
                                                 << QStringList{u"-"_s, u"-"_s};
    // Two mails known but only one accounted for, so the receipt could be either of them.
    QTest::newRow("a mail known but neither taken nor waiting")
        << QStringList{u"PC01 a1 100"_s, u"PC01 a2 200"_s} << QList<qint64>{150} << 0 << QStringList{u"-"_s};
    // The count fits, but a receipt 900 seconds before the send cannot be that mail.
    QTest::newRow("taken before it was sent") << QStringList{u"PC01 a1 1000"_s} << QList<qint64>{100} << 0
                                              << QStringList{u"-"_s};
    QTest::newRow("a writer's times going back") << QStringList{u"PC01 a1 200"_s, u"PC01 a2 100"_s}
                                                 << QList<qint64>{210, 220} << 0 << QStringList{u"-"_s, u"-"_s};
    QTest::newRow("a receipt's stamp unreadable") << QStringList{u"PC01 a1 100"_s} << QList<qint64>{Unreadable} << 0
                                                  << QStringList{u"-"_s};
}

void MailDetailsTest::mailOfEachReceipt()
{
    QFETCH(QStringList, mails);
    QFETCH(QList<qint64>, receiptTimes);
    QFETCH(int, waiting);
    QFETCH(QStringList, mailOfEachReceipt);
    QCOMPARE(told(MailDetails::mailOfEachReceipt(timesOf(receiptTimes), mailsOf(mails), waiting)), mailOfEachReceipt);
}

void MailDetailsTest::followerTellsTheMailsOfARoom()
{
    TestRoom room;
    QVERIFY(QDir().mkpath(room.path(u"spam_Mail"_s)));
    // Two mails, one on each line, subject first. The second has a separator inside its body,
    // which must not shift the subject.
    room.write(DataFolder::spamSource(), Cp932::fromUnicode(u"ご登録ありがとうございます#c#本文\r\n当選#c#本文#c#続き\r\n"_s));
    QList<RoomPc> pcs;
    for (const QString &name : {u"PC01"_s, u"PC02"_s, u"PC03"_s}) {
        // pcs.size() is read before the append, so the last number of the addresses runs 1, 2, 3.
        pcs.append({room.dataDir(), name, u"10.0.0.%1"_s.arg(pcs.size() + 1)});
        for (const DataFolder::PerPcFolder folder : DataFolder::PerPcFolders)
            room.write(DataFolder::perPcFile(folder, name), "\r\n");
    }
    const auto send = [&](int from, Recipients::Kind kind, const QString &recipient, const QString &subject) {
        // Only the path is put in capitals, so "pc02" reaches PC02's mailbox while the recipient
        // is passed on as typed; the check of PC03's second send relies on that.
        const QString mailbox = room.path(DataFolder::perPcFile(DataFolder::PerPcFolder::Mailbox, recipient.toUpper()));
        return deliver({pcs.at(from), kind, recipient, mailbox, subject, u"本文"_s}).sent;
    };
    const ActivityLog pc1Log(pcs.at(0));
    const ActivityLog pc2Log(pcs.at(1));
    MailClient pc1(pcs.at(0), pc1Log);
    MailClient pc2(pcs.at(1), pc2Log);
    // PC01 signs up and gets the spam; PC03 mails PC02 twice, once typed in
    // small letters, in the same second or nearly.
    QVERIFY(send(0, Recipients::Kind::SpamResponder, Recipients::SpamResponder, u"登録"_s));
    // One sign-up brings both mails of the spam source.
    QCOMPARE(pc1.receive(), 2);
    QVERIFY(send(2, Recipients::Kind::OnePc, u"PC02"_s, u"こんにちは"_s));
    QVERIFY(send(2, Recipients::Kind::OnePc, u"pc02"_s, u"二通目"_s));
    QCOMPARE(pc2.receive(), 2);

    // The same follower serves all the checks below, so it also has to notice what the later sends
    // and receipts add to the files.
    RoomFollower follower(Room::open(room.root()));
    // Hides the helper of the same name above. It reads the timeline afresh on each call and gives
    // a line for each record: its title, then party and subject, or "-" without a mail.
    const auto mailsOf = [&follower](const QString &pc) {
        QStringList texts;
        const Timeline timeline = follower.readTimeline(pc);
        for (const LogRecord &record : timeline.records)
            texts.append(record.title + u' ' + (record.mail ? record.mail->party + u':' + record.mail->subject : u"-"_s));
        return texts;
    };
    // The list stands in parentheses because the macro would otherwise split its arguments at the
    // commas inside the braces.
    QCOMPARE(mailsOf(u"PC01"_s), (QStringList{u"メール送信 spam_Mail:登録"_s, u"メール受信 spam_Mail:ご登録ありがとうございます"_s,
                                              u"メール受信 spam_Mail:当選"_s}));
    QCOMPARE(mailsOf(u"PC02"_s), (QStringList{u"メール受信 PC03:こんにちは"_s, u"メール受信 PC03:二通目"_s}));
    // Two sends of one second cannot be told apart; what is told is right.
    const QStringList pc3 = mailsOf(u"PC03"_s);
    QCOMPARE(pc3.size(), 2);
    // Both results are right, depending on whether the clock moved on between the two sends; a
    // wrong subject still fails.
    QVERIFY2(pc3.at(0) == u"メール送信 PC02:こんにちは"_s || pc3.at(0) == u"メール送信 -"_s, qPrintable(pc3.at(0)));
    QVERIFY2(pc3.at(1) == u"メール送信 pc02:二通目"_s || pc3.at(1) == u"メール送信 -"_s, qPrintable(pc3.at(1)));

    // A mail waiting in the mailbox is no receipt yet; once taken, it is told.
    QVERIFY(send(2, Recipients::Kind::OnePc, u"PC02"_s, u"三通目"_s));
    // Three mails are now known for two receipts. The one waiting in the mailbox makes the count
    // fit, so the first two stay told.
    QCOMPARE(mailsOf(u"PC02"_s), (QStringList{u"メール受信 PC03:こんにちは"_s, u"メール受信 PC03:二通目"_s}));
    QCOMPARE(pc2.receive(), 1);
    QCOMPARE(mailsOf(u"PC02"_s).last(), u"メール受信 PC03:三通目"_s);

    // A mail that no sent-mail log knows: no receipt of PC02 is told any more.
    TextFile::appendLine(room.path(DataFolder::perPcFile(DataFolder::PerPcFolder::Mailbox, u"PC02"_s)),
                         MailLine::compose(u"PC09"_s, u"10.0.0.9"_s, u"2026/12/14 9:30:00"_s, u"PC02"_s, u"謎"_s, u"本文"_s));
    // PC02 takes it like any other mail, which makes four receipts against three mails known from
    // the sent-mail logs.
    QCOMPARE(pc2.receive(), 1);
    const QStringList afterTheUnknown = mailsOf(u"PC02"_s);
    // The four receipts stay on the timeline; only their mails are withheld.
    QCOMPARE(afterTheUnknown.size(), 4);
    for (const QString &row : afterTheUnknown)
        QCOMPARE(row, u"メール受信 -"_s);
}

void MailDetailsTest::followerMatchesTheShownSendsOfALongLog()
{
    // Ten sends a second apart, the seventh without its sent-mail line, then
    // enough visits that only the last five sends stay on the timeline.
    TestRoom room;
    QByteArray log = "\r\n";
    QByteArray sentLog = "\r\n";
    for (int send = 0; send < 10; ++send) {
        // Padded to two digits, so the sends run from 9:00:00 to 9:00:09.
        const QString stamp = u"2026/12/14 9:00:%1"_s.arg(send, 2, 10, QChar(u'0'));
        log += storedLogLine(u"PC01"_s, u"メール送信"_s, {}, stamp) + "\r\n";
        if (send != 6)
            sentLog += MailLine::compose(u"PC01"_s, u"10.0.0.1"_s, stamp, u"PC02"_s, u"s%1"_s.arg(send), u"本文"_s) + "\r\n";
    }
    // 10 sends and TimelineRows - 5 visits are five records more than the timeline shows, so sends
    // 0 to 4 drop off its front.
    const qsizetype visits = RoomFollower::TimelineRows - 5;
    for (qsizetype visit = 0; visit < visits; ++visit)
        log += storedLogLine(u"PC01"_s, u"掲示板"_s, {}, u"2026/12/14 9:01:00"_s) + "\r\n";
    room.write(u"log/log_PC01.dat"_s, log);
    room.write(u"mail_log/log_PC01.dat"_s, sentLog);
    room.write(u"mail_box/log_PC02.dat"_s, "\r\n");

    RoomFollower follower(Room::open(room.root()));
    const Timeline timeline = follower.readTimeline(u"PC01"_s);
    // recordCount covers the whole log, while records holds only the rows shown.
    QCOMPARE(timeline.recordCount, 10 + visits);
    QCOMPARE(timeline.records.size(), RoomFollower::TimelineRows);
    QStringList shownSends;
    // Five sends and the first visit, which has no mail and ends the list with "-".
    for (const LogRecord &record : timeline.records.first(6))
        shownSends.append(record.mail ? record.mail->subject : u"-"_s);
    // Send 6 has no line, so s7 is only the seventh line of the sent-mail log. Matching by
    // position instead of by time would give s7 to send 6 and shift all that follow.
    QCOMPARE(shownSends, (QStringList{u"s5"_s, u"-"_s, u"s7"_s, u"s8"_s, u"s9"_s, u"-"_s}));
    QCOMPARE(timeline.records.at(0).mail->party, u"PC02"_s);
}

// Runs the slots with a QCoreApplication and no window system. The include of the moc output below
// is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(MailDetailsTest)
#include "tst_maildetails.moc"
