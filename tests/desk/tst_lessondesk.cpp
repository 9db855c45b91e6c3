// The desk in a lesson with scenarios, on a copy of the sample classroom and
// its three scenarios: the teacher sends them from the desk (now, or at the
// send key), pupils fall for them through the phones' own mail and log code,
// and the funnel, the chain's tree and the seat map show exactly what they
// did, live; the debrief on the projector hides names and typed texts while
// the desk keeps them; the seats set from the desk are the room's file; the
// exports carry the funnels; an archived lesson's funnels open read-only;
// beside the room's server, only the seats opened are PCs of the class.

#include "CsvRows.h"
#include "LessonPupils.h"
#include "RoomFixture.h"
#include "SeatClient.h"
#include "ServerProcess.h"

#include "desk/ChainLayout.h"
#include "desk/ChainTreeView.h"
#include "desk/DebriefWindow.h"
#include "desk/SeatMapPanel.h"
#include "desk/SendScenarioDialog.h"
#include "desk/TeacherWindow.h"
#include "desk/TimelineModel.h"
#include "desktop/ErrorBox.h"
#include "lesson/ScenarioFolder.h"
#include "lesson/SeatMap.h"
#include "platform/LogTitles.h"
#include "room/LessonArchive.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

class LessonDeskTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void showsTheDrivenLesson();
    void anonymousDebriefHidesNamesAndTyped();
    void typedTextShowsAsTyped();
    void sendDialogSendsToChosenPcsAtTheKey();
    void scenarioErrorsSendNothing();
    void seatsSetFromTheDeskAreTheRoomsFile();
    void badSeatMapIsNamed();
    void exportsCarryTheFunnels();
    void archivedLessonShowsItsFunnelsReadOnly();
    void chainLayout_data();
    void chainLayout();
    void countsOnlyTheSeatsOpened();

private:
    QStringList m_errors;
    // Keeps the settings of the run apart from the user's own, and is removed with the test
    // object.
    QTemporaryDir m_settingsFolder;
};

