// The teacher's desk on a copy of the sample classroom after a short lesson:
// a row per PC, the timeline, the board with its PCs, the charts' series,
// the exports, the live refresh, a new lesson and its archive opened
// read-only; and what it says of a folder that is no room, a missing log
// folder and a file it cannot read. The timeline and the board keep the
// teacher's place in them while the lesson adds lines; their models as
// functions of the records.

#include "CsvRows.h"
#include "RoomFixture.h"

#include "desk/BoardModel.h"
#include "desk/NewLessonDialog.h"
#include "desk/TeacherWindow.h"
#include "desk/TimelineModel.h"
#include "desktop/ErrorBox.h"
#include "mail/MailClient.h"
#include "mail/MailDelivery.h"
#include "platform/ActivityLog.h"
#include "room/OverviewTable.h"
#include "sites/BoardRules.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QBrush>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>

using namespace Qt::StringLiterals;

class TeacherDeskTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void showsTheLesson();
    void exportsCsvAndPdf();
    void followsTheLessonLive();
    void staysResponsiveOnAHugeLog();
    void newLessonKeepsTheOldOneReadOnly();
    void archivedLessonOpensFromTheList();
    void namesWhatItCannotShow_data();
    void namesWhatItCannotShow();
    void legendNamesEveryColouredCell();
    void tablesShowTheirColumns_data();
    void tablesShowTheirColumns();
    void tablesKeepTheirPlaceOnRefresh_data();
    void tablesKeepTheirPlaceOnRefresh();
    void timelineRows_data();
    void timelineRows();
    void timelineTellsTheMails_data();
    void timelineTellsTheMails();
    void boardRows_data();
    void boardRows();
    void timelineRefreshesInPlace_data();
    void timelineRefreshesInPlace();

private:
    QStringList m_errors;
    // The offscreen and X11 runs of this test go side by side: each keeps
    // its remembered room in its own settings folder.
    QTemporaryDir m_settingsFolder;
};

namespace {

// A short lesson on three PCs, and a fourth that has only started.
void playShortLesson(const TestRoom &room)
{
    room.log(u"PC01"_s, u"姓名占い"_s, u"山田\n花子"_s);
    room.log(u"PC01"_s, u"アダルトサイト"_s, u"はい"_s);
    room.log(u"PC01"_s, u"メール送信"_s);
    room.log(u"PC02"_s, u"中学校公民"_s);
    room.log(u"PC02"_s, u"掲示板"_s);
    room.log(u"PC02"_s, u"電話番号占い"_s, u"090-1111-2222"_s);
    room.log(u"PC03"_s, u"携帯★星座早見"_s);
    room.log(u"PC03"_s, u"携帯★星座早見"_s);
    room.log(u"PC03"_s, u"メール受信"_s);
    room.write(u"mail_box/log_PC04.dat"_s, "\r\n");
    room.write(u"bbs/bbsData.txt"_s, "\r\n" + Cp932::fromUnicode(*BoardRules::postLine(
                                                  u"PC02"_s, u"10.0.0.2"_s, u"2026/12/14 9:35:00"_s, {u"あき"_s, u"よろしく"_s}))
                                         + "\r\n");
}

// A stamp of the lesson's day, a minute past the given hour for each step.
QString stampAt(int hour, int step)
{
    return u"2026/12/14 %1:%2:00"_s.arg(hour + step / 60).arg(step % 60, 2, 10, QLatin1Char('0'));
}

// Does what makes the desk read the room, and waits until it shows what
// it read after that.
bool shownAfter(TeacherWindow &window, const std::function<void()> &action, int timeoutMilliseconds = 15000)
{
    QSignalSpy shown(&window, &TeacherWindow::roomShown);
    action();
    return shown.wait(timeoutMilliseconds);
}

// A figure of this process from /proc/self/status, in kB.
qint64 memoryFigure(const QByteArray &name)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

template <typename Widget>
Widget *part(const TeacherWindow &window, const char *name)
{
    auto *found = window.findChild<Widget *>(QLatin1String(name));
    if (!found)
        qFatal("no %s in the desk", name);
    return found;
}

QAbstractItemModel *modelOf(const TeacherWindow &window, const char *table)
{
    return part<QTableView>(window, table)->model();
}

QAbstractItemModel *overview(const TeacherWindow &window)
{
    return modelOf(window, "overviewTable");
}

// Every cell's text, row by row.
QList<QStringList> textsOf(const QAbstractItemModel &model)
{
    QList<QStringList> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < model.columnCount(); ++column)
            texts.append(model.index(row, column).data().toString());
        rows.append(texts);
    }
    return rows;
}

