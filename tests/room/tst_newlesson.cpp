// A new lesson while PCs keep writing: three writer processes append to an
// activity log, a mailbox and the board without pause while the room command
// archives and empties the room. Every line written is in the archive or in
// the live file, exactly once; no write is refused; and the phones go on
// afterwards. Two new lessons at once lose no line either; what pupils' accounts
// leave in the data folder never makes a new lesson touch anything outside
// the room, an account that cannot write the archive folder starts none, and
// a new lesson that stops keeps every line it took.

#include "FileChecks.h"
#include "LockHolder.h"
#include "RoomFixture.h"
#include "NonRegularFiles.h"

#include "mail/MailLine.h"
#include "platform/AppError.h"
#include "platform/ActivityLog.h"
#include "platform/Cp932.h"
#include "platform/DataFolder.h"
#include "platform/RoomPc.h"
#include "platform/TextFile.h"
#include "room/LessonArchive.h"
#include "room/LogRecord.h"
#include "room/Room.h"
#include "sites/BillPage.h"
#include "sites/BoardFile.h"
#include "sites/BoardRules.h"

#include <QDirIterator>
#include <QHash>
#include <QMap>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Runs the new-lesson command, mostly as a separate process, on a temporary TestRoom and compares
// the bytes in the data folder and the archive before and after. Written lines carry unique tags,
// so a test counts them itself across archive and live files instead of relying on what the
// command reports. A test with a _data partner runs once per row, and rows hold placeholders for
// folders that exist only at run time. The refusal tests take a snapshot once the damage is in
// place and require it unchanged afterwards. One test calls LessonArchive::startNewLesson
// directly, which lets it fix the time and so the archive's name.
class NewLessonTest : public QObject
{
    Q_OBJECT

private slots:
    void everyLineWrittenIsKeptOnce();
    void archivedLessonIsARoom();
    void whatIsNoFileRefusesTheLessonWithNothingMade_data();
    void whatIsNoFileRefusesTheLessonWithNothingMade();
    void archiveTheAccountCannotWriteRefusesTheLesson_data();
    void archiveTheAccountCannotWriteRefusesTheLesson();
    void twoNewLessonsAtOnceLoseNoLine();
    void archiveHoldingTakenLinesIsKept_data();
    void archiveHoldingTakenLinesIsKept();
};

namespace {

// One writer process and how to read back what it stored. The position in Writers also ties an
// entry to its QProcess, so the processes must be started in list order.
struct Writer
{
    // Passed to the writer process as its second argument, and put in front of failure messages.
    QString what;
    // Relative to the data folder. The same path below the archive's data folder is where the
    // taken lines are looked for.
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
         // Board lines are cut as text, so the bytes are first decoded from CP932. A line that
         // cannot be cut gives an empty tag, which tagsIn drops.
         const auto post = BoardRules::cutLine(Cp932::toUnicode(line));
         return post ? post->message : QString();
     }},
};

// Returns the tags in file order and keeps duplicates, since the caller compares the number of
// tags to find a line stored twice.
QStringList tagsIn(const QString &path, const Writer &writer)
{
    QStringList tags;
    for (const QByteArray &line : TextFile::readLines(path)) {
        // A line its reader rejects gives an empty tag and is left out, which also covers the
        // blank line each of these files starts with.
        if (const QString tag = writer.tagOf(line); !tag.isEmpty())
            tags.append(tag);
    }
    return tags;
}

// Counted without a lock, which the writers would meet.
int linesIn(const TestRoom &room, const QString &file)
{
    // Counts line ends, so a file holding just its blank first line already gives 1.
    return int(room.read(file).count('\n'));
}

// Lesson files of every kind, each given lines tagged "<round|file|n>".
const QStringList TaggedFiles{u"log/log_PC01.dat"_s, u"mail_log/log_PC01.dat"_s, u"mail_box/log_PC02.dat"_s,
                              u"bbs/bbsData.txt"_s, u"fortune/tmpPC01fortune.html"_s};

