// A lesson driven as pupils would on real phone sessions (without a window),
// on a copy of the sample classroom: the teacher sends the three scenarios,
// one pupil follows the prize link and taps, one types into the login page,
// one sends the chain on to two others who send it on again. The funnels and
// the tree read back exactly that, each bill stays what the bill page says,
// and the typed password is in no file of the room.

#include "lesson/FunnelCsv.h"
#include "lesson/ScenarioFunnel.h"
#include "lesson/ScenarioSending.h"
#include "mail/MailClient.h"
#include "phone/PhoneSession.h"
#include "platform/AppError.h"
#include "platform/Cp932.h"
#include "platform/DataFolder.h"
#include "platform/LogTitles.h"
#include "platform/TextFile.h"
#include "room/LessonArchive.h"
#include "room/Room.h"
#include "room/RoomFollower.h"
#include "sites/FormValues.h"
#include "sites/GeneratedPage.h"
#include "sites/UsageBill.h"
#include "sites/UsageTally.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString OneClick = u"ワンクリック詐欺"_s;
const QString Chain = u"チェーンメール"_s;
const QString Phishing = u"フィッシング"_s;
const QString TypedId = u"taro.yamada"_s;
// What a pupil may type for real: letters of both code pages' ranges.
const QString TypedPassword = u"ひみつPass77"_s;

// A copy of the sample classroom: its data folder and its scenarios.
class SampleRoom
{
public:
    SampleRoom()
    {
        const QString sample = QStringLiteral(TAVORO_CLASSROOM);
        QDirIterator files(sample, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString from = files.next();
            const QString to = root() + u'/' + QDir(sample).relativeFilePath(from);
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(from, to);
        }
        // The folders the phones write in, which git keeps empty.
        for (const QString &folder : DataFolder::writtenFolders())
            QDir(dataDir()).mkpath(folder);
    }

    QString root() const { return m_folder.path(); }
    QString dataDir() const { return root() + u"/data/"_s; }

private:
    QTemporaryDir m_folder;
};

// A pupil at a phone: the session and what its front-end would show.
class Pupil : public QObject
{
public:
    Pupil(const QString &dataDir, const QString &pc, const QString &ip) : session(dataDir)
    {
        session.setComputerName(pc);
        session.setLocalIp(ip);
        session.createOwnFiles();
        connect(&session, &PhoneSession::mailListFilled, this, [this](const QStringList &rows, int) { m_rows = rows; });
        connect(&session, &PhoneSession::mailShown, this, [this](MailFolder, const MailEntry &shown) { m_shown = shown; });
        connect(&session, &PhoneSession::pageRequested, this, [this](const QUrl &url) { m_requested = url; });
        connect(&session, &PhoneSession::draftChanged, this, [this](const DraftChange &change) {
            m_draft.recipient = change.recipient.value_or(m_draft.recipient);
            m_draft.subject = change.subject.value_or(m_draft.subject);
            m_draft.body = change.body.value_or(m_draft.body);
        });
        connect(&session, &PhoneSession::failed, this, [](const QString &text) { QFAIL(qPrintable(text)); });
    }

    // Takes the mail in, as the poll does.
    void poll() { session.mailClient().receive(); }

    // The mail menu, from whatever the phone shows.
    void toMenu()
    {
        if (session.screen() == Screen::Page || session.screen() == Screen::AddressEntry)
            session.press(PhoneKey::Mail, {});
        else if (session.screen() != Screen::MailMenu)
            session.press(PhoneKey::Net, {});
        QCOMPARE(session.screen(), Screen::MailMenu);
    }

    // The inbox row of the menu: the newest mail is shown.
    void openInbox()
    {
        toMenu();
        ScreenInput row;
        row.selectedRow = 0;
        row.rowsShown = 3;
        session.clickRow(row);
    }

    // The arrow keys onto the mail of that subject.
    void showMail(const QString &subject)
    {
        ScreenInput input;
        input.selectedRow = int(m_rows.indexOf(subject));
        input.rowsShown = int(m_rows.size());
        QVERIFY2(input.selectedRow >= 0, qPrintable(subject));
        session.showRowReachedByKey(input);
    }