// The overview's cell of a PC in the named column.
QModelIndex cellOf(const TeacherWindow &window, const QString &pc, OverviewColumn column)
{
    const QAbstractItemModel *model = overview(window);
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == pc)
            return model->index(row, int(column));
    }
    return {};
}

QList<qreal> barValues(const TeacherWindow &window, const char *chart)
{
    const QList<QAbstractSeries *> series = part<QChartView>(window, chart)->chart()->series();
    if (series.size() != 1)
        return {};
    const QList<QBarSet *> sets = static_cast<QBarSeries *>(series.first())->barSets();
    QList<qreal> values;
    for (int i = 0; sets.size() == 1 && i < sets.first()->count(); ++i)
        values.append(sets.first()->at(i));
    return values;
}

}

void TeacherDeskTest::initTestCase()
{
    QVERIFY2(m_settingsFolder.isValid(), qPrintable(m_settingsFolder.errorString()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsFolder.path());
    QCoreApplication::setOrganizationName(u"TavoroLAN-test"_s);
    QCoreApplication::setApplicationName(u"tst_teacherdesk"_s);
    ErrorBox::setRecorder([this](const QString &, const QString &text) { m_errors.append(text); });
}

void TeacherDeskTest::init()
{
    m_errors.clear();
}

void TeacherDeskTest::showsTheLesson()
{
    TestRoom room(TestRoom::Start::SampleClassroom);
    playShortLesson(room);
    TeacherWindow window;
    window.show();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room.root()); }));
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(TeacherWindow::rememberedRoom(), room.root());

    QCOMPARE(overview(window)->rowCount(), 4);
    QCOMPARE(cellOf(window, u"PC01"_s, OverviewColumn::TypedNames).data().toString(), u"山田\n花子"_s);
    QCOMPARE(cellOf(window, u"PC02"_s, OverviewColumn::TypedPhoneNumbers).data().toString(), u"090-1111-2222"_s);
    QCOMPARE(cellOf(window, u"PC03"_s, OverviewColumn::Study).data().toString(), u"2"_s);
    // Risky cells stand out; the others keep the table's own colour.
    QVERIFY(cellOf(window, u"PC01"_s, OverviewColumn::AdultYes).data(Qt::BackgroundRole).isValid());
    QVERIFY(cellOf(window, u"PC01"_s, OverviewColumn::TypedNames).data(Qt::BackgroundRole).isValid());
    QVERIFY(!cellOf(window, u"PC03"_s, OverviewColumn::Study).data(Qt::BackgroundRole).isValid());

    // Sorted by the bill, highest first: the two star-chart visits cost most.
    auto *table = part<QTableView>(window, "overviewTable");
    table->sortByColumn(int(OverviewColumn::BillYen), Qt::DescendingOrder);
    QCOMPARE(overview(window)->index(0, 0).data().toString(), u"PC03"_s);
    QCOMPARE(overview(window)->index(3, 0).data().toString(), u"PC04"_s);

    // The charts: a bar per PC with its bill, a bar per kind with the room's visits.
    QList<qreal> bills = barValues(window, "billChart");
    QCOMPARE(bills.size(), 4);
    QList<qreal> shownBills;
    for (const QString &pc : {u"PC01"_s, u"PC02"_s, u"PC03"_s, u"PC04"_s})
        shownBills.append(cellOf(window, pc, OverviewColumn::BillYen).data().toString().toDouble());
    std::sort(bills.begin(), bills.end());
    std::sort(shownBills.begin(), shownBills.end());
    QCOMPARE(bills, shownBills);
    QCOMPARE(barValues(window, "visitChart"), (QList<qreal>{2, 1, 1, 0, 0, 0, 3}));

    // A PC's timeline, and the board with the PC that wrote each post.
    QVERIFY(shownAfter(window, [&] { table->doubleClicked(cellOf(window, u"PC02"_s, OverviewColumn::Fortunes)); }));
    QCOMPARE(part<QComboBox>(window, "timelinePc")->currentText(), u"PC02"_s);
    QCOMPARE(part<QLabel>(window, "timelineCount")->text(), u"3 件"_s);
    QVERIFY(shownAfter(window, [&] { table->doubleClicked(cellOf(window, u"PC01"_s, OverviewColumn::Fortunes)); }));
    QCOMPARE(part<QComboBox>(window, "timelinePc")->currentText(), u"PC01"_s);
    const QAbstractItemModel *timeline = modelOf(window, "timelineTable");
    QCOMPARE(timeline->rowCount(), 3);
    QCOMPARE(timeline->index(0, int(TimelineColumn::Title)).data().toString(), u"姓名占い"_s);
    QCOMPARE(timeline->index(0, int(TimelineColumn::Detail)).data().toString(), u"山田\n花子"_s);
    QCOMPARE(timeline->index(1, int(TimelineColumn::DateTime)).data().toString(), u"2026/12/14 9:30:00"_s);
    const QAbstractItemModel *board = modelOf(window, "boardTable");
    QCOMPARE(board->rowCount(), 1);
    QCOMPARE(board->index(0, int(BoardColumn::Message)).data().toString(), u"よろしく"_s);
    QCOMPARE(board->index(0, int(BoardColumn::ComputerName)).data().toString(), u"PC02"_s);

    QVERIFY(window.statusBar()->currentMessage().startsWith(u"最終更新: "_s));
    QVERIFY(!part<QLabel>(window, "problemLabel")->isVisible());
    QVERIFY(part<QAction>(window, "newLessonAction")->isEnabled());
}

