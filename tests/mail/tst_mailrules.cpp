// The rules of mail, apart from the window: the boxes, the line formats, who
// a recipient is, the shake, the sending banner and links in bodies.

#include "phone/ArrivalShake.h"
#include "mail/MailBox.h"
#include "mail/MailLine.h"
#include "mail/MailLink.h"
#include "mail/Recipients.h"
#include "mail/SendingBanner.h"
#include "mail/ShownText.h"
#include "platform/Cp932.h"
#include "platform/DataFolder.h"
#include "platform/TextFile.h"

#include "RandomText.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks the mail rules by calling them directly, without a window, a data folder or other
// processes. Most tests are pairs: a _data function fills a table and its partner runs once for
// each row. The box tests build numbered mails with boxOf() and write the same mails as file lines
// with mailboxOf(), so a box filled one way can be compared with one filled the other way. The
// line tests compose and read back the mailbox format, and the rest cover recipients, the arrival
// shake, the sending banner, shortened texts and links.
Q_DECLARE_METATYPE(MailEntry)
Q_DECLARE_METATYPE(std::optional<MailEntry>)
Q_DECLARE_METATYPE(Recipients::Kind)
Q_DECLARE_METATYPE(SendingBanner::Step)

class MailRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void boxListsNewestFirstAndRowsPointFromTheEnd();
    void rowToEntry_data();
    void rowToEntry();
    void removeMovesLaterEntriesDown_data();
    void removeMovesLaterEntriesDown();
    void boxGrowsPastTwoThousandAndOne();
    void mailboxAddsAfterTheNewest_data();
    void mailboxAddsAfterTheNewest();
    void receivedMailsKeepTheirOwnBytes();

    void composeMailboxLine_data();
    void composeMailboxLine();
    void readMailboxLine_data();
    void readMailboxLine();
    void mailboxSkipsLinesWithoutMail();
    void typedTextSurvivesTheMailbox_data();
    void typedTextSurvivesTheMailbox();
    void everyFieldRoundTrips();
    void cutSpamLine_data();
    void cutSpamLine();

    void recipientKind_data();
    void recipientKind();
    void offeredNames_data();
    void offeredNames();
    void pcNameOfMailboxFile_data();
    void pcNameOfMailboxFile();
    void mailboxFileOfATypedName_data();
    void mailboxFileOfATypedName();

    void shakeRoundsEndAtRest();
    void sendingBanner_data();
    void sendingBanner();
    void shownText_data();
    void shownText();

    void findLink_data();
    void findLink();
    void linkToLocal_data();
    void linkToLocal();
};

// Mail i carries its number in each field and is appended in order, so mail 0 is the oldest.
// Fields are plain text: past 59 the seconds are no real time, which the box does not mind.
static MailBox boxOf(int mails)
{
    MailBox box;
    for (int i = 0; i < mails; ++i)
        box.append({u"PC%1"_s.arg(i), u"2026/12/14 9:00:%1"_s.arg(i, 2, 10, QChar(u'0')),
                    u"subject %1"_s.arg(i), u"body %1"_s.arg(i)});
    return box;
}

void MailRulesTest::boxListsNewestFirstAndRowsPointFromTheEnd()
{
    const MailBox box = boxOf(3);
    QCOMPARE(box.subjectsNewestFirst(), (QStringList{u"subject 2"_s, u"subject 1"_s, u"subject 0"_s}));
    // Rows count from the newest and entries from the oldest: row 2 of 3 is entry 3 - 1 - 2 = 0.
    QCOMPARE(box.at(box.entryOfRow(2, 3)).subject, u"subject 0"_s);
    QCOMPARE(MailBox().subjectsNewestFirst(), QStringList());
}

// The third column is the number of rows the list shows, which may lag behind the box. The entry
// is rows - 1 - row, counted from the oldest.
void MailRulesTest::rowToEntry_data()
{
    QTest::addColumn<int>("mails");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("subject");

    QTest::newRow("first row is the newest") << 3 << 0 << 3 << "subject 2";
    QTest::newRow("last row is the oldest") << 3 << 2 << 3 << "subject 0";
    // Two mails came in after the list was filled. Row 0 of 3 still means entry 2; counting from
    // the box's 5 mails would open entry 4 instead.
    QTest::newRow("rows keep their mail while newer ones wait") << 5 << 0 << 3 << "subject 2";
    QTest::newRow("no row selected shows nothing") << 3 << -1 << 3 << "";
    // Here the plain sum 3 - 1 + 1 = 3 would be a real entry of the 5, so a row of -1 has to be
    // told apart before counting.
    QTest::newRow("no row selected, newer mail waiting") << 5 << -1 << 3 << "";
    QTest::newRow("empty box") << 0 << -1 << 0 << "";
    // Row 0 of 4 works out as entry 3, which a box of 2 lacks, so the lookup gives an empty mail.
    QTest::newRow("row past the box") << 2 << 0 << 4 << "";
}

