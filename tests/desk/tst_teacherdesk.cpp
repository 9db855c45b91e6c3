// The teacher's desk on a copy of the sample classroom after a short lesson:
// a row per PC, the timeline, the board with its PCs, the charts' series,
// the exports (and why one fails), the live refresh, a new lesson and its archive opened
// read-only; and what it says of a folder that is no room, a missing log
// folder and a file it cannot read. The timeline and the board keep the
// teacher's place in them while the lesson adds lines; their models as
// functions of the records. The desk opens where it was closed, its overview
// zoomed as it was; its exports are named by the lesson's day and say where
// they went; the PDF never cuts a word; a pupil's emoji is a glyph, on the
// desk and in its PDF; the help shows the teacher's guide.

#include "CsvRows.h"
#include "RoomFixture.h"

#include "desk/BoardModel.h"
#include "desk/GuideWindow.h"
#include "desk/LessonDay.h"
#include "desk/NewLessonDialog.h"
#include "desk/OverviewZoom.h"
#include "desk/TeacherWindow.h"
#include "desk/TextColumns.h"
#include "desk/TimelineModel.h"
#include "desk/WindowPlace.h"
#include "desktop/ErrorBox.h"
#include "mail/MailClient.h"
#include "mail/MailDelivery.h"
#include "platform/ActivityLog.h"
#include "platform/AppError.h"
#include "room/LessonArchive.h"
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
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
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
    void showsEmojiAsGlyphs();
    void exportSaysWhyItFails_data();
    void exportSaysWhyItFails();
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
    void opensAtAFirstPlace();
    void firstPlace_data();
    void firstPlace();
    void remembersWhereItWas_data();
    void remembersWhereItWas();
    void zoomKeysScaleTheOverview_data();
    void zoomKeysScaleTheOverview();
    void zoomSteps_data();
    void zoomSteps();
    void rememberedZoom_data();
    void rememberedZoom();
    void exportsNameTheLessonsDay_data();
    void exportsNameTheLessonsDay();
    void lessonDay_data();
    void lessonDay();
    void pdfKeepsWordsWhole_data();
    void pdfKeepsWordsWhole();
    void columnWidths_data();
    void columnWidths();
    void wrappedLines_data();
    void wrappedLines();
    void helpShowsTheGuide();

private:
    // Filled by the recorder that initTestCase installs. It belongs to the test object, not to one
    // test, so init has to empty it or an error of one test would be counted in the next.
    QStringList m_errors;
    // The offscreen and X11 runs of this test go side by side: each keeps
    // its remembered room in its own settings folder.
    QTemporaryDir m_settingsFolder;
};

namespace {

// A short lesson on three PCs, and a fourth that has only started.
void playShortLesson(const TestRoom &room)
{
    // Three lines for each of three PCs, nine in all, which later checks count on: three rows in a
    // timeline, nine lines in the archive's list. PC04 gets no log line, only a mailbox file
    // holding a line break, and that is enough for a fourth row in the overview. A line added here
    // changes those numbers.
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
    // Whole hours in step are carried over and the minute is padded to two digits, while the hour
    // is not: stampAt(9, 65) gives "2026/12/14 10:05:00" and stampAt(9, 5) gives "2026/12/14
    // 9:05:00". Nothing carries into the next day, so from hour 9 the step has to stay below 900.
    return u"2026/12/14 %1:%2:00"_s.arg(hour + step / 60).arg(step % 60, 2, 10, QLatin1Char('0'));
}

// Does what makes the desk read the room, and waits until it shows what
// it read after that.
bool shownAfter(TeacherWindow &window, const std::function<void()> &action, int timeoutMilliseconds = 15000)
{
    // The spy listens before the action runs, but wait() counts only signals that arrive once it
    // has started. That works because the desk reports a finished reading from the event loop,
    // later than the call that asked for it. On a timeout the result is false, so callers put it
    // in QVERIFY.
    QSignalSpy shown(&window, &TeacherWindow::roomShown);
    action();
    return shown.wait(timeoutMilliseconds);
}

// A figure of this process from /proc/self/status, in kB.
qint64 memoryFigure(const QByteArray &name)
{
    // Returns -1 when the file cannot be opened or has no such line. The colon is part of the
    // comparison, so one name cannot match a longer one that begins alike. A line such as "VmRSS:
    // 81234 kB" is cut after the colon, trimmed and split at the space, which leaves 81234.
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report a size of 0, so the text is read in one go and split afterwards
    // instead of being read until a known end.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Searches all descendants of the window by type and object name, so the object names in the desk
// are what these tests hold on to. A missing part ends the whole run through qFatal; callers
// therefore use the pointer without a check. The window keeps ownership.
template <typename Widget>
Widget *part(const TeacherWindow &window, const char *name)
{
    auto *found = window.findChild<Widget *>(QLatin1String(name));
    if (!found)
        qFatal("no %s in the desk", name);
    return found;
}

// Gives the model as the view shows it, so its rows follow the view's current sorting. A row
// number read here is good only until the next sort or refresh.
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
    // Takes only the display text, and a cell without any becomes an empty string. An empty model
    // gives an empty list, which is how the data rows describe "no records" and "no posts".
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
    // Looks the PC up by the name in column 0 because sorting moves the rows. For a PC that is not
    // there the index is invalid and its data reads as empty text, so a comparison fails with a
    // message instead of a crash, and a polling check can go on until the PC appears.
    const QAbstractItemModel *model = overview(window);
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == pc)
            return model->index(row, int(column));
    }
    return {};
}

// Reads the one set of bars in the one series of a chart. Any other number of series or sets gives
// an empty list, so the caller's comparison fails. The cast is unchecked: the series must be a
// QBarSeries.
QList<qreal> barValues(const TeacherWindow &window, const char *chart)
{
    const QList<QAbstractSeries *> series = part<QChartView>(window, chart)->chart()->series();
    if (series.size() != 1)
        return {};
    const QList<QBarSet *> sets = static_cast<QBarSeries *>(series.first())->barSets();
    QList<qreal> values;
    // The number of sets is tested before first() is called, on every turn, so a series without
    // sets ends the loop at once and first() never meets an empty list.
    for (int i = 0; sets.size() == 1 && i < sets.first()->count(); ++i)
        values.append(sets.first()->at(i));
    return values;
}

// Runs action, which opens modal dialogs one after the other, and hands each
// to the next answer, which must close it; whether every answer was used.
bool answeringDialogs(const std::function<void()> &action, QList<std::function<void(QDialog *)>> answers)
{
    // A modal dialog blocks the action in an event loop of its own, so the answers have to come
    // from a timer that goes on ticking inside that loop. Every 10 ms it looks for an active
    // dialog. When the answers are used up it leaves further dialogs alone, so the list must hold
    // one answer for each dialog the action opens.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&answers] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || answers.isEmpty() || dialog->property("answered").toBool())
            return;
        // The mark is set before the answer runs. An answer may process events, and a tick during
        // that time would otherwise hand the same dialog to the next answer.
        dialog->setProperty("answered", true);
        answers.takeFirst()(dialog);
        // An answer that did not close its dialog would leave the test waiting.
        if (dialog->isVisible())
            dialog->reject();
    });
    watch.start();
    action();
    // Answers left over mean that fewer dialogs came up than expected, and the result is then
    // false.
    return answers.isEmpty();
}

