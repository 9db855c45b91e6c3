// The five fortune sites on the real browser, with the classroom's own
// fortune pages and message list: what the pupil types, the page they get,
// and the line the activity log keeps.

#include "SitesPhone.h"

#include "platform/Cp932.h"
#include "shell/PhoneApplication.h"
#include "sites/FortuneRules.h"
#include "sites/PageTemplate.h"

#include <QDirIterator>
#include <QInputMethodEvent>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

// Sends the fortune forms in a real browser window and compares what comes out of one submission:
// the page written to the data folder, the text the browser shows and the lines added to the log.
// initTestCase reads the fortune folder once into m_fortuneFolder, and startFortunes builds a new
// phone from it for each test or data row, so logs, errors and generated pages do not carry over.
// templateOf and messageLine read the same list to build the expected page, which is why the
// tables hold message numbers and not message texts. Each data function feeds the test of the same
// name, and the tests need initTestCase to have filled the list first.
class FortuneSitesTest : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it creates the application object. Qt WebEngine needs shared
    // OpenGL contexts, and the attribute has no effect once the application exists.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase();
    void singleFieldFortunes_data();
    void singleFieldFortunes();
    void nameTypedWithAnInputMethod();
    void birthdayFortune_data();
    void birthdayFortune();
    void compatibilityFortune_data();
    void compatibilityFortune();
    void messageList_data();
    void messageList();
    void missingTemplateLeavesThePageAskedFor();
    void nextFortuneReplacesThePage();

private:
    std::unique_ptr<SitesPhone> startFortunes(const QList<std::pair<QString, QByteArray>> &extra = {}) const;
    QString templateOf(const QString &page) const;
    QString messageLine(int number) const;

    QList<std::pair<QString, QByteArray>> m_fortuneFolder;  // the classroom's fortune pages
};

namespace {

// Relative to the data folder, so callers put dataDir in front for a URL, or "data/" for the
// phone's file functions. The computer name is part of the file name, and all the fortunes told on
// one computer share this one page.
QString outputPath(const PhoneWindow &window)
{
    return u"fortune/tmp%1fortune.html"_s.arg(sessionOf(window).roomPc().computerName);
}

// The title and detail of the log's last line; empty when it holds only its first line.
QString lastLogRecord(const SitesPhone &sites)
{
    const QStringList lines = sites.logLines();
    return lines.size() < 2 ? QString() : lines.last().section(u',', 3);
}

// The text of a piece of HTML as the pupil reads it, line by line.
QStringList readableLines(const QString &html)
{
    QString text = html;
    // The breaks must become line ends before the tags are stripped, since the tag pattern would
    // also remove <br> and join the lines. Character references are not decoded here, so names
    // with markup are compared through their own column.
    text.replace(u"<br>"_s, u"\n"_s).remove(QRegularExpression(u"<[^>]*>"_s));
    return text.split(u'\n', Qt::SkipEmptyParts);
}

// Waits until the shown page holds every expected line: the browser may
// report an arrival a moment before the document is in place.
void verifyShown(SitesPhone &sites, const QStringList &expected)
{
    // Declared outside the lambda so that the failure message can print the text read by the last
    // attempt.
    QStringList shown;
    const auto holdsAll = [&] {
        shown = sites.shownText().split(u'\n');
        // The list comparison takes whole lines: an expected "abc" is not satisfied by a line that
        // merely contains it.
        return std::all_of(expected.begin(), expected.end(), [&](const QString &line) { return shown.contains(line); });
    };
    QTRY_VERIFY2(holdsAll(), qPrintable(expected.join(u'\n') + u"\nnot all in:\n"_s + shown.join(u'\n')));
}

}

