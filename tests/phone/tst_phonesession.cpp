// The phone session without a window: the screens the keys lead to, the mail
// menu's rows, the mail views it asks for, the sites it runs, how a send
// goes out while the keys wait, and how its failures reach the front-end, on
// a real data folder.

#include "LockHolder.h"

#include "mail/MailClient.h"
#include "mail/MailLine.h"
#include "mail/MailLink.h"
#include "mail/Recipients.h"
#include "phone/MailMenu.h"
#include "phone/MailOpening.h"
#include "phone/PhoneSession.h"
#include "phone/UnreadMail.h"
#include "platform/AppError.h"
#include "platform/Cp932.h"
#include "platform/LessonMark.h"
#include "platform/PupilWords.h"
#include "sites/FormValues.h"
#include "sites/GeneratedPage.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

using namespace Qt::StringLiterals;

// Plays the front-end of a PhoneSession: keys, row clicks and page arrivals go in, and the tests
// check the resulting screen, the emitted signals and the files on disk. A SessionRoom supplies a
// prepared temporary data folder with a session on it, and reach() walks that session to the
// screen where a case starts. Spies or a SessionRecord are usually attached after that walk, so
// that they hold just the reaction under test. Most reactions are complete when the call returns;
// a send and the polling need the event loop, so those tests wait before they check or press on.
Q_DECLARE_METATYPE(PhoneKey)
Q_DECLARE_METATYPE(Screen)
Q_DECLARE_METATYPE(MailFolder)
Q_DECLARE_METATYPE(MailEntry)
Q_DECLARE_METATYPE(DraftChange)

namespace {

// A session on a data folder of its own, as a classroom's is prepared, for
// the PC "PC01".
class SessionRoom
{
public:
    // The session member already exists when this body runs, but its files do not. The folders
    // have to be there before write() and createOwnFiles() put files into them.
    SessionRoom()
    {
        for (const char *folder : {"log", "bbs", "mail_log", "mail_box"})
            QDir(m_folder.path()).mkpath(u"data/"_s + QLatin1String(folder));
        write(u"bbs/bbs.html"_s, "<html>#name# #content#</html>");
        // The name is set before the files are made, because the tests look for files that carry
        // it, such as mail_box/log_PC01.dat.
        session.setComputerName(u"PC01"_s);
        session.setLocalIp(u"10.0.0.1"_s);
        session.createOwnFiles();
    }

    // Ends with a slash, since callers append relative paths directly. It also runs while the
    // session member is being initialised, so it may use nothing but m_folder.
    QString dataDir() const { return m_folder.path() + u"/data/"_s; }

    // Replaces the whole file; its folder must exist. A failure ends the program through qFatal,
    // because a failed QVERIFY would merely return from this helper and let the test run on.
    void write(const QString &relative, const QByteArray &bytes) const
    {
        QFile file(dataDir() + relative);
        // A short write counts as a failure too, as does the -1 that write() returns on an error.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(relative));
    }

    // An unreadable file gives "<missing>" and not an empty array, so a failed comparison shows
    // which of the two it was. A check that some text is absent also holds for a file that does
    // not exist yet.
    QByteArray read(const QString &relative) const
    {
        QFile file(dataDir() + relative);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // A mail from another PC, waiting in PC01's mailbox.
    void deliver(const QString &subject, const QString &body) const
    {
        // Appends behind the session's back, as another PC would; the session learns of the mail
        // when it next takes the mailbox in. Each mail carries the same time, so the order of two
        // mails in a test can come only from the order of delivery.
        QFile mailbox(dataDir() + u"mail_box/log_PC01.dat"_s);
        if (!mailbox.open(QIODevice::Append))
            qFatal("cannot open the mailbox");
        mailbox.write(MailLine::compose(u"PC09"_s, u"10.0.0.9"_s, u"2026/12/14 9:00:00"_s, u"PC01"_s, subject, body)
                      + "\r\n");
    }

    // The keys from the page to a screen, as a pupil presses them.
    void reach(Screen screen)
    {
        if (screen == Screen::Page)
            return;
        // Holds when starting from the page. From the mail menu the same key would lead back to
        // the page instead.
        if (screen == Screen::AddressEntry) {
            session.press(PhoneKey::Net, {});
            return;
        }
        // Leads to the menu from the page and the address entry, and leaves the menu as it is, so
        // reach() works from these three. In a box the key starts a reply or a re-edit, and in a
        // new mail with a recipient it sends, so callers leave those views first.
        session.press(PhoneKey::Mail, {});
        if (screen == Screen::MailMenu)
            return;
        // The text fields stay unset, so the click opens its row at once; a click with a mail left
        // in the draft would send that mail first.
        ScreenInput row;
        row.selectedRow = screen == Screen::Inbox ? 0 : screen == Screen::Outbox ? 1 : 2;
        row.rowsShown = 3;
        session.clickRow(row);
    }

private:
    QTemporaryDir m_folder;

public:
    // Must stay declared after m_folder: members are built in declaration order, and this
    // initialiser reads the folder's path. Destruction runs the other way round, so the session is
    // gone before its folder is deleted.
    PhoneSession session{dataDir()};
};

// Fills the text fields alone and leaves the row fields at their defaults; use draftOnRow() where
// a selected row matters.
ScreenInput draft(const QString &recipient, const QString &subject, const QString &body)
{
    ScreenInput input;
    input.recipient = recipient;
    input.subject = subject;
    input.body = body;
    return input;
}

// The draft with a row of a list of three selected.
ScreenInput draftOnRow(int row)
{
    // Addressed to PC01, the session's own PC, so the sent mail turns up in the same room's
    // mailbox or inbox, where a test can count it by its subject.
    ScreenInput input = draft(u"PC01"_s, u"題名"_s, u"本文"_s);
    input.selectedRow = row;
    input.rowsShown = 3;
    return input;
}

// What the session tells its front-end, signal by signal, in order.
class SessionRecord : public QObject
{
public:
    explicit SessionRecord(PhoneSession &session)
    {
        connect(&session, &PhoneSession::screenChanged, this, [this](Screen screen) {
            seen << u"screen %1"_s.arg(int(screen));
        });
        connect(&session, &PhoneSession::sendStarted, this, [this] { seen << u"send started"_s; });
        connect(&session, &PhoneSession::sendEnded, this, [this](bool sent) {
            seen << (sent ? u"send ended, sent"_s : u"send ended, not sent"_s);
        });
        connect(&session, &PhoneSession::boxShown, this, [this] { seen << u"box"_s; });
        connect(&session, &PhoneSession::sendingBannerKept, this, [this] { seen << u"banner kept"_s; });
        connect(&session, &PhoneSession::failed, this, [this](const QString &text, const QString &toPupil) {
            seen << u"failed"_s;
            failures << text;
            told << toPupil;
        });
    }