// The titles of a menu bar without their keyboard marks, e.g. "ファイル".
QString plainTitle(const QString &title)
{
    // Removes only a mark in brackets, the form used with Japanese titles: "ファイル(&F)" becomes
    // "ファイル". The title is copied first because remove() changes the string it is called on.
    return QString(title).remove(QRegularExpression(u"\\(&.\\)"_s));
}

// A text's width in characters, for the layout rules.
qreal characters(const QString &text)
{
    // Stands in for a font's measure in wrappedLines(), each UTF-16 unit being 1 wide, so the
    // expected lines there do not depend on the fonts installed.
    return qreal(text.size());
}

}

void TeacherDeskTest::initTestCase()
{
    QVERIFY2(m_settingsFolder.isValid(), qPrintable(m_settingsFolder.errorString()));
    // Has to come before the first desk is made, since setPath does not affect QSettings objects
    // that already exist. The organisation and application names set next are what a QSettings
    // made without arguments uses, both in the desk and in init().
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsFolder.path());
    QCoreApplication::setOrganizationName(u"TavoroLAN-test"_s);
    QCoreApplication::setApplicationName(u"tst_teacherdesk"_s);
    // From here on each error's text lands in m_errors, where the tests compare it; the first
    // argument is dropped. The lambda holds this, which is valid for as long as tests run.
    ErrorBox::setRecorder([this](const QString &, const QString &text) { m_errors.append(text); });
}

void TeacherDeskTest::init()
{
    // Without the two steps here a data row would start with the errors, the window place, the
    // zoom and the remembered room of the row before it.
    m_errors.clear();
    // Each test starts the desk as for the first time.
    QSettings().clear();
}

void TeacherDeskTest::showsTheLesson()
{
    // Declared before the window and therefore destroyed after it, so the folder outlives the desk
    // that reads it.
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
    // PC04 has logged nothing, so it ends up in the last row, index 3. The order of PC01 and PC02
    // between them is not checked.
    table->sortByColumn(int(OverviewColumn::BillYen), Qt::DescendingOrder);
    QCOMPARE(overview(window)->index(0, 0).data().toString(), u"PC03"_s);
    QCOMPARE(overview(window)->index(3, 0).data().toString(), u"PC04"_s);

    // The charts: a bar per PC with its bill, a bar per kind with the room's visits.
    QList<qreal> bills = barValues(window, "billChart");
    QCOMPARE(bills.size(), 4);
    QList<qreal> shownBills;
    for (const QString &pc : {u"PC01"_s, u"PC02"_s, u"PC03"_s, u"PC04"_s})
        shownBills.append(cellOf(window, pc, OverviewColumn::BillYen).data().toString().toDouble());
    // Both lists are sorted before they are compared, so this checks that the chart holds the same
    // four bills as the table, not which bar stands for which PC.
    std::sort(bills.begin(), bills.end());
    std::sort(shownBills.begin(), shownBills.end());
    QCOMPARE(bills, shownBills);
    // One value for each kind of visit. They add up to 7: the nine logged lines less the two about
    // mail. The 3 at the end is study, which counts PC02's civics page and PC03's two star-chart
    // visits; the 2 at the start is the name and the telephone fortune.
    QCOMPARE(barValues(window, "visitChart"), (QList<qreal>{2, 1, 1, 0, 0, 0, 3}));

    // A PC's timeline, and the board with the PC that wrote each post.
    QVERIFY(shownAfter(window, [&] { table->doubleClicked(cellOf(window, u"PC02"_s, OverviewColumn::Fortunes)); }));
    // Emitting the view's doubleClicked signal takes the place of the mouse. It changes the PC of
    // the timeline, which makes the desk read again, hence the wait around it. The click on PC02
    // comes first because PC01 is the one chosen when the room opens, and going back to PC01 then
    // proves that the click did it.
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

// Both exports have written their files by the time the calls return, so the files are read
// straight away. The pages are counted by "/Type /Page" followed by a line end or a space, which
// leaves out "/Type /Pages", the node of the page tree.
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
    // The CSV opens with the three bytes of the UTF-8 byte order mark. They are cut off below
    // before parsing, otherwise they could end up in the first heading and the comparison with the
    // headers would fail.
    QVERIFY(csvBytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> rows = csvRows(QString::fromUtf8(csvBytes.sliced(3)));
    // The line of headings and one line for each of the four PCs. PC01's typed name contains a
    // line break, so counting the line ends of the file would give a wrong number; csvRows() keeps
    // such a cell in one row.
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
    // A4 on its side: 297 mm is 842 points, and the width comes first in the box.
    QVERIFY(pdfBytes.contains("/MediaBox [0 0 842"));
}

// The pixels of image in the colours of a frog, yellow-green to green: none
// in a black outline or a box, nor in the reds of a risky cell.
int greenPixels(const QImage &image)
{
    int green = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            green += colour.hsvSaturation() > 100 && colour.hsvHue() >= 50 && colour.hsvHue() <= 160;
        }
    }
    return green;
}