void MailRulesTest::rowToEntry()
{
    QFETCH(int, mails);
    QFETCH(int, row);
    QFETCH(int, rows);
    QFETCH(QString, subject);
    const MailBox box = boxOf(mails);
    const MailEntry entry = box.at(box.entryOfRow(row, rows));
    QCOMPARE(entry.subject, subject);
    // An empty subject alone could hide a leftover sender or body, so the whole entry is compared.
    if (subject.isEmpty())
        QCOMPARE(entry, MailEntry{});
}

// The index counts from the oldest mail while the expected list is newest first, so removing index
// 0 drops the last name of the list.
void MailRulesTest::removeMovesLaterEntriesDown_data()
{
    QTest::addColumn<int>("mails");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("oldest") << 3 << 0 << QStringList{"subject 2", "subject 1"};
    QTest::newRow("middle") << 3 << 1 << QStringList{"subject 2", "subject 0"};
    QTest::newRow("newest") << 3 << 2 << QStringList{"subject 1", "subject 0"};
    QTest::newRow("only") << 1 << 0 << QStringList{};
    // Index 2 is the first one beyond a box of 2.
    QTest::newRow("past the end changes nothing") << 2 << 2 << QStringList{"subject 1", "subject 0"};
    QTest::newRow("before the start changes nothing") << 2 << -1 << QStringList{"subject 1", "subject 0"};
}

void MailRulesTest::removeMovesLaterEntriesDown()
{
    QFETCH(int, mails);
    QFETCH(int, index);
    QFETCH(QStringList, left);
    MailBox box = boxOf(mails);
    box.remove(index);
    QCOMPARE(box.subjectsNewestFirst(), left);
    QCOMPARE(box.count(), left.size());
    // The place just past the last mail must read as empty and not as a leftover of the entry that
    // moved down.
    QCOMPARE(box.at(box.count()), MailEntry{});
}

void MailRulesTest::boxGrowsPastTwoThousandAndOne()
{
    MailBox box = boxOf(2005);
    QCOMPARE(box.count(), 2005);
    QCOMPARE(box.at(2004).subject, u"subject 2004"_s);
    QCOMPARE(box.at(box.entryOfRow(0, 2005)).subject, u"subject 2004"_s);
    // Entries 2001 to 2004 each move down by one: 2001 is then at 2000, 2004 at 2003, and 2004 is
    // past the end.
    box.remove(2000);
    QCOMPARE(box.count(), 2004);
    QCOMPARE(box.at(2000).subject, u"subject 2001"_s);
    QCOMPARE(box.at(2003).subject, u"subject 2004"_s);
    QCOMPARE(box.at(2004), MailEntry{});
}

// The lines of a mailbox holding the mails of boxOf from first to last - 1.
static QByteArray mailboxOf(int first, int last)
{
    // Built up to last, not from first, so that mail i has the same number here as in boxOf(). The
    // address and the recipient are fixed texts, as an entry does not keep them.
    const MailBox typed = boxOf(last);
    // The blank first line of a mailbox file; it must not count as a mail when the content is
    // appended.
    QByteArray content = "\r\n";
    for (int i = first; i < last; ++i) {
        const MailEntry mail = typed.at(i);
        content += MailLine::compose(mail.party, u"ip"_s, mail.sentAt, u"PC00"_s, mail.subject, mail.body) + "\r\n";
    }
    return content;
}

void MailRulesTest::mailboxAddsAfterTheNewest_data()
{
    QTest::addColumn<int>("earlier");
    QTest::addColumn<int>("added");

    // An odd number splits unevenly: 3 / 2 = 1 mail in the first poll and 3 - 1 = 2 in the second.
    QTest::newRow("into an empty box") << 0 << 3;
    QTest::newRow("after earlier mails") << 2 << 3;
    // Both polls then hold nothing but the blank first line, and each must report 0.
    QTest::newRow("nothing added") << 2 << 0;
    QTest::newRow("many after many") << 2005 << 10000;
}

void MailRulesTest::mailboxAddsAfterTheNewest()
{
    QFETCH(int, earlier);
    QFETCH(int, added);
    // The same mails as boxOf(earlier + added) gives, the last ones as the
    // lines of a mailbox, taken in two polls.
    const MailBox whole = boxOf(earlier + added);
    // The earlier mails enter one by one through append() and the later ones as raw lines, so both
    // ways of storing must read alike and keep one order.
    MailBox box = boxOf(earlier);
    QCOMPARE(box.appendMailbox(mailboxOf(earlier, earlier + added / 2)), added / 2);
    QCOMPARE(box.appendMailbox(mailboxOf(earlier + added / 2, earlier + added)), added - added / 2);
    QCOMPARE(box.count(), earlier + added);
    QCOMPARE(box.subjectsNewestFirst(), whole.subjectsNewestFirst());
    for (int i = 0; i < box.count(); ++i)
        QCOMPARE(box.at(i), whole.at(i));
    QCOMPARE(box.at(box.count()), MailEntry{});
}