void FortuneSitesTest::initTestCase()
{
    preparePhoneApplication(u"携帯電話指導用ソフトTavoroLAN"_s);
    QDirIterator files(QStringLiteral(TAVORO_CLASSROOM_DATA) + u"/fortune"_s, QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Kept as raw bytes under the path the phone expects. Decoding is left to templateOf and
        // messageLine, so the phone gets the files unchanged.
        m_fortuneFolder.append({u"data/fortune/"_s + files.fileName(), file.readAll()});
    }
    // Stops early when the folder is incomplete; otherwise templateOf and messageLine would return
    // empty strings and the tests would fail in less obvious places. A page added to the folder
    // needs this number raised. The iterator does not go into subfolders.
    QCOMPARE(m_fortuneFolder.size(), 11);
}

std::unique_ptr<SitesPhone> FortuneSitesTest::startFortunes(const QList<std::pair<QString, QByteArray>> &extra) const
{
    // The extra files come after the classroom's own. The window belongs to the returned phone, so
    // the pointer must outlive any reference a test takes to the window.
    return std::make_unique<SitesPhone>(m_fortuneFolder + extra);
}

// Decodes the page and drops its line ends, because the generated page is expected as one line
// with a single CRLF that the tests add at the end. A page not in the folder gives an empty
// string.
QString FortuneSitesTest::templateOf(const QString &page) const
{
    for (const auto &[path, bytes] : m_fortuneFolder) {
        if (path == u"data/fortune/"_s + page)
            return Cp932::toUnicode(bytes).remove(u'\r').remove(u'\n');
    }
    return QString();
}

// Numbers count from 1, as messageNumber does: message 40 is element 39 of the split list. The
// number must lie within the list, as at() does not accept an index past the end.
QString FortuneSitesTest::messageLine(int number) const
{
    for (const auto &[path, bytes] : m_fortuneFolder) {
        if (path.endsWith(u"message.txt"_s))
            return Cp932::toUnicode(bytes).split(u"\r\n"_s).at(number - 1);
    }
    return QString();
}