void writeTaggedLines(const TestRoom &room, const QString &round, int perFile)
{
    // The page among the tagged files needs the fortune folder. mkpath also succeeds when the
    // folder is already there.
    QVERIFY(QDir().mkpath(room.path(u"fortune"_s)));
    for (const QString &file : TaggedFiles) {
        // Each file starts with a blank line, which is also all that a new lesson leaves in it.
        QByteArray bytes = "\r\n";
        for (int n = 0; n < perFile; ++n)
            bytes += u"<%1|%2|%3>"_s.arg(round, file).arg(n).toUtf8() + "\r\n";
        room.write(file, bytes);
    }
}

// How often each tagged line is in the files below folder, read without a lock.
QHash<QByteArray, int> tagsBelow(const QString &folder)
{
    QHash<QByteArray, int> tags;
    // Without QDir::System the iterator passes over named pipes, whose opening would block, and
    // without FollowSymlinks it does not descend into linked folders.
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // A file that cannot be opened is skipped, so a log with no permissions adds nothing to
        // the map either before or after the command, and the two maps can still be compared.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Tags are recognised by their opening bracket, so blank lines and the lines of the lesson
        // mark are not counted. Trimming removes the carriage return left by splitting at the line
        // feed.
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith('<'))
                ++tags[line.trimmed()];
        }
    }
    return tags;
}

// The first line of every refusal: the room as it was.
const QString NotStarted = u"新しい授業を始められませんでした（教室のファイルは何も変わっていません）。"_s;

bool allEndWithFullStop(const QStringList &lines)
{
    // True for an empty list as well, so callers also check what the lines say.
    return std::all_of(lines.begin(), lines.end(), [](const QString &line) { return line.endsWith(u'。'); });
}

// Root reads any file: without its power over permissions it reads as the
// teacher's account does.
QStringList asAnAccount()
{
    // An empty result means either that no wrapper is needed or that root has no setpriv. Callers
    // tell the two apart by asking geteuid again, and skip in the second case.
    if (::geteuid() != 0)
        return {};
    const QString setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
    // Root's capabilities after an exec are limited by the bounding set, so the command that
    // setpriv starts is still uid 0 but has to obey the permission bits, as the owner of the files
    // too.
    return setpriv.isEmpty() ? QStringList() : QStringList{setpriv, u"--bounding-set=-dac_override,-dac_read_search"_s};
}

}