// A tool's standard output; empty when it fails, its standard error told.
QString toolText(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A pupil's emoji is a glyph, in colour as on the phone, in the desk; in
// its PDF a glyph of an embedded font that has it: no empty box.
void TeacherDeskTest::showsEmojiAsGlyphs()
{
    const QString frog = u"🐸"_s;
    TestRoom room(TestRoom::Start::SampleClassroom);
    room.log(u"PC01"_s, u"姓名占い"_s, frog);
    TeacherWindow window;
    window.resize(1600, 900);
    window.show();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room.root()); }));
    const QModelIndex cell = cellOf(window, u"PC01"_s, OverviewColumn::TypedNames);
    QCOMPARE(cell.data().toString(), frog);
    auto *table = part<QTableView>(window, "overviewTable");
    table->scrollTo(cell);
    const QImage shown = table->viewport()->grab(table->visualRect(cell)).toImage();
    QVERIFY2(greenPixels(shown) > 20, qPrintable(QString::number(greenPixels(shown))));

    // In the PDF the frog's font travels in the file. Beside it, a cell whose
    // character no font has shows the box a missing glyph is; the frog's
    // pink (risky) cell shows something else.
    room.log(u"PC02"_s, u"姓名占い"_s, u"\U0010FFFD"_s);
    QVERIFY(shownAfter(window, [&] { window.openRoom(room.root()); }));
    const QString pdf = room.root() + u"/report.pdf"_s;
    window.exportPdf(pdf);
    // name, type, encoding, emb, sub, uni, object, generation
    const QString fonts = toolText(u"pdffonts"_s, {pdf});
    QVERIFY2(QRegularExpression(u"\\nSymbola +CID TrueType +Identity-H +yes "_s).match(fonts).hasMatch(), qPrintable(fonts));
    QTemporaryDir folder;
    toolText(u"pdftoppm"_s, {u"-r"_s, u"200"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-png"_s, u"-singlefile"_s, pdf,
                             folder.filePath(u"page"_s)});
    const QImage page(folder.filePath(u"page.png"_s));
    QVERIFY(!page.isNull());
    // The pink cells, PC01's above PC02's, parted by the table's line.
    QList<QRect> cells;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor colour = page.pixelColor(x, y);
            if (colour.red() < 230 || colour.red() - colour.green() < 40 || colour.red() - colour.blue() < 40)
                continue;
            if (cells.isEmpty() || y > cells.last().bottom() + 1)
                cells.append(QRect(x, y, 1, 1));
            else
                cells.last() = cells.last().united(QRect(x, y, 1, 1));
        }
    }
    QCOMPARE(cells.size(), 2);
    // The two cells alike but for a pixel of rounding.
    const QSize size = cells[0].size().boundedTo(cells[1].size());
    QVERIFY(size.width() > 20 && size.height() > 20);
    const auto darkOf = [&](const QRect &cell) {
        QList<bool> dark;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x)
                dark.append(qGray(page.pixel(cell.left() + x, cell.top() + y)) < 128);
        }
        return dark;
    };
    const QList<bool> frogPrinted = darkOf(cells[0]);
    QVERIFY(frogPrinted.count(true) > 20);
    QVERIFY(frogPrinted != darkOf(cells[1]));
    QCOMPARE(m_errors, QStringList());
}

void TeacherDeskTest::exportSaysWhyItFails_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("notSaved");

    QTest::newRow("CSV") << u"overview.csv"_s << u"一覧の CSV を保存できませんでした。"_s;
    QTest::newRow("PDF") << u"report.pdf"_s << u"PDF のレポートを保存できませんでした。"_s;
}

void TeacherDeskTest::exportSaysWhyItFails()
{
    QFETCH(QString, file);

    TestRoom room(TestRoom::Start::SampleClassroom);
    TeacherWindow window;
    window.show();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room.root()); }));
    const QString path = room.root() + u"/gone/"_s + file;
    QString failure;
    try {
        if (file.endsWith(u".pdf"_s))
            window.exportPdf(path);
        else
            window.exportCsv(path);
    } catch (const AppError &error) {
        failure = error.text();
    }
    // What was not saved, the file and why, what to do.
    const QStringList lines = failure.split(u'\n');
    QCOMPARE(lines.size(), 3);
    QTEST(lines.first(), "notSaved");
    QCOMPARE(lines.at(1), u"ファイル \"%1\" に書き込めません: ファイルまたはフォルダーが見つかりません"_s.arg(path) + u'。');
    QVERIFY2(lines.last().endsWith(u"もう一度書き出してください。"_s), qPrintable(failure));
}

// No refresh is asked for: the desk has to notice the new lines by itself within 15 seconds. The
// macros evaluate their expression anew at each try, so cellOf() looks the cell up again after
// every update. PC05 had no log before, so its first line must also add a fifth row.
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
    // 1850 blocks of 1000 lines make the 1,850,000 lines. The first 300 blocks carry names of
    // their own, the other 1550 repeat one and the same block.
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
        // The inner scope closes the file, and so flushes it, before the desk reads it. The size
        // of each write is compared too, so a disk that fills up is reported here and not as a
        // wrong count later.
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
        // Writing 5 to this Linux file sets the process's peak memory, VmHWM, back to what it uses
        // now. It comes after the log is written, so the blocks built above do not count towards
        // the reading.
        QFile clearRefs(u"/proc/self/clear_refs"_s);
        QVERIFY(clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1);
    }
    const qint64 residentBefore = memoryFigure("VmRSS");

    TeacherWindow window;
    window.show();
    using Clock = std::chrono::steady_clock;
    // Set after the window has been made and shown, so that work is not taken for a pause in the
    // first tick.
    Clock::time_point lastTick = Clock::now();
    Clock::duration longestPause{};
    QTimer probe;
    probe.setInterval(10);
    // The timer runs in the window's own thread. As long as the event loop is free it ticks about
    // every 10 ms; work that blocks the loop holds the next tick back, and the gap between two
    // ticks is how long the window stood still.
    connect(&probe, &QTimer::timeout, &window, [&] {
        const Clock::time_point now = Clock::now();
        longestPause = std::max(longestPause, now - lastTick);
        lastTick = now;
    });
    probe.start();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room.root()); }, 120000));
    probe.stop();

    const qint64 records = qint64(Blocks) * BlockLines;
    // 1850 * 666 = 1,232,100 visits, so lines beyond the 10,000 that the timeline shows are still
    // counted.
    QCOMPARE(cellOf(window, u"PC01"_s, OverviewColumn::Board).data().toString(), QString::number(Blocks * boardVisitsInBlock));
    QCOMPARE(part<QLabel>(window, "timelineCount")->text(), u"%1 件のうち新しい 10000 件"_s.arg(records));
    // The names are cut on the screen; the CSV keeps them all.
    QCOMPARE(cellOf(window, u"PC01"_s, OverviewColumn::TypedNames).data().toString(),
             u"名前0 / 名前3 / 名前6 / 名前9 / 名前12 / 名前15 / 名前18 / 名前21 / 名前24 / 名前27 ほか %1 件"_s
                 .arg(distinctNames - 10));
    QCOMPARE(modelOf(window, "timelineTable")->rowCount(), 10000);
    const auto longestMilliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(longestPause).count();
    QVERIFY2(longestMilliseconds < 1000, qPrintable(u"the window stood still for %1 ms"_s.arg(longestMilliseconds)));
    // The peak less the memory in use before the desk was made. The limit of 150 MB lies below the
    // size of the log, so a desk that held the whole file would go over it.
    const qint64 grownKb = memoryFigure("VmHWM") - residentBefore;
    QVERIFY2(grownKb < 150 * 1024, qPrintable(u"the reading took %1 MB"_s.arg(grownKb / 1024)));

    // What is appended after is read alone, and shown.
    room.log(u"PC01"_s, u"掲示板"_s);
    // The probe was stopped in between. With the old lastTick the first new tick would count all
    // that time as a pause.
    longestPause = {};
    lastTick = Clock::now();
    probe.start();
    QVERIFY(shownAfter(window, [&] { window.refresh(); }));
    probe.stop();
    QVERIFY2(longestPause < std::chrono::seconds(1), "the window stood still at a refresh");
    // One more than before. A desk that counted the whole file again on top of its old figures
    // would show about twice as many.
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
    // A new lesson makes the desk read the room again, so the wait covers both the move to the
    // archive and the emptied tables. The four PCs keep their rows, with counts of "0" and not
    // empty cells, while the board loses its post.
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
    // The call is made although its menu action is disabled, because the window has to refuse an
    // archive by itself. guarded() turns the refusal into an entry in m_errors, so the test goes
    // on and can read the text.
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
    // This line tells the room from its archive. The archive has one fortune and no board visit
    // for PC01, the room now has a board visit, so the cells checked at the end show which of the
    // two is open.
    room.log(u"PC01"_s, u"掲示板"_s);

    // The new-lesson dialog lists the lesson kept in its folder; the
    // teacher picks it and opens it instead of starting another lesson.
    QList<QStringList> listed;
    std::function<void()> pickFirst;
    // Opening the dialog blocks the test until it closes, so the answer is queued before the
    // action is triggered. At its first run the dialog may not be up yet; it then queues itself
    // again in 10 ms. The function is declared apart from its assignment so that it can capture
    // itself by reference, and it has to live until the dialog is answered.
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
    // The archive's folder name holds the moment the lesson ended. A folder 2026-12-14_093000 is
    // listed as "2026/12/14 9:30:00", the hour without a leading zero.
    const QString endedAt = QDateTime::fromString(QFileInfo(archive).fileName(), u"yyyy-MM-dd_HHmmss"_s)
                                .toString(u"yyyy/MM/dd H:mm:ss"_s);
    // Four PCs, including PC04 with no log line, and the nine lines of the short lesson. The board
    // visit logged after archiving must not appear in the count.
    QCOMPARE(listed, (QList<QStringList>{{endedAt, u"4 台"_s, u"9 行"_s, QString()}}));
    QVERIFY(window.windowTitle().contains(u"読み取り専用"_s));
    QCOMPARE(cellOf(window, u"PC01"_s, OverviewColumn::Fortunes).data().toString(), u"1"_s);
    QCOMPARE(cellOf(window, u"PC01"_s, OverviewColumn::Board).data().toString(), u"0"_s);
    // The room itself is still as the lesson left it.
    QCOMPARE(room.read(u"log/log_PC01.dat"_s).count('\n'), 2);
}