namespace {

// These are the scenarios' folder names. LessonPupils::play loads the same three by name, so a
// change here must be made there too.
const QString OneClick = u"ワンクリック詐欺"_s;
const QString Phishing = u"フィッシング"_s;
const QString Chain = u"チェーンメール"_s;
// The order gives the roles: play takes the first for the prize, the second for the login page,
// the third to start the chain, and the fourth and fifth to pass it on.
const QStringList Pcs{u"PC01"_s, u"PC02"_s, u"PC03"_s, u"PC04"_s, u"PC05"_s};
// What PC02 types into the login page: never to be found in a file.
const QString TypedId = u"taro.yamada"_s;
// The pupils' code is handed the lengths alone, 11 for the ID and 12 for the password.
const QString TypedPassword = u"Hikari-2026!"_s;

// A chain's edges, from → to.
using Edges = QList<std::pair<QString, QString>>;

QString title(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// A room with the sample classroom and its scenarios.
std::unique_ptr<TestRoom> scenarioRoom()
{
    auto room = std::make_unique<TestRoom>(TestRoom::Start::SampleClassroom);
    const QString sample = QStringLiteral(TAVORO_CLASSROOM_SCENARIOS);
    QDirIterator files(sample, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString from = files.next();
        const QString to = room->root() + u"/scenarios/"_s + QDir(sample).relativeFilePath(from);
        QDir().mkpath(QFileInfo(to).absolutePath());
        QFile::copy(from, to);
    }
    return room;
}

// As scenarioRoom, with a phone's files for each PC.
std::unique_ptr<TestRoom> lessonRoom()
{
    std::unique_ptr<TestRoom> room = scenarioRoom();
    for (const QString &pc : Pcs) {
        for (const DataFolder::PerPcFolder folder : DataFolder::PerPcFolders)
            room->write(DataFolder::perPcFile(folder, pc), "\r\n");
    }
    return room;
}

// Runs action and waits until the desk has shown the room again. The wait counts signals that
// arrive after action has returned; one sent while action still runs does not satisfy it. Returns
// false at the timeout.
bool shownAfter(TeacherWindow &window, const std::function<void()> &action, int timeoutMilliseconds = 15000)
{
    QSignalSpy shown(&window, &TeacherWindow::roomShown);
    action();
    return shown.wait(timeoutMilliseconds);
}

// A missing widget ends the whole test program, so the result can be used without a null check.
template <typename Widget>
Widget *part(const QWidget &window, const QString &name)
{
    auto *found = window.findChild<Widget *>(name);
    if (!found)
        qFatal("no %s", qPrintable(name));
    return found;
}

// The funnel table as shown: the headers, then each row's texts.
QList<QStringList> funnelShown(TeacherWindow &window, const QString &scenario)
{
    // This switches the window itself to the scenario and leaves it there, so what a caller reads
    // next, such as the chain's tree, belongs to that scenario.
    part<QComboBox>(window, u"funnelScenario"_s)->setCurrentText(scenario);
    const QAbstractItemModel *model = part<QTableView>(window, u"funnelTable"_s)->model();
    QList<QStringList> rows;
    QStringList headers;
    for (int column = 0; column < model->columnCount(); ++column)
        headers.append(model->headerData(column, Qt::Horizontal).toString());
    rows.append(headers);
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells.append(model->index(row, column).data().toString());
        rows.append(cells);
    }
    return rows;
}

// Which steps each PC's row shows taken: for each PC, the headers of its
// non-empty cells after the PC's name and the arrival.
QMap<QString, QStringList> stepsShown(const QList<QStringList> &table)
{
    QMap<QString, QStringList> steps;
    const QStringList &headers = table.first();
    // Leaves out the header row and the totals row at the end: of 7 rows, rows 1 to 5 remain.
    for (const QStringList &row : table.mid(1, table.size() - 2)) {
        QStringList taken;
        for (qsizetype column = 2; column < row.size(); ++column) {
            if (!row.at(column).isEmpty())
                taken.append(headers.at(column));
        }
        steps.insert(row.first(), taken);
    }
    return steps;
}

// Each shown seat tile's name with its marks' meanings.
QMap<QString, QStringList> seatsShown(const QWidget &view)
{
    // A QMap sorts its keys, so keys() gives the PCs in name order, whatever their places on the
    // map.
    QMap<QString, QStringList> seats;
    for (const QFrame *tile : view.findChildren<QFrame *>(u"seatTile"_s)) {
        const QString name = tile->findChild<QLabel *>(u"seatName"_s)->text();
        // A tile without a name is left out. In the anonymous debrief this empties the whole map,
        // which that test relies on.
        if (name.isEmpty())
            continue;
        QStringList marks;
        for (const QLabel *mark : tile->findChildren<QLabel *>(u"seatMark"_s))
            marks.append(mark->toolTip());
        seats.insert(name, marks);
    }
    return seats;
}

// Every text a window holds, shown or not: its title, its labels' and
// buttons' texts, tooltips and accessible names.
QStringList textsIn(const QWidget &top)
{
    QStringList texts{top.windowTitle(), top.toolTip()};
    // findChildren also returns hidden widgets, so a name that is merely hidden from view still
    // counts as held by the window.
    for (const QWidget *widget : top.findChildren<QWidget *>()) {
        texts << widget->toolTip() << widget->accessibleName() << widget->windowTitle();
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            texts << label->text();
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            texts << button->text();
    }
    texts.removeAll(QString());
    return texts;
}

// Runs action, which opens a modal dialog, and hands it to answer.
void answeringDialog(const std::function<void()> &action, const std::function<void(QDialog *)> &answer)
{
    // The action blocks inside the dialog's own event loop. The timer keeps firing in that loop,
    // finds the dialog as the active modal widget and lets answer work on it.
    bool answered = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // Ticks before the dialog is up, or after it has been answered, do nothing.
        if (!dialog || answered)
            return;
        // Set before answer runs: if answer starts an event loop, further ticks must not answer a
        // second time.
        answered = true;
        answer(dialog);
        // A failed check leaves answer early, and accept may not close the dialog. Without this
        // reject the action would then never return and the test would hang.
        if (dialog->isVisible())
            dialog->reject();
    });
    watch.start();
    action();
    // A failure here leaves this helper alone; the calling test goes on, though it is marked as
    // failed.
    QVERIFY(answered);
}

// The lesson: the teacher sends the three scenarios to the class from the
// desk; PC01 follows the prize link and taps, PC02 types into the login
// page, PC03 sends the chain on to PC04 and PC05, who send it on again to
// PC01 and PC02 (LessonPupils).
void playLesson(const TestRoom &room, TeacherWindow &window)
{
    // An empty list of PCs stands for the whole class, as the funnels' five PCs sent to confirm.
    // The chain goes last, which later makes it the selected scenario.
    for (const QString &scenario : {OneClick, Phishing, Chain})
        window.sendScenario(scenario, {});
    LessonPupils::play(Room::open(room.root()), Pcs, {int(TypedId.size()), int(TypedPassword.size())});
}

// The room opened on the desk, the lesson played by its pupils and the desk
// refreshed, each step shown before the next; false when one never showed.
bool lessonShownOnDesk(const TestRoom &room, TeacherWindow &window)
{
    // The && keeps the order and stops at the first step that is not shown, so the lesson is not
    // played on a room that failed to open.
    return shownAfter(window, [&] { window.openRoom(room.root()); })
        && shownAfter(window, [&] { playLesson(room, window); })
        && shownAfter(window, [&] { window.refresh(); });
}

}