// Each writer prints a result for every append. The test adds the tags found in the archive to
// those left in the live file and compares the sum with the appends reported as ok.
void NewLessonTest::everyLineWrittenIsKeptOnce()
{
    TestRoom room;
    // The files must exist with their blank line before the writers start, because linesIn reads
    // them straight away.
    for (const Writer &writer : Writers)
        room.write(writer.file, "\r\n");
    room.write(u"log/log_PC02.dat"_s, "\r\n");
    room.write(u"mail_box/log_PC01.dat"_s, "\r\n");
    // The path is handed to each writer, and the test creates the file to end them. It lies beside
    // the data folder, so it is no part of the lesson.
    const QString stop = room.root() + u"/stop"_s;
    QList<QProcess *> writers;
    // Writers never outlive the test, whatever fails.
    const auto stopWriters = qScopeGuard([&stop, &writers] {
        // This runs on every return, also from a failed check. After a normal run the file is
        // there already and the processes have ended, so the wait returns at once. The room is
        // declared earlier and is therefore destroyed after the writers have stopped.
        QFile(stop).open(QIODevice::WriteOnly);
        for (QProcess *writer : std::as_const(writers))
            writer->waitForFinished(60000);
    });
    for (const Writer &writer : Writers) {
        // The test object owns the process. The list holds plain pointers and deletes nothing.
        auto *process = new QProcess(this);
        process->start(QStringLiteral(TAVORO_ROOM_WRITER), {room.dataDir(), writer.what, stop});
        writers.append(process);
    }
    // Well into their writing before the lesson ends.
    for (const Writer &writer : Writers)
        QTRY_VERIFY_WITH_TIMEOUT(linesIn(room, writer.file) > 2000, 60000);

    // Naming a folder replaces the default, which is the archive folder directly below the room.
    const QString archiveFolder = room.root() + u"/kept"_s;
    const CommandRun run = runRoomCommand({u"new-lesson"_s, room.root(), u"--archive"_s, archiveFolder});
    // Compared before the exit code, so that a failure shows the command's own message.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // On success the command prints the path of the new archive. Trimming removes the line end.
    const QString archive = QString::fromUtf8(run.out).trimmed();
    QVERIFY2(QFileInfo(archive).absolutePath() == archiveFolder, qPrintable(archive));
    // The archive is named after date and time to the second: 14 December 2026 at 10:30:00 gives
    // 2026-12-14_103000.
    QVERIFY(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\d_\\d{6}$"_s).match(QFileInfo(archive).fileName()).hasMatch());

    // The phones go on writing into the emptied files.
    for (const Writer &writer : Writers)
        QTRY_VERIFY_WITH_TIMEOUT(linesIn(room, writer.file) > 500, 60000);
    // Must come before the waits below, otherwise each writer would run on until its wait times
    // out.
    QVERIFY(QFile(stop).open(QIODevice::WriteOnly));
    for (int w = 0; w < Writers.size(); ++w) {
        QProcess *process = writers.at(w);
        QVERIFY(process->waitForFinished(60000));
        QCOMPARE(process->exitCode(), 0);
        QStringList written;
        QStringList failed;
        // A result is "ok " plus an identifier, or "failed " plus an identifier, a colon and the
        // reason. sliced(3) and sliced(7) cut these prefixes, and the stored tag has a W in front:
        // "ok 12" stands for the tag W12. The empty piece after the last line end matches neither.
        for (const QByteArray &result : process->readAllStandardOutput().split('\n')) {
            if (result.startsWith("ok "))
                written.append(u"W"_s + QString::fromUtf8(result.sliced(3)));
            else if (result.startsWith("failed "))
                failed.append(u"W"_s + QString::fromUtf8(result.sliced(7).split(':').first()));
        }
        const Writer &writer = Writers.at(w);
        // A phone that meets the new lesson's lock waits for it: nothing is refused.
        QVERIFY2(failed.isEmpty(), qPrintable(writer.what + u": "_s + failed.join(u' ')));
        // The archive repeats the layout of the data folder below its own data folder, so the same
        // relative path finds the file in both.
        const QStringList archived = tagsIn(archive + u"/data/"_s + writer.file, writer);
        const QStringList live = tagsIn(room.path(writer.file), writer);
        // If either side were empty, the lesson would not have cut through the writing and the
        // comparison below would prove little.
        QVERIFY2(!archived.isEmpty() && !live.isEmpty(), qPrintable(writer.what));
        QStringList kept = archived + live;
        // Size and set are both needed. With W1, W2 and W3 written, keeping W1, W1 and W3 has the
        // right size but the wrong set, while keeping W1, W2, W3 and W3 has the right set but size
        // 4.
        QCOMPARE(kept.size(), written.size());
        QCOMPARE(QSet<QString>(kept.begin(), kept.end()), QSet<QString>(written.begin(), written.end()));
    }

    // A phone's next steps on the emptied files: its log and bill, the board, a mail.
    const RoomPc pc{room.dataDir(), u"PC01"_s, u"192.168.1.7"_s};
    // The plain room gets its price folder and template here, as the bill page below is built from
    // them.
    QVERIFY(QDir().mkpath(room.path(u"price"_s)));
    // The template does not contain the board's title, so finding that title in the bill shows
    // that it was read from the log.
    room.write(u"price/price.html"_s, "<html><!--tavoroLAN--></html>\r\n");
    ActivityLog(pc).write(u"掲示板"_s);
    QVERIFY(Cp932::toUnicode(billPage(pc).bytes).contains(u"掲示板"_s));
    // These posts were appended after the board was emptied, so the file is still a board that can
    // be listed.
    QVERIFY(BoardFile::list(room.path(u"bbs/bbsData.txt"_s)).posts > 0);
    const QString mailbox = room.path(u"mail_box/log_PC02.dat"_s);
    TextFile::appendLine(mailbox, MailLine::compose(u"PC01"_s, pc.localIp, u"2026/12/14 11:00:00"_s, u"PC02"_s,
                                                    u"件名"_s, u"次の授業"_s));
    // The writers have ended by now, so the line just appended is the last one.
    QCOMPARE(MailLine::read(TextFile::readLines(mailbox).last())->body, u"次の授業"_s);
}

// Starts from the sample classroom because the archive is afterwards opened as a room in its own
// right and reported on.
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
    // Without --archive the new archive goes into the archive folder below the room.
    QCOMPARE(QFileInfo(archive).absolutePath(), room.root() + u"/archive"_s);
    for (const QString &file : {u"log/log_PC01.dat"_s, u"bbs/bbsData.txt"_s, u"fortune/tmpPC01fortune.html"_s,
                               u"mail_log/log_PC01.dat"_s}) {
        // An emptied file is not zero bytes long but keeps its blank line of two bytes. The size
        // check on the next line therefore asks for more than 2 in the archive.
        QCOMPARE(room.read(file), QByteArray("\r\n"));
        QVERIFY2(QFileInfo(archive + u"/data/"_s + file).size() > 2, qPrintable(file));
    }
    // Of the files in fortune only the page made for a PC is emptied. The site's own page stays.
    QVERIFY(QFileInfo::exists(room.path(u"fortune/fortune12.html"_s)));
    // The room's mark of the lesson: when it began, where the last one went;
    // readable and writable by every account of the room, as the folder is.
    const QByteArray mark = room.read(DataFolder::lessonMark());
    const QList<QByteArray> markLines = mark.split('\n');
    // Two lines that each end in a line feed split into three pieces, the last one empty. The
    // pieces keep their carriage return, which the checks below expect.
    QCOMPARE(markLines.size(), 3);
    QVERIFY2(QRegularExpression(u"^\\d{4}/\\d{1,2}/\\d{1,2} \\d{1,2}:\\d\\d:\\d\\d\r$"_s)
                 .match(QString::fromLatin1(markLines[0])).hasMatch(),
             mark.constData());
    QCOMPARE(markLines[1], Cp932::fromUnicode(archive) + '\r');
    // The mask picks Qt's read and write bits for owner, group and others: 0x6000, 0x0060 and
    // 0x0006. The execute bits are left out, since a folder has them and the mark does not need
    // them.
    QCOMPARE(QFileInfo(room.path(DataFolder::lessonMark())).permissions() & 0x6066,
             QFileInfo(room.dataDir()).permissions() & 0x6066);
    // Hidden files are listed too, so a temporary file left over from writing the mark would show
    // up as a second entry.
    QCOMPARE(QDir(room.dataDir()).entryList(QDir::Hidden | QDir::Files).filter(u"lesson"_s),
             QStringList{DataFolder::lessonMark()});

    // The archive reports as a room, and refuses a new lesson of its own.
    const CommandRun report = runRoomCommand({u"report"_s, archive});
    QCOMPARE(report.exitCode, 0);
    // The line end in front makes sure that PC01 begins a row and is not merely mentioned in one.
    QVERIFY(report.out.contains("\r\nPC01,"));
    const CommandRun again = runRoomCommand({u"new-lesson"_s, archive});
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.err.contains(u"読み取り専用"_s), qPrintable(again.err));
    // An archive inside the data folder would lie within the very folder whose files are being
    // taken, so this choice is refused.
    const CommandRun inside = runRoomCommand({u"new-lesson"_s, room.root(), u"--archive"_s, room.path(u"old"_s)});
    QCOMPARE(inside.exitCode, 1);
    QVERIFY2(inside.err.contains(u"data フォルダーの中"_s), qPrintable(inside.err));
    // A refused lesson leaves the mark as it was.
    QCOMPARE(room.read(DataFolder::lessonMark()), mark);
}

