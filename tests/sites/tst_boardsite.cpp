// The class board on the real browser, with the classroom's own board page:
// what a visit posts, what it lists, and what it logs.

#include "BoardRows.h"
#include "SitesPhone.h"

#include "platform/Cp932.h"
#include "platform/PupilWords.h"
#include "shell/PhoneApplication.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// Drives the class board in a real browser and checks where each visit lands, what the file of
// posts holds, which rows the generated page lists and what the activity log gains. Each test
// builds its own phone with startBoard, so posts and log lines do not carry over; the tests share
// only the sample page read in initTestCase. They navigate with go or submit, then compare the
// files with rows built by expectedRow. Where the visible text matters, markShownDocument has to
// run before the navigation and textOfNextDocument after it.
class BoardSiteTest : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it constructs the application, and Qt WebEngine needs the
    // attribute set by then.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase();
    void visitFromAFilledForm_data();
    void visitFromAFilledForm();
    void postFromTheBoardsForm_data();
    void postFromTheBoardsForm();
    void pageWithoutFormAfterTheBoard();

private:
    std::unique_ptr<SitesPhone> startBoard() const;

    // Filled once by initTestCase; startBoard writes the same bytes as bbs.html for every phone.
    QByteArray m_boardPage;
};

namespace {

// A post of another PC, already on the board.
const QString EarlierPost = u"PC99#c#10.0.0.9#c#2026/12/13 8:00:00#c#先生#c#ようこそ"_s;

// A line break inside a post is stored as this character followed by "n", which keeps the post on
// one line of the file.
const QString Esc(QChar(0x1b));

QStringList boardLines(const SitesPhone &sites)
{
    QStringList lines = sites.dataFile(u"bbs/bbsData.txt"_s).split(u"\r\n"_s);
    // The file starts and ends with CR LF, so the split yields an empty string at both ends. Only
    // the last is dropped: index 0 stays empty, the first post is lines[1], and a board with one
    // post has size 2.
    lines.removeLast();
    return lines;
}

// The rows of the generated board page, each with its CR LF.
QStringList pageRows(const SitesPhone &sites)
{
    return rowsOf(sites.dataFile(u"bbs/tmp%1bbs.html"_s.arg(sessionOf(*sites.window).roomPc().computerName)));
}

// The board lines of this PC: its name, address, a time stamp, then the post.
QRegularExpression storedPost(const PhoneWindow &window, const QString &post)
{
    // Name, address and post are escaped because they can hold dots, brackets or other pattern
    // characters. The time stamp is the one loose part, and as it cannot contain "#" it cannot
    // swallow a neighbouring field.
    return QRegularExpression(u'^' + QRegularExpression::escape(sessionOf(window).roomPc().computerName + u"#c#"_s + sessionOf(window).roomPc().localIp + u"#c#"_s)
                              + u"[^#]+#c#"_s + QRegularExpression::escape(post) + u'$');
}

// Turns the browser's asynchronous script call into a blocking one: the local event loop runs
// until the callback has stored the value. The callback captures locals by reference, so this must
// not return before it has run.
QVariant evaluate(SitesPhone &sites, const QString &script)
{
    QEventLoop loop;
    QVariant result;
    PhoneUi(*sites.window).browser->page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        loop.quit();
    });
    loop.exec();
    return result;
}

// Marks the shown document, so that the one replacing it can be told apart.
void markShownDocument(SitesPhone &sites)
{
    // The property lives on the window object of this document; a newly loaded document starts
    // without it.
    evaluate(sites, u"window.replacedByNext = true"_s);
}

// The text the pupil reads on the document that replaced the marked one. A
// board page that replaces itself can be reported arrived a moment before its
// new document shows, so the text is read once that document is complete.
QString textOfNextDocument(SitesPhone &sites)
{
    QVariant text;
    const bool shown = QTest::qWaitFor([&] {
        // Null means the marked document is still there or its successor is still loading, and
        // keeps the wait polling. An unmarked document would pass at once, so the mark has to be
        // set before navigating.
        text = evaluate(sites, u"window.replacedByNext === undefined && document.readyState === 'complete'"
                               u" ? document.body.innerText : null"_s);
        return !text.isNull();
    }, 20000);
    return shown ? text.toString() : u"<the next page never showed>"_s;
}

int boardVisitsLogged(const SitesPhone &sites)
{
    int visits = 0;
    for (const QString &line : sites.logLines()) {
        // Takes everything from the fourth field on, so a line "a,b,c,掲示板," counts, while one with
        // text after the last comma does not.
        if (line.section(u',', 3) == u"掲示板,"_s)
            ++visits;
    }
    return visits;
}

}