void TeacherDeskTest::namesWhatItCannotShow_data()
{
    // The first word of damage says what is done and the rest names the target inside the room. A
    // row fills either errorBox or problem, never both, and that decides which half of the test
    // runs.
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
    // Splits at the first space: "unreadable log/log_PC02.dat" gives "unreadable" and
    // "log/log_PC02.dat". For any first word other than open or remove, the file is replaced by a
    // folder of the same name.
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
    // The spy is set up before the room is opened, and waited on only further down. A folder that
    // is no room ends in an error without a reading to wait for, so shownAfter() does not fit
    // here.
    QSignalSpy shown(&window, &TeacherWindow::roomShown);
    guarded([&] { window.openRoom(opened); });
    auto *problemLabel = part<QLabel>(window, "problemLabel");
    // Two kinds of trouble are kept apart. A folder that cannot be opened as a room gives one
    // error, an empty overview and no export. Damage inside a room gives no error; it is named in
    // the label while the remaining PCs are shown.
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
    // A label with nothing but a heading would let the loop below pass without checking a single
    // reason.
    QVERIFY(!reasons.isEmpty());
    for (const QString &reason : reasons)
        QVERIFY2(reason.endsWith(u'。'), qPrintable(reason));
    // What can be read is still shown.
    QVERIFY(overview(window)->rowCount() > 0);
    // A second reading of the same damage has to name it again, not only the one that first met
    // it.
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
    // Twenty rounds of the nine entries, 180 lines, so that the bill is high enough to be marked
    // as well. Fewer rounds could leave the bill's column without colour and fail the count of
    // coloured columns.
    for (int round = 0; round < 20; ++round) {
        for (const auto &[title, typed] : everything)
            room.log(u"PC01"_s, title, typed);
    }
    room.log(u"PC02"_s, u"中学校公民"_s);
    // The line logged just before makes sure there is a file to remove, as QFile::remove() fails
    // on a missing one. The folder put in its place is a log that cannot be read.
    QVERIFY(QFile::remove(room.path(u"log/log_PC02.dat"_s)));
    QVERIFY(QDir().mkpath(room.path(u"log/log_PC02.dat"_s)));
    TeacherWindow window;
    window.show();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room.root()); }));

    // The legend gives a line to each colour: the columns named on it are
    // the ones that colour marks.
    const QString legend = part<QLabel>(window, "legend")->text();
    // Takes the legend's HTML from the colour up to the next <br>. An unknown colour gives an
    // empty string, which contains no heading, so the check fails. The colour is compared as text,
    // so the legend has to write it the way QColor::name() does, "#" and six lower-case hex
    // digits.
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
            // The legend is rich text, so the heading is escaped before it is looked for there.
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
        // Looks for the heading as a part of the line, so a heading that is contained in another
        // one named under the second colour would be counted twice.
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

// No room is opened here: the headings have to be there while the tables are still empty.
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
    // Makes one post in the board file's own form and encoding; its text carries the step, so the
    // posts differ. Step 80 falls on 10:20.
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
    // A table on a hidden tab is not laid out and has no real scroll range. Its parent must be the
    // tab's page itself, or setCurrentWidget() does not find it.
    part<QTabWidget>(window, "views")->setCurrentWidget(view->parentWidget());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QAbstractItemModel *model = view->model();
    QCOMPARE(model->rowCount(), Lines);
    // Row 40, chosen before scrolling, since setCurrentIndex() brings the row into view.
    // Afterwards the view stands at the bottom, so the refresh must neither jump back to the
    // chosen row nor, as the value is compared, follow the new last line.
    const QModelIndex chosen = model->index(Lines / 2, 1);
    view->setCurrentIndex(chosen);
    view->scrollToBottom();
    const int scrolled = view->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);

    room.log(u"PC01"_s, u"掲示板"_s, {}, stampAt(9, Lines));
    room.write(u"bbs/bbsData.txt"_s, board + post(Lines));
    QVERIFY(shownAfter(window, [&] { window.refresh(); }));
    // The model pointer and the index were taken before the refresh, so the desk has to update the
    // same model in place. A new model or a reset would lose the current cell and the selection.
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
    // The two mails differ in title, and that decides the label: メール送信 shows the addressee as 宛先,
    // メール受信 the sender as 差出人. The subject follows after an ideographic space.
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

