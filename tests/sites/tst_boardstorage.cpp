// The board's file on a full disk and under another PC's lock: a refused
// post leaves nothing, a post after it stands right after the earlier ones,
// and a lock held for a moment delays a post without refusing it.

#include "FileChecks.h"
#include "TinyDisk.h"

#include "platform/AppError.h"
#include "platform/Cp932.h"
#include "sites/BoardFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString post(const QString &name, const QString &message)
{
    return *BoardRules::postLine(u"PC07"_s, u"10.0.0.7"_s, u"2026/12/14 9:05:00"_s, {name, message});
}

}

class BoardStorageTest : public QObject
{
    Q_OBJECT

private slots:
    void postRefusedByAFullDiskLeavesNothing();
    void lockHeldForHalfASecondDelaysThePost();
};

void BoardStorageTest::postRefusedByAFullDiskLeavesNothing()
{
    TinyDisk disk(16);
    if (!disk.isMounted())
        QSKIP("mounting a tmpfs needs root");
    const QString board = disk.path(u"bbsData.txt"_s);
    // A board 30 bytes short of a full page: one post, padded.
    const QByteArray first = "\r\n" + Cp932::fromUnicode(post(u"太郎"_s, u"はじめまして"_s));
    const QByteArray before = first + QByteArray(TinyDisk::PageSize - 30 - first.size() - 2, 'x') + "\r\n";
    QVERIFY(writeFile(board, before));
    QVERIFY(disk.fill());

    try {
        BoardFile::append(board, post(u"花子"_s, u"全員で投稿します"_s));
        QFAIL("a post was stored on a full disk");
    } catch (const AppError &error) {
        QCOMPARE(error.text(), u"ファイル \"%1\" に追記できません: ディスクに空きがありません"_s.arg(board));
    }
    QCOMPARE(contentOf(board), before);

    QVERIFY(disk.free());
    BoardFile::append(board, post(u"花子"_s, u"全員で投稿します"_s));
    const BoardRules::Listing listing = BoardFile::list(board);
    QCOMPARE(listing.posts, 2);
    QVERIFY(listing.rows.endsWith(u"<b>花子</b><br>全員で投稿します</td></tr>\r\n"_s));
}

void BoardStorageTest::lockHeldForHalfASecondDelaysThePost()
{
    if (QStandardPaths::findExecutable(u"flock"_s).isEmpty())
        QSKIP("flock from util-linux is not installed");
    QTemporaryDir folder;
    const QString board = folder.filePath(u"bbsData.txt"_s);
    QVERIFY(writeFile(board, "\r\n"));
    // Another PC lists the board for half a second.
    QProcess holder;
    holder.start(u"flock"_s, {u"-s"_s, board, u"sh"_s, u"-c"_s, u"echo locked && exec sleep 0.5"_s});
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));

    QElapsedTimer waited;
    waited.start();
    BoardFile::append(board, post(u"太郎"_s, u"待ってから投稿"_s));
    // It met the lock and waited for it to go.
    QVERIFY2(waited.elapsed() >= 300, qPrintable(QString::number(waited.elapsed())));
    QCOMPARE(BoardFile::list(board).posts, 1);
    QVERIFY(holder.state() == QProcess::NotRunning || holder.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(BoardStorageTest)
#include "tst_boardstorage.moc"
