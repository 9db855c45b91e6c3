/*
 * Checks that FileCache reads a settled, unchanged file once and reads a changed, fresh or missing
 * one again. Each cache reads through a CountedRead, so a test can tell kept content from a new
 * read by the count as well as by the bytes. The files that a cache may keep are written in
 * initTestCase, which then sleeps past FileStamp::SettleTime, and the later tests depend on that
 * wait. The rule for when a stamp is settled is tried apart from the disk, with times reckoned
 * from one fixed moment.
 */
#include "FileChecks.h"
#include "platform/FileCache.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// What is done to a file that the cache holds as settled.
enum class Change {
    // The size alone gives this change away.
    Longer,
    // "template before" and "template after!" both have 15 characters, so the size says nothing
    // and the times have to tell.
    SameLength,
    SameLengthTimeSetBack,  // as a copy that keeps the original's time does
    // Another file takes over the name; the one that was read before is gone.
    ReplacedByRename,
    Removed,
};

// Its 15 characters and CR LF must stay as long as the "template after!" content, or the rows of
// the same length would test a change of size.
const QByteArray Before = "template before\r\n";

// The file's lines joined, read as the sites read theirs, counting the reads.
struct CountedRead
{
    int reads = 0;
    QByteArray read(const QString &path)
    {
        // Counted before the read, so that a read that throws counts too;
        // missingFileFailsAtEveryUse needs this.
        ++reads;
        // The line ends are gone here, and a file of one line has no '|', so Before comes back as
        // "template before".
        return TextFile::readLines(path).join('|');
    }
};

}

// Lets Change be a column of test data. The macro specializes a template of Qt's and has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Change)

class TestFileCache : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void settled_data();
    void settled();
    void settledFileIsReadOnce();
    void unsettledFileIsReadAtEveryUse();
    void changedFileIsReadAgain_data();
    void changedFileIsReadAgain();
    void missingFileFailsAtEveryUse();

private:
    // One file for each kind of change, settled-0.html and so on. A file that one row has changed
    // is no longer settled and would spoil the next row.
    QString settledFile(Change change) const { return m_dir.filePath(u"settled-%1.html"_s.arg(int(change))); }
    // Read by settledFileIsReadOnce and left unchanged, so it stays settled.
    QString settledFile() const { return m_dir.filePath(u"settled.html"_s); }

    QTemporaryDir m_dir;
};

void TestFileCache::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Files written now, then left alone until no clock of a shared folder
    // could still give a later write the same time.
    QVERIFY(writeFile(settledFile(), Before));
    // A new kind of Change has to be added here as well, or its row finds no file.
    for (const Change change : {Change::Longer, Change::SameLength, Change::SameLengthTimeSetBack,
                                Change::ReplacedByRename, Change::Removed})
        QVERIFY(writeFile(settledFile(change), Before));
    // One wait after all the writes serves every file. The extra 200 ms keep clear of the limit
    // itself, at which a stamp does not count as settled yet.
    QThread::msleep(std::chrono::milliseconds(FileStamp::SettleTime + 200ms).count());
    // If this fails, the tests that expect a single read would fail too, for a reason that has
    // nothing to do with the cache.
    QVERIFY(fileStamp(settledFile())->settledBefore(FileStamp::Clock::now()));
}

void TestFileCache::settled_data()
{
    QTest::addColumn<qint64>("modifiedAgo");  // milliseconds
    QTest::addColumn<qint64>("changedAgo");
    QTest::addColumn<bool>("settled");

    const qint64 settle = std::chrono::milliseconds(FileStamp::SettleTime).count();
    const qint64 hour = 3600 * 1000;
    // Both times must lie more than the settle time back. The rows below try the limit from either
    // side: one millisecond beyond it is settled, exactly on it is not.
    QTest::newRow("both long ago") << hour << hour << true;
    QTest::newRow("both just over the settle time") << settle + 1 << settle + 1 << true;
    QTest::newRow("modified just now") << qint64(10) << hour << false;
    // A program can set the modification time back, but the system then sets the change time to
    // now, so the younger of the two decides.
    QTest::newRow("time set back just now") << hour << qint64(10) << false;
    QTest::newRow("exactly the settle time") << settle << settle << false;
    // A negative age puts the time an hour after now. It is not yet past, so such a file is read
    // at each use until the local clock has caught up.
    QTest::newRow("in the future, as a file server's clock ahead") << -hour << -hour << false;
}