    QStringList seen;
    QStringList failures;
    QStringList told;
};

}

class PhoneSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void keysLeadToScreens_data();
    void keysLeadToScreens();
    void mailMenuRows_data();
    void mailMenuRows();
    void addressEntryOffersAndOpensTheTypedAddress();
    void inboxShowsTheNewestMailAndItsLink();
    void shownMailsAndFollowedLinksAreLoggedForTheLesson();
    void replyAndReEditFillTheDraft();
    void deletingTheLastMailEmptiesTheBox();
    void sendingLeadsToTheMenuAndShowsLaterFailuresAfterIt();
    void keysAndClicksWaitForTheSend_data();
    void keysAndClicksWaitForTheSend();
    void menuRowOpensOnceTheMailLeftInTheDraftHasGone();
    void boardPostsFromTheSecondVisitOn();
    void signUpPageArrivalPreparesTheSignUpMail();
    void pollFailureOfTheTimerIsReported();
    void unreadMailRule_data();
    void unreadMailRule();
    void unreadMailIsMarkedUntilTheInboxIsOpened_data();
    void unreadMailIsMarkedUntilTheInboxIsOpened();
    void openedMailRule_data();
    void openedMailRule();
    void openedMailsAreThoseThePupilChoseOrLookedAt_data();
    void openedMailsAreThoseThePupilChoseOrLookedAt();
};

// Each row is one key press with an empty input. That is why Mail on the new mail leads straight
// to the menu: without a recipient nothing is sent. Rows with equal "from" and "to" cover keys
// that must leave the screen alone.
void PhoneSessionTest::keysLeadToScreens_data()
{
    QTest::addColumn<Screen>("from");
    QTest::addColumn<PhoneKey>("key");
    QTest::addColumn<Screen>("to");
    QTest::newRow("page, Net") << Screen::Page << PhoneKey::Net << Screen::AddressEntry;
    QTest::newRow("page, Mail") << Screen::Page << PhoneKey::Mail << Screen::MailMenu;
    QTest::newRow("page, Back") << Screen::Page << PhoneKey::Back << Screen::Page;
    QTest::newRow("address, Mail") << Screen::AddressEntry << PhoneKey::Mail << Screen::MailMenu;
    QTest::newRow("menu, Net") << Screen::MailMenu << PhoneKey::Net << Screen::Page;
    QTest::newRow("menu, Mail") << Screen::MailMenu << PhoneKey::Mail << Screen::MailMenu;
    QTest::newRow("menu, Up") << Screen::MailMenu << PhoneKey::Up << Screen::MailMenu;
    QTest::newRow("inbox, Net") << Screen::Inbox << PhoneKey::Net << Screen::MailMenu;
    QTest::newRow("inbox, Mail") << Screen::Inbox << PhoneKey::Mail << Screen::Compose;
    QTest::newRow("outbox, Mail") << Screen::Outbox << PhoneKey::Mail << Screen::Compose;
    QTest::newRow("compose, Net") << Screen::Compose << PhoneKey::Net << Screen::MailMenu;
    QTest::newRow("compose, Mail, nobody named") << Screen::Compose << PhoneKey::Mail << Screen::MailMenu;
    QTest::newRow("compose, Display, no link") << Screen::Compose << PhoneKey::Display << Screen::Page;
}

void PhoneSessionTest::keysLeadToScreens()
{
    QFETCH(Screen, from);
    QFETCH(PhoneKey, key);
    QFETCH(Screen, to);
    SessionRoom room;
    room.reach(from);
    QCOMPARE(room.session.screen(), from);
    // Attached after reach(), so the moves made on the way there are not taken for the key's own.
    QSignalSpy screens(&room.session, &PhoneSession::screenChanged);

    room.session.press(key, {});

    QCOMPARE(room.session.screen(), to);
    // A front-end that follows the signal shows the same screen.
    if (!screens.isEmpty())
        QCOMPARE(screens.last().at(0).value<Screen>(), to);
    else
        QCOMPARE(to, from);
}

// The menu has rows 0 to 2; -1 and 3 are the nearest values outside and must leave the menu up.
void PhoneSessionTest::mailMenuRows_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<Screen>("opens");
    QTest::newRow("first row") << 0 << Screen::Inbox;
    QTest::newRow("second row") << 1 << Screen::Outbox;
    QTest::newRow("third row") << 2 << Screen::Compose;
    QTest::newRow("no row selected") << -1 << Screen::MailMenu;
    QTest::newRow("past the menu") << 3 << Screen::MailMenu;
}

void PhoneSessionTest::mailMenuRows()
{
    QFETCH(int, index);
    QFETCH(Screen, opens);
    QCOMPARE(MailMenu::captions(), (QStringList{u"メール受信 Box"_s, u"メール送信 Box"_s, u"新規メール作成"_s}));
    SessionRoom room;
    QSignalSpy menus(&room.session, &PhoneSession::mailMenuShown);
    room.reach(Screen::MailMenu);
    // Exactly one signal: the Mail key fills the menu once on the way in.
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus.first().at(0).toStringList(), MailMenu::captions());

    ScreenInput row;
    row.selectedRow = index;
    row.rowsShown = 3;
    room.session.clickRow(row);

    QCOMPARE(room.session.screen(), opens);
}

