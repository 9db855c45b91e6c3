// A new lesson while PCs keep writing: three writer processes append to an
// activity log, a mailbox and the board without pause while the room command
// archives and empties the room. Every line written is in the archive or in
// the live file, exactly once; no write is refused; and the phones go on
// afterwards.

#include "RoomFixture.h"

#include "mail/MailLine.h"
#include "platform/ActivityLog.h"
#include "platform/Cp932.h"
#include "platform/RoomPc.h"
#include "platform/TextFile.h"
#include "room/LogRecord.h"
#include "sites/BillPage.h"
#include "sites/BoardFile.h"
#include "sites/BoardRules.h"

#include <QScopeGuard>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

class NewLessonTest : public QObject
{
    Q_OBJECT

private slots:
    void everyLineWrittenIsKeptOnce();
    void archivedLessonIsARoom();
};

namespace {

struct Writer
{
    QString what;
    QString file;
    // The tag of a stored line: the detail, the mail's body, the post's message.
    std::function<QString(const QByteArray &)> tagOf;
};

const QList<Writer> Writers{
    {u"log"_s, u"log/log_PC01.dat"_s,
     [](const QByteArray &line) { return readLogLine(line) ? readLogLine(line)->detail : QString(); }},
    {u"mail"_s, u"mail_box/log_PC02.dat"_s,
     [](const QByteArray &line) { return MailLine::read(line) ? MailLine::read(line)->body : QString(); }},
    {u"board"_s, u"bbs/bbsData.txt"_s,
     [](const QByteArray &line) {
         const auto post = BoardRules::cutLine(Cp932::toUnicode(line));
         return post ? post->message : QString();
     }},
};

QStringList tagsIn(const QString &path, const Writer &writer)
{
    QStringList tags;
    for (const QByteArray &line : TextFile::readLines(path)) {
        if (const QString tag = writer.tagOf(line); !tag.isEmpty())
            tags.append(tag);
    }
    return tags;
}

// Counted without a lock, which the writers would meet.
int linesIn(const TestRoom &room, const QString &file)
{
    return int(room.read(file).count('\n'));
}

}

