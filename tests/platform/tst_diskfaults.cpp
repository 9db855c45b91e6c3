// Shared files on a disk that runs full or turns read-only: a refused write
// names its file, leaves no part of a line behind and loses no earlier line.
// Runs on a real tmpfs of a few pages, so it needs root (skipped otherwise).

#include "FileChecks.h"
#include "TinyDisk.h"

#include "platform/AppError.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The whole reason as the messages below must end with it. tst_failures checks just a part of the
// same words for ENOSPC, so a change of wording in fileErrorReason shows here too.
const QString NoSpace = u"ディスクに空きがありません"_s;
// A read-only disk is told with the same words as a missing permission: fileErrorReason gives
// EROFS, EACCES and EPERM one text.
const QString Denied = u"アクセスが拒否されました"_s;

// Lines that end exactly at size bytes.
QByteArray linesOfSize(qsizetype size)
{
    // Full lines take 80 bytes, 78 letters and the CR LF, and the last is cut to fit: size 200
    // gives 80 + 80 + 40. A size of 0 gives no line. A remainder of one byte has no room for CR
    // LF, so 81 would come out as 82; callers compare the size.
    QByteArray lines;
    while (lines.size() < size)
        lines += QByteArray(std::min<qsizetype>(size - lines.size() - 2, 78), 'o') + "\r\n";
    return lines;
}

QList<QByteArray> newLines(int count)
{
    // Each line is 116 bytes, 56 of fields and 60 of one letter, and takes 118 on disk with its CR
    // LF. The letter differs from line to line (a, b, c), so a lost or swapped line shows in a
    // comparison.
    QList<QByteArray> lines;
    for (int i = 0; i < count; ++i)
        lines.append("PC07#c#10.0.0.7#c#2026/12/14 9:05:07#c#PC08#c#subject#c#" + QByteArray(60, char('a' + i)));
    return lines;
}

QByteArray asWritten(const QList<QByteArray> &lines)
{
    // The line end follows each line, the last one too, so a later append starts on a line of its
    // own.
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// The TextFile call that a row of readOnlyFolderRefusesEveryWrite makes; its switch turns the
// value into the call.
enum class Operation { AppendLine, AppendLines, Rewrite, Create, Take };

}

// Qt Test runs a test body once for each row of its _data function, and each body makes its own
// TinyDisk. So a disk that was filled or made read-only in one row does not carry over to the
// next.
class DiskFaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void appendToAFullDiskChangesNothing_data();
    void appendToAFullDiskChangesNothing();
    void rewriteOnAFullDiskLeavesNoPart_data();
    void rewriteOnAFullDiskLeavesNoPart();
    void createOnAFullDiskLeavesNoFile();
    void takeOnAFullDiskEmptiesTheFile();
    void readOnlyFolderRefusesEveryWrite_data();
    void readOnlyFolderRefusesEveryWrite();
};

void DiskFaultsTest::appendToAFullDiskChangesNothing_data()
{
    QTest::addColumn<qsizetype>("sizeBefore");
    QTest::addColumn<int>("lines");

    QTest::newRow("30 bytes short of a full page") << qsizetype(TinyDisk::PageSize - 30) << 1;
    // Three lines are 354 bytes, and the break again falls inside the first of them. None of the
    // three may stay.
    QTest::newRow("30 bytes short, three lines at once") << qsizetype(TinyDisk::PageSize - 30) << 3;
    // The last page has no room left, so the very first new byte needs a page that the disk cannot
    // give.
    QTest::newRow("a full page") << qsizetype(TinyDisk::PageSize) << 1;
    // A file of no bytes holds no page yet; after the refusal it must be empty again.
    QTest::newRow("an empty file") << qsizetype(0) << 1;
}

void DiskFaultsTest::appendToAFullDiskChangesNothing()
{
    QFETCH(qsizetype, sizeBefore);
    QFETCH(int, lines);
    TinyDisk disk(16);
    if (!disk.isMounted())
        QSKIP("mounting a tmpfs needs root");
    const QString file = disk.path(u"log_PC08.dat"_s);
    const QByteArray before = linesOfSize(sizeBefore);
    // The rows depend on where the page ends, so a helper that missed the size by a byte would
    // test another case unnoticed.
    QCOMPARE(before.size(), sizeBefore);
    QVERIFY(writeFile(file, before));
    QVERIFY(disk.fill());

    const QList<QByteArray> refused = newLines(lines);
    QCOMPARE(failureOf([&] { TextFile::appendLines(file, refused); }),
             u"ファイル \"%1\" に追記できません: %2"_s.arg(file, NoSpace));
    // Compared byte by byte: the 30 bytes that still fitted must be gone again, and the lines
    // before them must be whole.
    QCOMPARE(contentOf(file), before);

    // Room again: the next append stands right after the earlier lines.
    QVERIFY(disk.free());
    // The same bytes as the refused lines. Had a part of those stayed, it would stand between
    // before and these.
    const QList<QByteArray> accepted = newLines(lines);
    TextFile::appendLines(file, accepted);
    QCOMPARE(contentOf(file), before + asWritten(accepted));
}

void DiskFaultsTest::rewriteOnAFullDiskLeavesNoPart_data()
{
    QTest::addColumn<QByteArray>("before");

    // These 12 bytes take one page, so nearly all of the new content has to find room that the
    // full disk lacks.
    QTest::newRow("short page before") << QByteArray("<p>old</p>\r\n");
    // The new page is written over the old one's space before the disk refuses.
    QTest::newRow("page of three disk pages before") << QByteArray(3 * TinyDisk::PageSize, 'o');
}