void PhoneSessionTest::addressEntryOffersAndOpensTheTypedAddress()
{
    SessionRoom room;
    QSignalSpy offered(&room.session, &PhoneSession::addressOffered);
    QSignalSpy pages(&room.session, &PhoneSession::pageRequested);
    // Each takeFirst() below removes the request it checks, so the next one sees the request made
    // after it and not an older one.
    room.session.openHome();
    QCOMPARE(pages.takeFirst().at(0).toUrl(), QUrl::fromLocalFile(room.dataDir() + u"index.html"_s));

    room.session.press(PhoneKey::Net, {});
    // The address on offer is the last one opened, as a plain path and not as a file URL.
    QCOMPARE(offered.takeFirst().at(0).toString(), room.dataDir() + u"index.html"_s);

    ScreenInput typed;
    // The line end stands for what a multi-line input may hand over. The session keeps the address
    // exactly as typed, but the URL it asks for no longer has the line end.
    typed.typedAddress = room.dataDir() + u"study/a.html\r\n"_s;
    room.session.press(PhoneKey::Net, typed);
    QCOMPARE(room.session.screen(), Screen::Page);
    QCOMPARE(room.session.lastAddress(), typed.typedAddress);
    QCOMPARE(pages.takeFirst().at(0).toUrl(), QUrl::fromLocalFile(room.dataDir() + u"study/a.html"_s));

    // Back on the first page of the run is the front-end's: it is asked for.
    QSignalSpy back(&room.session, &PhoneSession::backRequested);
    room.session.press(PhoneKey::Back, {});
    QCOMPARE(back.size(), 1);
    room.session.openLastAddress();
    QCOMPARE(pages.takeFirst().at(0).toUrl(), QUrl::fromLocalFile(room.dataDir() + u"study/a.html"_s));
}

void PhoneSessionTest::inboxShowsTheNewestMailAndItsLink()
{
    SessionRoom room;
    room.deliver(u"古い"_s, u"本文"_s);
    room.deliver(u"新しい"_s, u"ここを見て "_s + VirtualSitePrefix + u"risk/a.html"_s);
    QSignalSpy views(&room.session, &PhoneSession::boxShown);
    QSignalSpy lists(&room.session, &PhoneSession::mailListFilled);
    QSignalSpy mails(&room.session, &PhoneSession::mailShown);
    QSignalSpy links(&room.session, &PhoneSession::mailLinkLooked);

    // No receive() is called here: opening the inbox takes the waiting mailbox in by itself. Of
    // the two mails delivered, the later one comes first in the list and is shown at once as row
    // 0.
    room.reach(Screen::Inbox);

    QCOMPARE(views.size(), 1);
    QCOMPARE(views.first().at(0).value<MailFolder>(), MailFolder::Inbox);
    QVERIFY(views.first().at(1).toBool());
    QCOMPARE(lists.first().at(0).toStringList(), (QStringList{u"新しい"_s, u"古い"_s}));
    QCOMPARE(lists.first().at(1).toInt(), 0);
    const MailEntry shown = mails.first().at(1).value<MailEntry>();
    QCOMPARE(shown.party, u"PC09"_s);
    QCOMPARE(shown.subject, u"新しい"_s);
    QVERIFY(links.first().at(0).toBool());
    // The address in the mail has its VirtualSitePrefix replaced by the data folder, so the link
    // leads to a local file.
    QCOMPARE(room.session.linkAddress(), room.dataDir() + u"risk/a.html"_s);

    // The older mail, reached by a key: no link in it, the last one stays.
    ScreenInput second;
    second.selectedRow = 1;
    second.rowsShown = 2;
    room.session.showRowReachedByKey(second);
    QCOMPARE(mails.last().at(1).value<MailEntry>().subject, u"古い"_s);
    QVERIFY(!links.last().at(0).toBool());
    QCOMPARE(room.session.linkAddress(), room.dataDir() + u"risk/a.html"_s);
}

void PhoneSessionTest::shownMailsAndFollowedLinksAreLoggedForTheLesson()
{
    SessionRoom room;
    room.deliver(u"古い"_s, u"本文"_s);
    room.deliver(u"新しい"_s, u"ここを見て "_s + VirtualSitePrefix + u"risk/a.html"_s);
    const auto lessonLines = [&room] {
        QStringList lines;
        for (const QByteArray &line : room.read(u"log/log_PC01.dat"_s).split('\n')) {
            const QString text = Cp932::toUnicode(line).trimmed();
            if (text.contains(u",メール閲覧,"_s) || text.contains(u",メールのリンク,"_s))
                lines.append(text.section(u',', 3));
        }
        return lines;
    };

    // The newest mail, shown on entering, counts once the pupil comes back to it.
    room.reach(Screen::Inbox);
    ScreenInput older;
    older.selectedRow = 1;
    older.rowsShown = 2;
    room.session.showRowReachedByKey(older);
    // Back to the newest mail, then the inbox again: each mail once.
    ScreenInput newest = older;
    newest.selectedRow = 0;
    room.session.showRowReachedByKey(newest);
    room.session.press(PhoneKey::Net, {});
    room.reach(Screen::Inbox);
    room.session.press(PhoneKey::Display, {});
    QCOMPARE(lessonLines(), (QStringList{u"メール閲覧,古い（PC09 2026/12/14 9:00:00）"_s,
                                         u"メール閲覧,新しい（PC09 2026/12/14 9:00:00）"_s,
                                         u"メールのリンク,"_s + VirtualSitePrefix + u"risk/a.html"_s}));

    // The outbox's mails are the pupil's own: not logged.
    QSignalSpy ended(&room.session, &PhoneSession::sendEnded);
    room.reach(Screen::Compose);
    room.session.press(PhoneKey::Mail, draft(u"PC01"_s, u"自分へ"_s, u"メモ"_s));
    QVERIFY(ended.wait(10000));
    room.reach(Screen::Outbox);
    QCOMPARE(lessonLines().size(), 3);
}