void MailRulesTest::receivedMailsKeepTheirOwnBytes()
{
    // A poll's buffer lives on in its mails, whatever becomes of the buffer
    // it was read into and of the box it first went to.
    MailBox copy;
    {
        QByteArray content = mailboxOf(0, 3);
        MailBox box;
        box.appendMailbox(content);
        // Overwrites the caller's buffer before dropping it: a box that pointed into this memory
        // without holding it would now show '#' or freed bytes.
        content.fill('#');
        content.clear();
        copy = box;
        // The copy was taken before this removal and must still have all three mails, so the two
        // boxes may not share changes.
        box.remove(0);
    }
    QCOMPARE(copy.count(), 3);
    QCOMPARE(copy.subjectsNewestFirst(), boxOf(3).subjectsNewestFirst());
    for (int i = 0; i < 3; ++i)
        QCOMPARE(copy.at(i), boxOf(3).at(i));
}

void MailRulesTest::composeMailboxLine_data()
{
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("line");

    // Sender, address and time, each with its separator; the rows add recipient, subject and body.
    const QByteArray head = "PC07#c#192.168.1.7#c#2026/12/14 9:05:07#c#";
    QTest::newRow("plain") << "PC08" << "hello" << "see you" << head + "PC08#c#hello#c#see you";
    QTest::newRow("empty subject and body") << "All" << "" << "" << head + "All#c##c#";
    QTest::newRow("Japanese in code page 932") << "全員" << "題" << "本文"
                                               << head + "\x91\x53\x88\xf5#c#\x91\xe8#c#\x96\x7b\x95\xb6";
    // The body is the last field, so a reader that stops cutting after the fifth separator gets it
    // whole and nothing needs escaping.
    QTest::newRow("separator in the body stays") << "PC08" << "s" << "a#c#b" << head + "PC08#c#s#c#a#c#b";
    // LF becomes ESC n and CR becomes ESC r, each on its own, so CR LF comes back as the same two
    // characters.
    QTest::newRow("line breaks travel escaped") << "PC08" << "s" << "one\ntwo\r\nthree"
                                                << head + "PC08#c#s#c#one\x1bntwo\x1br\x1bnthree";
    // Unescaped, the text would run "Re: #c#c#hello" and be cut at its first separator into "Re: "
    // and "c#hello". An ESC between '#' and 'c' breaks that match. The literal is split because
    // C++ would take the c as another hex digit.
    QTest::newRow("subject ending in #c escaped") << "PC08" << "Re: #c" << "hello"
                                                  << head + "PC08#c#Re: #\x1b" "c#c#hello";
    // The same ESC before the c keeps a whole separator in the subject from matching.
    QTest::newRow("separator in the subject escaped") << "PC08" << "a#c#b" << "c"
                                                      << head + "PC08#c#a#\x1b" "c#b#c#c";
    QTest::newRow("character outside the code page escaped") << "PC08" << "s" << "😀"
                                                             << head + "PC08#c#s#c#\x1bu1F600;";
}

void MailRulesTest::composeMailboxLine()
{
    QFETCH(QString, recipient);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(QByteArray, line);
    QCOMPARE(MailLine::compose(u"PC07"_s, u"192.168.1.7"_s, u"2026/12/14 9:05:07"_s, recipient, subject, body),
             line);
}