void TeacherDeskTest::exportsCsvAndPdf()
{
    TestRoom room(TestRoom::Start::SampleClassroom);
    playShortLesson(room);
    TeacherWindow window;
    window.show();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room.root()); }));
    const QString csvPath = room.root() + u"/overview.csv"_s;
    const QString pdfPath = room.root() + u"/report.pdf"_s;
    window.exportCsv(csvPath);
    window.exportPdf(pdfPath);

    QFile csv(csvPath);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray csvBytes = csv.readAll();
    QVERIFY(csvBytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> rows = csvRows(QString::fromUtf8(csvBytes.sliced(3)));
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.first(), OverviewTable::headers());
    QCOMPARE(rows.at(1).first(), u"PC01"_s);
    QCOMPARE(rows.at(1).at(int(OverviewColumn::TypedNames)), u"山田\n花子"_s);

    QFile pdf(pdfPath);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray pdfBytes = pdf.readAll();
    QVERIFY(pdfBytes.startsWith("%PDF-"));
    // The overview's page and the charts' page.
    QCOMPARE(pdfBytes.count("/Type /Page\n") + pdfBytes.count("/Type /Page\r") + pdfBytes.count("/Type /Page "), 2);
    QVERIFY(pdfBytes.contains("/MediaBox [0 0 842"));
}

void TeacherDeskTest::followsTheLessonLive()
{
    TestRoom room(TestRoom::Start::SampleClassroom);
    playShortLesson(room);
    TeacherWindow window;
    window.show();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room.root()); }));
    room.log(u"PC02"_s, u"出会い系サイト"_s, u"登録した"_s);
    room.log(u"PC05"_s, u"掲示板"_s);
    QTRY_COMPARE_WITH_TIMEOUT(cellOf(window, u"PC02"_s, OverviewColumn::Dating).data().toString(), u"1"_s, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(overview(window)->rowCount(), 5, 15000);
    QCOMPARE(m_errors, QStringList());
}