void PhoneSessionTest::replyAndReEditFillTheDraft()
{
    SessionRoom room;
    room.deliver(u"宿題"_s, u"本文"_s);
    QSignalSpy drafts(&room.session, &PhoneSession::draftChanged);
    room.reach(Screen::Inbox);
    ScreenInput first;
    first.selectedRow = 0;
    first.rowsShown = 1;
    first.body = u"本文"_s;
    room.session.press(PhoneKey::Mail, first);
    QCOMPARE(room.session.screen(), Screen::Compose);
    const DraftChange reply = drafts.last().at(0).value<DraftChange>();
    // The fields of a DraftChange are optional, and an unset one means "leave as it is". Comparing
    // with a set optional therefore also proves that the reply really changes the field.
    QCOMPARE(reply.recipient, std::optional<QString>(u"PC09"_s));
    QCOMPARE(reply.subject, std::optional<QString>(u"Re:宿題"_s));
    QCOMPARE(reply.body, std::optional<QString>(first.body));

    room.session.press(PhoneKey::Mail, draft(u"PC01"_s, u"自分へ"_s, u"メモ"_s));
    // Keys are ignored while a mail is going out, so reach() would get nowhere before the send is
    // over.
    QTRY_VERIFY(!room.session.sending());
    room.reach(Screen::Outbox);
    room.session.press(PhoneKey::Mail, first);
    const DraftChange reEdit = drafts.last().at(0).value<DraftChange>();
    QCOMPARE(reEdit.recipient, std::optional<QString>(u"PC01"_s));
    QCOMPARE(reEdit.subject, std::optional<QString>(u"自分へ"_s));
}

void PhoneSessionTest::deletingTheLastMailEmptiesTheBox()
{
    SessionRoom room;
    room.deliver(u"一"_s, u"a"_s);
    room.deliver(u"二"_s, u"b"_s);
    room.reach(Screen::Inbox);
    // Attached after the inbox is open, so its first filling is not counted. The list now reads 二,
    // 一, because the later mail comes first.
    QSignalSpy lists(&room.session, &PhoneSession::mailListFilled);
    QSignalSpy emptied(&room.session, &PhoneSession::boxEmptied);

    ScreenInput selected;
    selected.selectedRow = 1;
    selected.rowsShown = 2;
    // Up deletes the selected mail when a box is shown. Row 1 of two is the older mail; what
    // remains is one row, so the selection has to move to row 0.
    room.session.press(PhoneKey::Up, selected);
    QCOMPARE(lists.last().at(0).toStringList(), QStringList{u"二"_s});
    QCOMPARE(lists.last().at(1).toInt(), 0);
    QVERIFY(emptied.isEmpty());

    // The input describes the view as the front-end now shows it, one row with that row selected.
    // Deleting it must both fill an empty list and report the box as emptied.
    selected.selectedRow = 0;
    selected.rowsShown = 1;
    room.session.press(PhoneKey::Up, selected);
    QCOMPARE(lists.last().at(0).toStringList(), QStringList());
    QCOMPARE(emptied.size(), 1);
    QCOMPARE(room.session.mailClient().box(MailFolder::Inbox).count(), 0);
}

void PhoneSessionTest::sendingLeadsToTheMenuAndShowsLaterFailuresAfterIt()
{
    SessionRoom room;
    room.reach(Screen::Compose);
    QVERIFY(QFile::remove(room.dataDir() + u"mail_log/log_PC01.dat"_s));
    SessionRecord record(room.session);

    room.session.press(PhoneKey::Mail, draft(u"PC01"_s, u"題名"_s, u"本文"_s));
    // The mail goes out on its own thread; the view stays until it has gone.
    QCOMPARE(room.session.screen(), Screen::Compose);
    QVERIFY(room.session.sending());
    QTRY_VERIFY(!room.session.sending());

    // The mail went out: the menu is up with the banner when the failure comes.
    QCOMPARE(record.seen, (QStringList{u"send started"_s, u"send ended, sent"_s, u"screen %1"_s.arg(int(Screen::MailMenu)),
                                       u"banner kept"_s, u"failed"_s}));
    const QString failure = record.failures.value(0);
    QVERIFY2(failure.startsWith(u"メールは送信しました。\n"_s), qPrintable(failure));
    QVERIFY2(failure.contains(u"mail_log/log_PC01.dat"_s), qPrintable(failure));
    // The pupil is told the mail went out, and not to send it again.
    QCOMPARE(record.told, QStringList{PupilWords::sentButNotTo({})});
    QCOMPARE(room.session.screen(), Screen::MailMenu);
    QCOMPARE(room.session.mailClient().box(MailFolder::Outbox).count(), 1);
    QVERIFY(room.read(u"mail_box/log_PC01.dat"_s).contains(Cp932::fromUnicode(u"題名"_s)));
}

void PhoneSessionTest::keysAndClicksWaitForTheSend_data()
{
    // The send is made by the send key in the new mail, or by a click on the
    // menu with a mail left in the draft; then another key or click (none:
    // a click on the first row).
    QTest::addColumn<Screen>("sentFrom");
    // An empty optional stands for a click, since a click has no key.
    QTest::addColumn<std::optional<PhoneKey>>("then");
    QTest::addColumn<Screen>("after");  // the screen once the send is over
    // Six keys for each of two ways to send give twelve rows, and the two clicks below make
    // fourteen. A send from the new mail ends on the menu; one from the menu ends in the outbox,
    // because its click asks for row 1.
    for (const PhoneKey key : {PhoneKey::Net, PhoneKey::Mail, PhoneKey::Up, PhoneKey::Display, PhoneKey::Back,
                               PhoneKey::Forward}) {
        QTest::addRow("new mail, key %d", int(key)) << Screen::Compose << std::optional(key) << Screen::MailMenu;
        QTest::addRow("menu, key %d", int(key)) << Screen::MailMenu << std::optional(key) << Screen::Outbox;
    }
    QTest::newRow("new mail, a click") << Screen::Compose << std::optional<PhoneKey>() << Screen::MailMenu;
    QTest::newRow("menu, a click") << Screen::MailMenu << std::optional<PhoneKey>() << Screen::Outbox;
}

