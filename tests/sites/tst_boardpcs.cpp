// The class board shared by two PCs of a room: each PC a process of its own
// with its own computer name, both on one shared data folder.

#include "BoardRoom.h"
#include "BoardRows.h"

#include "platform/Cp932.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// Runs two PCs one after the other on one shared board file, then lets the first look again. Each
// run hands a script of commands to a process under a PC name and gives back the events it
// printed, from which the test picks errors, posts and shown pages. The file is checked first, for
// order and stored form, then the page of each PC against the same expected rows.
class BoardPcsTest : public QObject
{
    Q_OBJECT

private slots:
    void eachPcSeesBothPostsInFileOrder();
};

namespace {


}

void BoardPcsTest::eachPcSeesBothPostsInFileOrder()
{
    Classroom room(QStringLiteral(TAVORO_BOARDPC));
    layOutBoard(room);
    const QList<QJsonObject> a = room.run(u"pca"_s, {u"open"_s, u"post"_s, u"あい<b>"_s, u"A & \"1\""_s});
    QCOMPARE(eventsOf(a, u"error"_s).size(), 0);
    QCOMPARE(eventsOf(a, u"post"_s).size(), 1);
    const QList<QJsonObject> b = room.run(u"pcb"_s, {u"open"_s, u"post"_s, u"<i>B</i>"_s, u"二行\n目"_s, u"show"_s});
    QCOMPARE(eventsOf(b, u"error"_s).size(), 0);
    // The first PC has to open the board again, since its earlier run ended before the second post
    // was made.
    const QList<QJsonObject> aAgain = room.run(u"pca"_s, {u"open"_s, u"show"_s});
    QCOMPARE(eventsOf(aAgain, u"error"_s).size(), 0);

    // In the file, in the order posted, each under the name of its PC.
    const QStringList lines = Cp932::toUnicode(room.read(u"data/bbs/bbsData.txt"_s)).split(u"\r\n"_s);
    // Two posts give four pieces: the empty first line, the posts, and the empty piece after the
    // last line end.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QString());
    QVERIFY2(lines[1].startsWith(u"PCA#c#"_s) && lines[1].endsWith(u"#c#あい<b>#c#A & \"1\""_s), qPrintable(lines[1]));
    // The typed line break is stored as the escape character and n, which keeps the post on one
    // line.
    QVERIFY2(lines[2].startsWith(u"PCB#c#"_s) && lines[2].endsWith(u"#c#<i>B</i>#c#二行\x1bn目"_s), qPrintable(lines[2]));
    QCOMPARE(lines[3], QString());

    const QStringList expectedRows{
        expectedRow(u"#ffff99"_s, 1, u"あい&lt;b&gt;"_s, u"A &amp; &quot;1&quot;"_s),
        expectedRow(u"#ffffcc"_s, 2, u"&lt;i&gt;B&lt;/i&gt;"_s, u"二行<br>目"_s),
    };
    for (const QList<QJsonObject> &pc : {b, aAgain}) {
        const QList<QJsonObject> shown = eventsOf(pc, u"show"_s);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(rowsOf(shown[0].value(u"page"_s).toString()), expectedRows);
        const QStringList text = shown[0].value(u"text"_s).toString().split(u'\n');
        // Each entry must be a whole line of the page's text, so the message with a break is
        // looked for as two.
        for (const QString &line : {u"書きこみ：2件あります"_s, u"No1　あい<b>"_s, u"A & \"1\""_s,
                                    u"No2　<i>B</i>"_s, u"二行"_s, u"目"_s})
            QVERIFY2(text.contains(line), qPrintable(line + u" not in:\n"_s + text.join(u'\n')));
    }
    // Each PC wrote its own board page.
    QVERIFY(QFile::exists(room.path(u"data/bbs/tmpPCAbbs.html"_s)));
    QVERIFY(QFile::exists(room.path(u"data/bbs/tmpPCBbbs.html"_s)));
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // Exit code 77 lets a test runner tell a skipped run from a passed one.
    if (!Classroom::canNamePcs()) {
        std::fputs("skipped: no UTS namespace for the PCs (needs root)\n", stderr);
        return 77;
    }
    BoardPcsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_boardpcs.moc"