void TeacherDeskTest::staysResponsiveOnAHugeLog()
{
    // A log of 200 MB (1.85 million lines), its first 300,000 lines with
    // 100,000 names all different, while the window keeps a timer ticking:
    // reading it must neither stop the window nor hold its lines.
    TestRoom room;
    constexpr int BlockLines = 1000;
    constexpr int Blocks = 1850;
    constexpr int BlocksWithNewNames = 300;
    const auto blockOf = [](int number) {
        QByteArray block;
        for (int line = 0; line < BlockLines; ++line) {
            const QString name = u"名前%1"_s.arg(number < BlocksWithNewNames ? number * BlockLines + line : line);
            block += (line % 3 ? storedLogLine(u"PC01"_s, u"掲示板"_s, {}, stampAt(9, line % 600))
                               : storedLogLine(u"PC01"_s, u"姓名占い"_s, name, stampAt(9, line % 600)))
                   + "\r\n";
        }
        return block;
    };
    const qint64 boardVisitsInBlock = BlockLines - (BlockLines + 2) / 3;
    const qint64 distinctNames = qint64(BlocksWithNewNames) * ((BlockLines + 2) / 3);
    {
        QFile log(room.path(DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, u"PC01"_s)));
        QVERIFY(log.open(QIODevice::WriteOnly));
        const QByteArray repeated = blockOf(BlocksWithNewNames);
        for (int written = 0; written < Blocks; ++written) {
            const QByteArray block = written < BlocksWithNewNames ? blockOf(written) : repeated;
            QCOMPARE(log.write(block), block.size());
        }
    }
    // The peak from here on.
    {
        QFile clearRefs(u"/proc/self/clear_refs"_s);
        QVERIFY(clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1);
    }
    const qint64 residentBefore = memoryFigure("VmRSS");

    TeacherWindow window;
    window.show();
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastTick = Clock::now();
    Clock::duration longestPause{};
    QTimer probe;
    probe.setInterval(10);
    connect(&probe, &QTimer::timeout, &window, [&] {
        const Clock::time_point now = Clock::now();
        longestPause = std::max(longestPause, now - lastTick);
        lastTick = now;
    });
    probe.start();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room.root()); }, 120000));
    probe.stop();

    const qint64 records = qint64(Blocks) * BlockLines;
    QCOMPARE(cellOf(window, u"PC01"_s, OverviewColumn::Board).data().toString(), QString::number(Blocks * boardVisitsInBlock));
    QCOMPARE(part<QLabel>(window, "timelineCount")->text(), u"%1 件のうち新しい 10000 件"_s.arg(records));
    // The names are cut on the screen; the CSV keeps them all.
    QCOMPARE(cellOf(window, u"PC01"_s, OverviewColumn::TypedNames).data().toString(),
             u"名前0 / 名前3 / 名前6 / 名前9 / 名前12 / 名前15 / 名前18 / 名前21 / 名前24 / 名前27 ほか %1 件"_s
                 .arg(distinctNames - 10));
    QCOMPARE(modelOf(window, "timelineTable")->rowCount(), 10000);
    const auto longestMilliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(longestPause).count();
    QVERIFY2(longestMilliseconds < 1000, qPrintable(u"the window stood still for %1 ms"_s.arg(longestMilliseconds)));
    const qint64 grownKb = memoryFigure("VmHWM") - residentBefore;
    QVERIFY2(grownKb < 150 * 1024, qPrintable(u"the reading took %1 MB"_s.arg(grownKb / 1024)));

    // What is appended after is read alone, and shown.
    room.log(u"PC01"_s, u"掲示板"_s);
    longestPause = {};
    lastTick = Clock::now();
    probe.start();
    QVERIFY(shownAfter(window, [&] { window.refresh(); }));
    probe.stop();
    QVERIFY2(longestPause < std::chrono::seconds(1), "the window stood still at a refresh");
    QCOMPARE(cellOf(window, u"PC01"_s, OverviewColumn::Board).data().toString(), QString::number(Blocks * boardVisitsInBlock + 1));
    QCOMPARE(m_errors, QStringList());
}

void TeacherDeskTest::newLessonKeepsTheOldOneReadOnly()
{
    TestRoom room(TestRoom::Start::SampleClassroom);
    playShortLesson(room);
    TeacherWindow window;
    window.show();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room.root()); }));
    const QString kept = room.root() + u"/kept"_s;
    QString archive;
    QVERIFY(shownAfter(window, [&] { archive = window.startNewLesson(kept); }));
    QCOMPARE(QFileInfo(archive).absolutePath(), kept);
    QCOMPARE(overview(window)->rowCount(), 4);
    QCOMPARE(cellOf(window, u"PC01"_s, OverviewColumn::Fortunes).data().toString(), u"0"_s);
    QCOMPARE(cellOf(window, u"PC01"_s, OverviewColumn::BillYen).data().toString(), u"0"_s);
    QCOMPARE(modelOf(window, "boardTable")->rowCount(), 0);

    QVERIFY(shownAfter(window, [&] { window.openRoom(archive); }));
    QCOMPARE(cellOf(window, u"PC01"_s, OverviewColumn::Fortunes).data().toString(), u"1"_s);
    QCOMPARE(modelOf(window, "boardTable")->rowCount(), 1);
    QVERIFY(!part<QAction>(window, "newLessonAction")->isEnabled());
    QVERIFY(window.windowTitle().contains(u"読み取り専用"_s));
    guarded([&] { window.startNewLesson(kept); });
    QCOMPARE(m_errors.size(), 1);
    QVERIFY(m_errors.first().contains(u"読み取り専用"_s));
}