// While a mail goes out, a key or a click does nothing at all: no second
// send, no other view, nothing asked of the front-end.
void PhoneSessionTest::keysAndClicksWaitForTheSend()
{
    QFETCH(Screen, sentFrom);
    QFETCH(std::optional<PhoneKey>, then);
    QFETCH(Screen, after);
    SessionRoom room;
    room.reach(sentFrom);
    // Holding the mailbox keeps the send from finishing, so the key or click below is certain to
    // come while it is under way.
    auto holder = std::make_unique<LockHolder>(room.dataDir() + u"mail_box/log_PC01.dat"_s);
    QVERIFY(holder->locked());
    if (sentFrom == Screen::Compose)
        room.session.press(PhoneKey::Mail, draftOnRow(0));
    else
        room.session.clickRow(draftOnRow(1));
    QVERIFY(room.session.sending());
    // The signals are taken from the meta-object, so one added to PhoneSession later is watched
    // without a change here. Starting at methodOffset() leaves out those inherited from QObject.
    // The spies are made after the send has begun, so its own start is not counted. They sit
    // behind pointers because a QSignalSpy cannot be copied or moved.
    std::vector<std::unique_ptr<QSignalSpy>> signalsOfTheSession;
    const QMetaObject &session = PhoneSession::staticMetaObject;
    for (int i = session.methodOffset(); i < session.methodCount(); ++i) {
        if (session.method(i).methodType() == QMetaMethod::Signal)
            signalsOfTheSession.push_back(std::make_unique<QSignalSpy>(&room.session, session.method(i)));
    }
    // Guards the loop above: with no spies, the check that all of them are empty would pass
    // without testing anything.
    QVERIFY(signalsOfTheSession.size() > 10);

    // The input names a recipient and a row, so a session that did not wait would have something
    // to send again or a box to open.
    if (then)
        room.session.press(*then, draftOnRow(0));
    else
        room.session.clickRow(draftOnRow(0));

    for (const auto &spy : signalsOfTheSession)
        QVERIFY2(spy->isEmpty(), spy->signal().constData());
    QCOMPARE(room.session.screen(), sentFrom);
    // The mailbox has to be released before the wait, since the send cannot end while it is held.
    holder.reset();
    QTRY_VERIFY(!room.session.sending());
    QCOMPARE(room.session.screen(), after);
    // A second send by the later key or click would show here as two mails.
    QCOMPARE(room.session.mailClient().box(MailFolder::Outbox).count(), 1);
    // Sent once: in the mailbox, or in the inbox when the view opened after
    // the send took the mailbox in.
    QCOMPARE(room.read(u"mail_box/log_PC01.dat"_s).count(Cp932::fromUnicode(u"題名"_s))
                 + room.session.mailClient().box(MailFolder::Inbox).count(),
             1);
}

// A click on the menu with a mail left in the draft sends it first; the box
// asked for opens once the mail has gone, with what came in meanwhile, the
// mail itself among it when it went to this PC.
void PhoneSessionTest::menuRowOpensOnceTheMailLeftInTheDraftHasGone()
{
    SessionRoom room;
    room.reach(Screen::MailMenu);
    SessionRecord record(room.session);
    QSignalSpy lists(&room.session, &PhoneSession::mailListFilled);

    // Row 0 is the inbox, and the draft goes to this very PC, so the mail can be looked for in the
    // box that opens afterwards.
    room.session.clickRow(draftOnRow(0));
    QCOMPARE(record.seen, QStringList{u"send started"_s});
    QCOMPARE(room.session.screen(), Screen::MailMenu);
    QTRY_VERIFY(!room.session.sending());

    QCOMPARE(record.seen, (QStringList{u"send started"_s, u"send ended, sent"_s, u"screen %1"_s.arg(int(Screen::Inbox)),
                                       u"box"_s, u"banner kept"_s}));
    // The box was filled after the send, not at the click; filled earlier, it would lack this
    // mail.
    QCOMPARE(lists.last().at(0).toStringList(), QStringList{u"題名"_s});
    QCOMPARE(room.session.mailClient().box(MailFolder::Outbox).count(), 1);
}

// A visit takes three steps in this order: takeOverNavigation() claims the address, runSite()
// makes the page, and pageArrived() tells the session that the browser shows it. Whether typed
// values are posted depends on the board being shown already, which the third step sets.
void PhoneSessionTest::boardPostsFromTheSecondVisitOn()
{
    SessionRoom room;
    const QString board = room.dataDir() + u"bbs/bbs.html"_s;
    const FormValues typed(QStringList{u"たろう"_s, u"こんにちは"_s});

    QVERIFY(room.session.takeOverNavigation(board).has_value());
    QVERIFY(room.session.generatedPageOnItsWay());
    // Meanwhile nothing is taken over: the generated page goes through.
    QVERIFY(!room.session.takeOverNavigation(board).has_value());
    const GeneratedPage first = room.session.runSite(Site::Board, board, typed);
    QCOMPARE(first.path, room.dataDir() + u"bbs/tmpPC01bbs.html"_s);
    // The same values are handed over on both visits, so the difference comes from the session's
    // state alone. This also holds if the first visit has not created the file.
    QVERIFY(!room.read(u"bbs/bbsData.txt"_s).contains(Cp932::fromUnicode(u"こんにちは"_s)));
    room.session.pageArrived(QUrl::fromLocalFile(first.path).toString(), QUrl::fromLocalFile(first.path).toString());
    QVERIFY(!room.session.generatedPageOnItsWay());
    QVERIFY(room.session.boardShown());

    // Possible again because the arrival above ended the wait for the generated page; before it,
    // the same call returned nothing.
    QVERIFY(room.session.takeOverNavigation(board).has_value());
    room.session.runSite(Site::Board, board, typed);
    QVERIFY(room.read(u"bbs/bbsData.txt"_s).contains(Cp932::fromUnicode(u"こんにちは"_s)));

    // The home page ends the board visit: the next one only lists.
    room.session.pageArrived(QUrl::fromLocalFile(room.dataDir() + u"index.html"_s).toString(), QString());
    QVERIFY(!room.session.boardShown());
}