// The expected mail lists sender, time, subject and body; address and recipient are stepped over.
// One separator is enough to make a line a mail, and fields that are absent come back empty.
void MailRulesTest::readMailboxLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<std::optional<MailEntry>>("mail");

    QTest::newRow("empty line is no mail") << QByteArray() << std::optional<MailEntry>();
    QTest::newRow("text without separator is no mail") << QByteArray("PC07 hello") << std::optional<MailEntry>();
    QTest::newRow("six fields") << QByteArray("PC07#c#10.0.0.7#c#2026/12/14 9:05:07#c#PC08#c#s#c#b")
                                << std::optional(MailEntry{"PC07", "2026/12/14 9:05:07", "s", "b"});
    QTest::newRow("body keeps further separators")
        << QByteArray("PC07#c#ip#c#t#c#PC08#c#s#c#a#c#b#c#")
        << std::optional(MailEntry{"PC07", "t", "s", "a#c#b#c#"});
    // A raw separator cannot be told from a real one, so the subject ends at "Re" and the
    // remainder goes to the body. compose() escapes subjects to avoid this.
    QTest::newRow("separator in the subject cuts it")
        << QByteArray("PC07#c#ip#c#t#c#PC08#c#Re#c#x#c#body")
        << std::optional(MailEntry{"PC07", "t", "Re", "x#c#body"});
    QTest::newRow("empty fields") << QByteArray("#c##c##c##c##c#")
                                  << std::optional(MailEntry{"", "", "", ""});
    QTest::newRow("one separator: sender only") << QByteArray("PC07#c#rest")
                                                << std::optional(MailEntry{"PC07", "", "", ""});
    QTest::newRow("three separators: sender and time") << QByteArray("PC07#c#ip#c#t#c#PC08")
                                                       << std::optional(MailEntry{"PC07", "t", "", ""});
    QTest::newRow("four separators: subject too") << QByteArray("PC07#c#ip#c#t#c#PC08#c#s")
                                                  << std::optional(MailEntry{"PC07", "t", "s", ""});
    // The match starts at the second '#', so the first one stays with the text: "PC07#", "ip#",
    // "t".
    QTest::newRow("'#' just before a separator") << QByteArray("PC07##c#ip##c#t")
                                                 << std::optional(MailEntry{"PC07#", "t", "", ""});
    // Separators are taken left to right without overlap. After "b" one is used up and the next
    // field starts at "c#d", which is the time here.
    QTest::newRow("'#c' not followed by '#' is text") << QByteArray("a#c#b#c#c#d#c#e#c#s#c#body")
                                                      << std::optional(MailEntry{"a", "c#d", "s", "body"});
    QTest::newRow("line ending in '#c' has no separator") << QByteArray("PC07#c") << std::optional<MailEntry>();
    QTest::newRow("separator at the very end") << QByteArray("PC07#c#") << std::optional(MailEntry{"PC07", "", "", ""});
    QTest::newRow("code page 932 text") << QByteArray("PC07#c#ip#c#t#c#PC08#c#\x91\xe8#c#\x96\x7b\x95\xb6")
                                        << std::optional(MailEntry{"PC07", "t", "題", "本文"});
    // ESC n is a line break, but ESC ESC is one typed ESC, and the n after it is a plain letter.
    // Replacing "ESC n" throughout the text would get the second one wrong.
    QTest::newRow("escaped line breaks") << QByteArray("PC07#c#ip#c#t#c#PC08#c#s#c#a\x1bnb\x1b\x1bnc")
                                         << std::optional(MailEntry{"PC07", "t", "s", "a\nb\x1bnc"});
}

void MailRulesTest::readMailboxLine()
{
    QFETCH(QByteArray, line);
    QFETCH(std::optional<MailEntry>, mail);
    QCOMPARE(MailLine::read(line), mail);
    // The same line taken from a mailbox into a box, and its texts asked for there.
    MailBox box;
    // Taking a line into a box and reading it directly must agree on whether it is a mail, so the
    // count is 1 or 0.
    QCOMPARE(box.appendMailbox("\r\n" + line + "\r\n"), mail ? 1 : 0);
    QCOMPARE(box.at(0), mail.value_or(MailEntry{}));
    QCOMPARE(box.subjectsNewestFirst(), mail ? QStringList{mail->subject} : QStringList{});
}

void MailRulesTest::mailboxSkipsLinesWithoutMail()
{
    // A mailbox as the file holds it: its empty first line, mails, a line a
    // hand edit left without separator and a last mail without its line end.
    const QByteArray first = MailLine::compose(u"PC07"_s, u"ip"_s, u"t1"_s, u"PC08"_s, u"一"_s, u"a\nb"_s);
    // Subject and body press against the real separator: the line has an escaped "#c#", then the
    // separator, then "c#c#d", and the cut must fall between them.
    const QByteArray second = MailLine::compose(u"PC09"_s, u"ip"_s, u"t2"_s, u"PC08"_s, u"#c#"_s, u"c#c#d"_s);
    // The note ends in a bare LF and the last mail has no line end at all; the three mails around
    // them still count and the note is skipped.
    const QByteArray content = "\r\n" + first + "\r\nnote\n" + second + "\r\n" + first;
    MailBox box;
    QCOMPARE(box.appendMailbox(content), 3);
    const QList<MailEntry> mails{{u"PC07"_s, u"t1"_s, u"一"_s, u"a\nb"_s},
                                 {u"PC09"_s, u"t2"_s, u"#c#"_s, u"c#c#d"_s},
                                 {u"PC07"_s, u"t1"_s, u"一"_s, u"a\nb"_s}};
    for (int i = 0; i < mails.size(); ++i)
        QCOMPARE(box.at(i), mails[i]);
    QCOMPARE(box.subjectsNewestFirst(), (QStringList{u"一"_s, u"#c#"_s, u"一"_s}));
    // A mailbox with no content and one with just its blank line both add nothing and leave the
    // three mails in place.
    QCOMPARE(box.appendMailbox(QByteArray()), 0);
    QCOMPARE(box.appendMailbox("\r\n"), 0);
    QCOMPARE(box.count(), 3);
}

