/*
 * Checks how failures become the text a user reads, from the full stop that ends a line to the
 * message box on screen. Most tests call record() first, so that ErrorBox hands caption and text
 * to m_shown and no window opens; the assertions then read that list. The tests of the real box
 * take the recorder out again and let a timer inspect and close the window while show() blocks.
 * cleanup() resets recorder and list after every test row, so rows don't depend on their order.
 */
#include "desktop/ErrorBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

struct Shown
{
    QString caption;
    QString text;
};

// What the body run by guarded() throws in a row: nothing, an AppError or a std::runtime_error.
enum class Failure { None, App, Standard };

}

class TestErrorBox : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() once before the tests and cleanup() after each row. A slot
    // ending in _data fills the table for the slot of the same name without it.
    void initTestCase();
    void cleanup();
    void withFullStop_data();
    void withFullStop();
    void showGoesToTheRecorder();
    void detailsGoToTheRecorderAfterAnEmptyLine();
    void guarded_data();
    void guarded();
    void showWithoutRecorderOpensTheModalBox_data();
    void showWithoutRecorderOpensTheModalBox();
    void aLongLineIsKeptWhole();
    void failuresRaisedTogether_data();
    void failuresRaisedTogether();

private:
    // What the recorder received in the current row, oldest first.
    QList<Shown> m_shown;
    void record();
};

void TestErrorBox::initTestCase()
{
    // Captions are compared with this name, so it has to be set before the first error is shown.
    QGuiApplication::setApplicationDisplayName(u"教室テスト"_s);
}

void TestErrorBox::cleanup()
{
    // The recorder captures this test object, so it must not stay installed after the row that
    // needed it.
    ErrorBox::setRecorder({});
    m_shown.clear();
}

void TestErrorBox::record()
{
    ErrorBox::setRecorder([this](const QString &caption, const QString &text) {
        m_shown.append({caption, text});
    });
}

void TestErrorBox::withFullStop_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("japanese") << u"保存できません"_s << u"保存できません。"_s;
    QTest::newRow("ascii") << u"Cannot save"_s << u"Cannot save."_s;
    QTest::newRow("ends with full stop") << u"Cannot save."_s << u"Cannot save."_s;
    QTest::newRow("ends with ideographic full stop") << u"保存できません。"_s << u"保存できません。"_s;
    // A full stop of either kind is kept, even where the other kind would have been added.
    QTest::newRow("ascii full stop after japanese") << u"保存できません."_s << u"保存できません."_s;
    QTest::newRow("ideographic full stop after ascii") << u"Cannot save。"_s << u"Cannot save。"_s;
    // The whole text decides, not its last letter: "disk" is ASCII, yet the Japanese before it
    // calls for the ideographic full stop.
    QTest::newRow("japanese reason after ascii path")
        << u"ファイル \"/data/a.txt\" を読み込めません: disk"_s
        << u"ファイル \"/data/a.txt\" を読み込めません: disk。"_s;
    QTest::newRow("one non-ascii letter") << u"Café closed"_s << u"Café closed。"_s;
    QTest::newRow("other punctuation is no full stop") << u"Stop!"_s << u"Stop!."_s;
}

void TestErrorBox::withFullStop()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // The :: is needed: inside the class the plain name finds this slot, which takes no arguments.
    QCOMPARE(::withFullStop(text), expected);
}

void TestErrorBox::showGoesToTheRecorder()
{
    record();
    ErrorBox::show(u"送信できません"_s);
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().caption, u"教室テスト"_s);
    QCOMPARE(m_shown.first().text, u"送信できません。"_s);
}

void TestErrorBox::detailsGoToTheRecorderAfterAnEmptyLine()
{
    record();
    ErrorBox::show(u"メールを送れませんでした"_s, u"ファイル \"/d/a\" に追記できません: 使用中です\nDisk full"_s);
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().caption, u"教室テスト"_s);
    // Each line of the details gets its own full stop, chosen for that line alone: the Japanese
    // one ends in 。 and "Disk full" in an ASCII one.
    QCOMPARE(m_shown.first().text,
             u"メールを送れませんでした。\n\nファイル \"/d/a\" に追記できません: 使用中です。\nDisk full."_s);
}

void TestErrorBox::guarded_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("no error") << Failure::None << QStringList();
    QTest::newRow("AppError") << Failure::App << QStringList{u"ファイル \"/tmp/x\" を読み込めません: フォルダーです。"_s};
    QTest::newRow("std::exception") << Failure::Standard << QStringList{u"network down."_s};
}

void TestErrorBox::guarded()
{
    QFETCH(Failure, failure);
    QFETCH(QStringList, expected);

    record();
    bool finished = false;
    ::guarded([&] {
        if (failure == Failure::App)
            throw AppError(u"ファイル \"/tmp/x\" を読み込めません: フォルダーです"_s);
        if (failure == Failure::Standard)
            throw std::runtime_error("network down");
        // Reached only when nothing was thrown, since an exception leaves the body before it.
        finished = true;
    });

    QCOMPARE(finished, failure == Failure::None);
    QStringList shown;
    for (const Shown &entry : std::as_const(m_shown)) {
        QCOMPARE(entry.caption, u"教室テスト"_s);
        shown.append(entry.text);
    }
    // Comparing whole lists also catches a second box for one failure, or a box where nothing
    // failed.
    QCOMPARE(shown, expected);
}

void TestErrorBox::showWithoutRecorderOpensTheModalBox_data()
{
    QTest::addColumn<QString>("details");  // none: the box of the text alone
    QTest::addColumn<QString>("shownDetails");

    QTest::newRow("the text alone") << QString() << QString();
    // A name that looks like markup is shown as it is.
    QTest::newRow("with details")
        << u"ファイル \"/d/<b>a</b>\" に書き込めません: 使用中です\nDisk full"_s
        << u"ファイル \"/d/<b>a</b>\" に書き込めません: 使用中です。\nDisk full."_s;
}