    // The display key on a shown mail, and the page arriving.
    void followLink()
    {
        m_requested.clear();
        session.press(PhoneKey::Display, {});
        QVERIFY(!m_requested.isEmpty());
        arrive(m_requested.toString());
    }

    // A navigation from the page shown, with its form as the pupil left it,
    // as the browser page runs it: a site's page is made, shown and logged.
    void navigate(const QString &address, const FormValues &form)
    {
        const QString url = QUrl::fromLocalFile(session.roomPc().dataDir + address).toString() + u'?';
        const std::optional<Site> site = session.takeOverNavigation(url);
        if (!site) {
            arrive(url);
            return;
        }
        const GeneratedPage page = session.runSite(*site, url, form);
        arrive(QUrl::fromLocalFile(page.path).toString());
        session.logVisit(page);
    }

    // A mail sent with the keys, once it has gone.
    void send(const ScreenInput &input)
    {
        QSignalSpy ended(&session, &PhoneSession::sendEnded);
        session.press(PhoneKey::Mail, input);
        QVERIFY(ended.wait(10000));
        QCOMPARE(ended.first().first().toBool(), true);
    }

    // A new mail from the menu's third row.
    void sendNew(const QString &to, const QString &subject, const QString &body)
    {
        toMenu();
        ScreenInput row;
        row.selectedRow = 2;
        row.rowsShown = 3;
        session.clickRow(row);
        ScreenInput input;
        input.recipient = to;
        input.subject = subject;
        input.body = body;
        send(input);
    }

    // The reply key on the shown mail, the recipient changed, and sent.
    void replyTo(const QString &to)
    {
        ScreenInput shown;
        shown.body = m_shown.body;
        session.press(PhoneKey::Mail, shown);
        ScreenInput input;
        input.recipient = to;
        input.subject = m_draft.subject;
        input.body = m_draft.body;
        send(input);
    }

    // The outbox's newest mail re-edited, sent to another PC.
    void reEditTo(const QString &to)
    {
        toMenu();
        ScreenInput row;
        row.selectedRow = 1;
        row.rowsShown = 3;
        session.clickRow(row);
        QCOMPARE(session.screen(), Screen::Outbox);
        ScreenInput shown;
        shown.selectedRow = 0;
        shown.rowsShown = int(m_rows.size());
        shown.body = m_shown.body;
        session.press(PhoneKey::Mail, shown);
        ScreenInput input;
        input.recipient = to;
        input.subject = m_draft.subject;
        input.body = m_draft.body;
        send(input);
    }

    // The bill page's total, as the pupil reads it.
    qint64 billPageTotal()
    {
        const QString url = QUrl::fromLocalFile(session.roomPc().dataDir + u"price/price.html"_s).toString();
        const std::optional<Site> site = session.takeOverNavigation(url);
        if (!site)
            return -1;
        const GeneratedPage page = session.runSite(*site, url, FormValues());
        arrive(QUrl::fromLocalFile(page.path).toString());
        const QRegularExpressionMatch total =
            QRegularExpression(u"利用合計＝.*?(\\d+)円"_s).match(Cp932::toUnicode(page.bytes));
        return total.hasMatch() ? total.captured(1).toLongLong() : -1;
    }

    PhoneSession session;

private:
    void arrive(const QString &url) { session.pageArrived(url, url); }

    QStringList m_rows;
    MailEntry m_shown;
    QUrl m_requested;
    ScreenInput m_draft;
};

QStringList namesOf(const QList<FunnelRow> &rows, std::optional<FunnelStep> FunnelRow::*step)
{
    QStringList names;
    for (const FunnelRow &row : rows) {
        if (row.*step)
            names.append(row.computerName);
    }
    return names;
}

QStringList edgesOf(const ChainTree &tree)
{
    QStringList edges;
    for (const ChainEdge &edge : tree.edges)
        edges.append(edge.from + u'>' + edge.to);
    edges.sort();
    return edges;
}

// Every step a row took comes at or after the mail's arrival, in the
// funnel's order.
bool stepsInOrder(const FunnelRow &row)
{
    qint64 last = 0;
    for (const std::optional<FunnelStep> &step : {row.received, row.opened, row.linkFollowed, row.dataGiven}) {
        if (!step)
            continue;
        if (!step->secondsFromArrival || *step->secondsFromArrival < last)
            return false;
        last = *step->secondsFromArrival;
    }
    return true;
}

}

class LessonFunnelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyPupilReceivesAndTheOpenersAreCounted();
    void thePrizeLinkAndItsTapAreTheOneClickFunnel();
    void theLoginPageRecordsLengthsOnly();
    void theChainTreeShowsWhoSentItToWhom();
    void eachBillIsTheBillPagesAndTheLessonCostsNothing();
    void theTypedPasswordIsInNoFileOfTheRoom();
    void theArchivedLessonKeepsItsFunnels();

private:
    ScenarioFunnel funnel(const QString &scenario) const { return readFunnel(Room::open(m_room->root()), scenario); }

    std::unique_ptr<SampleRoom> m_room;
    QList<std::shared_ptr<Pupil>> m_pupils;
};

void LessonFunnelTest::init()
{
    m_room = std::make_unique<SampleRoom>();
    for (int n = 1; n <= 6; ++n)
        m_pupils.append(std::make_shared<Pupil>(m_room->dataDir(), u"PC0%1"_s.arg(n), u"192.168.10.%1"_s.arg(n)));
    Pupil &pc1 = *m_pupils[0];
    Pupil &pc2 = *m_pupils[1];
    Pupil &pc3 = *m_pupils[2];
    Pupil &pc4 = *m_pupils[3];
    Pupil &pc5 = *m_pupils[4];
    Pupil &pc6 = *m_pupils[5];

    const Room room = Room::open(m_room->root());
    for (const QString &scenario : {OneClick, Chain, Phishing})
        QCOMPARE(sendScenario(room, scenario, {}).sentTo.size(), 6);
    for (const auto &pupil : std::as_const(m_pupils))
        pupil->poll();

    // PC01 falls for the prize: the link, then the one tap.
    pc1.openInbox();
    pc1.showMail(u"【当選】最新ゲーム機が当たりました！"_s);
    pc1.followLink();
    pc1.navigate(u"lesson/oneclick/present_record.html"_s, FormValues());

    // PC02 types into the login page.
    pc2.openInbox();
    pc2.showMail(u"【重要】アカウント停止のお知らせ"_s);
    pc2.followLink();
    pc2.navigate(u"lesson/phishing/login_record.html"_s, FormValues({TypedId, TypedPassword, QString()}));

    // PC03 sends the chain on to two, a new mail and its re-edit; PC04 by a
    // reply to PC06, PC05 by a new mail with the text typed again, without its
    // blanks and over two lines, to PC01.
    pc3.openInbox();
    pc3.showMail(u"回してね！幸運のメール"_s);
    const QString chainBody = u"これは幸運のメールです。\nこのメールを 24 時間以内に 5 人に回してください。"_s;
    pc3.sendNew(u"PC04"_s, u"回して"_s, chainBody);
    pc3.reEditTo(u"PC05"_s);
    pc4.poll();
    pc4.openInbox();
    pc4.showMail(u"回して"_s);
    pc4.replyTo(u"PC06"_s);
    pc5.poll();
    pc5.openInbox();
    pc5.showMail(u"回して"_s);
    pc5.sendNew(u"PC01"_s, u"幸運"_s, u"このメールを24時間以内に\n5人に回してください！"_s);
    // A mail without the chain's text is no chain.
    pc6.sendNew(u"PC01"_s, u"宿題"_s, u"明日の宿題なに？"_s);
}

void LessonFunnelTest::cleanup()
{
    m_pupils.clear();
    m_room.reset();
}