void MailRulesTest::typedTextSurvivesTheMailbox_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");

    QTest::newRow("line breaks") << "s" << "Dear B,\n\nsee you\n";
    // The text after the break has the form of a whole mailbox line; it must come back as body
    // text and not as a second mail from PC99.
    QTest::newRow("forged mailbox line after a break")
        << "s" << "hi\nPC99#c#10.0.0.9#c#2026/01/01 0:00:01#c#PC08#c#forged#c#text";
    // ESC is the escape character itself, so typed ones have to be escaped as well or "ESC n"
    // would turn into a line break.
    QTest::newRow("escape character typed") << "a\x1bnb" << "\x1b\x1b\x1bn\n";
    QTest::newRow("CR LF typed in the subject") << "one\r\ntwo" << "";
    QTest::newRow("subject ending in #c") << "Re: #c" << "hello";
    // The subject's separators overlap, sharing a '#', and its last '#' touches the real
    // separator.
    QTest::newRow("separators in the subject") << "#c#c#c#" << "#c#";
}

void MailRulesTest::typedTextSurvivesTheMailbox()
{
    QFETCH(QString, subject);
    QFETCH(QString, body);
    const QByteArray line = MailLine::compose(u"PC07"_s, u"ip"_s, u"t"_s, u"PC08"_s, subject, body);
    // A raw CR or LF would end the line in the file, and the rest would be read as a line of its
    // own.
    QVERIFY(!line.contains('\n'));
    QVERIFY(!line.contains('\r'));
    QCOMPARE(MailLine::read(line), std::optional(MailEntry{"PC07", "t", subject, body}));
}

void MailRulesTest::everyFieldRoundTrips()
{
    // Whatever the six fields hold, each comes back exactly; the recipient
    // and the address are not kept, but a cut in the wrong place would show
    // in the fields after them.
    // So do they from a mailbox of all those lines, taken into a box.
    RandomText random(20261214);
    QList<MailEntry> mails;
    QByteArray mailbox = "\r\n";
    for (int i = 0; i < 5000; ++i) {
        const MailEntry mail{random.next(), random.next(), random.next(), random.next()};
        // The address and recipient are drawn inside the call. C++ leaves the order of the two
        // draws open, which does no harm since neither value is compared later.
        const QByteArray line = MailLine::compose(mail.party, random.next(), mail.sentAt, random.next(),
                                                  mail.subject, mail.body);
        QVERIFY(!line.contains('\n') && !line.contains('\r'));
        QCOMPARE(MailLine::read(line), std::optional(mail));
        mails.append(mail);
        mailbox += line + "\r\n";
    }
    MailBox box;
    QCOMPARE(box.appendMailbox(mailbox), mails.size());
    const QStringList subjects = box.subjectsNewestFirst();
    for (int i = 0; i < mails.size(); ++i) {
        QCOMPARE(box.at(i), mails[i]);
        // Subjects run newest first: of 5000 mails, mail 0 is at 4999 and mail 4999 at 0.
        QCOMPARE(subjects[mails.size() - 1 - i], mails[i].subject);
    }
}

// A spam line has at most a subject and a body, cut at the first separator. Unlike a mailbox line,
// one without a separator still counts, with all of it as the body.
void MailRulesTest::cutSpamLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");

    QTest::newRow("subject and body") << "当選しました#c#こちらへ http://tavoro/risk/x.html"
                                      << "当選しました" << "こちらへ http://tavoro/risk/x.html";
    QTest::newRow("body keeps further separators") << "s#c#a#c#b" << "s" << "a#c#b";
    QTest::newRow("no separator: all body") << "ご登録ありがとう" << "" << "ご登録ありがとう";
    QTest::newRow("empty line") << "" << "" << "";
    QTest::newRow("separator only") << "#c#" << "" << "";
}

void MailRulesTest::cutSpamLine()
{
    QFETCH(QString, line);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    const MailLine::SpamMail spam = MailLine::cutSpamLine(line);
    QCOMPARE(spam.subject, subject);
    QCOMPARE(spam.body, body);
}

// The second column says whether a mailbox exists for the typed name. An existing mailbox comes
// before the special words, and the words match in their exact letters.
void MailRulesTest::recipientKind_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("mailboxExists");
    QTest::addColumn<Recipients::Kind>("kind");

    using K = Recipients::Kind;
    QTest::newRow("PC with a mailbox") << "PC08" << true << K::OnePc;
    QTest::newRow("PC without a mailbox") << "PC08" << false << K::Nobody;
    // A mailbox is claimed to exist, so it is the empty name alone that makes this nobody.
    QTest::newRow("empty") << "" << true << K::Nobody;
    QTest::newRow("All") << "All" << false << K::Broadcast;
    QTest::newRow("全員") << "全員" << false << K::Broadcast;
    // A PC may really be called All; its mailbox then takes the mail, and the room is reached by
    // the other word.
    QTest::newRow("a mailbox named All wins") << "All" << true << K::OnePc;
    QTest::newRow("all in small letters") << "all" << false << K::Nobody;
    QTest::newRow("All with a blank") << "All " << false << K::Nobody;
    QTest::newRow("spam responder") << "spam_Mail" << false << K::SpamResponder;
    QTest::newRow("spam responder in other letters") << "Spam_Mail" << false << K::Nobody;
    // A name with a backslash, slash or colon would change which folder the mailbox path leads to.
    // These rows pass true, so the character itself must decide.
    QTest::newRow("backslash") << "..\\log\\log_PC08" << true << K::Nobody;
    QTest::newRow("slash") << "../mail_log/log_PC08" << true << K::Nobody;
    QTest::newRow("colon") << "C:PC08" << true << K::Nobody;
}