void NewLessonTest::whatIsNoFileRefusesTheLessonWithNothingMade_data()
{
    // The columns are the path below data where the entry is made, its kind, the path the message
    // must name, and the reason it must give. The placeholder for the outside folder is filled in
    // by the test, because each run gets a new temporary folder.
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("said");

    const QString toKept = u"link:<outside>/kept.txt"_s;
    const QString linkSaid = u"\"<outside>/kept.txt\" を指すリンクです"_s;
    QTest::newRow("log linked out of the room") << u"log/log_EVIL.dat"_s << toKept << u"log/log_EVIL.dat"_s << linkSaid;
    QTest::newRow("mailbox linked out of the room") << u"mail_box/log_EVIL.dat"_s << toKept << u"mail_box/log_EVIL.dat"_s
                                                    << linkSaid;
    QTest::newRow("sent-mail log linked out of the room") << u"mail_log/log_EVIL.dat"_s << toKept
                                                          << u"mail_log/log_EVIL.dat"_s << linkSaid;
    QTest::newRow("page linked out of the room") << u"fortune/tmpEVILfortune.html"_s << toKept
                                                 << u"fortune/tmpEVILfortune.html"_s << linkSaid;
    QTest::newRow("board linked out of the room") << u"bbs/bbsData.txt"_s << toKept << u"bbs/bbsData.txt"_s << linkSaid;
    // The link is the folder itself, but the message names the log found through it. That is why
    // "named" differs from "at" here, and why the test puts a log_PC05.dat into the outside
    // folder.
    QTest::newRow("folder of the sent-mail logs linked out of the room")
        << u"mail_log"_s << u"link:<outside>"_s << u"mail_log/log_PC05.dat"_s
        << u"\"<outside>\" を指すリンクです"_s;
    QTest::newRow("named pipe as a mailbox") << u"mail_box/log_PIPE.dat"_s << u"pipe"_s << u"mail_box/log_PIPE.dat"_s
                                             << u"名前付きパイプです"_s;
    // Not an entry of another kind but an ordinary file, which the test writes and then strips of
    // its permissions.
    QTest::newRow("unreadable log") << u"log/log_PC03.dat"_s << u"unreadable"_s << u"log/log_PC03.dat"_s
                                    << u"アクセスが拒否されました"_s;
}