void TeacherDeskTest::archivedLessonOpensFromTheList()
{
    TestRoom room(TestRoom::Start::SampleClassroom);
    playShortLesson(room);
    TeacherWindow window;
    window.show();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room.root()); }));
    QString archive;
    QVERIFY(shownAfter(window, [&] { archive = window.startNewLesson(room.root() + u"/archive"_s); }));
    room.log(u"PC01"_s, u"掲示板"_s);

    // The new-lesson dialog lists the lesson kept in its folder; the
    // teacher picks it and opens it instead of starting another lesson.
    QList<QStringList> listed;
    std::function<void()> pickFirst;
    pickFirst = [&] {
        auto *dialog = qobject_cast<NewLessonDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, this, pickFirst);
            return;
        }
        auto *lessons = dialog->findChild<QTableWidget *>(u"archivedLessons"_s);
        listed = textsOf(*lessons->model());
        lessons->selectRow(0);
        dialog->findChild<QPushButton *>(u"openArchivedLesson"_s)->click();
    };
    QTimer::singleShot(0, this, pickFirst);
    QVERIFY(shownAfter(window, [&] { part<QAction>(window, "newLessonAction")->trigger(); }));
    QCOMPARE(m_errors, QStringList());
    const QString endedAt = QDateTime::fromString(QFileInfo(archive).fileName(), u"yyyy-MM-dd_HHmmss"_s)
                                .toString(u"yyyy/MM/dd H:mm:ss"_s);
    QCOMPARE(listed, (QList<QStringList>{{endedAt, u"4 台"_s, u"9 行"_s, QString()}}));
    QVERIFY(window.windowTitle().contains(u"読み取り専用"_s));
    QCOMPARE(cellOf(window, u"PC01"_s, OverviewColumn::Fortunes).data().toString(), u"1"_s);
    QCOMPARE(cellOf(window, u"PC01"_s, OverviewColumn::Board).data().toString(), u"0"_s);
    // The room itself is still as the lesson left it.
    QCOMPARE(room.read(u"log/log_PC01.dat"_s).count('\n'), 2);
}

void TeacherDeskTest::namesWhatItCannotShow_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("errorBox");
    QTest::addColumn<QString>("problem");
    QTest::newRow("no room") << u"open data/log"_s << u"data フォルダーがありません"_s << QString();
    QTest::newRow("missing folder") << u"open nowhere"_s << u"が見つかりません"_s << QString();
    QTest::newRow("missing log folder") << u"remove log"_s << QString() << u"data/log\" がありません"_s;
    QTest::newRow("unreadable log") << u"unreadable log/log_PC02.dat"_s << QString()
                                    << u"data/log/log_PC02.dat\" を読み込めません"_s;
    QTest::newRow("unreadable board") << u"unreadable bbs/bbsData.txt"_s << QString()
                                      << u"data/bbs/bbsData.txt\" を読み込めません"_s;
}

void TeacherDeskTest::namesWhatItCannotShow()
{
    QFETCH(QString, damage);
    QFETCH(QString, errorBox);
    QFETCH(QString, problem);
    TestRoom room(TestRoom::Start::SampleClassroom);
    playShortLesson(room);
    const auto [how, what] = std::pair(damage.section(u' ', 0, 0), damage.section(u' ', 1));
    QString opened = room.root();
    if (how == u"open"_s) {
        opened = room.root() + u"/"_s + what;
    } else if (how == u"remove"_s) {
        QVERIFY(QDir(room.path(what)).removeRecursively());
    } else {
        // Even root cannot read a folder as a file.
        QVERIFY(QFile::remove(room.path(what)));
        QVERIFY(QDir().mkpath(room.path(what)));
    }
    TeacherWindow window;
    window.show();
    QSignalSpy shown(&window, &TeacherWindow::roomShown);
    guarded([&] { window.openRoom(opened); });
    auto *problemLabel = part<QLabel>(window, "problemLabel");
    if (!errorBox.isEmpty()) {
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.first().contains(errorBox), qPrintable(m_errors.first()));
        QCOMPARE(overview(window)->rowCount(), 0);
        QVERIFY(!part<QAction>(window, "exportCsvAction")->isEnabled());
        return;
    }
    QCOMPARE(m_errors, QStringList());
    QVERIFY(shown.wait(15000));
    QVERIFY(problemLabel->isVisible());
    QVERIFY2(problemLabel->text().contains(problem), qPrintable(problemLabel->text()));
    // Under its heading, every reason is a sentence.
    const QStringList reasons = problemLabel->text().split(u'\n').mid(1);
    QVERIFY(!reasons.isEmpty());
    for (const QString &reason : reasons)
        QVERIFY2(reason.endsWith(u'。'), qPrintable(reason));
    // What can be read is still shown.
    QVERIFY(overview(window)->rowCount() > 0);
    QVERIFY(shownAfter(window, [&] { window.refresh(); }));
    QVERIFY(problemLabel->text().contains(problem));
}