void BoardSiteTest::initTestCase()
{
    preparePhoneApplication(u"携帯電話指導用ソフトTavoroLAN"_s);
    QFile sample(QStringLiteral(TAVORO_SAMPLE_BOARD));
    // A failure here makes Qt Test skip the test functions, so none runs with an empty board page.
    QVERIFY(sample.open(QIODevice::ReadOnly));
    m_boardPage = sample.readAll();
}

// A phone whose board holds one earlier post, on its home page.
std::unique_ptr<SitesPhone> BoardSiteTest::startBoard() const
{
    return std::make_unique<SitesPhone>(QList<std::pair<QString, QByteArray>>{
        {u"data/bbs/bbs.html"_s, m_boardPage},
        {u"data/bbs/bbsData.txt"_s, Cp932::fromUnicode(u"\r\n"_s + EarlierPost + u"\r\n"_s)},
        {u"data/two.html"_s, Cp932::fromUnicode(u"<html><body><form><input value=\"持ち主\">"
                                                u"<textarea>本文です</textarea></form></body></html>"_s)},
    });
}

void BoardSiteTest::visitFromAFilledForm_data()
{
    QTest::addColumn<bool>("boardSeenBefore");
    QTest::addColumn<bool>("posted");

    QTest::newRow("first visit since the home page only lists") << false << false;
    QTest::newRow("after the board, the page left is posted") << true << true;
}

void BoardSiteTest::visitFromAFilledForm()
{
    QFETCH(bool, boardSeenBefore);
    QFETCH(bool, posted);

    const std::unique_ptr<SitesPhone> sites = startBoard();
    PhoneWindow &window = *sites->window;
    // This earlier visit is the only difference between the two data rows; it decides whether the
    // form on two.html is posted later.
    if (boardSeenBefore)
        sites->go(u"bbs/bbs.html"_s);
    sites->go(u"two.html"_s);
    markShownDocument(*sites);
    QCOMPARE(sites->go(u"bbs/bbs.html"_s), QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + u"bbs/tmp%1bbs.html"_s.arg(sessionOf(window).roomPc().computerName)));
    QVERIFY2(sites->phone.errors.isEmpty(), qPrintable(sites->phone.errors.join(u'\n')));
    QVERIFY(sessionOf(window).boardShown());
    QVERIFY(!sessionOf(window).generatedPageOnItsWay());

    const QStringList lines = boardLines(*sites);
    // The empty first line counts too: 3 is that line, the earlier post and the new one.
    QCOMPARE(lines.size(), posted ? 3 : 2);
    QCOMPARE(lines[1], EarlierPost);
    QStringList rows{expectedRow(u"#ffff99"_s, 1, u"先生"_s, u"ようこそ"_s)};
    if (posted) {
        QVERIFY2(storedPost(window, u"持ち主#c#本文です"_s).match(lines[2]).hasMatch(), qPrintable(lines[2]));
        rows << expectedRow(u"#ffffcc"_s, 2, u"持ち主"_s, u"本文です"_s);
    }
    QCOMPARE(pageRows(*sites), rows);
    QVERIFY(textOfNextDocument(*sites).split(u'\n').contains(u"書きこみ：%1件あります"_s.arg(rows.size())));
    // With the board seen before, both the opening visit and the return are logged; the visit to
    // two.html adds no board line.
    QCOMPARE(boardVisitsLogged(*sites), boardSeenBefore ? 2 : 1);
}