void MailRulesTest::recipientKind()
{
    QFETCH(QString, typed);
    QFETCH(bool, mailboxExists);
    QFETCH(Recipients::Kind, kind);
    QCOMPARE(Recipients::kindOf(typed, mailboxExists), kind);
}

// The word for the whole room comes first and the PCs follow in the order given, without sorting
// or changing case.
void MailRulesTest::offeredNames_data()
{
    QTest::addColumn<QStringList>("pcs");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("no PC listed yet") << QStringList() << QStringList{"全員"};
    QTest::newRow("the room's PCs after it, in order") << QStringList{"PC08", "pc02", "PC01"}
                                                       << QStringList{"全員", "PC08", "pc02", "PC01"};
    // This name is kept because a PC called All is a recipient of its own, as the table of kinds
    // shows.
    QTest::newRow("a PC named All stays a PC") << QStringList{"All", "PC01"} << QStringList{"全員", "All", "PC01"};
    // The word is already at the top, so the PC of that name is left out and the others keep their
    // order.
    QTest::newRow("a PC named 全員 is offered once") << QStringList{"PC01", "全員", "PC02"}
                                                     << QStringList{"全員", "PC01", "PC02"};
}

void MailRulesTest::offeredNames()
{
    QFETCH(QStringList, pcs);
    QFETCH(QStringList, offered);
    QCOMPARE(Recipients::offeredNames(pcs), offered);
    // What the list offers first is sent to the whole room.
    QCOMPARE(Recipients::kindOf(offered.first(), false), Recipients::Kind::Broadcast);
}

void MailRulesTest::pcNameOfMailboxFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<std::optional<QString>>("name");

    QTest::newRow("mailbox") << u"log_PC07.dat"_s << std::optional(u"PC07"_s);
    QTest::newRow("capitals, as Windows finds them") << u"LOG_PC07.DAT"_s << std::optional(u"PC07"_s);
    // One prefix is taken off and no more: "log_log_A.dat" is the file of a PC called "log_A".
    // Stripping repeatedly would give the mailbox to a PC called "A".
    QTest::newRow("one prefix only") << u"log_log_A.dat"_s << std::optional(u"log_A"_s);
    QTest::newRow("one suffix only") << u"log_a.datlog_b.dat"_s << std::optional(u"a.datlog_b"_s);
    // An empty name is still a result, unlike the rows below, where the file belongs to no PC and
    // there is no value.
    QTest::newRow("empty computer name") << u"log_.dat"_s << std::optional(QString());
    QTest::newRow("other .dat file") << u"notes.dat"_s << std::optional<QString>();
    QTest::newRow("prefix and suffix overlap") << u"log_dat"_s << std::optional<QString>();
    QTest::newRow("other suffix") << u"log_PC07.txt"_s << std::optional<QString>();
}

void MailRulesTest::pcNameOfMailboxFile()
{
    QFETCH(QString, file);
    QFETCH(std::optional<QString>, name);
    QCOMPARE(DataFolder::pcNameOfPerPcFile(file), name);
    // A name that was found must lead back to its file. Case is ignored because the prefix and
    // suffix come back in small letters even when the file had capitals.
    if (name)
        QCOMPARE(DataFolder::perPcFileName(*name).compare(file, Qt::CaseInsensitive), 0);
}

// The file list stands for the folder's listing. A name reaches its exact file first, then the
// first file that differs in case, while the two special words match exactly or not at all.
void MailRulesTest::mailboxFileOfATypedName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<std::optional<QString>>("reached");

    const QStringList room = {u"log_All.dat"_s, u"log_PC08.dat"_s, u"log_pc09.dat"_s};
    QTest::newRow("own file") << u"PC08"_s << room << std::optional(u"log_PC08.dat"_s);
    QTest::newRow("small letters reach capitals") << u"pc08"_s << room << std::optional(u"log_PC08.dat"_s);
    QTest::newRow("capitals reach small letters") << u"PC09"_s << room << std::optional(u"log_pc09.dat"_s);
    QTest::newRow("no such PC") << u"pc10"_s << room << std::optional<QString>();
    QTest::newRow("part of a name is none") << u"pc0"_s << room << std::optional<QString>();
    // The case variant comes first in the listing, so taking the first match that ignores case
    // would pick the wrong PC.
    QTest::newRow("own file wins over a case variant")
        << u"pc08"_s << QStringList{u"log_PC08.dat"_s, u"log_pc08.dat"_s} << std::optional(u"log_pc08.dat"_s);
    // Neither file matches exactly, so the order of the listing decides.
    QTest::newRow("first case variant by listing order")
        << u"pc08"_s << QStringList{u"log_PC08.dat"_s, u"log_Pc08.dat"_s} << std::optional(u"log_PC08.dat"_s);
    // If this matched, a PC called ALL would take the mail meant for the whole room. With no file
    // found, kindOf() sees a broadcast.
    QTest::newRow("All stays exact") << u"All"_s << QStringList{u"log_ALL.dat"_s} << std::optional<QString>();
    QTest::newRow("All reaches its own file") << u"All"_s << room << std::optional(u"log_All.dat"_s);
    // The exact rule holds for the word as it is spelled; "all" is an ordinary name and may find a
    // file in other letters.
    QTest::newRow("all in small letters reaches All's file") << u"all"_s << room << std::optional(u"log_All.dat"_s);
    QTest::newRow("spam_Mail stays exact")
        << u"spam_Mail"_s << QStringList{u"log_SPAM_MAIL.dat"_s} << std::optional<QString>();
    QTest::newRow("a path is no file name") << u"../pc08"_s << room << std::optional<QString>();
}