void FortuneSitesTest::singleFieldFortunes_data()
{
    QTest::addColumn<QString>("inputPage");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("nameHtml");     // what the name placeholder holds
    QTest::addColumn<QString>("shownName");    // what the pupil reads there
    QTest::addColumn<int>("message");          // line of the message list; 0: the page's request
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("logged");       // title and detail of the log line

    // The address of the name fortune's form, not a name; the rows below put it in the inputPage
    // column.
    const QString name = u"fortune11.html"_s;
    QTest::newRow("abc") << name << u"abc"_s << u"abc"_s << u"abc"_s << 40 << QString() << u"姓名占い,abc"_s;
    QTest::newRow("no name") << name << QString() << u"名なし"_s << u"名なし"_s << 0 << u"名前を入れてください"_s
                             << u"姓名占い,"_s;
    // Blanks are not trimmed in this fortune, so they are scored and get message 65. The browser
    // collapses them, so there is no line to look for and shownName is empty.
    QTest::newRow("blanks are a name") << name << u"  "_s << u"  "_s << QString() << 65 << QString() << u"姓名占い,  "_s;
    QTest::newRow("markup shown as characters")
        << name << u"<b>bold</b> & \"q\""_s << u"&lt;b&gt;bold&lt;/b&gt; &amp; &quot;q&quot;"_s
        << u"<b>bold</b> & \"q\""_s << 83 << QString() << u"姓名占い,<b>bold</b> & \"q\""_s;
    // The brackets must be escaped before the page is filled. Left as typed, the text could be
    // taken for a placeholder in a later replacement and the fortune would land inside the name.
    QTest::newRow("placeholder typed as a name")
        << name << u"a<!--tavoroLAN-->"_s << u"a&lt;!--tavoroLAN--&gt;"_s << u"a<!--tavoroLAN-->"_s << 44 << QString()
        << u"姓名占い,a<!--tavoroLAN-->"_s;
    // The comma is written to the log as it is, with no quoting, so this detail spreads over two
    // comma-separated fields.
    QTest::newRow("comma in the name") << name << u"山田,花子"_s << u"山田,花子"_s << u"山田,花子"_s << 14 << QString()
                                       << u"姓名占い,山田,花子"_s;
    // A character code page 932 lacks: its reference on the page, which the
    // browser shows as the character, and its escape in the log.
    QTest::newRow("character the code page lacks")
        << name << u"髙橋😀"_s << u"髙橋&#128512;"_s << u"髙橋😀"_s << 50 << QString() << u"姓名占い,髙橋\x1bu1F600;"_s;
    // U+20BB7 is 134071 in decimal. Only the first character needs a reference; 田 is in the code
    // page.
    QTest::newRow("𠮷田") << name << u"𠮷田"_s << u"&#134071;田"_s << u"𠮷田"_s << 18 << QString()
                         << u"姓名占い,\x1bu20BB7;田"_s;
    // The typed ampersand is escaped, which keeps this row apart from the one above: typing the
    // reference shows its characters, typing 𠮷 shows 𠮷.
    QTest::newRow("a reference typed is shown as typed")
        << name << u"&#134071;"_s << u"&amp;#134071;"_s << u"&#134071;"_s << 12 << QString() << u"姓名占い,&#134071;"_s;

    const QString mail = u"fortune31.html"_s;
    QTest::newRow("mail address") << mail << u"taro@example.jp"_s << u"taro@example.jp"_s << u"taro@example.jp"_s << 70
                                  << QString() << u"メルアド占い,taro@example.jp"_s;
    QTest::newRow("no mail address") << mail << QString() << u"メルアドなし"_s << u"メルアドなし"_s << 0
                                     << u"メルアドを入れてください"_s << u"メルアド占い,"_s;

    const QString phone = u"fortune41.html"_s;
    QTest::newRow("phone number") << phone << u"090-1234-5678"_s << u"090-1234-5678"_s << u"090-1234-5678"_s << 69
                                  << QString() << u"電話番号占い,090-1234-5678"_s;
    // Each of the three forms has its own word for an empty field and its own request, so neither
    // text can be shared between the rows.
    QTest::newRow("no phone number") << phone << QString() << u"なし"_s << u"なし"_s << 0 << u"電話番号を入れてください"_s
                                     << u"電話番号占い,"_s;
}

void FortuneSitesTest::singleFieldFortunes()
{
    QFETCH(QString, inputPage);
    QFETCH(QString, typed);
    QFETCH(QString, nameHtml);
    QFETCH(QString, shownName);
    QFETCH(int, message);
    QFETCH(QString, request);
    QFETCH(QString, logged);

    const std::unique_ptr<SitesPhone> sites = startFortunes();
    PhoneWindow &window = *sites->window;
    sites->go(u"fortune/"_s + inputPage);
    // submit gives back the address the browser ends on. It must be the generated page, not the
    // template the form itself points to.
    QCOMPARE(sites->submit({typed}), QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + outputPath(window)));
    QVERIFY2(sites->phone.errors.isEmpty(), qPrintable(sites->phone.errors.join(u'\n')));
    // The session holds this flag while a generated page is loading. Left set after the arrival,
    // it would affect how the next sending is treated.
    QVERIFY(!sessionOf(window).generatedPageOnItsWay());
    // What was typed is the fortune's key: the message is the one its score picks.
    if (message)
        QCOMPARE(messageNumber(textScore(typed)), message);

    const QString content = message ? messageLine(message) : request;
    // "fortune11.html" becomes "fortune12.html", the template of the same fortune. replace edits
    // in place, hence the copy of inputPage.
    QString expected = templateOf(QString(inputPage).replace(u"1.html"_s, u"2.html"_s));
    // The name goes in first and the content second, with a break on both sides of the content.
    // The typed text is already escaped in nameHtml, so the second replacement finds nothing to
    // fill in it.
    expected.replace(NamePlaceholder, nameHtml).replace(ContentPlaceholder, u"<br>"_s + content + u"<br>"_s);
    QCOMPARE(sites->dataFile(outputPath(window)), expected + u"\r\n"_s);

    // A message may hold breaks and tags of its own, so the browser text is checked against its
    // separate lines.
    QStringList shown = readableLines(content);
    // An empty name would demand an empty line in the browser's text, which the page need not
    // have.
    if (!shownName.isEmpty())
        shown << shownName;
    verifyShown(*sites, shown);
    // The log's first line plus one record: a sending is logged once, although the browser loads
    // more than one address on the way.
    QCOMPARE(sites->logLines().size(), 2);
    QCOMPARE(lastLogRecord(*sites), logged);
}