void TeacherDeskTest::legendNamesEveryColouredCell()
{
    TestRoom room(TestRoom::Start::SampleClassroom);
    // A pupil who did everything that can stand out, often enough for a
    // large bill, and a PC whose log cannot be read.
    const QList<std::pair<QString, QString>> everything{
        {u"姓名占い"_s, u"山田花子"_s}, {u"星座占い"_s, u"05月12日"_s}, {u"メルアド占い"_s, u"hana@example.jp"_s},
        {u"電話番号占い"_s, u"090-1111-2222"_s}, {u"相性占い"_s, u"はな、たろう"_s}, {u"アダルトサイト"_s, u"はい"_s},
        {u"アダルトサイト"_s, u"いいえ"_s}, {u"出会い系サイト"_s, u"登録した"_s}, {u"無料会員登録"_s, u"登録した"_s}};
    for (int round = 0; round < 20; ++round) {
        for (const auto &[title, typed] : everything)
            room.log(u"PC01"_s, title, typed);
    }
    room.log(u"PC02"_s, u"中学校公民"_s);
    QVERIFY(QFile::remove(room.path(u"log/log_PC02.dat"_s)));
    QVERIFY(QDir().mkpath(room.path(u"log/log_PC02.dat"_s)));
    TeacherWindow window;
    window.show();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room.root()); }));

    // The legend gives a line to each colour: the columns named on it are
    // the ones that colour marks.
    const QString legend = part<QLabel>(window, "legend")->text();
    const auto lineOf = [&legend](const QString &colour) {
        const qsizetype start = legend.indexOf(u"background:"_s + colour);
        return start < 0 ? QString() : legend.mid(start).section(u"<br>"_s, 0, 0);
    };
    const QAbstractItemModel *model = overview(window);
    QSet<QString> colours;
    QSet<int> colouredColumns;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QVariant background = model->index(row, column).data(Qt::BackgroundRole);
            if (!background.isValid())
                continue;
            const QString colour = background.value<QBrush>().color().name();
            const QString header = OverviewTable::header(OverviewColumn(column)).toHtmlEscaped();
            QVERIFY2(lineOf(colour).contains(header), qPrintable(header + u" / "_s + colour + u" / "_s + legend));
            colours.insert(colour);
            colouredColumns.insert(column);
        }
    }
    // Every state that can stand out did here, in two colours, and no
    // column is named under the other colour too.
    QCOMPARE(colouredColumns.size(), OverviewTable::riskRules().size());
    QCOMPARE(colours.size(), 2);
    for (const int column : colouredColumns) {
        const QString header = OverviewTable::header(OverviewColumn(column)).toHtmlEscaped();
        int linesNaming = 0;
        for (const QString &colour : colours)
            linesNaming += lineOf(colour).contains(header) ? 1 : 0;
        QVERIFY2(linesNaming == 1, qPrintable(header));
    }
}

void TeacherDeskTest::tablesShowTheirColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("headers");
    QTest::newRow("timeline") << u"timelineTable"_s << QStringList{u"日時"_s, u"内容"_s, u"入力・詳細"_s};
    QTest::newRow("board") << u"boardTable"_s
                           << QStringList{u"No"_s, u"名前"_s, u"メッセージ"_s, u"書いた PC"_s, u"日時"_s};
}

void TeacherDeskTest::tablesShowTheirColumns()
{
    QFETCH(QString, table);
    QFETCH(QStringList, headers);
    TeacherWindow window;
    window.show();
    const QAbstractItemModel *model = modelOf(window, qPrintable(table));
    QStringList shown;
    for (int column = 0; column < model->columnCount(); ++column)
        shown.append(model->headerData(column, Qt::Horizontal).toString());
    QCOMPARE(shown, headers);
}

void TeacherDeskTest::tablesKeepTheirPlaceOnRefresh_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("timeline") << u"timelineTable"_s;
    QTest::newRow("board") << u"boardTable"_s;
}