void LessonDeskTest::initTestCase()
{
    QVERIFY2(m_settingsFolder.isValid(), qPrintable(m_settingsFolder.errorString()));
    // Must come before any QSettings is made, as a default one finds its file through this path
    // and the two names below.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsFolder.path());
    QCoreApplication::setOrganizationName(u"TavoroLAN-test"_s);
    QCoreApplication::setApplicationName(u"tst_lessondesk"_s);
    ErrorBox::setRecorder([this](const QString &, const QString &text) { m_errors.append(text); });
}

void LessonDeskTest::init()
{
    m_errors.clear();
    // Settings saved by one test, such as a switch's state, must not reach the next.
    QSettings().clear();
}

void LessonDeskTest::showsTheDrivenLesson()
{
    const std::unique_ptr<TestRoom> room = lessonRoom();
    TeacherWindow window;
    window.show();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room->root()); }));
    QCOMPARE(part<QComboBox>(window, u"funnelScenario"_s)->count(), 0);
    playLesson(*room, window);
    // One look after the pupils' last step shows all of it.
    QVERIFY(shownAfter(window, [&] { window.refresh(); }));
    QCOMPARE(m_errors, QStringList());

    auto *scenarios = part<QComboBox>(window, u"funnelScenario"_s);
    QCOMPARE(scenarios->count(), 3);
    QCOMPARE(scenarios->currentText(), Chain);

    const QList<QStringList> prize = funnelShown(window, OneClick);
    QCOMPARE(prize.size(), 1 + 5 + 1);
    const QMap<QString, QStringList> prizeSteps = stepsShown(prize);
    const QStringList received{prize.first().at(2)};
    QCOMPARE(prizeSteps.value(u"PC01"_s), prize.first().mid(2, 4));
    for (const QString &pc : {u"PC02"_s, u"PC03"_s, u"PC04"_s, u"PC05"_s})
        QCOMPARE(prizeSteps.value(pc), received);
    QCOMPARE(window.funnels().at(0).totals, (FunnelTotals{5, 5, 1, 1, 1, 0}));

    const QList<QStringList> login = funnelShown(window, Phishing);
    const QMap<QString, QStringList> loginSteps = stepsShown(login);
    QCOMPARE(loginSteps.value(u"PC02"_s).mid(0, 4), login.first().mid(2, 4));
    QCOMPARE(loginSteps.value(u"PC01"_s), received);
    QCOMPARE(window.funnels().at(1).totals, (FunnelTotals{5, 5, 1, 1, 1, 0}));
    // The lengths typed are told, never the text.
    const QString loginRow = login.at(2).join(u'|');
    QVERIFY2(loginRow.contains(QString::number(TypedPassword.size())), qPrintable(loginRow));
    QVERIFY(!loginRow.contains(TypedPassword));

    const QList<QStringList> chain = funnelShown(window, Chain);
    QCOMPARE(window.funnels().at(2).totals.sentOn, 3);
    for (const QString &pc : {u"PC03"_s, u"PC04"_s, u"PC05"_s})
        QVERIFY2(stepsShown(chain).value(pc).size() >= 2, qPrintable(pc));
    auto *tree = part<ChainTreeView>(window, u"chainTree"_s);
    QVERIFY(tree->parentWidget()->isVisibleTo(part<QWidget>(window, u"funnelTable"_s)->parentWidget()));
    // The PCs a pupil passed it to hang under that pupil.
    QCOMPARE(tree->arrows(), (QStringList{u"先生→PC03"_s, u"PC03→PC04"_s, u"PC03→PC05"_s, u"PC04→PC01"_s, u"PC05→PC02"_s}));
    QVERIFY2(part<QLabel>(window, u"chainSummary"_s)->text().startsWith(
                 u"チェーンメールの広がり: 先生から 5 台に送り、3 台が回し、児童生徒から 4 台に届きました"_s),
             qPrintable(part<QLabel>(window, u"chainSummary"_s)->text()));
    // A scenario without a chain draws no tree.
    funnelShown(window, Phishing);
    QVERIFY(!tree->parentWidget()->isVisibleTo(part<QWidget>(window, u"funnelTable"_s)->parentWidget()));

    // PC01's records of the prize mail, the first PC's timeline, in the
    // teacher's words, though the log keeps the phones' titles.
    QCOMPARE(part<QComboBox>(window, u"timelinePc"_s)->currentText(), u"PC01"_s);
    const QAbstractItemModel *timeline = part<QTableView>(window, u"timelineTable"_s)->model();
    QStringList titles;
    for (int row = 0; row < timeline->rowCount(); ++row)
        titles.append(timeline->index(row, int(TimelineColumn::Title)).data().toString());
    for (const QString &shown : {u"メールを開いた"_s, u"メールのリンク"_s, u"シナリオのページ"_s, u"シナリオの記録ページ"_s})
        QVERIFY2(titles.contains(shown), qPrintable(titles.join(u", "_s)));
    for (const char16_t *stored : {LogTitles::MailOpened, LogTitles::LessonPage, LogTitles::LessonRecord})
        QVERIFY2(!titles.contains(title(stored)), qPrintable(titles.join(u", "_s)));

    const QMap<QString, QStringList> seats = seatsShown(*part<QWidget>(window, u"deskSeatMap"_s));
    const QString followed = SeatMarks::meaning(SeatMark::FollowedLure);
    const QString gave = SeatMarks::meaning(SeatMark::GaveLureData);
    const QString sentOn = SeatMarks::meaning(SeatMark::SentChainOn);
    QCOMPARE(seats.value(u"PC01"_s), (QStringList{followed, gave}));
    QCOMPARE(seats.value(u"PC02"_s), (QStringList{followed, gave}));
    for (const QString &pc : {u"PC03"_s, u"PC04"_s, u"PC05"_s})
        QCOMPARE(seats.value(pc), QStringList{sentOn});

    // The typed password is in no file of the room.
    QDirIterator files(room->root(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY2(!content.contains(TypedPassword.toUtf8()), qPrintable(file.fileName()));
    }
}