// Here the logs are written by the mail code itself, not by room.log(), so this fails if that code
// and the timeline no longer agree on how a mail is logged. Delivery comes first, then receiving,
// and both before the room is opened; each PC then has exactly one line.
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
    // Choosing the PC that is already shown changes nothing in a combo box, so no reading would
    // follow and the wait would run out. The step is taken only for the other PC.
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
    // The fields of a post come as PC, time, name and message, while the table shows number, name,
    // message, PC and time. The second post is the earlier one, which shows that the number
    // follows the file and not the time.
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
    // The last figure is the selected row. In "the selected one gone" row 2 is selected and only
    // row 0 is left, so nothing may stay selected. The -1 gives an invalid index: an empty table
    // has no row to select.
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
    // The second call uses hour 10 instead of 9, so the time of each row differs even where the
    // number of rows stays the same and a row left with its old text is found out.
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
    // Both spies start after the first filling, so they hear only the second setRows(). A reset
    // there would clear the selection and a view's place.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    model.setRows(records(after, 10));
    QCOMPARE(resets.size(), 0);
    QCOMPARE(textsOf(model).size(), after);
    if (after > 0)
        QCOMPARE(model.index(0, int(TimelineColumn::DateTime)).data().toString(), stampAt(10, 0));
    // The rows kept show their new text.
    const int kept = std::min(before, after);
    // The rows common to both fillings are announced in a single change. From 3 rows to 2 it runs
    // from row 0 to row 1 across all columns. From 0 to 2 or from 3 to 0 no row is kept and no
    // change may be announced.
    QCOMPARE(changes.size(), kept > 0 ? 1 : 0);
    if (kept > 0) {
        QCOMPARE(changes.first().at(0).toModelIndex(), model.index(0, 0));
        QCOMPARE(changes.first().at(1).toModelIndex(), model.index(kept - 1, TimelineColumnCount - 1));
    }
    const bool stays = selected >= 0 && selected < after;
    QCOMPARE(selection.selectedIndexes(), stays ? QModelIndexList{model.index(selected, int(TimelineColumn::Detail))}
                                                : QModelIndexList{});
}

// The centres may differ by a pixel because QRect::center() rounds down for even sizes. The last
// check adds up all columns of the overview and compares them with the visible width, so a lesson
// like this one needs no sideways scrolling.
void TeacherDeskTest::opensAtAFirstPlace()
{
    TestRoom room(TestRoom::Start::SampleClassroom);
    playShortLesson(room);
    TeacherWindow window;
    const QRect available = window.screen()->availableGeometry();
    // The screen the desk is made for; the test's screens are set to it.
    QCOMPARE(available.size(), QSize(1920, 1080));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(shownAfter(window, [&] { window.openRoom(room.root()); }));
    QVERIFY(available.contains(window.geometry()));
    QVERIFY(std::abs(window.geometry().center().x() - available.center().x()) <= 1);
    QVERIFY(std::abs(window.geometry().center().y() - available.center().y()) <= 1);
    // Every column of the lesson shows whole.
    auto *table = part<QTableView>(window, "overviewTable");
    QVERIFY2(table->horizontalHeader()->length() <= table->viewport()->width(),
             qPrintable(u"the columns take %1 of %2 pixels"_s.arg(table->horizontalHeader()->length())
                            .arg(table->viewport()->width())));
}

// Each side is the smaller of wanted and available, and what is left over is halved. On full HD
// (1920 - 1840) / 2 = 40 and (1080 - 960) / 2 = 60; with the panel the top is 40 + (1040 - 960) /
// 2 = 80. Width and height are limited separately, as "narrower only" shows.
void TeacherDeskTest::firstPlace_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QRect>("place");
    QTest::newRow("full HD: as wanted, in the middle") << QRect(0, 0, 1920, 1080) << QSize(1840, 960)
                                                       << QRect(40, 60, 1840, 960);
    QTest::newRow("a panel on top: in the middle of the rest") << QRect(0, 40, 1920, 1040) << QSize(1840, 960)
                                                               << QRect(40, 80, 1840, 960);
    QTest::newRow("a small screen: all of it") << QRect(0, 0, 1280, 720) << QSize(1840, 960) << QRect(0, 0, 1280, 720);
    QTest::newRow("a second screen to the right") << QRect(1920, 0, 1600, 900) << QSize(1840, 960)
                                                  << QRect(1920, 0, 1600, 900);
    QTest::newRow("narrower only") << QRect(0, 0, 1600, 1200) << QSize(1840, 960) << QRect(0, 120, 1600, 960);
}

void TeacherDeskTest::firstPlace()
{
    QFETCH(QRect, available);
    QFETCH(QSize, wanted);
    QFETCH(QRect, place);
    QCOMPARE(WindowPlace::firstPlace(available, wanted), place);
}

void TeacherDeskTest::remembersWhereItWas_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::newRow("a place of its own") << false;
    QTest::newRow("maximised") << true;
}

void TeacherDeskTest::remembersWhereItWas()
{
    QFETCH(bool, maximised);
    const QRect place(130, 70, 1300, 700);
    {
        TeacherWindow window;
        // The place is set before the window is maximised, so that it becomes the normal geometry
        // to return to.
        window.setGeometry(place);
        if (maximised)
            window.showMaximized();
        else
            window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window system may apply state and geometry only after the window is exposed, so they
        // are polled. Closing earlier could store a place the window had not reached yet. The
        // scope then ends, and the second window has nothing but the settings to go by.
        QTRY_COMPARE(window.isMaximized(), maximised);
        if (!maximised)
            QTRY_COMPARE(window.geometry(), place);
        QVERIFY(window.close());
    }
    TeacherWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.isMaximized(), maximised);
    // Maximised, it keeps the place to go back to.
    if (maximised)
        QCOMPARE(window.normalGeometry(), place);
    else
        QTRY_COMPARE(window.geometry(), place);
}

void TeacherDeskTest::zoomKeysScaleTheOverview_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("zoom");
    QTest::newRow("larger") << QStringList{u"Ctrl++"_s} << 110;
    QTest::newRow("larger twice") << QStringList{u"Ctrl++"_s, u"Ctrl++"_s} << 125;
    // On a Japanese keyboard the plus sign is on the semicolon key with Shift, so without Shift
    // the key arrives as a semicolon and needs a shortcut of its own.
    QTest::newRow("the plus key of a Japanese keyboard") << QStringList{u"Ctrl+;"_s} << 110;
    QTest::newRow("smaller") << QStringList{u"Ctrl+-"_s} << 90;
    QTest::newRow("larger, then the standard size") << QStringList{u"Ctrl++"_s, u"Ctrl++"_s, u"Ctrl+0"_s} << 100;
}

