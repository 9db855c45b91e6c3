/*
 * Checks TextFile on real files in a temporary folder: the bytes an operation leaves behind, the
 * text of the error when it fails, and what happens while other processes lock or append to the
 * same file. Much of it is driven by tables: a method ending in _data fills the rows, the method
 * of the same name runs once per row, and perform() turns the Operation in a row into the matching
 * TextFile call. The program has two roles. Started plainly it runs the tests; started with the
 * append argument it becomes a writer process, and the two concurrency tests launch their own
 * executable that way.
 */
#include "FileChecks.h"
#include "LockHolder.h"
#include "NonRegularFiles.h"
#include "platform/TextFile.h"

#include "platform/AppError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// These endings are compared literally with error texts, so they must change together with the
// wording TextFile reports. Busy also steers the retry in appendLines() and takeOnce: with another
// wording, a held lock would count as a real failure there.
const QString Busy = u"他のプログラムが使用中です"_s;
const QString NotFound = u"ファイルまたはフォルダーが見つかりません"_s;

// Run with these arguments, the test program appends lines to a file as one
// more program of the room would, retrying while another one holds the file.
const char AppendLinesArgument[] = "--append-lines";
// A line of this length, such as "a:7:" and 400 times "a", makes bytes of two writers mixed into
// one line show up as a wrong field.
const qsizetype PayloadSize = 400;

// The writer and the checks both build the payload here, so a line cut short or mixed with another
// fails the comparison.
QByteArray payload(char tag)
{
    return QByteArray(PayloadSize, tag);
}

// With a go file, the writer stops halfway until that file exists, so that the
// reader surely meets a writer that has written part of its lines only.
int appendLines(const QString &path, char tag, int count, const QString &goFile)
{
    // One deadline covers the wait for the go file and the lock retries together. It is shorter
    // than the 30 seconds the parent waits, so a stuck writer normally ends with its own message
    // first.
    const QDeadlineTimer deadline(20000);
    for (int i = 0; i < count; ++i) {
        while (i == count / 2 && !goFile.isEmpty() && !QFileInfo::exists(goFile)) {
            if (deadline.hasExpired()) {
                std::fputs("the go file never came", stderr);
                return 1;
            }
            QThread::msleep(1);
        }
        // Gives tag, running number and payload, as in "b:12:bbb...". The number is what lets the
        // reader notice a lost, repeated or reordered line.
        const QByteArray line = tag + ":"_ba + QByteArray::number(i) + ":"_ba + payload(tag);
        // Repeats the same line until it is in the file, so no number is skipped. This relies on a
        // refused append having written nothing, which lockHeldByAnotherProcess() checks.
        for (;;) {
            try {
                TextFile::appendLine(path, line);
                break;
            } catch (const AppError &error) {
                // The message starts with the action and the file name, so only its end tells a
                // held lock from other errors. Any other error, or a lock still held after the
                // deadline, ends the process with 1, which the parent sees as the exit code.
                if (!error.text().endsWith(Busy) || deadline.hasExpired()) {
                    std::fputs(error.what(), stderr);
                    return 1;
                }
                // No sleep is needed, since appendLine() has itself waited about two seconds for
                // the lock before it reports Busy.
                QThread::yieldCurrentThread();
            }
        }
    }
    return 0;
}

// Lines handed over as views, copied for comparison with a table.
QList<QByteArray> copies(const QList<QByteArrayView> &views)
{
    // The views point into bytes owned elsewhere, so that content must still be alive during this
    // call; the copies no longer depend on it.
    QList<QByteArray> lines;
    for (const QByteArrayView view : views)
        lines.append(view.toByteArray());
    return lines;
}

// Stands in a table row for the call to make. A new value needs its own case in perform(), or it
// falls through to the empty result without touching the file.
enum class Operation { Read, Append, AppendMany, AppendWhole, Rewrite, Create, Take, ReadUnder, TakeUnder };

// Performs the operation on the file at path; the forms that open a file
// under a folder take its folder as that folder. Returns the lines read.
QList<QByteArray> perform(Operation operation, const QString &path)
{
    // The split is purely textual: for "a.txt/b.txt" the folder becomes "a.txt" even where that is
    // a plain file, which one row of failures_data() relies on.
    const QString folder = QFileInfo(path).path();
    const QString name = QFileInfo(path).fileName();
    switch (operation) {
    case Operation::Read:
        return TextFile::readLines(path);
    case Operation::Append:
        TextFile::appendLine(path, "appended");
        break;
    case Operation::AppendMany:
        TextFile::appendLines(path, {"appended", "twice"});
        break;
    case Operation::AppendWhole:
        TextFile::appendWholeLines(path, "appended\r\ntwice\r\n");
        break;
    case Operation::Rewrite:
        TextFile::rewrite(path, "rewritten");
        break;
    case Operation::Create:
        TextFile::createIfMissing(path, "created");
        break;
    case Operation::Take:
        // The lines and emptyingFailed are dropped here, so tests using Take can judge only the
        // error thrown and the file left behind.
        TextFile::takeLines(path);
        break;
    case Operation::ReadUnder:
        return TextFile::readLinesUnder(folder, name);
    case Operation::TakeUnder:
        // A function that returns normally counts as having kept the content, so the file is
        // emptied afterwards although nothing was stored.
        TextFile::takeContentUnder(folder, name, [](const QByteArray &) {});
        break;
    }
    // Operations that only write end up here with no lines; only Read and ReadUnder return any.
    return {};
}