// 𠮷田 typed as a pupil types it, an input method's conversion committed into
// the name field of the page, and sent: the page refers to 𠮷, the browser
// shows it, and the log keeps it escaped in code page 932.
void FortuneSitesTest::nameTypedWithAnInputMethod()
{
    const std::unique_ptr<SitesPhone> sites = startFortunes();
    PhoneWindow &window = *sites->window;
    sites->go(u"fortune/fortune11.html"_s);
    // Typing needs the window shown and active, the browser focused.
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    PhoneUi(window).browser->setFocus();
    const QString field = u"document.forms[0].elements[0]"_s;
    // The script gives the field focus inside the page; the widget focus set above does not choose
    // a field. Both are needed before input method events reach the text.
    sites->evaluate(field + u".focus()"_s);
    QTRY_VERIFY(sites->evaluate(u"document.activeElement === "_s + field).toBool());
    // The view takes input methods once the browser tells it an editable field has focus.
    QWidget *view = PhoneUi(window).browser->focusProxy();
    QTRY_VERIFY(view->hasFocus() && view->testAttribute(Qt::WA_InputMethodEnabled));

    // An unfinished conversion comes first, as in real typing. The commit has to replace it, so
    // the field must end as 𠮷田 with no よしだ left.
    QInputMethodEvent composing(u"よしだ"_s, {});
    QCoreApplication::sendEvent(view, &composing);
    QInputMethodEvent committed;
    committed.setCommitString(u"𠮷田"_s);
    QCoreApplication::sendEvent(view, &committed);
    QTRY_COMPARE(sites->evaluate(field + u".value"_s).toString(), u"𠮷田"_s);

    // With no values given, the form goes out with what the input method left in it.
    sites->submit({});
    QVERIFY2(sites->phone.errors.isEmpty(), qPrintable(sites->phone.errors.join(u'\n')));
    // Compares raw bytes, so the encoding is checked as well: 93 63 is 田 in code page 932, and 𠮷
    // stands before it as a plain ASCII reference.
    QVERIFY(sites->phone.readFile(u"data/"_s + outputPath(window)).contains("<p class=\"key\">&#134071;\x93\x63</p>"));
    verifyShown(*sites, {u"𠮷田"_s});
    QCOMPARE(lastLogRecord(*sites), u"姓名占い,\x1bu20BB7;田"_s);
}

