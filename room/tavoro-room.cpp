// tavoro-room: the teacher's desk on the command line, for the admin.
//   tavoro-room report ROOM                      the class overview as CSV on stdout
//   tavoro-room new-lesson ROOM [--archive DIR]  archive the lesson, empty its files
//   tavoro-room check ROOM                       exit 0 when the room is fine
//   tavoro-room send-scenario ROOM NAME [PC...]  send a lesson scenario's mail
//   tavoro-room funnel ROOM NAME                 the scenario's funnel as CSV on stdout

#include "platform/AppError.h"
#include "platform/Failures.h"
#include "room/FunnelCsv.h"
#include "room/LessonArchive.h"
#include "room/OverviewCsv.h"
#include "room/Room.h"
#include "room/RoomCheck.h"
#include "room/RoomReading.h"
#include "room/ScenarioFunnel.h"
#include "room/ScenarioSending.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include <cstdio>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

enum ExitCode { Fine = 0, Problems = 1, BadArguments = 2 };

const QString Usage = u"使い方:\n"
                      "  tavoro-room report ROOM\n"
                      "  tavoro-room new-lesson ROOM [--archive DIR]\n"
                      "  tavoro-room check ROOM\n"
                      "  tavoro-room send-scenario ROOM NAME [PC...]\n"
                      "  tavoro-room funnel ROOM NAME\n"
                      "ROOM は data フォルダーを含む教室のフォルダーです。\n"_s;

void write(std::FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, bytes.size(), stream);
    std::fflush(stream);
}

void say(std::FILE *stream, const QString &text)
{
    write(stream, text.toUtf8() + '\n');
}

// A problem or a failure, every line a sentence.
void tell(const QString &problem)
{
    say(stderr, withFullStop(problem));
}

int badArguments(const QString &why)
{
    say(stderr, u"tavoro-room: "_s + why);
    write(stderr, Usage.toUtf8());
    return BadArguments;
}

int report(const Room &room)
{
    const RoomReading reading = readOverview(room);
    if (!reading.problems.isEmpty()) {
        for (const QString &problem : reading.problems)
            tell(problem);
        return Problems;
    }
    write(stdout, overviewCsv(reading.pcs, ByteOrderMark::Without));
    return Fine;
}

int newLesson(const Room &room, const QString &archiveFolder)
{
    say(stdout, LessonArchive::startNewLesson(room, archiveFolder, QDateTime::currentDateTime()));
    return Fine;
}

int check(const Room &room)
{
    const QStringList problems = roomProblems(room);
    for (const QString &problem : problems)
        tell(problem);
    return problems.isEmpty() ? Fine : Problems;
}

// The PCs the mail went to on stdout, one a line; a mailbox that refused it
// is a problem.
int sendScenarioOf(const Room &room, const QString &name, const QStringList &computerNames)
{
    const ScenarioSendingOutcome outcome = sendScenario(room, name, computerNames);
    for (const QString &pc : outcome.sentTo)
        say(stdout, pc);
    for (const QString &failure : outcome.failures)
        tell(failure);
    return outcome.failures.isEmpty() ? Fine : Problems;
}

int funnel(const Room &room, const QString &name)
{
    const ScenarioFunnel funnel = readFunnel(room, name);
    for (const QString &problem : funnel.problems)
        tell(problem);
    write(stdout, FunnelCsv::csv(funnel, ByteOrderMark::Without));
    return funnel.problems.isEmpty() ? Fine : Problems;
}

int run(QStringList arguments)
{
    if (arguments.size() < 2)
        return badArguments(u"コマンドと教室のフォルダーを指定してください"_s);
    const QString command = arguments.takeFirst();
    const QString folder = arguments.takeFirst();
    QString scenario;
    if ((command == u"send-scenario"_s || command == u"funnel"_s) && !arguments.isEmpty())
        scenario = arguments.takeFirst();
    else if (command == u"send-scenario"_s || command == u"funnel"_s)
        return badArguments(u"シナリオの名前を指定してください"_s);
    // The PCs to send to.
    QStringList computerNames;
    if (command == u"send-scenario"_s)
        computerNames = std::exchange(arguments, {});
    QString archiveFolder;
    if (command == u"new-lesson"_s && arguments.size() == 2 && arguments.first() == u"--archive"_s) {
        archiveFolder = arguments.last();
        arguments.clear();
    }
    if (!arguments.isEmpty())
        return badArguments(u"余分な引数があります: "_s + arguments.join(u' '));
    if (command != u"report"_s && command != u"new-lesson"_s && command != u"check"_s && command != u"send-scenario"_s
        && command != u"funnel"_s)
        return badArguments(u"知らないコマンドです: "_s + command);
    try {
        const Room room = Room::open(folder);
        if (command == u"report"_s)
            return report(room);
        if (command == u"check"_s)
            return check(room);
        if (command == u"send-scenario"_s)
            return sendScenarioOf(room, scenario, computerNames);
        if (command == u"funnel"_s)
            return funnel(room, scenario);
        return newLesson(room, archiveFolder.isEmpty() ? LessonArchive::defaultArchiveFolder(room) : archiveFolder);
    } catch (const AppError &error) {
        tell(error.text());
        return Problems;
    }
}

}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    return run(application.arguments().mid(1));
}