// What failures() puts at the first part of the target path before it runs the operation.
enum class Setup { Nothing, Folder, File, ReadOnlyFile };

}

// Qt Test runs the private slots as tests, except init() and those ending in _data. A table is
// found by its name alone, so renaming a test means renaming its table too.
class TestTextFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void appendToMissingFileFailsAndCreatesNothing();
    void appendAddsTheLineAndCrLf();
    void appendEndsALastLineLeftOpen_data();
    void appendEndsALastLineLeftOpen();
    void rewrite_data();
    void rewrite();
    void readLines_data();
    void readLines();
    void takeLines_data();
    void takeLines();
    void createIfMissingCreatesWithContent();
    void createIfMissingLeavesExistingFileUntouched();
    void createIfMissingNeverCreatesFolders();
    void failures_data();
    void failures();
    void appendLinesWritesThemAtOnce();
    void appendingNoLinesOpensNothing();
    void appendWholeLines_data();
    void appendWholeLines();
    void refusedAppendOfWholeLinesIsCutBack_data();
    void refusedAppendOfWholeLinesIsCutBack();
    void createdFilesTakeTheFolderBits_data();
    void createdFilesTakeTheFolderBits();
    void emptyingThatFailsStillHandsOverTheLines();
    void lockHeldByAnotherProcess_data();
    void lockHeldByAnotherProcess();
    void lockLetGoWithinHalfASecondIsWaitedFor_data();
    void lockLetGoWithinHalfASecondIsWaitedFor();
    void concurrentAppendsKeepLinesWhole();
    void readAndTakeUnderAFolder();
    void underAFolderOnlyARegularFileIsOpened_data();
    void underAFolderOnlyARegularFileIsOpened();
    void takingWhileOthersAppendLosesAndRepeatsNothing();

private:
    // Replacing the pointer deletes the previous folder with its files, so no row sees what an
    // earlier one left.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

// Runs before each row of a table as well, which is why the tests can use fixed file names such as
// log.txt.
void TestTextFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestTextFile::appendToMissingFileFailsAndCreatesNothing()
{
    const QString file = path(u"log.txt"_s);
    // failureOf() gives the text of the error thrown, or an empty string if the call succeeds, so
    // comparing with the full text also proves that it failed.
    QCOMPARE(failureOf([&] { TextFile::appendLine(file, "line"); }),
             u"ファイル \"%1\" に追記できません: %2"_s.arg(file, NotFound));
    QVERIFY(!QFile::exists(file));
}

void TestTextFile::appendAddsTheLineAndCrLf()
{
    const QString file = path(u"log.txt"_s);
    QVERIFY(writeFile(file, "first\r\n"));

    // Bytes above 0x7f must reach the file unconverted. The comma also ends the hexadecimal
    // escape; a digit or a letter from a to f there would be read as part of it.
    TextFile::appendLine(file, "\x82\xa0,2");
    // An empty line still gets its CR LF, unlike an empty list given to appendLines(), which
    // writes nothing.
    TextFile::appendLine(file, "");

    QCOMPARE(contentOf(file), QByteArray("first\r\n\x82\xa0,2\r\n\r\n"));
}

void TestTextFile::appendEndsALastLineLeftOpen_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // A line end is put before the new line only if the file has bytes and the last one is not LF.
    // An empty file therefore gets no blank first line.
    QTest::newRow("empty file") << QByteArray() << QByteArray("new\r\n");
    QTest::newRow("last line without its end") << QByteArray("a\r\nb") << QByteArray("a\r\nb\r\nnew\r\n");
    // A lone CR is not a line end, so a full CR LF follows it and the file holds "a", CR, CR, LF
    // before the new line.
    QTest::newRow("ends with CR only") << QByteArray("a\r") << QByteArray("a\r\r\nnew\r\n");
    QTest::newRow("ends with LF only") << QByteArray("a\n") << QByteArray("a\nnew\r\n");
}

void TestTextFile::appendEndsALastLineLeftOpen()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const QString file = path(u"board.txt"_s);
    QVERIFY(writeFile(file, before));
    TextFile::appendLine(file, "new");
    QCOMPARE(contentOf(file), after);
}

void TestTextFile::rewrite_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("missing file is created") << false << QByteArray() << QByteArray("a\r\nb\r\n");
    // Without the cut, the old bytes behind the new ones would stay and the file would read
    // "ab23456789". The content is also written as given, with no line end added.
    QTest::newRow("longer file is cut to the content") << true << QByteArray("0123456789\r\n") << QByteArray("ab");
    QTest::newRow("file of the same length is written over") << true << QByteArray("old page\r\n") << QByteArray("new page\r\n");
    QTest::newRow("shorter file is written over") << true << QByteArray("ab\r\n") << QByteArray("0123456789\r\n");
    QTest::newRow("empty content empties") << true << QByteArray("old\r\n") << QByteArray();
    // 3 MiB are 3,145,728 bytes; a write done in several parts must still come out whole.
    QTest::newRow("large content") << true << QByteArray("old") << QByteArray(3 * 1024 * 1024, 'x');
}

void TestTextFile::rewrite()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, content);

    const QString file = path(u"data.txt"_s);
    // In the row for the missing file nothing is written first, so rewrite() has to create it;
    // before is unused there.
    if (exists)
        QVERIFY(writeFile(file, before));

    TextFile::rewrite(file, content);

    QCOMPARE(contentOf(file), content);
}

