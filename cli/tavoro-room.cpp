// tavoro-room: the teacher's desk on the command line, for the admin.
//   tavoro-room report ROOM                      the class overview as CSV on stdout
//   tavoro-room new-lesson ROOM [--archive DIR]  archive the lesson, empty its files
//   tavoro-room check ROOM                       exit 0 when the room is fine
//   tavoro-room send-scenario ROOM NAME [PC...]  send a lesson scenario's mail
//   tavoro-room funnel ROOM NAME                 the scenario's funnel as CSV on stdout
//   tavoro-room seat-cards ROOM [--url URL] [--seats N] [--seat-names NAMES] [--state DIR] [--output FILE]
//                             [--font FONT.ttf]
//                                                the seat cards as PDF, on stdout or in FILE
//   tavoro-room seat-address ROOM SEAT [--url URL] [--state DIR]
//                                                the address that opens a seat
//   tavoro-room teacher-address ROOM [--url URL] [--state DIR]
//                                                the address that opens the teacher's pages

#include "lesson/FunnelCsv.h"
#include "lesson/ScenarioFunnel.h"
#include "lesson/ScenarioSending.h"
#include "platform/AppError.h"
#include "platform/Failures.h"
#include "platform/TextFile.h"
#include "room/LessonArchive.h"
#include "room/OverviewCsv.h"
#include "room/Room.h"
#include "room/RoomCheck.h"
#include "room/RoomFollower.h"
#include "seats/SeatCards.h"
#include "seats/SeatStatus.h"
#include "seats/SeatTokens.h"
#include "seats/ServerStateFolder.h"
#include "seats/TrueTypeFont.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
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
                      "  tavoro-room seat-cards ROOM [--url http://HOST:PORT/] [--seats N] [--seat-names NAMES]\n"
                      "                            [--state DIR] [--output cards.pdf] [--font FONT.ttf]\n"
                      "  tavoro-room seat-address ROOM SEAT [--url http://HOST:PORT/] [--state DIR]\n"
                      "  tavoro-room teacher-address ROOM [--url http://HOST:PORT/] [--state DIR]\n"
                      "ROOM は data フォルダーを含む教室のフォルダーです。\n"
                      "--url と --seats、--seat-names を省くと、教室のサーバーが知らせたアドレスと席を使います。\n"
                      "--seat-names は tavoro-server と同じく、席の名前の頭か、\",\" で区切った名前と範囲"
                      "（TAB01-TAB30,PC05）です。\n"
                      "--state はサーバーの --state と同じフォルダーです。省くと、このアカウントで教室のサーバーが"
                      "最後に使ったフォルダー（ふつうは ROOM/seats）を使います。\n"
                      "--output を省くと、席カードの PDF は標準出力に書き出します。\n"
                      "--font は席カードの日本語の TrueType フォントです（省くと %1）。\n"_s.arg(defaultCardFontFile());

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
    raiseRefusals(name, outcome);
    return Fine;
}

int funnel(const Room &room, const QString &name)
{
    const ScenarioFunnel funnel = readFunnel(room, name);
    for (const QString &problem : funnel.problems)
        tell(problem);
    write(stdout, FunnelCsv::csv(funnel, ByteOrderMark::Without));
    return funnel.problems.isEmpty() ? Fine : Problems;
}

struct SeatOptions
{
    QString url;
    QString seats;
    QString seatNames;
    QString state;   // the server's state folder; empty: the one the server told
    QString output;  // seat-cards only; empty: stdout
    QString font = defaultCardFontFile();  // seat-cards only
};

// The folder of the tokens the server opens its seats with.
QString stateFolderOf(const Room &room, const SeatOptions &options)
{
    return options.state.isEmpty() ? ServerStateFolder::of(room.root()) : options.state;
}

// The server's address: the one given, else the one its status names; empty
// when neither is known, which unknownServer() tells.
QString serverAddress(const SeatOptions &options, const std::optional<SeatStatus> &status)
{
    return options.url.isEmpty() && status ? status->url : options.url;
}

int unknownServer()
{
    tell(u"教室のサーバーのアドレスが分かりません。--url http://HOST:PORT/ で指定してください"_s);
    return BadArguments;
}

// The cards of the room's seats with the tokens of the server's state folder,
// made there when the server has not made them yet. What is not given is
// taken from the status the server left.
int seatCards(const Room &room, const SeatOptions &options)
{
    const QString folder = stateFolderOf(room, options);
    std::optional<SeatStatus> status;
    const bool seatsGiven = !options.seats.isEmpty() || !options.seatNames.isEmpty();
    if (options.url.isEmpty() || !seatsGiven)
        status = readSeatStatus(folder);
    const QString url = serverAddress(options, status);
    if (url.isEmpty())
        return unknownServer();
    QStringList seats = cardSeatNames(status);
    if (seatsGiven) {
        bool isNumber = false;
        const int count = options.seats.toInt(&isNumber);
        if (!options.seats.isEmpty() && !isNumber)
            return badArguments(u"席の数 \"%1\" は数ではありません"_s.arg(options.seats));
        seats = chosenSeatNames(options.seatNames, isNumber ? std::optional<int>(count) : std::nullopt);
    }
    checkSeatCardsBase(url);
    // Before the tokens: a font that cannot be used leaves the room as it was.
    const TrueTypeFont japanese = [&] {
        try {
            return TrueTypeFont::load(options.font);
        } catch (const AppError &error) {
            throw AppError(withFullStop(error.text())
                           + u"\n--font FILE で別の TrueType フォントのファイルを指定できます（省くと %1、"
                             "fonts-ipafont-gothic のパッケージが入れるファイル）"_s.arg(defaultCardFontFile()));
        }
    }();
    const SeatTokens tokens = SeatTokens::openOrCreate(folder, seats);
    const QByteArray pdf = seatCardsPdf(tokens.seats(), url, japanese);
    // Beside the file and renamed over it whole: there is a file only once
    // the cards are made, and never half of one.
    if (options.output.isEmpty())
        write(stdout, pdf);
    else
        TextFile::replace(options.output, pdf);
    return Fine;
}