void TeacherDeskTest::zoomKeysScaleTheOverview()
{
    QFETCH(QStringList, keys);
    QFETCH(int, zoom);
    TestRoom room(TestRoom::Start::SampleClassroom);
    playShortLesson(room);
    qreal standardPoints = 0;
    int standardRow = 0;
    {
        TeacherWindow window;
        window.show();
        window.activateWindow();
        // Shortcuts reach only an active window, so the keys must wait for it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(shownAfter(window, [&] { window.openRoom(room.root()); }));
        auto *table = part<QTableView>(window, "overviewTable");
        standardPoints = table->font().pointSizeF();
        standardRow = table->rowHeight(0);
        QCOMPARE(window.zoom(), 100);
        for (const QString &key : keys)
            QTest::keySequence(&window, QKeySequence(key));
        QCOMPARE(window.zoom(), zoom);
        QCOMPARE(table->font().pointSizeF(), standardPoints * zoom / 100);
        QCOMPARE(table->horizontalHeader()->font().pointSizeF(), standardPoints * zoom / 100);
        // Whole-number arithmetic: a row of 25 pixels at 125 percent is 3125 / 100 = 31, the
        // fraction dropped. The desk has to scale from the standard height in one go and round
        // down, since rounding at each key press could end up a pixel off.
        QCOMPARE(table->rowHeight(0), standardRow * zoom / 100);
    }
    // The next start shows the overview as it was left.
    TeacherWindow window;
    window.show();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room.root()); }));
    auto *table = part<QTableView>(window, "overviewTable");
    QCOMPARE(window.zoom(), zoom);
    QCOMPARE(table->font().pointSizeF(), standardPoints * zoom / 100);
    QCOMPARE(table->horizontalHeader()->font().pointSizeF(), standardPoints * zoom / 100);
    QCOMPARE(table->rowHeight(0), standardRow * zoom / 100);
    QCOMPARE(m_errors, QStringList());
}

void TeacherDeskTest::zoomSteps_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("larger");
    QTest::addColumn<int>("smaller");
    QTest::newRow("standard") << 100 << 110 << 90;
    QTest::newRow("largest stays") << 300 << 300 << 250;
    QTest::newRow("smallest stays") << 50 << 67 << 50;
    // A percentage between two steps goes to the next step on either side and does not jump by a
    // fixed amount: 105 gives 110 or 100.
    QTest::newRow("between steps") << 105 << 110 << 100;
}

void TeacherDeskTest::zoomSteps()
{
    QFETCH(int, percent);
    QFETCH(int, larger);
    QFETCH(int, smaller);
    QCOMPARE(OverviewZoom::zoomedIn(percent), larger);
    QCOMPARE(OverviewZoom::zoomedOut(percent), smaller);
}

// The value comes as a QVariant, the way QSettings returns it, so numbers may be text. 140 lies 15
// from 125 and 10 from 150 and becomes 150. Beyond either end it becomes the last step there,
// while text that is no number, or no value, gives 100.
void TeacherDeskTest::rememberedZoom_data()
{
    QTest::addColumn<QVariant>("remembered");
    QTest::addColumn<int>("zoom");
    QTest::newRow("a step") << QVariant(u"125"_s) << 125;
    QTest::newRow("between steps: the nearest") << QVariant(u"140"_s) << 150;
    QTest::newRow("too large") << QVariant(1000) << 300;
    QTest::newRow("too small") << QVariant(-20) << 50;
    QTest::newRow("not a number") << QVariant(u"大きく"_s) << 100;
    QTest::newRow("nothing") << QVariant() << 100;
}

void TeacherDeskTest::rememberedZoom()
{
    QFETCH(QVariant, remembered);
    QFETCH(int, zoom);
    QCOMPARE(OverviewZoom::validZoom(remembered), zoom);
}

void TeacherDeskTest::exportsNameTheLessonsDay_data()
{
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("offered");  // %1: today
    QTest::newRow("CSV of a lesson") << u"lesson"_s << u"exportCsvAction"_s << u"授業の一覧_2026-12-14.csv"_s;
    QTest::newRow("PDF of a lesson") << u"lesson"_s << u"exportPdfAction"_s << u"授業のまとめ_2026-12-14.pdf"_s;
    QTest::newRow("a lesson not begun: today") << u"new lesson"_s << u"exportPdfAction"_s << u"授業のまとめ_%1.pdf"_s;
    QTest::newRow("an archived lesson: its archive's day")
        << u"archive"_s << u"exportCsvAction"_s << u"授業の一覧_2025-03-01.csv"_s;
}

void TeacherDeskTest::exportsNameTheLessonsDay()
{
    QFETCH(QString, lesson);
    QFETCH(QString, action);
    // Only the row for a lesson not begun has the %1, which is filled with today's date because
    // its records have gone to the archive.
    QFETCH(QString, offered);
    if (offered.contains(u"%1"_s))
        offered = offered.arg(QDate::currentDate().toString(u"yyyy-MM-dd"_s));
    TestRoom room(TestRoom::Start::SampleClassroom);
    playShortLesson(room);
    TeacherWindow window;
    window.show();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room.root()); }));
    if (lesson != u"lesson"_s) {
        QString archive;
        QVERIFY(shownAfter(window, [&] { archive = window.startNewLesson(room.root() + u"/kept"_s); }));
        if (lesson == u"archive"_s) {
            // Its records are of 2026/12/14: the archive's own day names it.
            const QString renamed = room.root() + u"/kept/2025-03-01_101500"_s;
            // The new name still has the form of an archive's name, but with another day than the
            // records. Only the folder's name can lead to 2025-03-01.
            QVERIFY(QDir().rename(archive, renamed));
            QVERIFY(shownAfter(window, [&] { window.openRoom(renamed); }));
        }
    }
    QTemporaryDir exports;
    QVERIFY(exports.isValid());
    // A name other than the offered one, in a folder outside the room, with the offered name's
    // ending so that it suits the kind of export.
    const QString chosen = exports.filePath(u"クラスの記録."_s + QFileInfo(offered).suffix());
    QString offeredPath;
    QString confirmation;
    QVERIFY(answeringDialogs([&] { part<QAction>(window, qPrintable(action))->trigger(); },
                             {[&](QDialog *dialog) {
                                  // The name field is found by the object name it has in Qt's own
                                  // file dialog, so that dialog must be in use and not the
                                  // platform's. Any other dialog here is left unanswered;
                                  // answeringDialogs() rejects it, offeredPath stays empty and the
                                  // comparison below fails.
                                  auto *files = qobject_cast<QFileDialog *>(dialog);
                                  if (!files)
                                      return;
                                  offeredPath = files->selectedFiles().value(0);
                                  // Typed as a teacher would: the dialog's own selectFile
                                  // of another folder may lose the name to the folder's loading.
                                  files->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(chosen);
                                  dialog->accept();
                              },
                              [&](QDialog *dialog) {
                                  // The box is only read here; answeringDialogs() closes it
                                  // afterwards. It comes after the file has been written, and its
                                  // text must hold the full path.
                                  if (auto *box = qobject_cast<QMessageBox *>(dialog))
                                      confirmation = box->text();
                              }}));
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(QFileInfo(offeredPath).fileName(), offered);
    QVERIFY2(confirmation.contains(chosen), qPrintable(confirmation));
    QVERIFY(QFileInfo(chosen).size() > 0);

    // The next export starts in the folder of this one.
    QVERIFY(answeringDialogs([&] { part<QAction>(window, qPrintable(action))->trigger(); },
                             {[&](QDialog *dialog) {
                                 // This answer only looks at the offered path. The helper then
                                 // rejects the dialog, so the second export is given up, no
                                 // confirmation follows and one answer is enough.
                                 if (auto *files = qobject_cast<QFileDialog *>(dialog))
                                     offeredPath = files->selectedFiles().value(0);
                             }}));
    // Compared as canonical paths, because the temporary folder may be reached through a symbolic
    // link.
    QCOMPARE(QFileInfo(offeredPath).dir().canonicalPath(), QDir(exports.path()).canonicalPath());
    QCOMPARE(QFileInfo(offeredPath).fileName(), offered);
    QCOMPARE(m_errors, QStringList());
}