void TestTextFile::readLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<QByteArray>>("lines");

    QTest::newRow("empty file") << QByteArray() << QList<QByteArray>{};
    // A line end closes a line and does not open another, so a lone CR LF is one empty line, not
    // two. Bytes after the last LF form a line of their own only if there are some.
    QTest::newRow("one empty line") << QByteArray("\r\n") << QList<QByteArray>{""};
    QTest::newRow("last line without line end") << QByteArray("a\r\nb") << QList<QByteArray>{"a", "b"};
    QTest::newRow("bare LF") << QByteArray("a\n") << QList<QByteArray>{"a"};
    QTest::newRow("mixed line ends") << QByteArray("a\nb\r\nc\n") << QList<QByteArray>{"a", "b", "c"};
    QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\n\nb\r\n") << QList<QByteArray>{"a", "", "", "b"};
    // One CR directly before the LF belongs to the line end. Of "a", CR, CR, LF the first CR
    // therefore stays as data.
    QTest::newRow("only one CR dropped") << QByteArray("a\r\r\n") << QList<QByteArray>{"a\r"};
    // The last CR has no LF behind it and so stays in the line, even at the end of the file.
    QTest::newRow("CR not before LF kept") << QByteArray("a\rb\r\nc\r") << QList<QByteArray>{"a\rb", "c\r"};
    // The second bytes 0x5c and 0x7c equal the ASCII backslash and vertical bar, yet they must
    // pass through as plain data.
    QTest::newRow("code page 932 bytes untouched")
        << QByteArray("\x95\x5c,\x83\x7c\r\n\xb1") << QList<QByteArray>{"\x95\x5c,\x83\x7c", "\xb1"};
}

void TestTextFile::readLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<QByteArray>, lines);

    const QString file = path(u"data.txt"_s);
    QVERIFY(writeFile(file, content));

    // The same rows check reading from disk and splitting bytes in memory, so both must follow the
    // same rules for line ends.
    QCOMPARE(TextFile::readLines(file), lines);
    QCOMPARE(copies(TextFile::linesOf(content)), lines);
}

void TestTextFile::takeLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<QByteArray>>("lines");

    // The empty line that an earlier taking left in the file comes back as a line too, so callers
    // have to expect empty lines among those taken.
    QTest::newRow("one empty line") << QByteArray("\r\n") << QList<QByteArray>{""};
    QTest::newRow("empty file") << QByteArray() << QList<QByteArray>{};
    QTest::newRow("lines after the empty one") << QByteArray("\r\na\r\nb\r\n") << QList<QByteArray>{"", "a", "b"};
    QTest::newRow("last line without line end") << QByteArray("a\r\nb") << QList<QByteArray>{"a", "b"};
    QTest::newRow("bare LF") << QByteArray("\r\na\nb\n") << QList<QByteArray>{"", "a", "b"};
    QTest::newRow("mixed line ends, empty lines") << QByteArray("a\n\r\n\nb\r\nc") << QList<QByteArray>{"a", "", "", "b", "c"};
    QTest::newRow("large file") << QByteArray(200000, 'x') + "\r\n" << QList<QByteArray>{QByteArray(200000, 'x')};
    // Each repeated line is 11 bytes with its line end, so the file has 2 + 20000 * 11 = 220002
    // bytes and gives 20001 lines.
    QTest::newRow("many lines")
        << QByteArray("\r\n") + QByteArray("\x82\xa0#c#mail\r\n").repeated(20000)
        << QList<QByteArray>{""} + QList<QByteArray>(20000, "\x82\xa0#c#mail");
}

void TestTextFile::takeLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<QByteArray>, lines);

    const QString file = path(u"mailbox.dat"_s);
    QVERIFY(writeFile(file, content));

    // The raw bytes are handed over, and linesOf() only gives views into them, so taken has to
    // outlive those views.
    const TextFile::TakenLines taken = TextFile::takeLines(file);
    QCOMPARE(taken.content, content);
    QCOMPARE(copies(TextFile::linesOf(taken.content)), lines);
    QVERIFY(!taken.emptyingFailed);
    // Emptied means one empty line, not zero bytes. This holds for the row with an empty file too,
    // which grows from 0 to 2 bytes.
    QCOMPARE(contentOf(file), QByteArray("\r\n"));
}

void TestTextFile::createIfMissingCreatesWithContent()
{
    const QString file = path(u"new.txt"_s);
    // True means that this call created the file.
    QVERIFY(TextFile::createIfMissing(file, "0\r\n\x93\xfa\r\n"));
    QCOMPARE(contentOf(file), QByteArray("0\r\n\x93\xfa\r\n"));
}

void TestTextFile::createIfMissingLeavesExistingFileUntouched()
{
    const QString file = path(u"empty.txt"_s);
    QVERIFY(writeFile(file, QByteArray()));

    // A file of zero bytes counts as existing: the result is false and the content is not filled
    // in.
    QVERIFY(!TextFile::createIfMissing(file, "content"));
    QCOMPARE(QFileInfo(file).size(), 0);
}