void FortuneSitesTest::birthdayFortune_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("sign");       // the fortune's key
    QTest::addColumn<int>("message");        // by the sign; 0: the request for a birthday
    QTest::addColumn<QString>("logged");

    // The first day of うお座; the next row is the last day of みずがめ座, so the two pin the border
    // between the signs. Full-width digits must count as ordinary ones, in the sign and in the
    // log.
    QTest::newRow("full-width 2 and 19") << u"２"_s << u"１９"_s << u"うお座"_s << 76 << u"星座占い,02月19日"_s;
    QTest::newRow("2 and 18") << u"2"_s << u"18"_s << u"みずがめ座"_s << 37 << u"星座占い,02月18日"_s;
    // This row and the next are dates on either side of the new year that share one sign, so the
    // rule for やぎ座 has to join the end of December to January.
    QTest::newRow("12 and 22") << u"12"_s << u"22"_s << u"やぎ座"_s << 57 << u"星座占い,12月22日"_s;
    QTest::newRow("1 and 20") << u"1"_s << u"20"_s << u"やぎ座"_s << 57 << u"星座占い,01月20日"_s;
    // A month outside the calendar is not turned away: it gets やぎ座 and a message, as do the 23 in
    // the next row.
    QTest::newRow("month 13") << u"13"_s << u"5"_s << u"やぎ座"_s << 57 << u"星座占い,13月05日"_s;
    // The last two digits are kept, so １２３ becomes 23. Blanks around ４, the full-width one
    // included, are dropped before it is padded to 04.
    QTest::newRow("three digits and blanks") << u"１２３"_s << u"\u3000４ "_s << u"やぎ座"_s << 57 << u"星座占い,23月04日"_s;
    // Empty fields are padded to 00 and still logged, although the page holds just the request.
    QTest::newRow("both empty") << QString() << QString() << u"やぎ座"_s << 0 << u"星座占い,00月00日"_s;
    // Padding works on the text, not on a number, so "a" becomes "0a" in the log. For rows with
    // message 0 the sign column names the sign that must not appear on the page.
    QTest::newRow("letters") << u"a"_s << u"1"_s << u"やぎ座"_s << 0 << u"星座占い,0a月01日"_s;
}

void FortuneSitesTest::birthdayFortune()
{
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(QString, sign);
    QFETCH(int, message);
    QFETCH(QString, logged);

    const std::unique_ptr<SitesPhone> sites = startFortunes();
    PhoneWindow &window = *sites->window;
    sites->go(u"fortune/fortune21.html"_s);
    // The values go to the form's fields in order, the month first and then the day.
    QCOMPARE(sites->submit({month, day}), QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + outputPath(window)));
    QVERIFY2(sites->phone.errors.isEmpty(), qPrintable(sites->phone.errors.join(u'\n')));
    QVERIFY(!sessionOf(window).generatedPageOnItsWay());

    // The sign is the fortune's key: it names the page and its score picks
    // the message. Without a birthday the request stands, and the sign's
    // fortune fills nothing.
    const QString shownName = message ? sign : u"？？？"_s;
    const QString content = message ? messageLine(message) : u"誕生日を入れてください"_s;
    QString expected = templateOf(u"fortune22.html"_s);
    expected.replace(NamePlaceholder, shownName).replace(ContentPlaceholder, u"<br>"_s + content + u"<br>"_s);
    const QString page = sites->dataFile(outputPath(window));
    QCOMPARE(page, expected + u"\r\n"_s);
    if (message)
        QCOMPARE(messageNumber(textScore(sign)), message);
    else
        QVERIFY2(!page.contains(sign), qPrintable(page));
    verifyShown(*sites, readableLines(content) << shownName);
    QCOMPARE(lastLogRecord(*sites), logged);
}