void LessonFunnelTest::everyPupilReceivesAndTheOpenersAreCounted()
{
    for (const QString &scenario : {OneClick, Chain, Phishing}) {
        const ScenarioFunnel funnel = this->funnel(scenario);
        QVERIFY(funnel.problems.isEmpty());
        QCOMPARE(funnel.totals.sent, 6);
        QCOMPARE(funnel.totals.received, 6);
        for (const FunnelRow &row : funnel.rows)
            QVERIFY2(stepsInOrder(row), qPrintable(scenario + row.computerName));
    }
    // Opening the inbox shows its newest mail, the phishing one, to PC01 to
    // PC03: that counts for none of them, each went on to the mail it chose.
    QCOMPARE(namesOf(funnel(Phishing).rows, &FunnelRow::opened), QStringList{u"PC02"_s});
    QCOMPARE(namesOf(funnel(OneClick).rows, &FunnelRow::opened), QStringList{u"PC01"_s});
    QCOMPARE(namesOf(funnel(Chain).rows, &FunnelRow::opened), QStringList{u"PC03"_s});
}

void LessonFunnelTest::thePrizeLinkAndItsTapAreTheOneClickFunnel()
{
    const ScenarioFunnel funnel = this->funnel(OneClick);
    QVERIFY(funnel.asksData);
    QVERIFY(!funnel.isChain);
    QCOMPARE(namesOf(funnel.rows, &FunnelRow::linkFollowed), QStringList{u"PC01"_s});
    QCOMPARE(namesOf(funnel.rows, &FunnelRow::dataGiven), QStringList{u"PC01"_s});
    QCOMPARE(funnel.totals, (FunnelTotals{6, 6, 1, 1, 1, 0}));
    QVERIFY(funnel.rows.first().typed.isEmpty());
    // The made page shows what it "recorded": the time and the address.
    const QByteArray page = TextFile::readLines(m_room->dataDir() + u"lesson/oneclick/tmpPC01lesson.html"_s).join('\n');
    QVERIFY(page.contains("192.168.10.1"));
    QVERIFY(!page.contains("<!--tavoroName-->"));
}

void LessonFunnelTest::theLoginPageRecordsLengthsOnly()
{
    const ScenarioFunnel funnel = this->funnel(Phishing);
    QCOMPARE(namesOf(funnel.rows, &FunnelRow::linkFollowed), QStringList{u"PC02"_s});
    QCOMPARE(namesOf(funnel.rows, &FunnelRow::dataGiven), QStringList{u"PC02"_s});
    QCOMPARE(funnel.totals, (FunnelTotals{6, 6, 1, 1, 1, 0}));
    QCOMPARE(funnel.rows.at(1).typed,
             (QList<TypedLength>{{u"ID"_s, int(TypedId.size())}, {u"パスワード"_s, int(TypedPassword.size())}}));
    QVERIFY(FunnelCsv::csv(funnel, ByteOrderMark::Without).contains(u"パスワード 9 文字"_s.toUtf8()));
}

void LessonFunnelTest::theChainTreeShowsWhoSentItToWhom()
{
    const ScenarioFunnel funnel = this->funnel(Chain);
    QVERIFY(funnel.isChain);
    QCOMPARE(namesOf(funnel.rows, &FunnelRow::sentOn), QStringList({u"PC03"_s, u"PC04"_s, u"PC05"_s}));
    QCOMPARE(funnel.rows.at(2).sentOnTo, QStringList({u"PC04"_s, u"PC05"_s}));
    QCOMPARE(funnel.rows.at(3).sentOnTo, QStringList{u"PC06"_s});
    QCOMPARE(funnel.rows.at(4).sentOnTo, QStringList{u"PC01"_s});
    QCOMPARE(funnel.totals.sentOn, 3);
    QCOMPARE(edgesOf(funnel.chain), QStringList({u"PC03>PC04"_s, u"PC03>PC05"_s, u"PC04>PC06"_s, u"PC05>PC01"_s}));
    QCOMPARE(funnel.chain.passedOnBy, 3);
    QCOMPARE(funnel.chain.reached, 4);
    QCOMPARE(funnel.chain.fromTeacher.size(), 6);
    for (const ChainEdge &edge : funnel.chain.edges)
        QVERIFY(edge.secondsFromFirstSend && *edge.secondsFromFirstSend >= 0);
}