void LessonDeskTest::anonymousDebriefHidesNamesAndTyped()
{
    const std::unique_ptr<TestRoom> room = lessonRoom();
    // The logged name holds a line break. Its two parts are searched for separately, since the
    // desk need not show them with the same break.
    room->log(u"PC01"_s, title(LogTitles::NameFortune), u"山田\n花子"_s);
    room->log(u"PC04"_s, title(LogTitles::PhoneFortune), u"090-1111-2222"_s);
    TeacherWindow window;
    window.show();
    QVERIFY(lessonShownOnDesk(*room, window));

    const QStringList secrets = Pcs + QStringList{u"山田"_s, u"花子"_s, u"090-1111-2222"_s};
    // The desk must show every secret first; otherwise their absence from the debrief would prove
    // nothing.
    const QStringList deskTexts = textsIn(*part<QWidget>(window, u"deskSeatMap"_s));
    for (const QString &secret : secrets)
        QVERIFY2(deskTexts.join(u'\n').contains(secret), qPrintable(secret));

    part<QPushButton>(window, u"showDebriefButton"_s)->click();
    DebriefWindow *debrief = window.findChild<DebriefWindow *>();
    QVERIFY(debrief);
    QVERIFY(debrief->isVisible());
    // init has cleared the settings, so this is the state a teacher meets at first use.
    QVERIFY(debrief->isAnonymous());
    // Hidden widgets, tooltips and accessible names are searched too: the names must be gone from
    // the window, not just out of sight.
    const QString shown = textsIn(*debrief).join(u'\n');
    for (const QString &secret : secrets)
        QVERIFY2(!shown.contains(secret), qPrintable(secret));
    // What the class sees is what was done, not by whom.
    QVERIFY2(shown.contains(u"チェーンメールを回した <b>3 人</b>"_s), qPrintable(shown));
    // An empty map means that no tile carries a name, although the tiles' marks are still there.
    QCOMPARE(seatsShown(*debrief), (QMap<QString, QStringList>{}));
    // Nine marks: two each for PC01 and PC02, one for each of the three who sent the chain on, and
    // one for each of the two fortune entries logged above.
    QCOMPARE(debrief->findChildren<QLabel *>(u"seatMark"_s).size(), 2 + 2 + 3 + 1 + 1);

    // Stays anonymous as the lesson goes on, until the teacher switches.
    room->log(u"PC03"_s, title(LogTitles::NameFortune), u"佐藤"_s);
    QVERIFY(shownAfter(window, [&] { window.refresh(); }));
    // The new name has reached the room by now, so this shows that a refresh does not bring names
    // back.
    QVERIFY(!textsIn(*debrief).join(u'\n').contains(u"佐藤"_s));
    // The debrief must follow the switch at once: its texts are read without waiting for another
    // refresh.
    part<QCheckBox>(window, u"anonymousSwitch"_s)->setChecked(false);
    const QString named = textsIn(*debrief).join(u'\n');
    for (const QString &secret : secrets + QStringList{u"佐藤"_s})
        QVERIFY2(named.contains(secret), qPrintable(secret));
    part<QCheckBox>(window, u"anonymousSwitch"_s)->setChecked(true);
    // Switching back must remove the names that were on show a moment ago.
    QVERIFY(!textsIn(*debrief).join(u'\n').contains(u"PC01"_s));
    QCOMPARE(m_errors, QStringList());
}