void TestFileCache::settled()
{
    QFETCH(qint64, modifiedAgo);
    QFETCH(qint64, changedAgo);
    QFETCH(bool, settled);

    // Taken once and passed on to settledBefore. With a second look at the clock the row at
    // exactly the settle time would already be over it.
    const FileStamp::Clock::time_point now = FileStamp::Clock::now();
    FileStamp stamp;
    stamp.modified = now - std::chrono::milliseconds(modifiedAgo);
    stamp.changed = now - std::chrono::milliseconds(changedAgo);
    QCOMPARE(stamp.settledBefore(now), settled);
}

void TestFileCache::settledFileIsReadOnce()
{
    // Declared before the cache, whose function refers to it, so it outlives the cache.
    CountedRead counted;
    FileCache<QByteArray> cache([&counted](const QString &path) { return counted.read(path); });
    for (int use = 0; use < 5; ++use)
        QCOMPARE(cache.content(settledFile()), "template before"_ba);
    QCOMPARE(counted.reads, 1);
}

void TestFileCache::unsettledFileIsReadAtEveryUse()
{
    // Written within a clock tick of its reading, the file may be written
    // again without a new stamp: the cache must not trust it yet.
    const QString path = m_dir.filePath(u"fresh.html"_s);
    QVERIFY(writeFile(path, "fresh\r\n"));
    CountedRead counted;
    FileCache<QByteArray> cache([&counted](const QString &file) { return counted.read(file); });
    QCOMPARE(cache.content(path), "fresh"_ba);
    QCOMPARE(cache.content(path), "fresh"_ba);
    // Both uses come soon after the write, well within the settle time, so neither read may be
    // kept for the next use.
    QCOMPARE(counted.reads, 2);
}

void TestFileCache::changedFileIsReadAgain_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("written longer") << Change::Longer << "template after, longer"_ba;
    QTest::newRow("written at the same length") << Change::SameLength << "template after!"_ba;
    QTest::newRow("same length, time set back") << Change::SameLengthTimeSetBack << "template after!"_ba;
    QTest::newRow("replaced by a rename") << Change::ReplacedByRename << "template after!"_ba;
    QTest::newRow("removed") << Change::Removed << QByteArray();
}

void TestFileCache::changedFileIsReadAgain()
{
    QFETCH(Change, change);
    QFETCH(QByteArray, expected);

    const QString path = settledFile(change);
    CountedRead counted;
    FileCache<QByteArray> cache([&counted](const QString &file) { return counted.read(file); });
    QCOMPARE(cache.content(path), "template before"_ba);
    QCOMPARE(cache.content(path), "template before"_ba);
    // Shows that the cache really held the file before the change; otherwise the second read below
    // would prove nothing.
    QCOMPARE(counted.reads, 1);

    // Keeps the times from before the change, for the row that sets them back.
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    switch (change) {
    case Change::Longer:
        QVERIFY(writeFile(path, "template after, longer\r\n"));
        break;
    case Change::SameLength:
        QVERIFY(writeFile(path, "template after!\r\n"));
        break;
    case Change::SameLengthTimeSetBack: {
        QVERIFY(writeFile(path, "template after!\r\n"));
        // utimensat takes the access time and then the modification time. With both as before and
        // the same 17 bytes of length, the change time is what is left to show the write.
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        break;
    }
    case Change::ReplacedByRename: {
        const QString written = path + u".new"_s;
        QVERIFY(writeFile(written, "template after!\r\n"));
        // QFile::rename does not replace an existing file, so the old one has to go first.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(written, path));
        break;
    }
    case Change::Removed:
        QVERIFY(QFile::remove(path));
        break;
    }

    if (change == Change::Removed) {
        // The content held from before must not be handed out for a file that is gone; the use
        // fails as a plain read would.
        QCOMPARE(failureOf([&] { cache.content(path); }),
                 u"ファイル \"%1\" を読み込めません: ファイルまたはフォルダーが見つかりません"_s.arg(path));
        return;
    }
    QCOMPARE(cache.content(path), expected);
    // One read before the change and one after it.
    QCOMPARE(counted.reads, 2);
}

void TestFileCache::missingFileFailsAtEveryUse()
{
    const QString path = m_dir.filePath(u"missing.html"_s);
    CountedRead counted;
    FileCache<QByteArray> cache([&counted](const QString &file) { return counted.read(file); });
    const QString failure = u"ファイル \"%1\" を読み込めません: ファイルまたはフォルダーが見つかりません"_s.arg(path);
    QCOMPARE(failureOf([&] { cache.content(path); }), failure);
    QCOMPARE(failureOf([&] { cache.content(path); }), failure);
    // A failure is not kept: the second use tried the file again.
    QCOMPARE(counted.reads, 2);
    QVERIFY(writeFile(path, "made\r\n"));
    // The same cache finds the file once it is made, without being told.
    QCOMPARE(cache.content(path), "made"_ba);
}

QTEST_GUILESS_MAIN(TestFileCache)
#include "tst_filecache.moc"