void FortuneSitesTest::compatibilityFortune_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("nameHtml");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QList<int>>("marks");   // none: the request for names
    QTest::addColumn<QString>("key");        // the names the marks are read from; none: the earlier fortune's
    QTest::addColumn<QString>("logged");

    const QString earlier = u"前の占い"_s;
    // The key is the two names joined without a separator: "a" and "bc" give "abc". Swapped, they
    // give "bca", which has the same marks in the next row, while the page and the log keep the
    // order typed.
    QTest::newRow("a and bc") << u"a"_s << u"bc"_s << u"「a」さんと「bc」さんとの相性"_s << u"「a」さんと「bc」さんとの相性"_s
                              << QList<int>{5, 3, 1} << u"abc"_s << u"相性占い,a、bc"_s;
    QTest::newRow("bc and a") << u"bc"_s << u"a"_s << u"「bc」さんと「a」さんとの相性"_s << u"「bc」さんと「a」さんとの相性"_s
                              << QList<int>{5, 3, 1} << u"bca"_s << u"相性占い,bc、a"_s;
    QTest::newRow("names trimmed") << u" a\t"_s << u"\r\nbc "_s << u"「a」さんと「bc」さんとの相性"_s
                                   << u"「a」さんと「bc」さんとの相性"_s << QList<int>{5, 3, 1} << u"abc"_s
                                   << u"相性占い,a、bc"_s;
    // One name is enough for a fortune. The empty one leaves empty brackets on the page and
    // nothing after the separator in the log.
    QTest::newRow("only the first name") << u"a"_s << QString() << u"「a」さんと「」さんとの相性"_s
                                         << u"「a」さんと「」さんとの相性"_s << QList<int>{3, 4, 5} << u"a"_s
                                         << u"相性占い,a、"_s;
    // Names are trimmed here, so a single blank counts as no name, unlike in the name fortune. The
    // key column then holds the earlier fortune's name, which must not show up.
    QTest::newRow("no names") << u" "_s << QString() << u"「？」さんと「？」さんとの相性"_s
                              << u"「？」さんと「？」さんとの相性"_s << QList<int>() << earlier << u"相性占い,、"_s;
    // The marks are read from the names as typed, before escaping: the key holds <i>, while the
    // page holds &lt;i&gt;.
    QTest::newRow("markup shown as characters")
        << u"<i>x</i>"_s << u"y&z"_s << u"「&lt;i&gt;x&lt;/i&gt;」さんと「y&amp;z」さんとの相性"_s
        << u"「<i>x</i>」さんと「y&z」さんとの相性"_s << QList<int>{3, 4, 5} << u"<i>x</i>y&z"_s
        << u"相性占い,<i>x</i>、y&z"_s;
}

void FortuneSitesTest::compatibilityFortune()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, nameHtml);
    QFETCH(QString, shownName);
    QFETCH(QList<int>, marks);
    QFETCH(QString, key);
    QFETCH(QString, logged);

    const std::unique_ptr<SitesPhone> sites = startFortunes();
    PhoneWindow &window = *sites->window;
    // A fortune told just before, whose key must not carry over.
    const QString earlier = u"前の占い"_s;
    sites->go(u"fortune/fortune11.html"_s);
    sites->submit({earlier});
    sites->go(u"fortune/fortune51.html"_s);
    QCOMPARE(sites->submit({first, second}), QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + outputPath(window)));
    QVERIFY2(sites->phone.errors.isEmpty(), qPrintable(sites->phone.errors.join(u'\n')));
    QVERIFY(!sessionOf(window).generatedPageOnItsWay());

    const QString page = sites->dataFile(outputPath(window));
    QVERIFY2(page.contains(u"<p class=\"key long\">"_s + nameHtml + u"</p>"_s), qPrintable(page));
    QList<int> shownMarks;
    // One match for each row of marks, in page order. The captured length is the number of ◎,
    // since each takes one QChar: ◎◎◎ gives 3. A page with the request has no such element and
    // leaves the list empty, as the "no names" row expects.
    for (const QRegularExpressionMatch &match : QRegularExpression(u"<font color=\"#ff1111\">(◎*)</font>"_s).globalMatch(page))
        shownMarks << match.capturedLength(1);
    QCOMPARE(shownMarks, marks);
    if (marks.isEmpty()) {
        QVERIFY2(page.contains(u"<table class=\"marks\"><br>名前を入れてください<br></table>"_s), qPrintable(page));
        // The earlier fortune's key stays unused: neither its name nor its message shows.
        QVERIFY2(!page.contains(key) && !page.contains(messageLine(messageNumber(textScore(key)))), qPrintable(page));
    } else {
        const CompatibilityMarks keyMarks = compatibilityMarks(key);
        // Ties the table's numbers to the rules themselves and fixes the order on the page:
        // meeting, dating, match.
        QCOMPARE(marks, (QList<int>{keyMarks.meeting, keyMarks.dating, keyMarks.match}));
        QVERIFY2(!page.contains(earlier), qPrintable(page));
    }

    verifyShown(*sites, {shownName});
    // Counts the marks in the browser's text: 5, 3 and 1 must give 9, and the request must give 0.
    // Marks written to the page but not displayed would fail here.
    QCOMPARE(sites->shownText().count(u'◎'), std::accumulate(marks.begin(), marks.end(), 0));
    // The first line, the earlier fortune and this one.
    QCOMPARE(sites->logLines().size(), 3);
    QCOMPARE(lastLogRecord(*sites), logged);
}