void LessonDeskTest::typedTextShowsAsTyped()
{
    const std::unique_ptr<TestRoom> room = lessonRoom();
    // What a pupil may type into a form, which Qt would draw as a picture
    // and bold type if it took it for rich text.
    const QString typed = u"<img src=\"x.png\" width=\"900\" height=\"900\"><b>はなこ</b>"_s;
    room->log(u"PC01"_s, title(LogTitles::NameFortune), typed);
    TeacherWindow window;
    window.show();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room->root()); }));
    part<QPushButton>(window, u"showDebriefButton"_s)->click();
    part<QCheckBox>(window, u"anonymousSwitch"_s)->setChecked(false);
    DebriefWindow *debrief = window.findChild<DebriefWindow *>();
    QVERIFY(debrief);

    // Every label holding it, on the desk and on the projector, shows its
    // characters as typed.
    QStringList holding;
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->text().contains(typed))
            continue;
        holding.append(label->window()->objectName() + u'/' + label->objectName());
        const bool plain = label->textFormat() == Qt::PlainText
                           || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
        QVERIFY2(plain, qPrintable(holding.last()));
    }
    QCOMPARE(holding, (QStringList{u"TeacherWindow/seatTyped"_s, u"debriefWindow/seatTyped"_s}));
    QCOMPARE(m_errors, QStringList());
}

void LessonDeskTest::sendDialogSendsToChosenPcsAtTheKey()
{
    const std::unique_ptr<TestRoom> room = lessonRoom();
    TeacherWindow window;
    window.show();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room->root()); }));
    answeringDialog([&] { part<QPushButton>(window, u"sendScenarioButton"_s)->click(); }, [](QDialog *dialog) {
        auto *scenario = dialog->findChild<QComboBox *>(u"scenarioChoice"_s);
        QCOMPARE(scenario->count(), 3);
        scenario->setCurrentText(Phishing);
        dialog->findChild<QRadioButton *>(u"chosenPcs"_s)->setChecked(true);
        auto *pcs = dialog->findChild<QListWidget *>(u"pcChoice"_s);
        QCOMPARE(pcs->count(), 5);
        pcs->item(1)->setCheckState(Qt::Checked);
        pcs->item(3)->setCheckState(Qt::Checked);
        dialog->findChild<QRadioButton *>(u"sendAtKey"_s)->setChecked(true);
        dialog->accept();
    });
    QCOMPARE(m_errors, QStringList());
    // Nothing goes out before the key.
    QCOMPARE(room->read(u"mail_box/log_PC02.dat"_s), QByteArray("\r\n"));
    auto *waiting = part<QLabel>(window, u"waitingSend"_s);
    QVERIFY(!waiting->isHidden());
    QCOMPARE(waiting->text(), u"F9 キーを押すと「フィッシング」をPC02、PC04 に送ります。"_s);

    QVERIFY(shownAfter(window, [&] { part<QAction>(window, u"sendPreparedAction"_s)->trigger(); }));
    QCOMPARE(m_errors, QStringList());
    QVERIFY(waiting->isHidden());
    QVERIFY(!part<QAction>(window, u"sendPreparedAction"_s)->isEnabled());
    for (const QString &pc : Pcs) {
        const bool chosen = pc == u"PC02"_s || pc == u"PC04"_s;
        QCOMPARE(room->read(u"mail_box/log_%1.dat"_s.arg(pc)).size() > 2, chosen);
    }
    QCOMPARE(window.funnels().size(), 1);
    QCOMPARE(window.funnels().first().totals.sent, 2);
    QVERIFY2(part<QLabel>(window, u"lastSend"_s)->text().startsWith(u"「フィッシング」を 2 台に送りました"_s),
             qPrintable(part<QLabel>(window, u"lastSend"_s)->text()));
}

void LessonDeskTest::scenarioErrorsSendNothing()
{
    const std::unique_ptr<TestRoom> room = lessonRoom();
    QVERIFY(QFile::remove(room->path(u"lesson/phishing/login.html"_s)));
    TeacherWindow window;
    window.show();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room->root()); }));
    for (const bool atKey : {false, true}) {
        m_errors.clear();
        answeringDialog([&] { part<QPushButton>(window, u"sendScenarioButton"_s)->click(); }, [atKey](QDialog *dialog) {
            dialog->findChild<QComboBox *>(u"scenarioChoice"_s)->setCurrentText(Phishing);
            dialog->findChild<QRadioButton *>(atKey ? "sendAtKey" : "sendNow")->setChecked(true);
            dialog->accept();
        });
        QCOMPARE(m_errors.size(), 1);
        // Sent now, nothing went; made ready for the key, the key sends nothing.
        QCOMPARE(m_errors.first().section(u'\n', 0, 0),
                 atKey ? u"シナリオ「フィッシング」を用意できませんでした（F9 キーでは何も送られません）。"_s
                       : u"シナリオ「フィッシング」を送れませんでした（どの PC にもメールは届いていません）。"_s);
        QVERIFY2(m_errors.first().contains(QDir::toNativeSeparators(room->root() + u"/scenarios/フィッシング/scenario.txt"_s)),
                 qPrintable(m_errors.first()));
        QVERIFY2(m_errors.first().contains(u"lesson/phishing/login.html"_s), qPrintable(m_errors.first()));
        QVERIFY(!part<QAction>(window, u"sendPreparedAction"_s)->isEnabled());
        for (const QString &pc : Pcs)
            QCOMPARE(room->read(u"mail_box/log_%1.dat"_s.arg(pc)), QByteArray("\r\n"));
    }
}