void TestErrorBox::showWithoutRecorderOpensTheModalBox()
{
    QFETCH(QString, details);
    QFETCH(QString, shownDetails);

    // Setting a recorder and then an empty one shows that the empty one brings the real box back;
    // m_shown must stay empty below.
    record();
    ErrorBox::setRecorder({});

    // Only tested for null after show() returns, as the box may be gone by then. Whatever is
    // compared later is copied out while the box is open.
    QMessageBox *seen = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    QString informativeText;
    QMessageBox::StandardButtons buttons;
    bool modal = false;
    // show() doesn't return until the box is closed, so the timer has to be started before it and
    // fires in the box's own event loop.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        const QWidgetList widgets = QApplication::topLevelWidgets();
        for (QWidget *widget : widgets) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible())
                continue;
            poll.stop();
            seen = box;
            icon = box->icon();
            caption = box->windowTitle();
            text = box->text();
            informativeText = box->informativeText();
            buttons = box->standardButtons();
            modal = QApplication::activeModalWidget() == box;
            // Closes the box and lets show() return, so it comes after all the reading.
            box->button(QMessageBox::Ok)->click();
            return;
        }
    });
    poll.start(10);

    if (details.isEmpty())
        ErrorBox::show(u"Cannot print"_s);
    else
        ErrorBox::show(u"Cannot print"_s, details);

    QVERIFY(seen);
    QVERIFY(m_shown.isEmpty());
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(caption, u"教室テスト"_s);
    QCOMPARE(text, u"Cannot print."_s);
    // The details below the text, in smaller type, line for line.
    QCOMPARE(QTextDocumentFragment::fromHtml(informativeText).toPlainText(), shownDetails);
    QCOMPARE(informativeText.startsWith(u"<small>"_s), !details.isEmpty());
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(modal);
}

// A teacher's failure's first line ends in 「…ません）。」: the box shows it on
// one line, not with its last characters alone below it.
void TestErrorBox::aLongLineIsKeptWhole()
{
    record();
    ErrorBox::setRecorder({});

    // Ends in a full stop already, so the text measured is the text shown.
    const QString firstLine = u"新しい授業を始められませんでした（教室のファイルは何も変わっていません）。"_s;
    int labelWidth = 0;
    int lineWidth = 0;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        const QWidgetList widgets = QApplication::topLevelWidgets();
        for (QWidget *widget : widgets) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible())
                continue;
            poll.stop();
            // Qt's own object name for the label that holds a message box's main text.
            auto *label = box->findChild<QLabel *>(u"qt_msgbox_label"_s);
            if (label) {
                labelWidth = label->width();
                lineWidth = QFontMetrics(label->font()).horizontalAdvance(firstLine);
            }
            box->button(QMessageBox::Ok)->click();
            return;
        }
    });
    poll.start(10);

    ErrorBox::show(firstLine + u"\n保存先がありません"_s);

    // Stays 0 when the label isn't found; without this check the next one would pass as 0 >= 0.
    QVERIFY(lineWidth > 0);
    QVERIFY2(labelWidth >= lineWidth, qPrintable(u"%1 < %2"_s.arg(labelWidth).arg(lineWidth)));
}

void TestErrorBox::failuresRaisedTogether_data()
{
    // A step per text: empty succeeds, "std:" throws a standard exception,
    // anything else an AppError.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("none") << QStringList() << QStringList();
    QTest::newRow("all succeed") << QStringList{QString(), QString()} << QStringList();
    QTest::newRow("one of three")
        << QStringList{QString(), u"ファイル \"/d/log\" を作れません"_s, QString()}
        << QStringList{u"ファイル \"/d/log\" を作れません。"_s};
    QTest::newRow("standard exception") << QStringList{u"std:disk full"_s} << QStringList{u"disk full."_s};
    QTest::newRow("two, a line each")
        << QStringList{u"Cannot create /d/log"_s, QString(), u"ファイル \"/d/box\" を作れません。"_s}
        << QStringList{u"Cannot create /d/log.\nファイル \"/d/box\" を作れません。"_s};
    // Duplicates are judged with their full stops added: the first two steps both read "Cannot
    // append to /d/log." and give one line.
    QTest::newRow("the same text once")
        << QStringList{u"Cannot append to /d/log"_s, u"Cannot append to /d/log."_s, u"std:disk full"_s}
        << QStringList{u"Cannot append to /d/log.\ndisk full."_s};
}

void TestErrorBox::failuresRaisedTogether()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);

    record();
    int ran = 0;
    QList<std::exception_ptr> failures;
    for (const QString &step : std::as_const(steps)) {
        failures << failureOf([&] {
            // Counted before any throw, so ran equals the number of steps only if a failing step
            // doesn't keep later ones from running.
            ++ran;
            // Drops the four characters of "std:", leaving "disk full" as the exception's text.
            if (step.startsWith(u"std:"_s))
                throw std::runtime_error(step.mid(4).toStdString());
            if (!step.isEmpty())
                throw AppError(step);
        });
    }
    ::guarded([&] { raiseTogether(failures); });

    QCOMPARE(ran, steps.size());
    QStringList shown;
    for (const Shown &entry : std::as_const(m_shown))
        shown.append(entry.text);
    // Several failures make one entry with a line for each, so the expected list never holds more
    // than one text.
    QCOMPARE(shown, expected);
}

// Supplies main() with the application object that the widgets need. The moc include follows
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