void DiskFaultsTest::rewriteOnAFullDiskLeavesNoPart()
{
    QFETCH(QByteArray, before);
    TinyDisk disk(16);
    if (!disk.isMounted())
        QSKIP("mounting a tmpfs needs root");
    const QString page = disk.path(u"tmpPC07bbs.html"_s);
    QVERIFY(writeFile(page, before));
    QVERIFY(disk.fill());

    // Five pages are more than either row's old content gives back: with three pages freed, two
    // are still wanting.
    const QString failure = failureOf([&] { TextFile::rewrite(page, QByteArray(5 * TinyDisk::PageSize, 'x')); });
    QCOMPARE(failure, u"ファイル \"%1\" に書き込めません: %2"_s.arg(page, NoSpace));
    // The old page is not brought back. After a failed rewrite the file is empty, which keeps half
    // a page from being shown as a whole one.
    QCOMPARE(contentOf(page), QByteArray());
}

void DiskFaultsTest::createOnAFullDiskLeavesNoFile()
{
    TinyDisk disk(16);
    if (!disk.isMounted())
        QSKIP("mounting a tmpfs needs root");
    QVERIFY(disk.fill());
    const QString file = disk.path(u"log_PC07.dat"_s);

    QCOMPARE(failureOf([&] { TextFile::createIfMissing(file, "\r\n"); }),
             u"ファイル \"%1\" を作成できません: %2"_s.arg(file, NoSpace));
    // Making the name and storing the bytes are two steps, and the second can fail after the
    // first. An empty file left here would stand in the way of the next createIfMissing, which
    // makes a file just where there is none.
    QVERIFY(!QFile::exists(file));

    QVERIFY(disk.free());
    QVERIFY(TextFile::createIfMissing(file, "\r\n"));
    QCOMPARE(contentOf(file), QByteArray("\r\n"));
}

void DiskFaultsTest::takeOnAFullDiskEmptiesTheFile()
{
    TinyDisk disk(16);
    if (!disk.isMounted())
        QSKIP("mounting a tmpfs needs root");
    const QString mailbox = disk.path(u"log_PC07.dat"_s);
    const QList<QByteArray> mails = newLines(3);
    // The mailbox takes 2 + 3 * 118 = 356 bytes, with an empty first line as createIfMissing
    // leaves it. It must be written before fill(), which takes the rest of the disk.
    QVERIFY(writeFile(mailbox, "\r\n" + asWritten(mails)));
    QVERIFY(disk.fill());

    const TextFile::TakenLines taken = TextFile::takeLines(mailbox);
    QCOMPARE(taken.content, "\r\n" + asWritten(mails));
    QVERIFY(!taken.emptyingFailed);
    // Taking hands over the whole content and leaves the lone CR LF. That is shorter than what was
    // there, so it fits in the room the file already had and works on a full disk.
    QCOMPARE(contentOf(mailbox), QByteArray("\r\n"));
}

void DiskFaultsTest::readOnlyFolderRefusesEveryWrite_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("failure");

    // The text stops before the reason, and its %1 waits for the full path, which is known once
    // the row's disk is mounted.
    QTest::newRow("append a line") << Operation::AppendLine << u"bbsData.txt"_s << u"ファイル \"%1\" に追記できません: "_s;
    QTest::newRow("append lines") << Operation::AppendLines << u"bbsData.txt"_s << u"ファイル \"%1\" に追記できません: "_s;
    QTest::newRow("rewrite") << Operation::Rewrite << u"bbsData.txt"_s << u"ファイル \"%1\" に書き込めません: "_s;
    // Taking has to change the file as well as read it, yet its refusal is told as a failure to
    // read. It throws instead of returning lines, so no mail is handed out that would still be in
    // the file.
    QTest::newRow("take") << Operation::Take << u"bbsData.txt"_s << u"ファイル \"%1\" を読み込めません: "_s;
    // The one row with a name that does not exist yet; the others work on the board file written
    // before the disk turns read-only.
    QTest::newRow("create") << Operation::Create << u"new.dat"_s << u"ファイル \"%1\" を作成できません: "_s;
}

void DiskFaultsTest::readOnlyFolderRefusesEveryWrite()
{
    QFETCH(Operation, operation);
    QFETCH(QString, target);
    QFETCH(QString, failure);
    TinyDisk disk(16);
    if (!disk.isMounted())
        QSKIP("mounting a tmpfs needs root");
    const QString board = disk.path(u"bbsData.txt"_s);
    const QByteArray before = "\r\nPC07#c#a#c#b#c#c#c#d\r\n";
    QVERIFY(writeFile(board, before));
    // The board must be written first; from here on the disk takes no more changes.
    QVERIFY(disk.makeReadOnly());

    const QString file = disk.path(target);
    const QString text = failureOf([&] {
        switch (operation) {
        case Operation::AppendLine: TextFile::appendLine(file, "line"); break;
        case Operation::AppendLines: TextFile::appendLines(file, {"one", "two"}); break;
        case Operation::Rewrite: TextFile::rewrite(file, "content"); break;
        case Operation::Take: TextFile::takeLines(file); break;
        case Operation::Create: TextFile::createIfMissing(file, "\r\n"); break;
        }
    });
    // The path goes in for %1 first and the reason is joined on after it, which makes the whole
    // text that the operation must raise.
    QCOMPARE(text, failure.arg(file) + Denied);
    QCOMPARE(contentOf(board), before);
    QVERIFY(!QFile::exists(disk.path(u"new.dat"_s)));
    // Reading still works. The leading CR LF counts as an empty first line, while the one at the
    // end closes the last line and adds no further one.
    QCOMPARE(TextFile::readLines(board), (QList<QByteArray>{"", "PC07#c#a#c#b#c#c#c#d"}));
}

QTEST_GUILESS_MAIN(DiskFaultsTest)
#include "tst_diskfaults.moc"