void LessonDeskTest::seatsSetFromTheDeskAreTheRoomsFile()
{
    const std::unique_ptr<TestRoom> room = lessonRoom();
    TeacherWindow window;
    window.show();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room->root()); }));
    // None set: in name order, as near a square as fits.
    QCOMPARE(seatsShown(*part<QWidget>(window, u"deskSeatMap"_s)).keys(), Pcs);
    answeringDialog([&] { part<QPushButton>(window, u"editSeatsButton"_s)->click(); }, [](QDialog *dialog) {
        dialog->findChild<QSpinBox *>(u"seatRows"_s)->setValue(2);
        dialog->findChild<QSpinBox *>(u"seatColumns"_s)->setValue(4);
        auto *grid = dialog->findChild<QTableWidget *>(u"seatGrid"_s);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->columnCount(), 4);
        for (int column = 0; column < 4; ++column) {
            grid->item(0, column)->setText({});
            grid->item(1, column)->setText({});
        }
        grid->item(0, 3)->setText(u"PC01"_s);
        grid->item(1, 0)->setText(u" PC05 "_s);
        QCOMPARE(dialog->findChild<QLabel *>(u"unseatedPcs"_s)->text(), u"座席のない PC: PC02、PC03、PC04"_s);
        dialog->accept();
    });
    QCOMPARE(m_errors, QStringList());
    const Room opened = Room::open(room->root());
    QCOMPARE(SeatMapFile::read(opened), (SeatMap{2, 4, {{}, {}, {}, u"PC01"_s, u"PC05"_s, {}, {}, {}}}));
    // Each seat where it was set, below the front's caption; the PCs without a seat after the map's rows.
    auto *view = part<QWidget>(window, u"deskSeatMap"_s);
    const auto placeOf = [view](const QString &name) {
        for (QFrame *tile : view->findChildren<QFrame *>(u"seatTile"_s)) {
            if (tile->findChild<QLabel *>(u"seatName"_s)->text() != name)
                continue;
            int row = -1;
            int column = -1;
            int rows = 0;
            int columns = 0;
            auto *grid = static_cast<QGridLayout *>(view->layout());
            grid->getItemPosition(grid->indexOf(tile), &row, &column, &rows, &columns);
            return QPoint(column, row);
        }
        return QPoint(-1, -1);
    };
    QCOMPARE(placeOf(u"PC01"_s), QPoint(3, 1));
    QCOMPARE(placeOf(u"PC05"_s), QPoint(0, 2));
    QCOMPARE(placeOf(u"PC02"_s), QPoint(0, 4));
    QCOMPARE(placeOf(u"PC04"_s), QPoint(2, 4));

    // A PC named twice is refused, and the file stays.
    answeringDialog([&] { part<QPushButton>(window, u"editSeatsButton"_s)->click(); }, [](QDialog *dialog) {
        dialog->findChild<QTableWidget *>(u"seatGrid"_s)->item(0, 0)->setText(u"PC01"_s);
        dialog->accept();
    });
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors.first().startsWith(u"座席表を保存できませんでした（"_s), qPrintable(m_errors.first()));
    QVERIFY2(m_errors.first().contains(u"「PC01」は"_s) && m_errors.first().contains(u"seatmap.txt"_s),
             qPrintable(m_errors.first()));
    QCOMPARE(SeatMapFile::read(opened)->at(0, 0), QString());
}

void LessonDeskTest::badSeatMapIsNamed()
{
    const std::unique_ptr<TestRoom> room = lessonRoom();
    QFile file(room->root() + u"/seatmap.txt"_s);
    // The file must be in place before the room is opened, as the desk reads it then.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("PC01,,PC02\r\n");
    file.close();
    TeacherWindow window;
    window.show();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room->root()); }));
    auto *problem = part<QLabel>(window, u"seatMapProblem"_s);
    QVERIFY(!problem->isHidden());
    // The message has to name both the file and the line, for a teacher who edits the map by hand.
    QVERIFY2(problem->text().contains(QDir::toNativeSeparators(file.fileName())) && problem->text().contains(u"1 行目"_s),
             qPrintable(problem->text()));
    // Meanwhile every PC is shown, in name order.
    QCOMPARE(seatsShown(*part<QWidget>(window, u"deskSeatMap"_s)).keys(), Pcs);
    // A bad seat map is told in the label beside the map and does not interrupt with an error box.
    QCOMPARE(m_errors, QStringList());
}