void TeacherDeskTest::tablesKeepTheirPlaceOnRefresh()
{
    QFETCH(QString, table);
    TestRoom room(TestRoom::Start::SampleClassroom);
    // Longer than the view, on PC01's timeline and on the board.
    constexpr int Lines = 80;
    const auto post = [](int step) {
        return Cp932::fromUnicode(*BoardRules::postLine(u"PC01"_s, u"10.0.0.1"_s, stampAt(9, step),
                                                        {u"あき"_s, u"%1 回目"_s.arg(step)}))
             + "\r\n";
    };
    QByteArray board;
    for (int step = 0; step < Lines; ++step) {
        room.log(u"PC01"_s, u"掲示板"_s, {}, stampAt(9, step));
        board += post(step);
    }
    room.write(u"bbs/bbsData.txt"_s, board);
    TeacherWindow window;
    window.show();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room.root()); }));
    QCOMPARE(part<QComboBox>(window, "timelinePc")->currentText(), u"PC01"_s);
    auto *view = part<QTableView>(window, qPrintable(table));
    part<QTabWidget>(window, "views")->setCurrentWidget(view->parentWidget());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QAbstractItemModel *model = view->model();
    QCOMPARE(model->rowCount(), Lines);
    const QModelIndex chosen = model->index(Lines / 2, 1);
    view->setCurrentIndex(chosen);
    view->scrollToBottom();
    const int scrolled = view->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);

    room.log(u"PC01"_s, u"掲示板"_s, {}, stampAt(9, Lines));
    room.write(u"bbs/bbsData.txt"_s, board + post(Lines));
    QVERIFY(shownAfter(window, [&] { window.refresh(); }));
    QCOMPARE(model->rowCount(), Lines + 1);
    QCOMPARE(view->currentIndex(), chosen);
    QCOMPARE(view->selectionModel()->selectedIndexes(), QModelIndexList{chosen});
    QCOMPARE(view->verticalScrollBar()->value(), scrolled);
    QCOMPARE(m_errors, QStringList());
}

void TeacherDeskTest::timelineRows_data()
{
    QTest::addColumn<QList<LogRecord>>("records");
    QTest::addColumn<QList<QStringList>>("rows");
    const LogRecord typed{u"PC01"_s, u"192.168.1.7"_s, u"2026/12/14 9:30:00"_s, u"姓名占い"_s, u"山田\n花子"_s};
    const LogRecord visit{u"PC01"_s, u"192.168.1.7"_s, u"2026/12/14 9:31:10"_s, u"中学校公民"_s, {}};
    const LogRecord earlier{u"PC01"_s, u"192.168.1.7"_s, u"2026/12/14 9:05:00"_s, u"メール送信"_s, {}};
    QTest::newRow("no records") << QList<LogRecord>{} << QList<QStringList>{};
    QTest::newRow("typed text with its line break")
        << QList<LogRecord>{typed} << QList<QStringList>{{u"2026/12/14 9:30:00"_s, u"姓名占い"_s, u"山田\n花子"_s}};
    QTest::newRow("in the log's order, not by time")
        << QList<LogRecord>{visit, earlier}
        << QList<QStringList>{{u"2026/12/14 9:31:10"_s, u"中学校公民"_s, QString()},
                              {u"2026/12/14 9:05:00"_s, u"メール送信"_s, QString()}};
    LogRecord sent = earlier;
    sent.mail = MailDetail{u"全員"_s, u"明日の予定"_s};
    LogRecord received{u"PC01"_s, u"192.168.1.7"_s, u"2026/12/14 9:06:00"_s, u"メール受信"_s, {}};
    received.mail = MailDetail{u"spam_Mail"_s, u"当選"_s};
    QTest::newRow("mails with the other PC and the subject")
        << QList<LogRecord>{sent, received}
        << QList<QStringList>{{u"2026/12/14 9:05:00"_s, u"メール送信"_s, u"宛先: 全員　件名: 明日の予定"_s},
                              {u"2026/12/14 9:06:00"_s, u"メール受信"_s, u"差出人: spam_Mail　件名: 当選"_s}};
}

void TeacherDeskTest::timelineRows()
{
    QFETCH(QList<LogRecord>, records);
    QFETCH(QList<QStringList>, rows);
    TimelineModel model;
    model.setRows(records);
    QCOMPARE(textsOf(model), rows);
}

void TeacherDeskTest::timelineTellsTheMails_data()
{
    QTest::addColumn<QString>("pc");
    QTest::addColumn<QString>("mailRow");
    QTest::newRow("the sender's") << u"PC01"_s << u"宛先: PC02　件名: 明日の予定"_s;
    QTest::newRow("the receiver's") << u"PC02"_s << u"差出人: PC01　件名: 明日の予定"_s;
}