void TeacherDeskTest::lessonDay_data()
{
    QTest::addColumn<QStringList>("firstActivities");
    QTest::addColumn<QString>("folder");  // the room's folder name; an archive's when it has a date
    QTest::addColumn<bool>("archive");
    QTest::addColumn<QDate>("day");
    // The day passed as today; lessonDay() below repeats the same date, so the two have to be
    // changed together.
    const QDate today(2027, 1, 8);
    QTest::newRow("a room: its earliest record") << QStringList{u"2026/12/14 10:00:00"_s, QString(), u"2026/12/13 9:05:00"_s}
                                                 << u"room"_s << false << QDate(2026, 12, 13);
    QTest::newRow("a room without records: today") << QStringList{QString(), QString()} << u"room"_s << false << today;
    QTest::newRow("a short regional date") << QStringList{u"2026/1/5 9:00:00"_s} << u"room"_s << false
                                           << QDate(2026, 1, 5);
    QTest::newRow("a damaged time counts for nothing") << QStringList{u"b"_s} << u"room"_s << false << today;
    QTest::newRow("an archive: its own day") << QStringList{u"2026/12/14 9:00:00"_s} << u"2026-12-20_103000"_s << true
                                             << QDate(2026, 12, 20);
    QTest::newRow("an archive renamed: its earliest record") << QStringList{u"2026/12/14 9:00:00"_s} << u"授業1"_s << true
                                                             << QDate(2026, 12, 14);
    QTest::newRow("a room named like an archive: its records")
        << QStringList{u"2026/12/14 9:00:00"_s} << u"2026-12-20_103000"_s << false << QDate(2026, 12, 14);
}

// The order of choice the rows describe: an archive's day from its folder name, else the earliest
// record that can be read as a date, else today. A date in the folder name counts only if the
// archive mark is there too, so the same name gives 20 December with the mark and 14 December
// without it.
void TeacherDeskTest::lessonDay()
{
    QFETCH(QStringList, firstActivities);
    QFETCH(QString, folder);
    QFETCH(bool, archive);
    QFETCH(QDate, day);
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    const QString root = parent.filePath(folder);
    // The data folder is what makes the folder a room that can be opened, and the empty mark file
    // makes it an archive. An empty string among the activities stands for a PC that has done
    // nothing.
    QVERIFY(QDir().mkpath(root + u"/data"_s));
    if (archive) {
        QFile mark(root + u'/' + Room::archiveMarkName());
        QVERIFY(mark.open(QIODevice::WriteOnly));
    }
    QList<PcOverview> pcs;
    for (const QString &firstActivity : firstActivities) {
        PcOverview pc;
        pc.computerName = u"PC%1"_s.arg(pcs.size() + 1);
        pc.firstActivity = firstActivity;
        pcs.append(pc);
    }
    const Room opened = Room::open(root);
    QCOMPARE(opened.isArchive(), archive);
    QCOMPARE(LessonDay::lessonDay(opened, pcs, QDate(2027, 1, 8)), day);
}

void TeacherDeskTest::pdfKeepsWordsWhole_data()
{
    QTest::addColumn<int>("pcs");
    QTest::addColumn<QStringList>("names");  // typed on each PC
    QTest::newRow("names of two words") << 4 << QStringList{u"すずき はなこ"_s, u"たかはし　まさひろ"_s};
    QTest::newRow("a class on more than one page") << 40 << QStringList{u"すずき はなこ"_s, u"やまもと けんたろう"_s};
    QTest::newRow("a long name without a space")
        << 3 << QStringList{u"じゅげむじゅげむごこうのすりきれかいじゃりすいぎょのすいぎょうまつ"_s, u"さとう ゆい"_s};
}

void TeacherDeskTest::pdfKeepsWordsWhole()
{
    QFETCH(int, pcs);
    QFETCH(QStringList, names);
    TestRoom room(TestRoom::Start::SampleClassroom);
    for (int pc = 1; pc <= pcs; ++pc) {
        const QString computer = u"PC%1"_s.arg(pc, 2, 10, QLatin1Char('0'));
        for (const QString &name : names)
            room.log(computer, u"姓名占い"_s, name);
        // The names joined in one cell make the widest column of the table, which puts the most
        // pressure on the widths of the others.
        room.log(computer, u"相性占い"_s, names.join(u"、"_s));
    }
    TeacherWindow window;
    window.show();
    QVERIFY(shownAfter(window, [&] { window.openRoom(room.root()); }));
    const QString pdf = room.root() + u"/report.pdf"_s;
    window.exportPdf(pdf);

    QProcess text;
    // Needs the pdftotext program on the path; the last argument "-" sends the text to standard
    // output. If it cannot be started, waitForFinished() returns false and the test fails there.
    text.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    QVERIFY2(text.waitForFinished(60000), "pdftotext did not end");
    QCOMPARE(text.exitCode(), 0);
    // The text as printed, line by line: a word cut in its middle would be
    // on two lines. Some characters come back as their compatibility twins
    // (示 as the radical ⽰).
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    QStringList words;
    // A line break in a shown heading is a place where it may be divided, so each part is looked
    // for by itself. Typed names are taken apart with the same TextColumns::words() that tells
    // what counts as a word.
    for (int column = 0; column < OverviewColumnCount; ++column)
        words += OverviewTable::shownHeader(OverviewColumn(column)).split(u'\n');
    for (const QString &name : names)
        words += TextColumns::words(name);
    // The words need the same normalisation as the printed text, or a heading with a compatibility
    // character would never be found.
    for (QString &word : words)
        word = word.normalized(QString::NormalizationForm_KC);
    for (const QString &word : words)
        QVERIFY2(printed.contains(word), qPrintable(u"\"%1\" is not printed whole:\n%2"_s.arg(word, printed)));
    QCOMPARE(m_errors, QStringList());
}

