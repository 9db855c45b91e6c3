/*
 * Checks the text dateTimeText gives for a date and time in fixed locales, then in all the locales
 * Qt knows, and last what dateTimeTextNow gives under a system locale. For the last, the test
 * starts its own program again with the argument --print-now and a changed environment, so this
 * process keeps its own locale. main() looks for that argument before it makes the application
 * object and then prints the text instead of running the tests. The printed text has to match one
 * that dateTimeText gives for a second between start and end of the child.
 */
#include "platform/DateTimeText.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

// Run with this argument, the test program prints dateTimeTextNow() for the
// locale its environment sets, as another program on the PC would see it.
static const char PrintNowArgument[] = "--print-now";

class TestDateTimeText : public QObject
{
    Q_OBJECT

private slots:
    void knownLocales_data();
    void knownLocales();
    void everyLocaleKeepsTheShape();
    void nowFollowsTheSystemLocale_data();
    void nowFollowsTheSystemLocale();
};

// The date is the same for all rows and set in knownLocales(). Its day, 14, cannot be a month, so
// a wrong order of day and month shows.
void TestDateTimeText::knownLocales_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("expected");

    // Qt 6.4 short formats: ja_JP yyyy/MM/dd H:mm, en_US M/d/yy h:mm AP,
    // de_DE dd.MM.yy HH:mm, ko_KR yy. M. d. AP h:mm, en_GB dd/MM/yyyy HH:mm.
    QTest::newRow("ja_JP morning") << u"ja_JP"_s << QTime(9, 5, 7) << u"2026/12/14 9:05:07"_s;
    QTest::newRow("ja_JP evening") << u"ja_JP"_s << QTime(21, 30, 0) << u"2026/12/14 21:30:00"_s;
    // At midnight the time is left out, together with the space before it.
    QTest::newRow("ja_JP midnight") << u"ja_JP"_s << QTime(0, 0, 0) << u"2026/12/14"_s;
    // Half a second after midnight still counts as midnight, since the text shows no milliseconds;
    // one second after, the time is back as 0:00:01.
    QTest::newRow("ja_JP milliseconds after midnight") << u"ja_JP"_s << QTime(0, 0, 0, 500) << u"2026/12/14"_s;
    QTest::newRow("ja_JP one second after midnight") << u"ja_JP"_s << QTime(0, 0, 1) << u"2026/12/14 0:00:01"_s;
    QTest::newRow("en_US morning") << u"en_US"_s << QTime(9, 5, 7) << u"12/14/26 9:05:07 AM"_s;
    QTest::newRow("en_US afternoon") << u"en_US"_s << QTime(15, 4, 59) << u"12/14/26 3:04:59 PM"_s;
    // Noon is 12 on a 12-hour clock, not 0, and keeps its time; just midnight loses it.
    QTest::newRow("en_US noon") << u"en_US"_s << QTime(12, 0, 0) << u"12/14/26 12:00:00 PM"_s;
    QTest::newRow("en_US after midnight") << u"en_US"_s << QTime(0, 30, 0) << u"12/14/26 12:30:00 AM"_s;
    QTest::newRow("en_US midnight") << u"en_US"_s << QTime(0, 0, 0) << u"12/14/26"_s;
    // The marker stands before the hour here, so seconds have to go behind the minutes and not at
    // the end of a pattern.
    QTest::newRow("ko_KR marker first") << u"ko_KR"_s << QTime(14, 5, 7) << u"26. 12. 14. 오후 2:05:07"_s;
    QTest::newRow("de_DE") << u"de_DE"_s << QTime(9, 5, 7) << u"14.12.26 09:05:07"_s;
    QTest::newRow("en_GB") << u"en_GB"_s << QTime(21, 5, 7) << u"14/12/2026 21:05:07"_s;
    QTest::newRow("C uses the classroom patterns") << u"C"_s << QTime(9, 5, 7) << u"2026/12/14 9:05:07"_s;
    QTest::newRow("C evening") << u"C"_s << QTime(23, 59, 59) << u"2026/12/14 23:59:59"_s;
    QTest::newRow("C midnight") << u"C"_s << QTime(0, 0, 0) << u"2026/12/14"_s;
}

void TestDateTimeText::knownLocales()
{
    QFETCH(QString, locale);
    QFETCH(QTime, time);
    QFETCH(QString, expected);

    QCOMPARE(dateTimeText(QDateTime(QDate(2026, 12, 14), time), QLocale(locale)), expected);
}