void PhoneSessionTest::signUpPageArrivalPreparesTheSignUpMail()
{
    SessionRoom room;
    QSignalSpy drafts(&room.session, &PhoneSession::draftChanged);
    const QString signUp = QUrl::fromLocalFile(room.dataDir() + u"risk/send_spam_mail2.html"_s).toString();

    // The arrival alone leads to the new mail and writes the log line; no key is pressed.
    room.session.pageArrived(signUp, signUp);

    QCOMPARE(room.session.screen(), Screen::Compose);
    const DraftChange change = drafts.last().at(0).value<DraftChange>();
    QCOMPARE(change.recipient, std::optional<QString>(Recipients::SpamResponder));
    QCOMPARE(change.subject, std::optional<QString>(u"会員登録します"_s));
    QCOMPARE(change.body, std::optional<QString>(u"メールを送ります"_s));
    QVERIFY(room.read(u"log/log_PC01.dat"_s).contains(Cp932::fromUnicode(u",無料会員登録,登録した"_s)));
}

void PhoneSessionTest::pollFailureOfTheTimerIsReported()
{
    SessionRoom room;
    QVERIFY(QFile::remove(room.dataDir() + u"mail_box/log_PC01.dat"_s));
    QSignalSpy failures(&room.session, &PhoneSession::failed);
    QTimer *pollTimer = room.session.findChild<QTimer *>(u"pollTimer"_s);
    QVERIFY(pollTimer);

    QVERIFY(QMetaObject::invokeMethod(pollTimer, "timeout"));

    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.first().at(0).toString().contains(u"mail_box/log_PC01.dat"_s),
             qPrintable(failures.first().at(0).toString()));
    QCOMPARE(failures.first().at(1).toString(), PupilWords::failed(PupilWords::Failed::Receive));
}

// Each row is a sequence of words separated by spaces, and the mark expected after the last one.
// The two orders of "ended" and "opened" differ on purpose: opening the inbox must clear a mark
// that is up, and also prevent one whose alert is still running.
void PhoneSessionTest::unreadMailRule_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<bool>("marked");
    QTest::newRow("nothing happened") << "" << false;
    QTest::newRow("mail still shaking") << "arrived" << false;
    QTest::newRow("alert over") << "arrived ended" << true;
    QTest::newRow("an alert without new mail") << "ended" << false;
    QTest::newRow("inbox opened after the alert") << "arrived ended opened" << false;
    QTest::newRow("inbox opened during the alert") << "arrived opened ended" << false;
    QTest::newRow("more mail after the inbox was opened") << "arrived ended opened arrived ended" << true;
    QTest::newRow("a second alert keeps the mark") << "arrived ended arrived ended" << true;
}

// The mark as a rule: mail arrived since the inbox was opened, its alert over.
void PhoneSessionTest::unreadMailRule()
{
    QFETCH(QString, events);
    QFETCH(bool, marked);
    UnreadMail unread;
    bool before = false;
    for (const QString &event : events.split(u' ', Qt::SkipEmptyParts)) {
        // Stays false for "arrived", so the check below also demands that an arrival alone never
        // moves the mark.
        bool changed = false;
        if (event == u"arrived")
            unread.mailArrived();
        else if (event == u"ended")
            changed = unread.alertEnded();
        else
            changed = unread.inboxOpenedOrEmptied();
        // The returned value must say whether the mark flipped, not what it is. In "arrived ended
        // arrived ended" the first "ended" returns true, while the second returns false because
        // the mark is already up.
        QCOMPARE(changed, unread.marked() != before);
        before = unread.marked();
    }
    QCOMPARE(unread.marked(), marked);
}

void PhoneSessionTest::unreadMailIsMarkedUntilTheInboxIsOpened_data()
{
    QTest::addColumn<Screen>("alertEndsOn");
    QTest::addColumn<bool>("marked");
    QTest::newRow("page") << Screen::Page << true;
    QTest::newRow("address entry") << Screen::AddressEntry << true;
    QTest::newRow("mail menu") << Screen::MailMenu << true;
    QTest::newRow("outbox") << Screen::Outbox << true;
    QTest::newRow("new mail") << Screen::Compose << true;
    QTest::newRow("inbox, which lists the mail") << Screen::Inbox << false;
}