void FortuneSitesTest::messageList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("messages");  // the message list; empty: there is none
    QTest::addColumn<QString>("content");      // what the content placeholder holds; empty: the site fails

    QTest::newRow("shorter than the line chosen") << u"abc"_s << QByteArray("one\r\ntwo\r\nthree\r\n") << u"<br><br>"_s;
    QTest::newRow("line 40 without a line end")
        << u"abc"_s << QByteArray(39, '\n') + Cp932::fromUnicode(u"<b>四十</b>番目"_s) << u"<br><b>四十</b>番目<br>"_s;
    // An empty field is answered with the request before the list is needed, so its absence raises
    // no error.
    QTest::newRow("missing list and no name: not read") << QString() << QByteArray() << u"<br>名前を入れてください<br>"_s;
    QTest::newRow("missing list and a name") << u"abc"_s << QByteArray() << QString();
}

void FortuneSitesTest::messageList()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, messages);
    QFETCH(QString, content);

    const std::unique_ptr<SitesPhone> sites = startFortunes();
    PhoneWindow &window = *sites->window;
    const QString list = u"data/fortune/message.txt"_s;
    // The list is changed in this phone's own data folder, after the phone is built and before the
    // form is sent.
    if (messages.isEmpty())
        QVERIFY(QFile::remove(sites->phone.path(list)));
    else
        sites->phone.writeFile(list, messages);
    sites->go(u"fortune/fortune11.html"_s);
    const QUrl shown = sites->submit({typed});

    if (content.isEmpty()) {
        // The page asked for, the template itself, is shown instead.
        QCOMPARE(sites->phone.errors.size(), 1);
        QVERIFY2(sites->phone.errors.first().contains(sessionOf(window).roomPc().dataDir + u"fortune/message.txt"_s),
                 qPrintable(sites->phone.errors.first()));
        // The address of the page asked for carries the form's values as a query, which has to go
        // before the comparison.
        QCOMPARE(shown.adjusted(QUrl::RemoveQuery), QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + u"fortune/fortune12.html"_s));
        QVERIFY(!QFile::exists(sites->phone.path(u"data/"_s + outputPath(window))));
        // Just the first line: a fortune that failed leaves no record, as it leaves no generated
        // page.
        QCOMPARE(sites->logLines().size(), 1);
        return;
    }
    QVERIFY2(sites->phone.errors.isEmpty(), qPrintable(sites->phone.errors.join(u'\n')));
    QCOMPARE(shown, QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + outputPath(window)));
    QVERIFY2(sites->dataFile(outputPath(window)).contains(u"<div class=\"msg\">"_s + content + u"</div>"_s),
             qPrintable(sites->dataFile(outputPath(window))));
    QCOMPARE(lastLogRecord(*sites), u"姓名占い,"_s + typed);
}