void NewLessonTest::everyLineWrittenIsKeptOnce()
{
    TestRoom room;
    for (const Writer &writer : Writers)
        room.write(writer.file, "\r\n");
    room.write(u"log/log_PC02.dat"_s, "\r\n");
    room.write(u"mail_box/log_PC01.dat"_s, "\r\n");
    const QString stop = room.root() + u"/stop"_s;
    QList<QProcess *> writers;
    // Writers never outlive the test, whatever fails.
    const auto stopWriters = qScopeGuard([&stop, &writers] {
        QFile(stop).open(QIODevice::WriteOnly);
        for (QProcess *writer : std::as_const(writers))
            writer->waitForFinished(60000);
    });
    for (const Writer &writer : Writers) {
        auto *process = new QProcess(this);
        process->start(QStringLiteral(TAVORO_ROOM_WRITER), {room.dataDir(), writer.what, stop});
        writers.append(process);
    }
    // Well into their writing before the lesson ends.
    for (const Writer &writer : Writers)
        QTRY_VERIFY_WITH_TIMEOUT(linesIn(room, writer.file) > 2000, 60000);

    const QString archiveFolder = room.root() + u"/kept"_s;
    const CommandRun run = runRoomCommand({u"new-lesson"_s, room.root(), u"--archive"_s, archiveFolder});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    const QString archive = QString::fromUtf8(run.out).trimmed();
    QVERIFY2(QFileInfo(archive).absolutePath() == archiveFolder, qPrintable(archive));
    QVERIFY(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\d_\\d{6}$"_s).match(QFileInfo(archive).fileName()).hasMatch());

    // The phones go on writing into the emptied files.
    for (const Writer &writer : Writers)
        QTRY_VERIFY_WITH_TIMEOUT(linesIn(room, writer.file) > 500, 60000);
    QVERIFY(QFile(stop).open(QIODevice::WriteOnly));
    for (int w = 0; w < Writers.size(); ++w) {
        QProcess *process = writers.at(w);
        QVERIFY(process->waitForFinished(60000));
        QCOMPARE(process->exitCode(), 0);
        QStringList written;
        QStringList failed;
        for (const QByteArray &result : process->readAllStandardOutput().split('\n')) {
            if (result.startsWith("ok "))
                written.append(u"W"_s + QString::fromUtf8(result.sliced(3)));
            else if (result.startsWith("failed "))
                failed.append(u"W"_s + QString::fromUtf8(result.sliced(7).split(':').first()));
        }
        const Writer &writer = Writers.at(w);
        // A phone that meets the new lesson's lock waits for it: nothing is refused.
        QVERIFY2(failed.isEmpty(), qPrintable(writer.what + u": "_s + failed.join(u' ')));
        const QStringList archived = tagsIn(archive + u"/data/"_s + writer.file, writer);
        const QStringList live = tagsIn(room.path(writer.file), writer);
        QVERIFY2(!archived.isEmpty() && !live.isEmpty(), qPrintable(writer.what));
        QStringList kept = archived + live;
        QCOMPARE(kept.size(), written.size());
        QCOMPARE(QSet<QString>(kept.begin(), kept.end()), QSet<QString>(written.begin(), written.end()));
    }

    // A phone's next steps on the emptied files: its log and bill, the board, a mail.
    const RoomPc pc{room.dataDir(), u"PC01"_s, u"192.168.1.7"_s};
    QVERIFY(QDir().mkpath(room.path(u"price"_s)));
    room.write(u"price/price.html"_s, "<html><!--tavoroLAN--></html>\r\n");
    ActivityLog(pc).write(u"掲示板"_s);
    QVERIFY(Cp932::toUnicode(billPage(pc).bytes).contains(u"掲示板"_s));
    QVERIFY(BoardFile::list(room.path(u"bbs/bbsData.txt"_s)).posts > 0);
    const QString mailbox = room.path(u"mail_box/log_PC02.dat"_s);
    TextFile::appendLine(mailbox, MailLine::compose(u"PC01"_s, pc.localIp, u"2026/12/14 11:00:00"_s, u"PC02"_s,
                                                    u"件名"_s, u"次の授業"_s));
    QCOMPARE(MailLine::read(TextFile::readLines(mailbox).last())->body, u"次の授業"_s);
}

void NewLessonTest::archivedLessonIsARoom()
{
    TestRoom room(TestRoom::Start::SampleClassroom);
    room.log(u"PC01"_s, u"掲示板"_s);
    room.write(u"bbs/bbsData.txt"_s, "PC01#c#192.168.1.7#c#2026/12/14 9:30:00#c#a#c#b\r\n");
    room.write(u"fortune/tmpPC01fortune.html"_s, "<html>page</html>");
    room.write(u"mail_log/log_PC01.dat"_s, "PC01#c#192.168.1.7#c#2026/12/14 9:30:00#c#PC02#c#s#c#b\r\n");
    const CommandRun run = runRoomCommand({u"new-lesson"_s, room.root()});
    QCOMPARE(run.exitCode, 0);
    const QString archive = QString::fromUtf8(run.out).trimmed();
    QCOMPARE(QFileInfo(archive).absolutePath(), room.root() + u"/archive"_s);
    for (const QString &file : {u"log/log_PC01.dat"_s, u"bbs/bbsData.txt"_s, u"fortune/tmpPC01fortune.html"_s,
                               u"mail_log/log_PC01.dat"_s}) {
        QCOMPARE(room.read(file), QByteArray("\r\n"));
        QVERIFY2(QFileInfo(archive + u"/data/"_s + file).size() > 2, qPrintable(file));
    }
    QVERIFY(QFileInfo::exists(room.path(u"fortune/fortune12.html"_s)));

    // The archive reports as a room, and refuses a new lesson of its own.
    const CommandRun report = runRoomCommand({u"report"_s, archive});
    QCOMPARE(report.exitCode, 0);
    QVERIFY(report.out.contains("\r\nPC01,"));
    const CommandRun again = runRoomCommand({u"new-lesson"_s, archive});
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.err.contains(u"読み取り専用"_s), qPrintable(again.err));
    const CommandRun inside = runRoomCommand({u"new-lesson"_s, room.root(), u"--archive"_s, room.path(u"old"_s)});
    QCOMPARE(inside.exitCode, 1);
    QVERIFY2(inside.err.contains(u"data フォルダーの中"_s), qPrintable(inside.err));
}

QTEST_GUILESS_MAIN(NewLessonTest)
#include "tst_newlesson.moc"