// Mail taken in from the mailbox file is marked once its alert is over,
// unless the inbox shows it; opening the inbox, or a new lesson emptying it,
// clears the mark.
void PhoneSessionTest::unreadMailIsMarkedUntilTheInboxIsOpened()
{
    QFETCH(Screen, alertEndsOn);
    QFETCH(bool, marked);
    SessionRoom room;
    QSignalSpy marks(&room.session, &PhoneSession::unreadMailMarkChanged);
    // The screen is reached before the mail is delivered. In the inbox row the box is thus already
    // open and takes the new mail into its list, instead of being opened on it later.
    room.reach(alertEndsOn);
    room.deliver(u"宿題"_s, u"本文"_s);
    QCOMPARE(room.session.mailClient().receive(), 1);
    // The mail is in, but its alert has not ended yet, so no mark may show.
    QVERIFY(!room.session.unreadMailMarked());

    room.session.arrivalAlertEnded();

    QCOMPARE(room.session.unreadMailMarked(), marked);
    // For the inbox row there must be no signal at all, not even one that reports an unchanged
    // mark.
    QCOMPARE(marks.size(), marked ? 1 : 0);
    if (!marked)
        return;
    QCOMPARE(marks.takeFirst().at(0).toBool(), true);
    // The menu from where the pupil is, then its inbox row.
    const Screen shown = room.session.screen();
    // The key depends on the screen: in the outbox Mail would start a re-edit, so Net is used to
    // get back to the menu; from the page, the address entry and the menu itself Mail leads there.
    room.session.press(shown == Screen::Outbox || shown == Screen::Compose ? PhoneKey::Net : PhoneKey::Mail, {});
    QCOMPARE(room.session.screen(), Screen::MailMenu);
    // Reaching the menu is not enough to clear the mark; that takes the inbox row.
    QVERIFY(room.session.unreadMailMarked());
    ScreenInput inboxRow;
    inboxRow.selectedRow = 0;
    inboxRow.rowsShown = 3;
    room.session.clickRow(inboxRow);
    QCOMPARE(room.session.screen(), Screen::Inbox);
    QVERIFY(!room.session.unreadMailMarked());
    QCOMPARE(marks.takeFirst().at(0).toBool(), false);

    // New mail again, away from the inbox; then a new lesson of the room
    // empties the phone's boxes.
    room.session.press(PhoneKey::Net, {});
    // The first Net leads from the inbox to the menu, this one from the menu to the page.
    room.session.press(PhoneKey::Net, {});
    QCOMPARE(room.session.screen(), Screen::Page);
    room.deliver(u"連絡"_s, u"本文"_s);
    QCOMPARE(room.session.mailClient().receive(), 1);
    room.session.arrivalAlertEnded();
    QVERIFY(room.session.unreadMailMarked());
    // Polling starts only now; up to here the test takes the mail in itself. From now on the
    // session can notice the new lesson, which must happen within the five seconds QTRY_VERIFY
    // waits by default.
    room.session.startPolling();
    LessonMark::write(room.dataDir(), LessonMark::of(u"2026/12/14 10:30:00"_s, u"/rooms/archive/2026-12-14_103000"_s));
    QTRY_VERIFY(!room.session.unreadMailMarked());
    QCOMPARE(room.session.mailClient().box(MailFolder::Inbox).count(), 0);
    // Both earlier signals were taken out of the spy, so these two are the mark set by the second
    // mail and its clearing by the new lesson.
    QCOMPARE(marks.size(), 2);
    QCOMPARE(marks.last().at(0).toBool(), false);
}

void PhoneSessionTest::openedMailRule_data()
{
    // Events: "phone:A" the phone shows mail A by itself, "pupil:A" the
    // pupil selects it, "use" 返信 or 表示 on the mail shown, "dwell" the
    // dwell of the mail shown ends, "hide" no mail on the screen, "forget" a
    // new lesson. Each event's outcome: the mail now opened, "~" a dwell
    // starting afresh, "-" nothing.
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("outcomes");
    QTest::addColumn<bool>("dwelling");
    QTest::newRow("entering shows the newest") << "phone:A" << "~" << true;
    QTest::newRow("the newest stays for the dwell") << "phone:A dwell" << "~ A" << false;
    QTest::newRow("left before the dwell ends") << "phone:A hide dwell" << "~ - -" << false;
    QTest::newRow("a mail arriving takes the screen") << "phone:A phone:B dwell" << "~ ~ B" << false;
    QTest::newRow("the same mail shown again keeps its dwell") << "phone:A phone:A dwell" << "~ - A" << false;
    QTest::newRow("selected") << "pupil:B" << "B" << false;
    QTest::newRow("selected while shown") << "phone:A pupil:A dwell" << "~ A -" << false;
    QTest::newRow("another selected ends the dwell") << "phone:A pupil:B dwell" << "~ B -" << false;
    QTest::newRow("used while shown") << "phone:A use dwell" << "~ A -" << false;
    QTest::newRow("used with nothing shown") << "use" << "-" << false;
    QTest::newRow("used after leaving") << "phone:A hide use" << "~ - -" << false;
    QTest::newRow("an opened mail shown again starts no dwell") << "pupil:A phone:B phone:A dwell" << "A ~ - -" << false;
    QTest::newRow("each mail once") << "pupil:A hide pupil:A use phone:B pupil:A" << "A - - - ~ -" << false;
    QTest::newRow("a new lesson counts afresh") << "pupil:A forget pupil:A" << "A - A" << false;
    QTest::newRow("a new lesson ends the dwell") << "phone:A forget dwell" << "~ - -" << false;
}

// Which mails count as opened, as a rule: chosen by the pupil, or shown long enough.
void PhoneSessionTest::openedMailRule()
{
    QFETCH(QString, events);
    QFETCH(QString, outcomes);
    QFETCH(bool, dwelling);
    MailOpening opening;
    QStringList seen;
    for (const QString &event : events.split(u' ')) {
        MailOpening::Step step;
        if (event.startsWith(u"phone:"))
            step = opening.show(event.mid(6), MailOpening::Shown::ByPhone);
        else if (event.startsWith(u"pupil:"))
            step = opening.show(event.mid(6), MailOpening::Shown::ByPupil);
        else if (event == u"use")
            step = opening.use();
        else if (event == u"dwell")
            step = opening.dwellEnded();
        else if (event == u"hide")
            opening.hide();
        else if (event == u"forget")
            opening.forget();
        else
            QFAIL(qPrintable(event));
        QVERIFY(!(step.opened && step.dwellStarts));
        if (step.dwellStarts)
            QVERIFY(opening.dwelling());
        seen << (step.opened ? *step.opened : step.dwellStarts ? u"~"_s : u"-"_s);
    }
    QCOMPARE(seen.join(u' '), outcomes);
    QCOMPARE(opening.dwelling(), dwelling);
}