void BoardSiteTest::postFromTheBoardsForm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");       // the post as stored; empty: nothing stored
    QTest::addColumn<QString>("nameHtml");
    QTest::addColumn<QString>("messageHtml");
    QTest::addColumn<QStringList>("shownLines");  // lines the pupil reads on the page

    QTest::newRow("name and message") << "太郎" << "こんにちは" << "太郎#c#こんにちは" << "太郎" << "こんにちは"
                                      << QStringList{u"No2　太郎"_s, u"こんにちは"_s};
    // An empty name alone is replaced by なし, whereas an empty message is stored as it is, leaving
    // the line ending in "#c#".
    QTest::newRow("no name") << "" << "だれでしょう" << "なし#c#だれでしょう" << "なし" << "だれでしょう"
                             << QStringList{u"No2　なし"_s, u"だれでしょう"_s};
    QTest::newRow("no message") << "花子" << "" << "花子#c#" << "花子" << "" << QStringList{u"No2　花子"_s};
    QTest::newRow("both empty: only lists") << "" << "" << "" << "" << "" << QStringList{u"書きこみ：1件あります"_s};
    // The file keeps the markup raw and only the generated row is escaped, so the pupil reads the
    // typed characters and the script does not replace the page.
    QTest::newRow("markup shown as characters")
        << "<b>太</b>" << "<script>document.body.textContent=\"x\"</script> & <i>a</i>"
        << "<b>太</b>#c#<script>document.body.textContent=\"x\"</script> & <i>a</i>"
        << "&lt;b&gt;太&lt;/b&gt;" << "&lt;script&gt;document.body.textContent=&quot;x&quot;&lt;/script&gt; &amp; &lt;i&gt;a&lt;/i&gt;"
        << QStringList{u"No2　<b>太</b>"_s, u"<script>document.body.textContent=\"x\"</script> & <i>a</i>"_s};
    // A "#c#" typed in the message is stored unchanged and still shows as text, so only the
    // separators before the message divide fields.
    QTest::newRow("line breaks kept on the page, one line in the file")
        << "次郎" << "1行目\n2行目\n#c#3行目" << "次郎#c#1行目" + Esc + "n2行目" + Esc + "n#c#3行目"
        << "次郎" << "1行目<br>2行目<br>#c#3行目" << QStringList{u"No2　次郎"_s, u"1行目"_s, u"2行目"_s, u"#c#3行目"_s};
}

void BoardSiteTest::postFromTheBoardsForm()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    QFETCH(QString, nameHtml);
    QFETCH(QString, messageHtml);
    QFETCH(QStringList, shownLines);

    const std::unique_ptr<SitesPhone> sites = startBoard();
    PhoneWindow &window = *sites->window;
    sites->go(u"bbs/bbs.html"_s);
    markShownDocument(*sites);
    QCOMPARE(sites->submit({name, message}), QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + u"bbs/tmp%1bbs.html"_s.arg(sessionOf(window).roomPc().computerName)));
    QVERIFY2(sites->phone.errors.isEmpty(), qPrintable(sites->phone.errors.join(u'\n')));

    const QStringList lines = boardLines(*sites);
    QStringList rows{expectedRow(u"#ffff99"_s, 1, u"先生"_s, u"ようこそ"_s)};
    if (stored.isEmpty()) {
        QCOMPARE(lines.size(), 2);
    } else {
        QCOMPARE(lines.size(), 3);
        QVERIFY2(storedPost(window, stored).match(lines[2]).hasMatch(), qPrintable(lines[2]));
        rows << expectedRow(u"#ffffcc"_s, 2, nameHtml, messageHtml);
    }
    QCOMPARE(pageRows(*sites), rows);

    const QStringList shown = textOfNextDocument(*sites).split(u'\n');
    for (const QString &line : shownLines)
        QVERIFY2(shown.contains(line), qPrintable(line + u" not in:\n"_s + shown.join(u'\n')));
    // Opening the board and sending its form each log one visit, even when both fields are empty
    // and nothing is stored.
    QCOMPARE(boardVisitsLogged(*sites), 2);
}

void BoardSiteTest::pageWithoutFormAfterTheBoard()
{
    const std::unique_ptr<SitesPhone> sites = startBoard();
    PhoneWindow &window = *sites->window;
    sites->go(u"bbs/bbs.html"_s);
    const QString output = u"data/bbs/tmp%1bbs.html"_s.arg(sessionOf(window).roomPc().computerName);
    const QByteArray listed = sites->phone.readFile(output);
    // Overwrites the listing from the first visit with a marker; finding it intact later proves
    // that the failed visit did not generate the page again.
    sites->phone.writeFile(output, "not listed again");
    sites->go(u"page2.html"_s);

    // The board asked for is shown as it is, with the error.
    QCOMPARE(sites->go(u"bbs/bbs.html"_s), QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + u"bbs/bbs.html"_s));
    QCOMPARE(sites->phone.errors.size(), 1);
    QVERIFY2(sites->phone.errors.first().contains(u"フォーム"_s), qPrintable(sites->phone.errors.first()));
    QCOMPARE(sites->phone.toPupil.first(), PupilWords::failed(PupilWords::Failed::Page));
    QCOMPARE(boardLines(*sites), (QStringList{QString(), EarlierPost}));
    QCOMPARE(sites->phone.readFile(output), QByteArray("not listed again"));
    QVERIFY(Cp932::toUnicode(listed).contains(u"1件あります"_s));
    // Only the first visit is logged; the one that ended in the error adds no line.
    QCOMPARE(boardVisitsLogged(*sites), 1);
    QVERIFY(sessionOf(window).boardShown());
}

QTEST_MAIN(BoardSiteTest)
#include "tst_boardsite.moc"