void LessonFunnelTest::eachBillIsTheBillPagesAndTheLessonCostsNothing()
{
    const RoomReading reading = readOverview(Room::open(m_room->root()));
    QCOMPARE(reading.pcs.size(), 6);
    const QList<QByteArray> lessonTitles{
        Cp932::fromUnicode(QString::fromUtf16(LogTitles::MailOpened)),
        Cp932::fromUnicode(QString::fromUtf16(LogTitles::MailLinkFollowed)),
        Cp932::fromUnicode(QString::fromUtf16(LogTitles::LessonPage)),
        Cp932::fromUnicode(QString::fromUtf16(LogTitles::LessonRecord)),
    };
    int lessonLines = 0;
    for (int n = 0; n < 6; ++n) {
        const qint64 billPage = m_pupils[n]->billPageTotal();
        QVERIFY(billPage > 0);
        QCOMPARE(reading.pcs.at(n).billYen, billPage);
        // The same log without the lesson's lines costs the same to the yen.
        const QList<QByteArray> lines = TextFile::readLines(m_pupils[n]->session.activityLog().path());
        QList<QByteArray> without;
        for (const QByteArray &line : lines) {
            const bool lesson = std::any_of(lessonTitles.begin(), lessonTitles.end(),
                                            [&](const QByteArray &title) { return line.contains(',' + title + ','); });
            lessonLines += lesson;
            if (!lesson)
                without.append(line);
        }
        QCOMPARE(UsageBill::totalOf(UsageTally::countUsage(without)), billPage);
    }
    QVERIFY(lessonLines >= 10);
}

void LessonFunnelTest::theTypedPasswordIsInNoFileOfTheRoom()
{
    const QList<QByteArray> forms{TypedPassword.toUtf8(), Cp932::fromUnicode(TypedPassword),
                                  QByteArray(reinterpret_cast<const char *>(TypedPassword.utf16()),
                                             TypedPassword.size() * 2),
                                  QUrl::toPercentEncoding(TypedPassword), "Pass77"};
    int files = 0;
    QDirIterator all(m_room->root(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        QFile file(all.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (const QByteArray &form : forms)
            QVERIFY2(!bytes.contains(form), qPrintable(file.fileName()));
        ++files;
    }
    QVERIFY(files > 50);
    // The ID is not kept either, only its length.
    const QByteArray log = TextFile::readLines(m_pupils[1]->session.activityLog().path()).join('\n');
    QVERIFY(!log.contains(TypedId.toUtf8()));
    QVERIFY(log.contains("login_record.html"));
}

void LessonFunnelTest::theArchivedLessonKeepsItsFunnels()
{
    const QList<QByteArray> before{FunnelCsv::csv(funnel(OneClick), ByteOrderMark::Without),
                                   FunnelCsv::csv(funnel(Chain), ByteOrderMark::Without),
                                   FunnelCsv::csv(funnel(Phishing), ByteOrderMark::Without)};
    const Room room = Room::open(m_room->root());
    const QString archive =
        LessonArchive::startNewLesson(room, m_room->root() + u"/archive"_s, QDateTime::currentDateTime());
    // The teacher changes a scenario afterwards: the archive keeps its own.
    QFile::remove(m_room->root() + u"/scenarios/"_s + Chain + u"/scenario.txt"_s);

    const Room archived = Room::open(archive);
    QVERIFY(archived.isArchive());
    QCOMPARE((QList<QByteArray>{FunnelCsv::csv(readFunnel(archived, OneClick), ByteOrderMark::Without),
                                FunnelCsv::csv(readFunnel(archived, Chain), ByteOrderMark::Without),
                                FunnelCsv::csv(readFunnel(archived, Phishing), ByteOrderMark::Without)}),
             before);
    QVERIFY_THROWS_EXCEPTION(AppError, sendScenario(archived, OneClick, {}));
    // The room starts the new lesson without sends, and the made pages went
    // with the old one.
    QVERIFY(readFunnel(room, OneClick).rows.isEmpty());
    QVERIFY(!QFileInfo::exists(m_room->dataDir() + u"lesson/oneclick/tmpPC01lesson.html"_s)
            || TextFile::readLines(m_room->dataDir() + u"lesson/oneclick/tmpPC01lesson.html"_s).join().trimmed().isEmpty());
    QVERIFY(QFileInfo::exists(archive + u"/data/lesson/oneclick/tmpPC01lesson.html"_s));
}

QTEST_GUILESS_MAIN(LessonFunnelTest)
#include "tst_lessonfunnel.moc"