void TestTextFile::createIfMissingNeverCreatesFolders()
{
    const QString folder = path(u"missing"_s);
    const QString file = folder + u"/new.txt"_s;
    QCOMPARE(failureOf([&] { TextFile::createIfMissing(file, "content"); }),
             u"ファイル \"%1\" を作成できません: %2"_s.arg(file, NotFound));
    // A failed creation must not leave the folder behind either.
    QVERIFY(!QFileInfo::exists(folder));
}

void TestTextFile::failures_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");

    // The %1 stays open here, because init() makes a new folder for each row; failures() fills in
    // the full path.
    const QString cannotRead = u"ファイル \"%1\" を読み込めません: "_s;
    const QString cannotAppend = u"ファイル \"%1\" に追記できません: "_s;
    const QString cannotWrite = u"ファイル \"%1\" に書き込めません: "_s;
    const QString cannotCreate = u"ファイル \"%1\" を作成できません: "_s;
    const QString denied = u"アクセスが拒否されました"_s;
    const QString folder = u"フォルダーです"_s;

    QTest::newRow("read missing file") << Operation::Read << Setup::Nothing << u"a.txt"_s << cannotRead + NotFound;
    QTest::newRow("read in missing folder") << Operation::Read << Setup::Nothing << u"no/a.txt"_s << cannotRead + NotFound;
    // A path that leads through a plain file as if it were a folder is reported as not found, the
    // same as a missing folder.
    QTest::newRow("read below a file") << Operation::Read << Setup::File << u"a.txt/b.txt"_s << cannotRead + NotFound;
    QTest::newRow("read a folder") << Operation::Read << Setup::Folder << u"a.txt"_s << cannotRead + folder;
    QTest::newRow("append to a folder") << Operation::Append << Setup::Folder << u"a.txt"_s << cannotAppend + folder;
    QTest::newRow("append whole lines to a folder") << Operation::AppendWhole << Setup::Folder << u"a.txt"_s << cannotAppend + folder;
    QTest::newRow("append whole lines in missing folder") << Operation::AppendWhole << Setup::Nothing << u"no/a.txt"_s << cannotAppend + NotFound;
    QTest::newRow("append read-only") << Operation::Append << Setup::ReadOnlyFile << u"a.txt"_s << cannotAppend + denied;
    QTest::newRow("rewrite in missing folder") << Operation::Rewrite << Setup::Nothing << u"no/a.txt"_s << cannotWrite + NotFound;
    QTest::newRow("rewrite a folder") << Operation::Rewrite << Setup::Folder << u"a.txt"_s << cannotWrite + folder;
    QTest::newRow("rewrite read-only") << Operation::Rewrite << Setup::ReadOnlyFile << u"a.txt"_s << cannotWrite + denied;
    QTest::newRow("take missing file") << Operation::Take << Setup::Nothing << u"a.txt"_s << cannotRead + NotFound;
    QTest::newRow("take a folder") << Operation::Take << Setup::Folder << u"a.txt"_s << cannotRead + folder;
    // Taking also needs to write, since it empties the file, so a read-only file is refused. The
    // message is still the one for reading.
    QTest::newRow("take read-only") << Operation::Take << Setup::ReadOnlyFile << u"a.txt"_s << cannotRead + denied;
    QTest::newRow("create below a file") << Operation::Create << Setup::File << u"a.txt/b.txt"_s << cannotCreate + NotFound;
    QTest::newRow("read under a folder, missing file") << Operation::ReadUnder << Setup::Nothing << u"a.txt"_s << cannotRead + NotFound;
    QTest::newRow("read under a folder below a file") << Operation::ReadUnder << Setup::File << u"a.txt/b.txt"_s << cannotRead + NotFound;
    QTest::newRow("read under a folder, a folder") << Operation::ReadUnder << Setup::Folder << u"a.txt"_s << cannotRead + folder;
    QTest::newRow("take under a folder, a folder") << Operation::TakeUnder << Setup::Folder << u"a.txt"_s << cannotRead + folder;
    QTest::newRow("take under a folder, read-only") << Operation::TakeUnder << Setup::ReadOnlyFile << u"a.txt"_s << cannotRead + denied;
}

void TestTextFile::failures()
{
    QFETCH(Operation, operation);
    QFETCH(Setup, setup);
    QFETCH(QString, target);
    QFETCH(QString, message);

    const QString file = path(target);
    // For "a.txt/b.txt" this is "a.txt", the part that is set up as a file; for a target without a
    // slash it is the target itself.
    const QString first = path(target.section(u'/', 0, 0));
    switch (setup) {
    case Setup::Nothing:
        break;
    case Setup::Folder:
        QVERIFY(QDir().mkdir(first));
        break;
    case Setup::File:
        QVERIFY(writeFile(first, "x"));
        break;
    case Setup::ReadOnlyFile:
        // Root is not held back by permission bits, so the operation would succeed and there would
        // be no failure to compare.
        if (::geteuid() == 0)
            QSKIP("root may write any file");
        QVERIFY(writeFile(first, "x"));
        QVERIFY(QFile::setPermissions(first, QFile::ReadOwner));
        break;
    }

    QCOMPARE(failureOf([&] { perform(operation, file); }), message.arg(file));
    // A failed operation must not have created its target on the way. With the other setups
    // something may already stand there.
    if (setup == Setup::Nothing)
        QVERIFY(!QFileInfo::exists(file));
}