void TeacherDeskTest::columnWidths_data()
{
    QTest::addColumn<QList<qreal>>("narrowest");
    QTest::addColumn<QList<qreal>>("widest");
    QTest::addColumn<qreal>("available");
    QTest::addColumn<QList<qreal>>("widths");  // empty: they do not fit
    // Full lines need 20 + 60 = 80 and 160 is there, so the 80 left over go 1 to 3: 20 + 20 and 60
    // + 60.
    QTest::newRow("all lines fit: the room left shared by width")
        << QList<qreal>{10, 10} << QList<qreal>{20, 60} << qreal(160) << QList<qreal>{40, 120};
    QTest::newRow("lines too long: words whole, a small want met")
        << QList<qreal>{10, 10} << QList<qreal>{20, 60} << qreal(50) << QList<qreal>{20, 30};
    // The words take 6 of 20, leaving 14. The first column wants only 2 more and gets 4; the other
    // 12 are halved, which gives 8 and 8. In the row before, 30 are left, the first column takes
    // its 10 and the second the remaining 20.
    QTest::newRow("lines too long: the rest shared evenly")
        << QList<qreal>{2, 2, 2} << QList<qreal>{4, 10, 30} << qreal(20) << QList<qreal>{4, 8, 8};
    QTest::newRow("the words exactly") << QList<qreal>{10, 10} << QList<qreal>{20, 60} << qreal(20)
                                       << QList<qreal>{10, 10};
    QTest::newRow("the words do not fit") << QList<qreal>{10, 10} << QList<qreal>{20, 60} << qreal(19) << QList<qreal>{};
    QTest::newRow("a column that wants no more keeps its word")
        << QList<qreal>{30, 10} << QList<qreal>{30, 50} << qreal(60) << QList<qreal>{30, 30};
}

void TeacherDeskTest::columnWidths()
{
    QFETCH(QList<qreal>, narrowest);
    QFETCH(QList<qreal>, widest);
    QFETCH(qreal, available);
    QFETCH(QList<qreal>, widths);
    QList<TextColumns::Need> needs;
    for (qsizetype column = 0; column < narrowest.size(); ++column)
        needs.append({narrowest.at(column), widest.at(column)});
    // When even the narrowest widths do not fit, as with 20 in 19, there is no result, and
    // value_or() turns that into the empty list the rows use for it.
    const std::optional<QList<qreal>> found = TextColumns::widths(needs, available);
    QCOMPARE(found.value_or(QList<qreal>{}), widths);
}

void TeacherDeskTest::wrappedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");  // in characters
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("a heading in its width") << u"最終アクセス"_s << 6 << QStringList{u"最終アクセス"_s};
    QTest::newRow("a name between its words") << u"すずき はなこ"_s << 6 << QStringList{u"すずき"_s, u"はなこ"_s};
    QTest::newRow("a name on one line") << u"すずき はなこ"_s << 7 << QStringList{u"すずき はなこ"_s};
    QTest::newRow("an ideographic space") << u"すずき　はなこ"_s << 4 << QStringList{u"すずき"_s, u"はなこ"_s};
    QTest::newRow("typed values keep their separator") << u"名前0 / 名前3 / 名前6"_s << 8
                                                       << QStringList{u"名前0 /"_s, u"名前3 /"_s, u"名前6"_s};
    QTest::newRow("its own line breaks") << u"山田\n花子"_s << 10 << QStringList{u"山田"_s, u"花子"_s};
    QTest::newRow("as many words as fit") << u"a b c d e"_s << 3 << QStringList{u"a b"_s, u"c d"_s, u"e"_s};
    QTest::newRow("only a word wider than the column is cut")
        << u"あい うえおかきくけ"_s << 3 << QStringList{u"あい"_s, u"うえお"_s, u"かきく"_s, u"け"_s};
    QTest::newRow("empty") << QString() << 5 << QStringList{QString()};
}

void TeacherDeskTest::wrappedLines()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    QCOMPARE(TextColumns::wrapped(text, width, characters), lines);
}

void TeacherDeskTest::helpShowsTheGuide()
{
    TeacherWindow window;
    window.show();
    // Where no window manager hands the focus over, the window takes it.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F1);
    // The guide is a child of the desk window, which is why part() can also find its text from
    // there.
    auto *guide = window.findChild<GuideWindow *>();
    QVERIFY(guide);
    QVERIFY(guide->isVisible());
    const QString shown = part<QTextBrowser>(window, "guideText")->toPlainText();
    for (const QString &heading : {u"先生のためのガイド"_s, u"授業を始める"_s, u"クラスの一覧を読む"_s, u"新しい授業を始める"_s,
                                   u"記録を書き出す"_s, u"教室の点検"_s})
        QVERIFY2(shown.contains(heading), qPrintable(heading));
    // Markdown shown as text, not as its marks.
    QVERIFY(!shown.contains(u"## "_s));

    // The guide names the desk's menus as they are, every one of them.
    QStringList named;
    // Finds paths written as 「menu」→「entry」 in the guide's source and captures the two names. A
    // path written in any other form is not seen and its entry would be reported as not named.
    const QRegularExpression menuPath(u"「([^」]+)」→「([^」]+)」"_s);
    for (const QRegularExpressionMatch &match : menuPath.globalMatch(GuideWindow::guideText()))
        named.append(match.captured(1) + u" → "_s + match.captured(2));
    // The guide may name an entry several times and in its own order, so duplicates go and both
    // lists are sorted. Comparing them whole works both ways: an entry the guide leaves out fails,
    // and so does a path that no menu has.
    named.removeDuplicates();
    QStringList menus;
    for (const QAction *menuAction : window.menuBar()->actions()) {
        // Each title in the menu bar must have a menu, as menu() is used unchecked. Only the
        // titles lose their keyboard marks; the entries are compared with their full text, so the
        // guide has to quote them exactly.
        for (const QAction *action : menuAction->menu()->actions()) {
            if (!action->isSeparator())
                menus.append(plainTitle(menuAction->text()) + u" → "_s + action->text());
        }
    }
    named.sort();
    menus.sort();
    QCOMPARE(named, menus);

    // The version, for the admin.
    QString about;
    QVERIFY(answeringDialogs([&] { part<QAction>(window, "aboutAction")->trigger(); },
                             {[&](QDialog *dialog) {
                                 if (auto *box = qobject_cast<QMessageBox *>(dialog))
                                     about = box->text();
                             }}));
    QVERIFY2(about.contains(u"バージョン "_s + QStringLiteral(TAVORO_VERSION)), qPrintable(about));
    QCOMPARE(m_errors, QStringList());
}

// Makes the application object and runs the slots in the order they are declared. The class with
// its Q_OBJECT stands in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TeacherDeskTest)
#include "tst_teacherdesk.moc"