// One bad entry among good files must stop the whole lesson before a single line is moved, so the
// test checks the data folder, the archive folder, the mark and the outside files.
void NewLessonTest::whatIsNoFileRefusesTheLessonWithNothingMade()
{
    QFETCH(QString, at);
    QFETCH(QString, what);
    QFETCH(QString, named);
    QFETCH(QString, said);

    TestRoom room;
    writeTaggedLines(room, u"lesson"_s, 3);
    QTemporaryDir outside;
    const QString kept = outside.filePath(u"kept.txt"_s);
    {
        // The inner block closes both files, and so flushes them, before the command runs. Six is
        // the length of KEEP plus its line end.
        QFile keptFile(kept);
        QVERIFY(keptFile.open(QIODevice::WriteOnly) && keptFile.write("KEEP\r\n") == 6);
        QFile logOutside(outside.filePath(u"log_PC05.dat"_s));
        QVERIFY(logOutside.open(QIODevice::WriteOnly) && logOutside.write("KEEP\r\n") == 6);
    }
    QStringList wrapper;
    if (what == u"unreadable"_s) {
        // The file is written first, since with mode 0 an ordinary account could no longer write
        // it.
        room.write(at, "<lesson|unreadable|0>\r\n");
        QCOMPARE(::chmod(QFile::encodeName(room.path(at)).constData(), 0), 0);
        wrapper = asAnAccount();
        if (::geteuid() == 0 && wrapper.isEmpty())
            QSKIP("root reads any file, and setpriv is not installed");
    } else {
        // replace changes the fetched string in place, so make receives the real outside path.
        QVERIFY(NonRegularFiles::make(what.replace(u"<outside>"_s, outside.path()), room.path(at)));
    }
    said.replace(u"<outside>"_s, outside.path());
    const QString path = u'"' + room.path(named) + u'"';
    // Taken after the bad entry is in place, so any difference later is the command's doing.
    const QHash<QByteArray, int> before = tagsBelow(room.dataDir());

    const CommandRun run = runRoomCommand({u"new-lesson"_s, room.root()}, wrapper);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
    // value(0) gives an empty string for an empty list, so a silent command fails here and last()
    // below is not reached.
    QCOMPARE(lines.value(0), NotStarted);
    QVERIFY2(std::any_of(lines.begin(), lines.end(),
                         [&](const QString &line) { return line.contains(path) && line.contains(said); }),
             qPrintable(run.err));
    QCOMPARE(lines.last(), u"ファイルを直すか取り除いてから、もう一度始めてください。"_s);
    QVERIFY2(allEndWithFullStop(lines), qPrintable(run.err));
    // Nothing made, nothing taken, nothing outside touched; no phone told of a new lesson.
    QVERIFY(!QFileInfo::exists(room.root() + u"/archive"_s));
    QVERIFY(!QFileInfo::exists(room.path(DataFolder::lessonMark())));
    QCOMPARE(tagsBelow(room.dataDir()), before);
    QCOMPARE(contentOf(kept), QByteArray("KEEP\r\n"));
    QCOMPARE(contentOf(outside.filePath(u"log_PC05.dat"_s)), QByteArray("KEEP\r\n"));

    // The room check names it as well.
    const CommandRun check = runRoomCommand({u"check"_s, room.root()}, wrapper);
    // The check runs under the same wrapper, as an unreadable log would otherwise be readable for
    // root.
    QCOMPARE(check.exitCode, 1);
    QVERIFY2(check.err.contains(said), qPrintable(check.err));
}