void TestTextFile::appendLinesWritesThemAtOnce()
{
    const QString file = path(u"log.txt"_s);
    // The open last line gets one CR LF before the whole batch; the empty string in the middle
    // becomes an empty line of its own.
    QVERIFY(writeFile(file, "\r\nopen"));
    TextFile::appendLines(file, {"one", "", "\x82\xa0,3"});
    QCOMPARE(contentOf(file), QByteArray("\r\nopen\r\none\r\n\r\n\x82\xa0,3\r\n"));
}

void TestTextFile::appendingNoLinesOpensNothing()
{
    const QString file = path(u"missing.txt"_s);
    // Appending to a missing file fails, so returning without an error shows that the file was not
    // opened at all.
    TextFile::appendLines(file, {});
    QVERIFY(!QFileInfo::exists(file));
}

void TestTextFile::appendWholeLines_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("wholeLines");
    QTest::addColumn<QByteArray>("after");

    // Whole lines bring their own line ends and are written byte for byte, empty lines included.
    QTest::newRow("after whole lines") << QByteArray("\r\nfirst\r\n") << QByteArray("one\r\n\r\n\x82\xa0,3\r\n")
                                       << QByteArray("\r\nfirst\r\none\r\n\r\n\x82\xa0,3\r\n");
    QTest::newRow("a last line left open is ended first") << QByteArray("\r\nopen") << QByteArray("one\r\n")
                                                          << QByteArray("\r\nopen\r\none\r\n");
    QTest::newRow("a last line ended by a bare LF") << QByteArray("open\n") << QByteArray("one\r\n")
                                                    << QByteArray("open\none\r\n");
    QTest::newRow("empty file") << QByteArray() << QByteArray("one\r\n") << QByteArray("one\r\n");
    // With nothing to append, the open line is left as it is; even the CR LF that would end it is
    // not written.
    QTest::newRow("nothing to write leaves an open line") << QByteArray("open") << QByteArray() << QByteArray("open");
}

void TestTextFile::appendWholeLines()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, wholeLines);
    QFETCH(QByteArray, after);

    const QString file = path(u"log.txt"_s);
    QVERIFY(writeFile(file, before));
    TextFile::appendWholeLines(file, wholeLines);
    QCOMPARE(contentOf(file), after);
}

void TestTextFile::refusedAppendOfWholeLinesIsCutBack_data()
{
    QTest::addColumn<QByteArray>("before");

    QTest::newRow("after whole lines") << QByteArray("\r\nfirst\r\n");
    QTest::newRow("after a line left open") << QByteArray("\r\nopen");
}

void TestTextFile::refusedAppendOfWholeLinesIsCutBack()
{
    // A file size limit a few bytes above the file's size takes part of the
    // write, as a disk that fills up during it would.
    QFETCH(QByteArray, before);
    const QString file = path(u"log.txt"_s);
    QVERIFY(writeFile(file, before));
    rlimit limit;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Only the soft limit is lowered below. The hard limit stays, so the process can raise the
    // soft one again without special rights.
    const rlimit previous = limit;
    // For the first row this is 9 + 5 = 14 bytes. Of the 21 bytes to append only "one l" fits, so
    // the write breaks off inside a line.
    limit.rlim_cur = before.size() + 5;
    // By default SIGXFSZ ends the process. Ignored, it turns the write beyond the limit into an
    // ordinary error that TextFile can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const QString failure = failureOf([&] { TextFile::appendWholeLines(file, "one line\r\ntwo lines\r\n"); });
    // The limit applies to the whole process, so it is lifted before the results are compared: a
    // failing comparison leaves the method at once and would leave the limit in force for later
    // tests.
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &previous), 0);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(failure, u"ファイル \"%1\" に追記できません: ディスクに空きがありません"_s.arg(file));
    // The file is back to its old bytes. In the second row the CR LF that was to end the open line
    // is gone again as well.
    QCOMPARE(contentOf(file), before);

    // The cut-back file must take a further append normally; the row with the open line gets its
    // CR LF now.
    TextFile::appendWholeLines(file, "one line\r\n");
    QCOMPARE(contentOf(file), before + (before.endsWith('\n') ? "" : "\r\n") + "one line\r\n");
}

void TestTextFile::createdFilesTakeTheFolderBits_data()
{
    QTest::addColumn<uint>("folderBits");
    QTest::addColumn<uint>("umask");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<uint>("fileBits");

    // The expected bits are the read and write bits of the folder, whatever the umask: 02775 gives
    // 0664, where a umask of 022 alone would give 0644. Execute and set-group-ID bits are not
    // passed on.
    QTest::newRow("set-group-ID room folder, umask 022, created") << 02775u << 022u << Operation::Create << 0664u;
    QTest::newRow("set-group-ID room folder, umask 022, rewritten") << 02775u << 022u << Operation::Rewrite << 0664u;
    QTest::newRow("open folder, umask 022") << 0777u << 022u << Operation::Create << 0666u;
    QTest::newRow("open folder, umask 077") << 0777u << 077u << Operation::Rewrite << 0666u;
    QTest::newRow("owner-only folder, umask 0") << 0700u << 0u << Operation::Create << 0600u;
    QTest::newRow("group-read folder") << 0750u << 022u << Operation::Create << 0640u;
}