void MailRulesTest::mailboxFileOfATypedName()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, files);
    QFETCH(std::optional<QString>, reached);
    QCOMPARE(Recipients::mailboxFileFor(typed, files), reached);
}

void MailRulesTest::shakeRoundsEndAtRest()
{
    // Every second step returns to rest, and the steps between visit the four diagonals, so a
    // round has 8 ticks.
    const QList<QPoint> round = {{15, -15}, {0, 0}, {-15, 15}, {0, 0}, {-15, -15}, {0, 0}, {15, 15}, {0, 0}};
    int banners = 0;
    int ticks = 0;
    // Ticks count from 0 and isOver() is asked before each one, so the count after the loop is the
    // number of steps taken.
    while (!ArrivalShake::isOver(ticks)) {
        QCOMPARE(ArrivalShake::offsetAt(ticks), round.at(ticks % 8));
        banners += ArrivalShake::showsBanner(ticks) ? 1 : 0;
        ++ticks;
    }
    // 32 ticks are 4 rounds of 8, with one banner in each. The last tick, 31, is step 31 % 8 = 7,
    // which leaves the phone at rest.
    QCOMPARE(ticks, 32);
    QCOMPARE(banners, 4);
    QCOMPARE(ArrivalShake::offsetAt(ticks - 1), QPoint(0, 0));
    QCOMPARE(ArrivalShake::IntervalMs, 30);
}

// Ticks count from 1. From the third on the answer stays Hide, so a tick that arrives after the
// banner is gone changes nothing.
void MailRulesTest::sendingBanner_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<SendingBanner::Step>("step");
    QTest::newRow("first second") << 1 << SendingBanner::Step::Keep;
    QTest::newRow("second second") << 2 << SendingBanner::Step::SaySent;
    QTest::newRow("third second") << 3 << SendingBanner::Step::Hide;
    QTest::newRow("a late tick") << 4 << SendingBanner::Step::Hide;
}

void MailRulesTest::sendingBanner()
{
    QFETCH(int, ticks);
    QFETCH(SendingBanner::Step, step);
    QCOMPARE(SendingBanner::afterTick(ticks), step);
}

// The limit counts UTF-16 units of the text itself; the mark comes on top, so a cut text is longer
// than the limit by the mark.
void MailRulesTest::shownText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("limit");
    QTest::addColumn<QString>("shown");

    const QString mark = u"…（以下略）"_s;
    const QString smile = u"\U0001F600"_s;  // two UTF-16 units
    QTest::newRow("empty") << "" << qsizetype(5) << "";
    QTest::newRow("shorter") << "あいう" << qsizetype(5) << "あいう";
    // A text that just fits gets no mark, since nothing was left out.
    QTest::newRow("exactly the limit") << "abcde" << qsizetype(5) << "abcde";
    QTest::newRow("one over") << "abcdef" << qsizetype(5) << "abcde" + mark;
    QTest::newRow("line breaks count as characters") << "a\nb\nc\nd" << qsizetype(3) << "a\nb" + mark;
    // The text has 4 + 2 = 6 units and a cut at 5 would leave half a pair, so the cut moves back
    // to 4.
    QTest::newRow("a pair across the cut stays whole") << "abcd" + smile << qsizetype(5) << "abcd" + mark;
    // Here the pair fills units 4 and 5, the cut falls right behind it, and only the x is lost.
    QTest::newRow("a pair before the cut is kept") << "abc" + smile + "x" << qsizetype(5) << "abc" + smile + mark;
    QTest::newRow("body at its limit") << QString(ShownText::BodyLimit, u'x') << ShownText::BodyLimit
                                       << QString(ShownText::BodyLimit, u'x');
    QTest::newRow("unbroken body of 300 000") << QString(300000, u'x') << ShownText::BodyLimit
                                              << QString(ShownText::BodyLimit, u'x') + mark;
    QTest::newRow("subject of 4 million") << QString(4000000, u'件') << ShownText::LineLimit
                                          << QString(ShownText::LineLimit, u'件') + mark;
}