void NewLessonTest::archiveTheAccountCannotWriteRefusesTheLesson_data()
{
    // readOnly is the folder made read-only, archiveFile a plain file to create, chosen the
    // --archive folder, all relative to the room. said is the expected reason without its full
    // stop, and checkTells says whether the room check reports the same.
    QTest::addColumn<QString>("readOnly");
    QTest::addColumn<QString>("archiveFile");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("checkTells");

    const QString denied = u"アクセスが拒否されました"_s;
    const QString cannotWrite = u"保存先のフォルダー \"<room>/%1\" に書き込めません: "_s;
    QTest::newRow("the room's archive folder") << u"archive"_s << QString() << QString()
                                               << cannotWrite.arg(u"archive"_s) + denied << true;
    // The room's archive folder is the teachers': choosing another one is no way round it.
    QTest::newRow("the room's archive folder, another one chosen")
        << u"archive"_s << QString() << u"kept"_s << cannotWrite.arg(u"archive"_s) + denied << true;
    // The room check is given no --archive, so it cannot know of this folder. This is the one row
    // where it passes.
    QTest::newRow("the chosen folder") << u"kept"_s << QString() << u"kept"_s << cannotWrite.arg(u"kept"_s) + denied
                                       << false;
    // The dot stands for the room folder itself. The archive folder is not there, and making it is
    // what fails.
    QTest::newRow("no archive folder, and the room's folder read-only")
        << u"."_s << QString() << QString()
        << u"保存先のフォルダー \"<room>/archive\" がなく、\"<room>\" に作成できません: "_s + denied << true;
    // No permission is involved, so readOnly is empty and the row also runs as root without
    // setpriv.
    QTest::newRow("a file in the archive folder's place")
        << QString() << u"archive"_s << QString() << u"保存先 \"<room>/archive\" はフォルダーではありません"_s << true;
}