void TeacherDeskTest::timelineTellsTheMails()
{
    QFETCH(QString, pc);
    QFETCH(QString, mailRow);
    // A mail sent and taken in by the phones' own mail code.
    TestRoom room(TestRoom::Start::SampleClassroom);
    const RoomPc sender{room.dataDir(), u"PC01"_s, u"10.0.0.1"_s};
    const RoomPc receiver{room.dataDir(), u"PC02"_s, u"10.0.0.2"_s};
    for (const RoomPc &phone : {sender, receiver}) {
        for (const DataFolder::PerPcFolder folder : DataFolder::PerPcFolders)
            room.write(DataFolder::perPcFile(folder, phone.computerName), "\r\n");
    }
    const QString mailbox = room.path(DataFolder::perPcFile(DataFolder::PerPcFolder::Mailbox, u"PC02"_s));
    QVERIFY(deliver({sender, Recipients::Kind::OnePc, u"PC02"_s, mailbox, u"明日の予定"_s, u"本文"_s}).sent);
    const ActivityLog receiverLog(receiver);
    MailClient receiverMail(receiver, receiverLog);
    QCOMPARE(receiverMail.receive(), 1);

    TeacherWindow window;
    window.show();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room.root()); }));
    auto *timelinePc = part<QComboBox>(window, "timelinePc");
    if (timelinePc->currentText() != pc)
        QVERIFY(shownAfter(window, [&] { timelinePc->setCurrentText(pc); }));
    const QAbstractItemModel *timeline = modelOf(window, "timelineTable");
    QCOMPARE(timeline->rowCount(), 1);
    QCOMPARE(timeline->index(0, int(TimelineColumn::Detail)).data().toString(), mailRow);
    QCOMPARE(m_errors, QStringList());
}

void TeacherDeskTest::boardRows_data()
{
    QTest::addColumn<QList<BoardPost>>("posts");
    QTest::addColumn<QList<QStringList>>("rows");
    const BoardPost greeting{u"PC02"_s, u"2026/12/14 9:35:00"_s, u"あき"_s, u"よろしく"_s};
    const BoardPost lines{u"PC01"_s, u"2026/12/14 9:20:00"_s, u"なし"_s, u"こんにちは\n二行目"_s};
    QTest::newRow("no posts") << QList<BoardPost>{} << QList<QStringList>{};
    QTest::newRow("numbered from 1 in the file's order")
        << QList<BoardPost>{greeting, lines}
        << QList<QStringList>{{u"1"_s, u"あき"_s, u"よろしく"_s, u"PC02"_s, u"2026/12/14 9:35:00"_s},
                              {u"2"_s, u"なし"_s, u"こんにちは\n二行目"_s, u"PC01"_s, u"2026/12/14 9:20:00"_s}};
}

void TeacherDeskTest::boardRows()
{
    QFETCH(QList<BoardPost>, posts);
    QFETCH(QList<QStringList>, rows);
    BoardModel model;
    model.setRows(posts);
    QCOMPARE(textsOf(model), rows);
}

void TeacherDeskTest::timelineRefreshesInPlace_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("selected");
    QTest::newRow("a line added") << 3 << 4 << 2;
    QTest::newRow("the same number of lines") << 3 << 3 << 2;
    QTest::newRow("fewer lines, the selected one kept") << 3 << 2 << 1;
    QTest::newRow("fewer lines, the selected one gone") << 3 << 1 << 2;
    QTest::newRow("a new lesson") << 3 << 0 << 0;
    QTest::newRow("the first lines") << 0 << 2 << -1;
}

void TeacherDeskTest::timelineRefreshesInPlace()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(int, selected);
    const auto records = [](int count, int hour) {
        QList<LogRecord> records;
        for (int step = 0; step < count; ++step)
            records.append({u"PC01"_s, u"192.168.1.7"_s, stampAt(hour, step), u"掲示板"_s, {}});
        return records;
    };
    TimelineModel model;
    model.setRows(records(before, 9));
    QItemSelectionModel selection(&model);
    const QModelIndex chosen = model.index(selected, int(TimelineColumn::Detail));
    selection.setCurrentIndex(chosen, QItemSelectionModel::ClearAndSelect);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    model.setRows(records(after, 10));
    QCOMPARE(resets.size(), 0);
    QCOMPARE(textsOf(model).size(), after);
    if (after > 0)
        QCOMPARE(model.index(0, int(TimelineColumn::DateTime)).data().toString(), stampAt(10, 0));
    // The rows kept show their new text.
    const int kept = std::min(before, after);
    QCOMPARE(changes.size(), kept > 0 ? 1 : 0);
    if (kept > 0) {
        QCOMPARE(changes.first().at(0).toModelIndex(), model.index(0, 0));
        QCOMPARE(changes.first().at(1).toModelIndex(), model.index(kept - 1, TimelineColumnCount - 1));
    }
    const bool stays = selected >= 0 && selected < after;
    QCOMPARE(selection.selectedIndexes(), stays ? QModelIndexList{model.index(selected, int(TimelineColumn::Detail))}
                                                : QModelIndexList{});
}

QTEST_MAIN(TeacherDeskTest)
#include "tst_teacherdesk.moc"