// What a refused seat-cards left: `> cards.pdf` made an empty file all
// the same, --output none.
QString nothingWritten(const SeatOptions &options)
{
    if (options.output.isEmpty())
        return u"席カードは作っていません。標準出力には何も書き出していないので、> で書き出すファイルは空です"
               "（--output FILE なら、作れないときファイルはできません）"_s;
    return u"席カードは作っていません。\"%1\" には何も書き出していません"_s.arg(options.output);
}

// The address that opens one seat, for a teacher who hands it out another way
// than on its card, or a browser of this PC.
int seatAddressOf(const Room &room, const QString &seat, const SeatOptions &options)
{
    if (!isSeatName(seat))
        return badArguments(u"席の名前 \"%1\" は使えません"_s.arg(seat));
    const QString folder = stateFolderOf(room, options);
    const std::optional<SeatStatus> status = readSeatStatus(folder);
    const QString url = serverAddress(options, status);
    if (url.isEmpty())
        return unknownServer();
    // The server reads its tokens when it starts: a token made now for a seat
    // it does not serve would open nothing.
    const QStringList served = status ? cardSeatNames(status) : QStringList{seat};
    if (!served.contains(seat))
        throw AppError(u"席 %1 は教室のサーバーにありません（状態のフォルダー \"%2\" のサーバーの席: %3 から %4 の %5 席）"_s
                           .arg(seat, folder, served.first(), served.last())
                           .arg(served.size()));
    say(stdout, seatAddress(url, seat, SeatTokens::openOrCreate(folder, {seat}).tokenOf(seat)));
    return Fine;
}

// The address that opens the teacher's pages on the room's server, with the
// teacher's secret of the server's state folder (made there when the server
// has not made it yet: it reads it when it starts).
int teacherAddressOf(const Room &room, const SeatOptions &options)
{
    const QString folder = stateFolderOf(room, options);
    const QString url = serverAddress(options, readSeatStatus(folder));
    if (url.isEmpty())
        return unknownServer();
    say(stdout, teacherAddress(url, SeatTokens::teacherSecretOf(folder)));
    return Fine;
}

// The options of seat-cards (with --output and --font), seat-address and
// teacher-address, taken from arguments; what is left is not one.
SeatOptions takeSeatOptions(QStringList &arguments, bool forCards)
{
    SeatOptions options;
    QStringList left;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString &argument = arguments[index];
        const bool valued = index + 1 < arguments.size();
        if (argument == u"--url"_s && valued) {
            options.url = arguments[++index];
        } else if (argument == u"--seats"_s && valued) {
            options.seats = arguments[++index];
        } else if (argument == u"--state"_s && valued) {
            options.state = QFileInfo(arguments[++index]).absoluteFilePath();
        } else if (argument == u"--seat-names"_s && valued) {
            options.seatNames = arguments[++index];
        } else if (argument == u"--output"_s && valued && forCards) {
            options.output = arguments[++index];
        } else if (argument == u"--font"_s && valued && forCards) {
            options.font = arguments[++index];
        } else {
            left.append(argument);
        }
    }
    arguments = left;
    return options;
}

int runCommand(QStringList arguments, SeatOptions &seatOptions)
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
    const bool seatCommand = command == u"seat-cards"_s || command == u"seat-address"_s || command == u"teacher-address"_s;
    if (seatCommand)
        seatOptions = takeSeatOptions(arguments, command == u"seat-cards"_s);
    const QString seat = command == u"seat-address"_s && !arguments.isEmpty() ? arguments.takeFirst() : QString();
    if (command == u"seat-address"_s && (seat.isEmpty() || !seatOptions.seats.isEmpty() || !seatOptions.seatNames.isEmpty()))
        return badArguments(u"席の名前を一つ指定してください"_s);
    if (command == u"teacher-address"_s && (!seatOptions.seats.isEmpty() || !seatOptions.seatNames.isEmpty()))
        return badArguments(u"先生用のアドレスには席の数も名前も指定しません"_s);
    if (!arguments.isEmpty())
        return badArguments(u"余分な引数があります: "_s + arguments.join(u' '));
    if (command != u"report"_s && command != u"new-lesson"_s && command != u"check"_s && command != u"send-scenario"_s
        && command != u"funnel"_s && !seatCommand)
        return badArguments(u"不明なコマンドです: "_s + command);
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
        if (command == u"seat-cards"_s)
            return seatCards(room, seatOptions);
        if (command == u"seat-address"_s)
            return seatAddressOf(room, seat, seatOptions);
        if (command == u"teacher-address"_s)
            return teacherAddressOf(room, seatOptions);
        return newLesson(room, archiveFolder.isEmpty() ? LessonArchive::defaultArchiveFolder(room) : archiveFolder);
    } catch (const AppError &error) {
        tell(error.text());
        return Problems;
    }
}

int run(const QStringList &arguments)
{
    SeatOptions seatOptions;
    const int code = runCommand(arguments, seatOptions);
    if (code != Fine && !arguments.isEmpty() && arguments.first() == u"seat-cards"_s)
        tell(nothingWritten(seatOptions));
    return code;
}

}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    return run(application.arguments().mid(1));
}