void NewLessonTest::archiveTheAccountCannotWriteRefusesTheLesson()
{
    QFETCH(QString, readOnly);
    QFETCH(QString, archiveFile);
    QFETCH(QString, chosen);
    QFETCH(QString, said);
    QFETCH(bool, checkTells);

    TestRoom room(TestRoom::Start::SampleClassroom);
    writeTaggedLines(room, u"lesson"_s, 3);
    QVERIFY(QDir(room.root()).mkpath(u"kept"_s));
    // Made just for the rows that write-protect it. In the others its absence, or the file in its
    // place, is part of the case.
    if (readOnly == u"archive"_s)
        QVERIFY(QDir(room.root()).mkpath(u"archive"_s));
    if (!archiveFile.isEmpty()) {
        QFile file(room.root() + u'/' + archiveFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QStringList wrapper;
    if (!readOnly.isEmpty()) {
        wrapper = asAnAccount();
        if (::geteuid() == 0 && wrapper.isEmpty())
            QSKIP("root writes any folder, and setpriv is not installed");
    }
    // With an empty readOnly this is the room folder itself, so both chmod calls are guarded by
    // isEmpty.
    const QByteArray readOnlyFolder = QFile::encodeName(QDir(room.root()).filePath(readOnly));
    if (!readOnly.isEmpty())
        QCOMPARE(::chmod(readOnlyFolder.constData(), 0555), 0);
    // The temporary room must go again, whatever fails.
    const auto writable = qScopeGuard([&] {
        if (!readOnly.isEmpty())
            ::chmod(readOnlyFolder.constData(), 0755);
    });
    said.replace(u"<room>"_s, QFileInfo(room.root()).absoluteFilePath());
    // Taken after the chmod, and over the whole room rather than just data, so that new archive
    // folders are noticed as well.
    const QMap<QString, QByteArray> before = everythingBelow(room.root());

    QStringList arguments{u"new-lesson"_s, room.root()};
    if (!chosen.isEmpty())
        arguments << u"--archive"_s << room.root() + u'/' + chosen;
    const CommandRun run = runRoomCommand(arguments, wrapper);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
    // Three lines: the room is unchanged, the folder and reason, and what to do.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.first(), NotStarted);
    QVERIFY2(lines.at(1).contains(u"では新しい授業を始められません。"_s) && lines.at(1).endsWith(said + u'。'), qPrintable(run.err));
    QVERIFY2(lines.last().contains(u"先生のアカウントで始めてください"_s), qPrintable(run.err));
    QVERIFY2(allEndWithFullStop(lines), qPrintable(run.err));
    // Nothing kept, nothing emptied, nothing made, not even for a moment's try.
    QCOMPARE(everythingBelow(room.root()), before);

    // The room check tells the account the same of the room's archive folder.
    const CommandRun check = runRoomCommand({u"check"_s, room.root()}, wrapper);
    // The comparison works in both directions. Where checkTells is false the sentence must be
    // missing, and the exit code must be 0.
    QCOMPARE(check.err.contains(lines.at(1)), checkTells);
    QCOMPARE(check.exitCode, checkTells ? 1 : 0);
}

// Which process gets ahead is left to chance, so the race is repeated on 50 new rooms. The check
// is the same whether one or both of them make an archive.
void NewLessonTest::twoNewLessonsAtOnceLoseNoLine()
{
    int bothArchived = 0;
    for (int round = 0; round < 50; ++round) {
        TestRoom room;
        writeTaggedLines(room, QString::number(round), 20);
        const QHash<QByteArray, int> written = tagsBelow(room.dataDir());
        // Five files with 20 lines each give 100 different tags. A tag used twice would make the
        // map smaller and fail here.
        QCOMPARE(written.size(), TaggedFiles.size() * 20);

        QProcess first;
        QProcess second;
        // start does not wait for the process to end, so the second is launched while the first is
        // still at work.
        first.start(QStringLiteral(TAVORO_ROOM_COMMAND), {u"new-lesson"_s, room.root()});
        second.start(QStringLiteral(TAVORO_ROOM_COMMAND), {u"new-lesson"_s, room.root()});
        QStringList archives;
        for (QProcess *lesson : {&first, &second}) {
            QVERIFY(lesson->waitForFinished(60000));
            QCOMPARE(lesson->exitStatus(), QProcess::NormalExit);
            const QString err = QString::fromUtf8(lesson->readAllStandardError());
            if (lesson->exitCode() == 0) {
                archives.append(QString::fromUtf8(lesson->readAllStandardOutput()).trimmed());
                continue;
            }
            // Refused only for the archive of the same second the other one made.
            QCOMPARE(lesson->exitCode(), 1);
            QVERIFY2(err.contains(u"は既にあります"_s), qPrintable(err));
        }
        // Both may succeed, but they may not both refuse, or the lesson would not have been
        // archived at all.
        QVERIFY(!archives.isEmpty());
        if (archives.size() == 2) {
            QVERIFY2(archives.first() != archives.last(), qPrintable(archives.first()));
            ++bothArchived;
        }

        // Every line in exactly one archive; the room emptied.
        QHash<QByteArray, int> archived;
        // Counts are added up over the archives. A line in both would count 2 against the 1 in
        // written, and a lost line would be missing from the map.
        for (const QString &archive : std::as_const(archives)) {
            const QHash<QByteArray, int> inArchive = tagsBelow(archive);
            for (auto tag = inArchive.begin(); tag != inArchive.end(); ++tag)
                archived[tag.key()] += tag.value();
        }
        QCOMPARE(archived, written);
        QCOMPARE(tagsBelow(room.dataDir()), (QHash<QByteArray, int>()));
        for (const QString &file : TaggedFiles)
            QCOMPARE(room.read(file), QByteArray("\r\n"));
    }
    // Reported and not checked, because timing decides how often the two runs both succeed.
    qInfo("rounds in which both new lessons made an archive: %d of 50", bothArchived);
}

void NewLessonTest::archiveHoldingTakenLinesIsKept_data()
{
    // The first file of the list is the one the test locks. archiveKept says whether the archive
    // folder must remain afterwards.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("archiveKept");

    // The log comes first: held by another program, it fails once the other
    // file has been opened and before it is taken.
    QTest::newRow("a file fails, another is taken") << QStringList{u"log/log_PC01.dat"_s, u"mail_box/log_PC02.dat"_s} << true;
    QTest::newRow("the only file fails") << QStringList{u"log/log_PC01.dat"_s} << false;
}

// An exclusive lock held by another process makes one file fail part of the way through. What was
// already taken must then stay in the archive, while an archive that took nothing must not remain.
void NewLessonTest::archiveHoldingTakenLinesIsKept()
{
    QFETCH(QStringList, files);
    QFETCH(bool, archiveKept);
    if (QStandardPaths::findExecutable(u"flock"_s).isEmpty())
        QSKIP("flock from util-linux is not installed");

    TestRoom room;
    for (const QString &file : files)
        room.write(file, u"\r\n<%1|0>\r\n"_s.arg(file).toUtf8());
    const QString held = room.path(files.first());
    LockHolder holder;
    QVERIFY(holder.lock(held, u"-x"_s));

    const QString archiveFolder = room.root() + u"/kept"_s;
    // A fixed time makes the name of the archive known beforehand, even though a failed call
    // returns no path.
    const QDateTime now(QDate(2026, 12, 14), QTime(10, 30, 0));
    const QString archive = archiveFolder + u"/2026-12-14_103000"_s;
    QString failure;
    // If nothing is thrown, failure stays empty and the check for three lines below fails.
    try {
        LessonArchive::startNewLesson(Room::open(room.root()), archiveFolder, now);
    } catch (const AppError &error) {
        failure = error.text();
    }
    // What was done and what not, the file and why, what to do.
    const QStringList lines = failure.split(u'\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(1).contains(u'"' + held + u'"') && lines.at(1).endsWith(u"他のプログラムが使用中です。"_s),
             qPrintable(failure));
    // The locked file keeps its line in the room, whichever row is run.
    QCOMPARE(contentOf(held), u"\r\n<%1|0>\r\n"_s.arg(files.first()).toUtf8());
    if (archiveKept) {
        QCOMPARE(lines.first(), u"新しい授業を始められませんでした。この授業の記録は \"%1\" に保存し、教室のファイルを空にしましたが、"
                                "次のファイルは保存できず、教室に残っています。"_s.arg(archive));
        QCOMPARE(lines.last(), u"ファイルを直してから、もう一度始めてください（残った記録は、別の保存先に保存されます）。"_s);
        const QString taken = files.last();
        QCOMPARE(contentOf(archive + u"/data/"_s + taken), u"\r\n<%1|0>\r\n"_s.arg(taken).toUtf8());
        QCOMPARE(room.read(taken), QByteArray("\r\n"));
        // The file that failed leaves no copy in the archive, so its line exists just once.
        QVERIFY(!QFileInfo::exists(archive + u"/data/"_s + files.first()));
    } else {
        QCOMPARE(lines.first(), NotStarted);
        QCOMPARE(lines.last(), u"ファイルを直すか取り除いてから、もう一度始めてください。"_s);
        QVERIFY(!QFileInfo::exists(archive));
    }
}

// Supplies main with a QCoreApplication, so no display is needed. The moc file is included because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(NewLessonTest)
#include "tst_newlesson.moc"