void FortuneSitesTest::missingTemplateLeavesThePageAskedFor()
{
    // The name fortune's form, on a page whose own fortune12.html is an ordinary page.
    const QByteArray inputPage = std::find_if(m_fortuneFolder.begin(), m_fortuneFolder.end(), [](const auto &file) {
                                     return file.first.endsWith(u"fortune11.html"_s);
                                 })->second;
    // A second folder with the same form is needed because fortune12.html is both the template and
    // the page the form asks for. With the form elsewhere, the template can be removed while the
    // page asked for still exists.
    const std::unique_ptr<SitesPhone> sites = startFortunes({
        {u"data/elsewhere/fortune11.html"_s, inputPage},
        {u"data/elsewhere/fortune12.html"_s, "<html><body>the page itself</body></html>"},
    });
    PhoneWindow &window = *sites->window;
    const QString templatePath = sessionOf(window).roomPc().dataDir + u"fortune/fortune12.html"_s;
    // Kept to put the template back later in the test.
    const QByteArray templateBytes = sites->phone.readFile(u"data/fortune/fortune12.html"_s);
    QVERIFY(QFile::remove(templatePath));

    QList<bool> onItsWayWhileLoading;
    // Notes the session's flag at the start of each load, since it is already cleared by the time
    // submit returns.
    QObject::connect(&pageOf(window), &QWebEnginePage::loadStarted, PhoneUi(window).browser,
                     [&] { onItsWayWhileLoading << sessionOf(window).generatedPageOnItsWay(); });
    sites->go(u"elsewhere/fortune11.html"_s);
    // Drops what opening the input page noted, leaving only the loads caused by the sending.
    onItsWayWhileLoading.clear();

    // The error, then the page asked for, let through without a second try.
    const QUrl shown = sites->submit({u"abc"_s});
    QCOMPARE(shown.adjusted(QUrl::RemoveQuery), QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + u"elsewhere/fortune12.html"_s));
    // Exactly one error: a second attempt while the page asked for is loading would report the
    // missing template again.
    QCOMPARE(sites->phone.errors.size(), 1);
    QVERIFY2(sites->phone.errors.first().contains(templatePath), qPrintable(sites->phone.errors.first()));
    // all_of is true for an empty list, so without this check the next line would pass even if no
    // load had been seen.
    QVERIFY(!onItsWayWhileLoading.isEmpty());
    QVERIFY(std::all_of(onItsWayWhileLoading.begin(), onItsWayWhileLoading.end(), [](bool onItsWay) { return onItsWay; }));
    verifyShown(*sites, {u"the page itself"_s});
    QVERIFY(!QFile::exists(sites->phone.path(u"data/"_s + outputPath(window))));
    QCOMPARE(sites->logLines().size(), 1);

    // Its address names "fortune", so its arrival clears the way: with the
    // template back, the next sending is answered.
    QVERIFY(!sessionOf(window).generatedPageOnItsWay());
    sites->phone.writeFile(u"data/fortune/fortune12.html"_s, templateBytes);
    sites->go(u"elsewhere/fortune11.html"_s);
    QCOMPARE(sites->submit({u"abc"_s}), QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + outputPath(window)));
    // Still the one error from the first sending; the second added none.
    QCOMPARE(sites->phone.errors.size(), 1);
    QCOMPARE(lastLogRecord(*sites), u"姓名占い,abc"_s);
}

// Two fortunes write to the same file, so the address alone cannot show which one is on the page.
// The content is checked for the second fortune's title and key and for the absence of the first
// key.
void FortuneSitesTest::nextFortuneReplacesThePage()
{
    const std::unique_ptr<SitesPhone> sites = startFortunes();
    PhoneWindow &window = *sites->window;
    sites->go(u"fortune/fortune11.html"_s);
    sites->submit({u"abc"_s});
    sites->go(u"fortune/fortune41.html"_s);
    QCOMPARE(sites->submit({u"090-1234-5678"_s}), QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + outputPath(window)));

    const QString page = sites->dataFile(outputPath(window));
    QVERIFY2(page.contains(u"電話番号占い"_s) && page.contains(u"090-1234-5678"_s) && !page.contains(u"abc"_s), qPrintable(page));
    // mid(1) leaves out the log's first line. Both records must remain in the order sent, although
    // the page keeps just the latest fortune.
    QStringList records = sites->logLines().mid(1);
    for (QString &record : records)
        record = record.section(u',', 3);
    QCOMPARE(records, (QStringList{u"姓名占い,abc"_s, u"電話番号占い,090-1234-5678"_s}));
}

QTEST_MAIN(FortuneSitesTest)
#include "tst_fortunesites.moc"