void LessonDeskTest::exportsCarryTheFunnels()
{
    const std::unique_ptr<TestRoom> room = lessonRoom();
    TeacherWindow window;
    window.show();
    QVERIFY(lessonShownOnDesk(*room, window));
    QTemporaryDir out;
    // The export is given its path directly, so no file dialog has to be answered.
    window.exportCsv(out.filePath(u"lesson.csv"_s));
    QFile csvFile(out.filePath(u"lesson.csv"_s));
    QVERIFY(csvFile.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = csvRows(QString::fromUtf8(csvFile.readAll()));
    // The overview, then each funnel: its name, its table with the totals, and the chain's arrows.
    const auto rowStarting = [&rows](const QString &first) {
        // value(0) gives an empty string for an empty row, where at(0) would be out of range;
        // blank rows can therefore stand between the tables.
        return std::find_if(rows.begin(), rows.end(), [&first](const QStringList &row) { return row.value(0) == first; });
    };
    for (const QString &scenario : {OneClick, Phishing, Chain}) {
        // The name may stand in any cell of a row, alone or within a longer heading.
        const auto found = std::find_if(rows.begin(), rows.end(),
                                        [&scenario](const QStringList &row) { return row.join(u' ').contains(scenario); });
        QVERIFY2(found != rows.end(), qPrintable(scenario));
    }
    QVERIFY(rowStarting(u"PC03"_s) != rows.end());
    qsizetype arrows = 0;
    for (const QStringList &row : rows) {
        // Looks for two of the chain's four arrows, one from each round of passing on, with sender
        // and receiver in the first two cells. The total of 2 expects each of them once.
        if (row.size() >= 2 && ((row.at(0) == u"PC03"_s && row.at(1) == u"PC04"_s) || (row.at(0) == u"PC05"_s && row.at(1) == u"PC02"_s)))
            ++arrows;
    }
    QCOMPARE(arrows, 2);

    window.exportPdf(out.filePath(u"lesson.pdf"_s));
    QFile pdf(out.filePath(u"lesson.pdf"_s));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray content = pdf.readAll();
    // In the count below, the character after "/Type /Page" keeps "/Type /Pages", the PDF's page
    // tree, from being taken for a page.
    QVERIFY(content.startsWith("%PDF"));
    // The overview and the charts are two pages; each funnel adds one.
    QCOMPARE(content.count("/Type /Page\n") + content.count("/Type /Page\r") + content.count("/Type /Page "), 2 + 3);
    QCOMPARE(m_errors, QStringList());
}

void LessonDeskTest::archivedLessonShowsItsFunnelsReadOnly()
{
    const std::unique_ptr<TestRoom> room = lessonRoom();
    TeacherWindow window;
    window.show();
    QVERIFY(lessonShownOnDesk(*room, window));
    // A copy, taken while the lesson is still open: window.funnels() tells of another room as soon
    // as the window moves on.
    const QList<ScenarioFunnel> during = window.funnels();
    QTemporaryDir archives;
    QString archive;
    // startNewLesson returns the folder of the archived lesson, which is then opened like any
    // other room.
    QVERIFY(shownAfter(window, [&] { archive = window.startNewLesson(archives.path()); }));
    // The room starts afresh: no scenario sent in the new lesson.
    QCOMPARE(window.funnels().size(), 0);
    QVERIFY(shownAfter(window, [&] { window.openRoom(archive); }));
    QCOMPARE(window.funnels().size(), 3);
    // The funnels must come in the same order as before, since they are compared by index; the
    // count of three is checked first.
    for (qsizetype index = 0; index < during.size(); ++index) {
        QCOMPARE(window.funnels().at(index).totals, during.at(index).totals);
        QCOMPARE(window.funnels().at(index).chain.edges, during.at(index).chain.edges);
    }
    // An archive can be looked at but not changed: sending, from the button or the menu action,
    // and editing the seats are switched off.
    QVERIFY(!part<QPushButton>(window, u"sendScenarioButton"_s)->isEnabled());
    QVERIFY(!part<QAction>(window, u"sendScenarioAction"_s)->isEnabled());
    QVERIFY(!part<QPushButton>(window, u"editSeatsButton"_s)->isEnabled());
    // The arrow from the teacher to PC03 and the four passed on between pupils.
    QCOMPARE(part<ChainTreeView>(window, u"chainTree"_s)->arrows().size(), 5);
    QCOMPARE(m_errors, QStringList());
}

void LessonDeskTest::chainLayout_data()
{
    QTest::addColumn<QStringList>("fromTeacher");
    QTest::addColumn<Edges>("edges");
    QTest::addColumn<QList<ChainNode>>("nodes");
    // The teacher is the node with no name, and comes first in each expected list. The other nodes
    // give the PC, its parent (empty for the teacher), its depth and its row.
    const ChainNode teacher;
    QTest::newRow("nobody passed it on")
        << QStringList{u"A"_s, u"B"_s} << Edges{}
        << QList<ChainNode>{teacher, {u"A"_s, {}, 1, 0}, {u"B"_s, {}, 1, 1}};
    // The teacher sent to all three, but a PC that a pupil also reached hangs under that pupil. A
    // first child shares its parent's row, so the line stays in row 0.
    QTest::newRow("a line of pupils")
        << QStringList{u"A"_s, u"B"_s, u"C"_s} << Edges{{u"A"_s, u"B"_s}, {u"B"_s, u"C"_s}}
        << QList<ChainNode>{teacher, {u"A"_s, {}, 1, 0}, {u"B"_s, u"A"_s, 2, 0}, {u"C"_s, u"B"_s, 3, 0}};
    // The second child C takes a new row, 1. D hangs from the teacher again and takes row 2, below
    // everything under A.
    QTest::newRow("two children, then the next of the teacher's")
        << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s} << Edges{{u"A"_s, u"B"_s}, {u"A"_s, u"C"_s}}
        << QList<ChainNode>{teacher, {u"A"_s, {}, 1, 0}, {u"B"_s, u"A"_s, 2, 0}, {u"C"_s, u"A"_s, 2, 1}, {u"D"_s, {}, 1, 2}};
    // The edge back to A does not move it, and the second edge from A to B adds no second node, so
    // a circle of senders still ends.
    QTest::newRow("came round, and reached twice")
        << QStringList{u"A"_s} << Edges{{u"A"_s, u"B"_s}, {u"B"_s, u"A"_s}, {u"A"_s, u"B"_s}}
        << QList<ChainNode>{teacher, {u"A"_s, {}, 1, 0}, {u"B"_s, u"A"_s, 2, 0}};
    // X has no known sender and is therefore placed under the teacher; A moves under X although
    // the teacher sent to it too.
    QTest::newRow("a sender the teacher did not send to")
        << QStringList{u"A"_s} << Edges{{u"X"_s, u"A"_s}}
        << QList<ChainNode>{teacher, {u"X"_s, {}, 1, 0}, {u"A"_s, u"X"_s, 2, 0}};
}

