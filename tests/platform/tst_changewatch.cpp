// The watch of files and folders on a real local folder: a burst of changes
// comes as one report, and a watch that went silent (a file replaced, a
// folder gone and back) reports again once re-armed.

#include "platform/ChangeWatch.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class ChangeWatchTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void burstOfChangesIsOneReport();
    void replacedFileIsWatchedAgain();
    void folderGoneAndBackIsWatchedAgain();

private:
    QString path(const QString &relative) const { return m_folder->filePath(relative); }

    std::unique_ptr<QTemporaryDir> m_folder;
};

void ChangeWatchTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_folder->path()).mkpath(u"box"_s));
    TextFile::rewrite(path(u"box/mine.dat"_s), "\r\n");
}

void ChangeWatchTest::burstOfChangesIsOneReport()
{
    ChangeWatch watch;
    watch.watch({path(u"box/mine.dat"_s), path(u"box"_s)});
    QVERIFY(watch.watchesAll());
    QSignalSpy changed(&watch, &ChangeWatch::changed);
    // A whole room's mails and mailboxes at once: the file and the folder
    // each report, and the reports are gathered into one.
    for (int mail = 0; mail < 40; ++mail) {
        TextFile::appendLine(path(u"box/mine.dat"_s), "mail " + QByteArray::number(mail));
        TextFile::rewrite(path(u"box/other%1.dat"_s.arg(mail)), "\r\n");
    }
    QVERIFY(changed.wait(10000));
    QCOMPARE(changed.count(), 1);
    QVERIFY(watch.watchesAll());
}

void ChangeWatchTest::replacedFileIsWatchedAgain()
{
    ChangeWatch watch;
    watch.watch({path(u"box/mine.dat"_s)});
    QSignalSpy changed(&watch, &ChangeWatch::changed);
    TextFile::replace(path(u"box/mine.dat"_s), "new\r\n");
    QVERIFY(changed.wait(10000));
    // The new file is watched from its report on: no poll is needed.
    QVERIFY(watch.watchesAll());
    TextFile::appendLine(path(u"box/mine.dat"_s), "mail");
    QVERIFY(changed.wait(10000));
}

void ChangeWatchTest::folderGoneAndBackIsWatchedAgain()
{
    ChangeWatch watch;
    watch.watch({path(u"box/mine.dat"_s), path(u"box"_s)});
    QSignalSpy changed(&watch, &ChangeWatch::changed);
    QVERIFY(QDir(path(u"box"_s)).removeRecursively());
    QVERIFY(changed.wait(10000));
    QVERIFY(!watch.watchesAll());

    // Back, as a share that was away: the poll re-arms the watch.
    QVERIFY(QDir(m_folder->path()).mkpath(u"box"_s));
    TextFile::rewrite(path(u"box/mine.dat"_s), "\r\n");
    watch.rearm();
    QVERIFY(watch.watchesAll());
    const qsizetype before = changed.count();
    TextFile::appendLine(path(u"box/mine.dat"_s), "mail");
    QVERIFY(changed.wait(10000));
    QCOMPARE(changed.count(), before + 1);
}

QTEST_GUILESS_MAIN(ChangeWatchTest)

#include "tst_changewatch.moc"