void TestTextFile::createdFilesTakeTheFolderBits()
{
    QFETCH(uint, folderBits);
    QFETCH(uint, umask);
    QFETCH(Operation, operation);
    QFETCH(uint, fileBits);

    const QString folder = path(u"mail_box"_s);
    QVERIFY(QDir().mkdir(folder));
    // The bits are set separately because mkdir is itself subject to the umask of the process.
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), folderBits), 0);
    const QString file = folder + u"/log_PC07.dat"_s;
    // The umask belongs to the whole process, so it is changed only around the operation; the call
    // returns the old value for putting it back.
    const mode_t previous = ::umask(umask);
    perform(operation, file);
    ::umask(previous);

    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &status), 0);
    // The mask 07777 includes the set-ID and sticky bits, so a set-group-ID bit on the file would
    // fail the comparison too.
    QCOMPARE(uint(status.st_mode & 07777), fileBits);
}

void TestTextFile::emptyingThatFailsStillHandsOverTheLines()
{
    // A file size limit of one byte refuses the empty line after the file was
    // emptied, as a network share can refuse the write on closing.
    const QString file = path(u"mailbox.dat"_s);
    QVERIFY(writeFile(file, "\r\nmail one\r\nmail two\r\n"));
    rlimit limit;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit previous = limit;
    // Reading and shortening a file are not subject to the limit, so the 22 bytes can still be
    // read and cut away. Of the CR LF written afterwards only the CR would fit.
    limit.rlim_cur = 1;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // Called without failureOf(), since no exception is expected: the lines have already left the
    // file, and throwing would lose them. The error travels in emptyingFailed beside them.
    const TextFile::TakenLines taken = TextFile::takeLines(file);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &previous), 0);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(copies(TextFile::linesOf(taken.content)), (QList<QByteArray>{"", "mail one", "mail two"}));
    QVERIFY(taken.emptyingFailed);
    QVERIFY2(taken.emptyingFailed->text().startsWith(u"ファイル \"%1\" に書き込めません: "_s.arg(file)),
             qPrintable(taken.emptyingFailed->text()));
    // Nothing is left for the next reading to take again, and no part of a line.
    QCOMPARE(contentOf(file), QByteArray());
}

void TestTextFile::lockHeldByAnotherProcess_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("busy");

    // The modes are options of the flock program: -x takes an exclusive lock, -s a shared one.
    // Operations that write or take are refused under both, reading only under -x.
    QTest::newRow("exclusive blocks read") << u"-x"_s << Operation::Read << true;
    QTest::newRow("exclusive blocks append") << u"-x"_s << Operation::Append << true;
    QTest::newRow("exclusive blocks appending lines") << u"-x"_s << Operation::AppendMany << true;
    QTest::newRow("exclusive blocks rewrite") << u"-x"_s << Operation::Rewrite << true;
    QTest::newRow("shared allows read") << u"-s"_s << Operation::Read << false;
    QTest::newRow("shared blocks append") << u"-s"_s << Operation::Append << true;
    QTest::newRow("shared blocks rewrite") << u"-s"_s << Operation::Rewrite << true;
    QTest::newRow("exclusive blocks take") << u"-x"_s << Operation::Take << true;
    QTest::newRow("shared blocks take") << u"-s"_s << Operation::Take << true;
    QTest::newRow("exclusive blocks reading under a folder") << u"-x"_s << Operation::ReadUnder << true;
    QTest::newRow("shared allows reading under a folder") << u"-s"_s << Operation::ReadUnder << false;
    QTest::newRow("shared blocks taking under a folder") << u"-s"_s << Operation::TakeUnder << true;
}

void TestTextFile::lockHeldByAnotherProcess()
{
    QFETCH(QString, mode);
    QFETCH(Operation, operation);
    QFETCH(bool, busy);

    if (QStandardPaths::findExecutable(u"flock"_s).isEmpty())
        QSKIP("flock from util-linux is not installed");
    const QString file = path(u"shared.txt"_s);
    const QByteArray before = "one\r\ntwo\r\n";
    QVERIFY(writeFile(file, before));
    LockHolder holder;
    // The lock has to be in place before the clock starts, or the operation could slip in ahead of
    // it.
    QVERIFY(holder.lock(file, mode));

    QList<QByteArray> lines;
    QElapsedTimer waited;
    waited.start();
    const QString failure = failureOf([&] { lines = perform(operation, file); });

    if (busy) {
        // Refused only after waiting for the lock for about two seconds.
        QVERIFY2(waited.elapsed() >= 1900, qPrintable(QString::number(waited.elapsed())));
        QVERIFY2(failure.endsWith(u": "_s + Busy), qPrintable(failure));
        QVERIFY2(failure.contains(u'"' + file + u'"'), qPrintable(failure));
        // A refused operation leaves the file byte for byte as it was, so the caller may simply
        // try again.
        QCOMPARE(contentOf(file), before);
    } else {
        QCOMPARE(failure, QString());
        // The rows that are not busy are both readings, so the lines can be compared without
        // asking which operation ran.
        QCOMPARE(lines, (QList<QByteArray>{"one", "two"}));
    }
}

void TestTextFile::lockLetGoWithinHalfASecondIsWaitedFor_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QByteArray>("after");

    // Must equal what the test itself writes to the file, because the expected contents are built
    // on it.
    const QByteArray before = "one\r\ntwo\r\n";
    QTest::newRow("append after an exclusive lock") << u"-x"_s << Operation::Append << before + "appended\r\n";
    QTest::newRow("append after a reader") << u"-s"_s << Operation::Append << before + "appended\r\n";
    QTest::newRow("append lines") << u"-x"_s << Operation::AppendMany << before + "appended\r\ntwice\r\n";
    QTest::newRow("rewrite") << u"-x"_s << Operation::Rewrite << QByteArray("rewritten");
    QTest::newRow("take") << u"-x"_s << Operation::Take << QByteArray("\r\n");
    QTest::newRow("read") << u"-x"_s << Operation::Read << before;
    QTest::newRow("take under a folder") << u"-x"_s << Operation::TakeUnder << QByteArray("\r\n");
}