void MailRulesTest::shownText()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, limit);
    QFETCH(QString, shown);
    QCOMPARE(ShownText::cut(text, limit), shown);
    // Rows that use one of the real limits also check the function that applies it, so body() and
    // line() must give the same result as cut().
    if (limit == ShownText::BodyLimit)
        QCOMPARE(ShownText::body(text), shown);
    if (limit == ShownText::LineLimit)
        QCOMPARE(ShownText::line(text), shown);
}

void MailRulesTest::findLink_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("link");  // "-" for none

    QTest::newRow("no link") << "こんにちは" << "-";
    QTest::newRow("link at the end") << "見て http://tavoro/risk/x.html" << "http://tavoro/risk/x.html";
    QTest::newRow("only the first of two") << "http://a/1.html と http://b/2.html" << "http://a/1.html";
    QTest::newRow("Japanese right after") << "http://tavoro/risk/x.htmlをクリック" << "http://tavoro/risk/x.html";
    // Half-width katakana are single bytes in code page 932, so a test for double-byte characters
    // alone would let them into the link.
    QTest::newRow("half-width katakana ends it") << "http://a/bｶﾅ" << "http://a/b";
    QTest::newRow("line break ends it") << "http://a/b\nnext" << "http://a/b";
    QTest::newRow("blank ends it") << "http://a/b c" << "http://a/b";
    // The '?' and '=' stay in the link; the '&' ends it, and the second parameter is lost.
    QTest::newRow("ampersand cuts") << "http://a/b?x=1&y=2" << "http://a/b?x=1";
    QTest::newRow("percent cuts") << "http://a/b%20c" << "http://a/b";
    QTest::newRow("plus cuts") << "http://a/b+c" << "http://a/b";
    QTest::newRow("hash cuts") << "http://a/b#top" << "http://a/b";
    QTest::newRow("comma cuts") << "http://a/b,c" << "http://a/b";
    QTest::newRow("tilde and hyphen stay") << "http://a/~b-c_d" << "http://a/~b-c_d";
    QTest::newRow("capital scheme is not found") << "HTTP://tavoro/x.html" << "-";
    QTest::newRow("https is not found") << "https://a/b" << "-";
    // Nothing has to follow the scheme for a link to be found.
    QTest::newRow("scheme alone") << "http://" << "http://";
    QTest::newRow("not inside a double-byte character")
        << "乕ttp://x http://y" << "http://y";  // 乕 is 0xE5 'h' in code page 932
}

void MailRulesTest::findLink()
{
    QFETCH(QString, body);
    QFETCH(QString, link);
    const std::optional<QString> found = MailLink::find(body);
    if (link == u"-")
        QCOMPARE(found, std::nullopt);
    else
        QCOMPARE(found, std::optional(link));
}

// The site prefix, matched in its exact letters, is replaced by the data folder, and then each
// slash becomes the given separator. The folder is passed with its closing separator, as the two
// parts are joined without adding one.
void MailRulesTest::linkToLocal_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("local");

    QTest::newRow("into the data folder") << VirtualSitePrefix + "risk/x.html"_L1 << "/home/room/data/"
                                          << QChar(u'/') << "/home/room/data/risk/x.html";
    QTest::newRow("with backslashes") << VirtualSitePrefix + "risk/x.html"_L1 << "C:\\room\\data\\"
                                      << QChar(u'\\') << "C:\\room\\data\\risk\\x.html";
    // The prefix does not match in capitals, so no folder is put in, yet the slashes still change,
    // those after the scheme included.
    QTest::newRow("prefix in other letters is kept") << "http://TAVORO/risk/x.html" << "C:\\room\\data\\"
                                                     << QChar(u'\\') << "http:\\\\TAVORO\\risk\\x.html";
    QTest::newRow("prefix in other letters on slashes") << "http://Tavoro/x.html" << "/data/" << QChar(u'/')
                                                        << "http://Tavoro/x.html";
    // A link to another site goes the same way: scheme and host remain, and just the separators
    // differ.
    QTest::newRow("other site keeps scheme and host") << "http://example.com/a/b" << "C:\\data\\"
                                                      << QChar(u'\\') << "http:\\\\example.com\\a\\b";
}

void MailRulesTest::linkToLocal()
{
    QFETCH(QString, link);
    QFETCH(QString, dataDir);
    QFETCH(QChar, separator);
    QFETCH(QString, local);
    QCOMPARE(MailLink::toLocal(link, dataDir, separator), local);
}

// Makes a main() without an application object, so a test added here cannot rely on an event loop
// or on windows.
QTEST_APPLESS_MAIN(MailRulesTest)
#include "tst_mailrules.moc"