void LessonDeskTest::chainLayout()
{
    QFETCH(QStringList, fromTeacher);
    QFETCH(Edges, edges);
    QFETCH(QList<ChainNode>, nodes);
    ChainTree chain;
    chain.fromTeacher = fromTeacher;
    for (const auto &[from, to] : edges)
        chain.edges.append(ChainEdge{from, to, {}, {}});
    QCOMPARE(ChainLayout::nodes(chain), nodes);
    // Drawn: an arrow from the teacher to each PC under it, one for each edge.
    ChainTreeView view;
    view.showChain(chain);
    QStringList arrows;
    for (const ChainNode &node : nodes) {
        // Skips the teacher's own node, which has neither name nor parent, and takes the PCs
        // directly under it.
        if (!node.computerName.isEmpty() && node.parent.isEmpty())
            arrows.append(u"先生→"_s + node.computerName);
    }
    // Arrows follow the edges, not the nodes: the case that came round has two PCs but four
    // arrows, 先生→A, A→B, B→A and A→B again.
    for (const auto &[from, to] : edges)
        arrows.append(from + u"→"_s + to);
    QCOMPARE(view.arrows(), arrows);
}

void LessonDeskTest::countsOnlyTheSeatsOpened()
{
    // The server's own number of seats, a few of them opened by pupils.
    const std::unique_ptr<TestRoom> room = scenarioRoom();
    ServerProcess server(room->root(), SeatTokens::DefaultSeatCount);
    QVERIFY(server.start());
    const QStringList pupils{u"PC04"_s, u"PC21"_s, u"PC38"_s};
    for (const QString &seat : pupils) {
        SeatClient device(server.base(), seat);
        QCOMPARE(device.open(server.tokenOf(seat)).status, 200);
    }

    TeacherWindow window;
    window.show();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room->root()); }));
    QVERIFY(shownAfter(window, [&] {
        window.sendScenario(Phishing, {});
        window.refresh();
    }));
    QCOMPARE(m_errors, QStringList());
    const QAbstractItemModel *overview = part<QTableView>(window, u"overviewTable"_s)->model();
    QStringList listed;
    for (int row = 0; row < overview->rowCount(); ++row)
        listed.append(overview->index(row, 0).data().toString());
    listed.sort();
    QCOMPARE(listed, pupils);
    QVERIFY2(window.statusBar()->currentMessage().endsWith(u"（PC 3 台）"_s), qPrintable(window.statusBar()->currentMessage()));
    QCOMPARE(seatsShown(*part<QWidget>(window, u"deskSeatMap"_s)).keys(), pupils);
    QVERIFY2(part<QLabel>(window, u"funnelSummary"_s)->text().startsWith(u"送った 3 台"_s),
             qPrintable(part<QLabel>(window, u"funnelSummary"_s)->text()));
}

// The test class is declared in this .cpp file, so the moc output with its slots has to be
// included after it.
QTEST_MAIN(LessonDeskTest)
#include "tst_lessondesk.moc"