void TestTextFile::lockLetGoWithinHalfASecondIsWaitedFor()
{
    QFETCH(QString, mode);
    QFETCH(Operation, operation);
    QFETCH(QByteArray, after);

    if (QStandardPaths::findExecutable(u"flock"_s).isEmpty())
        QSKIP("flock from util-linux is not installed");
    const QString file = path(u"shared.txt"_s);
    QVERIFY(writeFile(file, "one\r\ntwo\r\n"));
    LockHolder holder;
    // The last argument limits the hold to half a second, well within the two seconds or so that
    // an operation waits.
    QVERIFY(holder.lock(file, mode, u"0.5"_s));

    // The lock is already running when this clock starts, so less than the full 500 ms may remain;
    // the check below therefore asks for 300 only.
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(failureOf([&] { perform(operation, file); }), QString());
    // It did meet the lock: it waited for the other program to let go.
    QVERIFY2(waited.elapsed() >= 300, qPrintable(QString::number(waited.elapsed())));
    QCOMPARE(contentOf(file), after);
}

void TestTextFile::readAndTakeUnderAFolder()
{
    QVERIFY(QDir().mkpath(path(u"data/log"_s)));
    QVERIFY(writeFile(path(u"data/log/log_PC01.dat"_s), "\r\none\r\ntwo"));
    const QString folder = path(u"data"_s);

    // The name may itself contain folders, here "log/", below the folder given first.
    QCOMPARE(TextFile::readLinesUnder(folder, u"log/log_PC01.dat"_s), (QList<QByteArray>{"", "one", "two"}));
    QByteArray kept;
    // The function gets the raw bytes, with line ends and the open last line, not a list of lines.
    TextFile::takeContentUnder(folder, u"log/log_PC01.dat"_s, [&kept](const QByteArray &content) { kept = content; });
    QCOMPARE(kept, QByteArray("\r\none\r\ntwo"));
    QCOMPARE(contentOf(path(u"data/log/log_PC01.dat"_s)), QByteArray("\r\n"));

    // Nothing kept, nothing emptied.
    QVERIFY(writeFile(path(u"data/log/log_PC01.dat"_s), "three\r\n"));
    // The content is handed over before the file is emptied. An exception from the function
    // reaches the caller and the file keeps its lines, so they can be taken again later.
    QVERIFY(!failureOf([&] {
                 TextFile::takeContentUnder(folder, u"log/log_PC01.dat"_s,
                                            [](const QByteArray &) { throw AppError(u"保存できません"_s); });
             }).isEmpty());
    QCOMPARE(contentOf(path(u"data/log/log_PC01.dat"_s)), QByteArray("three\r\n"));
}

void TestTextFile::underAFolderOnlyARegularFileIsOpened_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("link");
    QTest::addColumn<QString>("reason");

    // The real path is not known while the table is filled, because init() makes a new folder for
    // each row; the test replaces the placeholder.
    const QString linkReason = u"\"<outside>\" を指すリンクです"_s;
    QTest::newRow("read through a link") << Operation::ReadUnder << true << linkReason;
    QTest::newRow("take through a link") << Operation::TakeUnder << true << linkReason;
    // Opening a named pipe for reading normally blocks until a writer opens it, so the refusal
    // must come without such a wait.
    QTest::newRow("read a named pipe") << Operation::ReadUnder << false << u"名前付きパイプです"_s;
    QTest::newRow("take a named pipe") << Operation::TakeUnder << false << u"名前付きパイプです"_s;
}

void TestTextFile::underAFolderOnlyARegularFileIsOpened()
{
    QFETCH(Operation, operation);
    QFETCH(bool, link);
    QFETCH(QString, reason);

    const QString outside = path(u"outside.txt"_s);
    // Taking through the link would empty this file; its unchanged content at the end shows that
    // the link was not followed.
    QVERIFY(writeFile(outside, "KEEP\r\n"));
    QVERIFY(QDir().mkpath(path(u"data/log"_s)));
    const QString file = path(u"data/log/log_PC01.dat"_s);
    QVERIFY(link ? NonRegularFiles::link(outside, file) : NonRegularFiles::pipe(file));

    QCOMPARE(failureOf([&] { perform(operation, file); }),
             u"ファイル \"%1\" を読み込めません: %2"_s.arg(file, reason.replace(u"<outside>"_s, outside)));
    QCOMPARE(contentOf(outside), QByteArray("KEEP\r\n"));
}