void PhoneSessionTest::openedMailsAreThoseThePupilChoseOrLookedAt_data()
{
    // Events on the phone: "mail:A" mail A waits in the mailbox (taken in as
    // the inbox opens), "inbox" the menu's inbox row, "arrive:A" mail A taken
    // in by the poll with its alert over, "click:A" and "key:A" its row
    // clicked or reached by an arrow key, "reply" and "display" those keys
    // on the mail shown, "delete" the delete key on it, "leave" back to the
    // menu, "3s" the dwell's time passing.
    QTest::addColumn<QString>("events");
    QTest::addColumn<QStringList>("opened");  // as the log has them, in order
    QTest::addColumn<bool>("dwelling");       // the dwell timer runs at the end
    QTest::newRow("entering shows the newest") << "mail:A mail:B inbox" << QStringList() << true;
    QTest::newRow("entering, left at once") << "mail:A mail:B inbox leave 3s" << QStringList() << false;
    QTest::newRow("entering, the newest left on the screen")
        << "mail:A mail:B inbox 3s" << QStringList{u"B"_s} << false;
    QTest::newRow("arriving while the inbox is open, left at once")
        << "mail:A inbox click:A arrive:B leave 3s" << QStringList{u"A"_s} << false;
    QTest::newRow("arriving while the inbox is open, left on the screen")
        << "mail:A inbox click:A arrive:B 3s" << QStringList{u"A"_s, u"B"_s} << false;
    QTest::newRow("arriving elsewhere") << "mail:A inbox click:A leave arrive:B 3s" << QStringList{u"A"_s} << false;
    QTest::newRow("clicked") << "mail:A mail:B inbox click:A 3s" << QStringList{u"A"_s} << false;
    QTest::newRow("reached by a key") << "mail:A mail:B inbox key:A leave" << QStringList{u"A"_s} << false;
    QTest::newRow("reply") << "mail:A inbox reply 3s" << QStringList{u"A"_s} << false;
    QTest::newRow("display") << "mail:A inbox display 3s" << QStringList{u"A"_s} << false;
    QTest::newRow("display away from the inbox") << "mail:A inbox leave display 3s" << QStringList() << false;
    QTest::newRow("deleted unread, the next one shown") << "mail:A mail:B inbox delete leave 3s" << QStringList()
                                                        << false;
    QTest::newRow("deleted unread, the next one left on the screen")
        << "mail:A mail:B inbox delete 3s" << QStringList{u"A"_s} << false;
    QTest::newRow("the last one deleted") << "mail:A inbox delete 3s" << QStringList() << false;
    QTest::newRow("each mail once") << "mail:A inbox click:A leave inbox 3s click:A reply"
                                    << QStringList{u"A"_s} << false;
}

// The phone's events in the inbox, as the desktop phone and a browser seat
// hand them in, and the lines of the log that the lesson's funnel reads.
// The dwell timer is driven by hand: "3s" is its own signal, when it runs.
void PhoneSessionTest::openedMailsAreThoseThePupilChoseOrLookedAt()
{
    QFETCH(QString, events);
    QFETCH(QStringList, opened);
    QFETCH(bool, dwelling);
    SessionRoom room;
    auto *timer = room.session.findChild<QTimer *>(u"mailDwellTimer"_s);
    QStringList rows;
    int selected = -1;
    connect(&room.session, &PhoneSession::mailListFilled, this, [&](const QStringList &filled, int row) {
        rows = filled;
        selected = row;
    });
    connect(&room.session, &PhoneSession::failed, this, [](const QString &text) { QFAIL(qPrintable(text)); });
    const auto onRow = [&](int row) {
        ScreenInput input;
        input.selectedRow = row;
        input.rowsShown = int(rows.size());
        return input;
    };
    const auto rowOf = [&](const QString &subject) {
        const int row = int(rows.indexOf(subject));
        if (row < 0)
            qFatal("no row %s", qPrintable(subject));
        selected = row;
        return onRow(row);
    };

    for (const QString &event : events.split(u' ')) {
        const QString mail = event.section(u':', 1);
        if (event.startsWith(u"mail:")) {
            room.deliver(mail, u"本文"_s);
        } else if (event == u"inbox") {
            if (room.session.screen() != Screen::MailMenu)
                room.session.press(room.session.screen() == Screen::Page ? PhoneKey::Mail : PhoneKey::Net, {});
            QCOMPARE(room.session.screen(), Screen::MailMenu);
            ScreenInput inboxRow;
            inboxRow.selectedRow = 0;
            inboxRow.rowsShown = 3;
            room.session.clickRow(inboxRow);
            QCOMPARE(room.session.screen(), Screen::Inbox);
        } else if (event.startsWith(u"arrive:")) {
            room.deliver(mail, u"本文"_s);
            QCOMPARE(room.session.mailClient().receive(), 1);
            room.session.arrivalAlertEnded();
        } else if (event.startsWith(u"click:")) {
            room.session.clickRow(rowOf(mail));
        } else if (event.startsWith(u"key:")) {
            room.session.showRowReachedByKey(rowOf(mail));
        } else if (event == u"reply") {
            room.session.press(PhoneKey::Mail, onRow(selected));
        } else if (event == u"display") {
            room.session.press(PhoneKey::Display, onRow(selected));
        } else if (event == u"delete") {
            room.session.press(PhoneKey::Up, onRow(selected));
        } else if (event == u"leave") {
            room.session.press(PhoneKey::Net, {});
        } else if (event == u"3s") {
            // Three seconds, never less, and once.
            QVERIFY(timer);
            QCOMPARE(timer->intervalAsDuration(), std::chrono::milliseconds(3000));
            QCOMPARE(timer->timerType(), Qt::PreciseTimer);
            QVERIFY(timer->isSingleShot());
            // What the single shot does at its time: stops, then signals.
            if (timer->isActive()) {
                timer->stop();
                QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
            }
        } else {
            QFAIL(qPrintable(event));
        }
    }

    QStringList logged;
    for (const QByteArray &line : room.read(u"log/log_PC01.dat"_s).split('\n')) {
        const QString text = Cp932::toUnicode(line).trimmed();
        if (text.section(u',', 3, 3) == u"メール閲覧")
            logged.append(text.section(u',', 4).section(u"（"_s, 0, 0));
    }
    QCOMPARE(logged, opened);
    QCOMPARE(timer && timer->isActive(), dwelling);
}

// Runs the tests with a QCoreApplication, so no display is needed, yet the event loop that sends
// and timers rely on is there.
QTEST_GUILESS_MAIN(PhoneSessionTest)
#include "tst_phonesession.moc"