// Holds for all locales what the fixed rows show for a few: no comma, no #c#, hours, minutes and
// seconds together, and the date in front. The expected time is written by the same locale, so its
// own digits match.
void TestDateTimeText::everyLocaleKeepsTheShape()
{
    const QDateTime morning(QDate(2026, 1, 2), QTime(9, 5, 7));
    const QDateTime midnight(QDate(2026, 1, 2), QTime(0, 0, 0));
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // With an empty list the loop would check nothing and the test would pass.
    QVERIFY(locales.size() > 100);
    for (const QLocale &locale : locales) {
        const QString text = dateTimeText(morning, locale);
        const QString context = locale.name() + u": "_s + text;
        QVERIFY2(!text.contains(u','), qPrintable(context));
        // In the mailbox and board lines of the code page tests #c# parts the fields, and a date
        // like this is one of them.
        QVERIFY2(!text.contains(u"#c#"), qPrintable(context));
        // Nine o'clock reads the same on a 12- and a 24-hour clock.
        QVERIFY2(text.contains(locale.toString(QTime(9, 5, 7), u"H:mm:ss"_s)), qPrintable(context));

        const QString midnightText = dateTimeText(midnight, locale);
        // The midnight text is the date alone, so the morning text has to be that date, a space
        // and the time: in en_US 1/2/26 and then 1/2/26 9:05:07 AM.
        QVERIFY2(text.startsWith(midnightText + u' '),
                 qPrintable(context + u" after "_s + midnightText));
    }
}

void TestDateTimeText::nowFollowsTheSystemLocale_data()
{
    QTest::addColumn<QString>("environmentLocale");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("shape");

    // The time is optional because the test may run at midnight. 1?\d takes the hours 0 to 19
    // without a leading zero and 2[0-3] the rest.
    const QString classroom = u"^\\d{4}/\\d\\d/\\d\\d( 1?\\d:\\d\\d:\\d\\d| 2[0-3]:\\d\\d:\\d\\d)?$"_s;
    QTest::newRow("C") << u"C"_s << u"C"_s << classroom;
    QTest::newRow("POSIX") << u"POSIX"_s << u"C"_s << classroom;
    QTest::newRow("C.UTF-8") << u"C.UTF-8"_s << u"C"_s << classroom;
    QTest::newRow("ja_JP") << u"ja_JP.UTF-8"_s << u"ja_JP"_s << classroom;
    QTest::newRow("en_US") << u"en_US.UTF-8"_s << u"en_US"_s
                           << u"^\\d{1,2}/\\d{1,2}/\\d\\d( (1[0-2]|[1-9]):\\d\\d:\\d\\d [AP]M)?$"_s;
    QTest::newRow("de_DE") << u"de_DE.UTF-8"_s << u"de_DE"_s
                           << u"^\\d\\d\\.\\d\\d\\.\\d\\d( \\d\\d:\\d\\d:\\d\\d)?$"_s;
}

void TestDateTimeText::nowFollowsTheSystemLocale()
{
    QFETCH(QString, environmentLocale);
    QFETCH(QString, locale);
    QFETCH(QString, shape);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks LANG and the single LC_ settings, so an inherited LC_TIME has no effect.
    // LANGUAGE is a list of its own that could still name another language.
    environment.remove(u"LANGUAGE"_s);
    environment.insert(u"LC_ALL"_s, environmentLocale);
    environment.insert(u"LANG"_s, environmentLocale);
    QProcess child;
    child.setProcessEnvironment(environment);

    // Taken before the child starts, as after is taken once it has ended, so the moment it prints
    // lies between the two.
    const QDateTime before = QDateTime::currentDateTime();
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(PrintNowArgument)});
    QVERIFY(child.waitForFinished(10000));
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(child.exitCode(), 0);

    const QString printed = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    // The next check gets its texts from dateTimeText itself and would accept a mistake that both
    // functions share; the pattern does not depend on it.
    QVERIFY2(QRegularExpression(shape).match(printed).hasMatch(), qPrintable(printed));
    QStringList possible;
    // Starts at the whole second. From 9:00:00.900 to 9:00:01.200, steps from the unrounded time
    // would go to 9:00:01.900 and miss the text for 9:00:01.
    for (QDateTime moment = before.addMSecs(-before.time().msec()); moment <= after; moment = moment.addSecs(1))
        possible.append(dateTimeText(moment, QLocale(locale)));
    QVERIFY2(possible.contains(printed), qPrintable(printed + u" not in "_s + possible.join(u" | ")));
}

int main(int argc, char *argv[])
{
    // Comes before the test object and qExec, which would take the argument for one of its own.
    // The output is UTF-8, as the parent reads it.
    if (argc == 2 && qstrcmp(argv[1], PrintNowArgument) == 0) {
        std::fputs(dateTimeTextNow().toUtf8().constData(), stdout);
        return 0;
    }
    // The test asks the application object for the path of the program it starts again.
    QCoreApplication app(argc, argv);
    TestDateTimeText test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_datetimetext.moc"