void TestTextFile::concurrentAppendsKeepLinesWhole()
{
    const QString file = path(u"log.txt"_s);
    QVERIFY(writeFile(file, QByteArray()));
    // One writer process per letter, each appending 150 lines, makes 600 lines in the end.
    const QByteArray tags = "abcd";
    const int count = 150;

    std::vector<std::unique_ptr<QProcess>> writers;
    for (const char tag : tags) {
        auto &writer = writers.emplace_back(std::make_unique<QProcess>());
        // The writers' messages appear in the output of the test, which is the only place the
        // reason for a non-zero exit code is told.
        writer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer->start(QCoreApplication::applicationFilePath(),
                      {QString::fromLatin1(AppendLinesArgument), file, QString(QLatin1Char(tag)), QString::number(count)});
    }
    // Reading starts only after the last writer has ended, so the file is complete and nobody
    // holds a lock on it.
    for (const auto &writer : writers) {
        QVERIFY(writer->waitForFinished(30000));
        QCOMPARE(writer->exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer->exitCode(), 0);
    }

    // The number expected next for each tag; a tag not seen before starts at 0.
    QHash<char, int> next;
    const QList<QByteArray> lines = TextFile::readLines(file);
    QCOMPARE(lines.size(), tags.size() * count);
    for (const QByteArray &line : lines) {
        // The payload is made of the tag letter alone and holds no colon, so a whole line splits
        // into exactly three fields.
        const QList<QByteArray> fields = line.split(':');
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields.at(0).size(), 1);
        const char tag = fields.at(0).at(0);
        QVERIFY(tags.contains(tag));
        // Lines of different writers may alternate freely, but those of one writer must come as 0,
        // 1, 2 and so on.
        QCOMPARE(fields.at(1), QByteArray::number(next[tag]++));
        QCOMPARE(fields.at(2), payload(tag));
    }
}

void TestTextFile::takingWhileOthersAppendLosesAndRepeatsNothing()
{
    const QString file = path(u"mailbox.dat"_s);
    // The file starts in the state that a taking leaves behind.
    QVERIFY(writeFile(file, "\r\n"));
    const QByteArray tags = "abc";
    const int count = 150;
    const QString goFile = path(u"go"_s);

    std::vector<std::unique_ptr<QProcess>> writers;
    for (const char tag : tags) {
        auto &writer = writers.emplace_back(std::make_unique<QProcess>());
        writer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer->start(QCoreApplication::applicationFilePath(),
                      {QString::fromLatin1(AppendLinesArgument), file, QString(QLatin1Char(tag)), QString::number(count), goFile});
    }

    // The owner takes the file in over and over while the others append; once
    // it has taken some of their lines, it lets them write the rest.
    QList<QByteArray> taken;
    bool takenWhileWriting = false;
    // A QVERIFY in here leaves only the lambda; the failure is recorded, but the method around it
    // goes on.
    const auto takeOnce = [&] {
        try {
            const qsizetype before = taken.size();
            // The temporary result lives until the end of this statement, long enough for copies()
            // to read through the views into its content.
            taken += copies(TextFile::linesOf(TextFile::takeLines(file).content));
            // Only the lines added by this call are looked at, and empty ones do not count: they
            // come from the emptied file itself, so they do not show that a writer has been at
            // work.
            if (!takenWhileWriting && std::any_of(taken.begin() + before, taken.end(),
                                                  [](const QByteArray &line) { return !line.isEmpty(); })) {
                takenWhileWriting = true;
                QVERIFY(writeFile(goFile, {}));
            }
        } catch (const AppError &error) {
            // Meeting a writer's lock is expected. Nothing was taken in that case, and the next
            // round tries again.
            QVERIFY2(error.text().endsWith(Busy), qPrintable(error.text()));
        }
    };
    const auto running = [&] {
        return std::any_of(writers.begin(), writers.end(),
                           [](const auto &writer) { return writer->state() != QProcess::NotRunning; });
    };
    const QDeadlineTimer deadline(30000);
    while (running() && !deadline.hasExpired()) {
        takeOnce();
        // No event loop runs here, so state() would not change by itself. Waiting for 0 ms lets
        // each QProcess notice that its program has ended.
        for (const auto &writer : writers)
            writer->waitForFinished(0);
    }
    for (const auto &writer : writers) {
        // waitForFinished() returns false for a process that has already ended, so the state is
        // asked first.
        QVERIFY(writer->state() == QProcess::NotRunning || writer->waitForFinished(30000));
        QCOMPARE(writer->exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer->exitCode(), 0);
    }
    // Fetches what was appended between the last taking in the loop and the end of the writers.
    takeOnce();
    QVERIFY(takenWhileWriting);
    QCOMPARE(contentOf(file), QByteArray("\r\n"));

    QHash<char, int> next;
    for (const QByteArray &line : std::as_const(taken)) {
        // Each taking after an earlier one brings the empty line that was left in the file; such
        // lines belong to no writer.
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(':');
        QCOMPARE(fields.size(), 3);
        const char tag = fields.at(0).at(0);
        QCOMPARE(fields.at(1), QByteArray::number(next[tag]++));
        QCOMPARE(fields.at(2), payload(tag));
    }
    for (const char tag : tags)
        QCOMPARE(next.value(tag), count);
}

int main(int argc, char *argv[])
{
    // Five arguments are program, switch, path, tag and count; the sixth is the go file. This has
    // to be decided before qExec(), which would take them for its own options.
    if ((argc == 5 || argc == 6) && qstrcmp(argv[1], AppendLinesArgument) == 0)
        return appendLines(QString::fromLocal8Bit(argv[2]), argv[3][0], QByteArray(argv[4]).toInt(),
                           argc == 6 ? QString::fromLocal8Bit(argv[5]) : QString());
    // Needed by the concurrency tests, which ask it for the path of their own executable.
    QCoreApplication app(argc, argv);
    TestTextFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_textfile.moc"
