/*
 * Reads the command line into ServerOptions in one pass, then fills in what depends on several
 * arguments together. The loop takes a word without "--" as the room's folder and other options as
 * pairs of name and value. Seat names and the default state folder are settled after the loop, so
 * the order of the arguments does not matter to them. Wrong input throws an AppError, in many
 * cases with the usage text attached.
 */
#include "server/ServerOptions.h"

#include "platform/AppError.h"
#include "seats/SeatTokens.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

QString serverUsage()
{
    return u"使い方: tavoro-server ROOM [--port N] [--bind ADDRESS] [--seats N] [--seat-names NAMES]\n"
             "                     [--state DIR]\n"
             "       tavoro-server --help\n"
             "ROOM は data フォルダーを含む教室のフォルダーです。\n"
             "NAMES は席の名前の頭（TAB なら TAB01 から --seats の数まで）か、\",\" で区切った名前と範囲"
             "（TAB01-TAB30,PC05）です。"_s;
}

namespace {

int numberIn(const QString &option, const QString &value, int lowest, int highest)
{
    bool number = false;
    // toInt clears the flag for empty text, "12x" and numbers too large for an int, so these fail
    // like a number out of range. Both bounds are themselves allowed.
    const int result = value.toInt(&number);
    if (!number || result < lowest || result > highest)
        throw AppError(u"%1 の値 \"%2\" は %3 から %4 までの数ではありません。"_s.arg(option, value).arg(lowest).arg(highest));
    return result;
}

}

ServerOptions parseServerOptions(const QStringList &arguments)
{
    ServerOptions options;
    // Kept apart from options.seats, whose default of 40 would hide whether --seats was given.
    // chosenSeatNames gets the empty optional in that case.
    std::optional<int> seats;
    QString names;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == u"--help"_s || argument == u"-h"_s) {
            // A fresh object drops what was read so far, and returning here skips the demand for a
            // room. Arguments before --help have been checked already, so an error in one of them
            // is thrown first.
            ServerOptions help;
            help.helpAsked = true;
            return help;
        }
        if (!argument.startsWith(u"--"_s)) {
            if (!options.roomRoot.isEmpty())
                throw AppError(u"教室のフォルダーが二つ指定されています: \"%1\"\n%2"_s.arg(argument, serverUsage()));
            // Absolute: the pages are named by their files' paths.
            options.roomRoot = QFileInfo(argument).absoluteFilePath();
            continue;
        }
        if (i + 1 == arguments.size())
            throw AppError(u"%1 の値がありません。\n%2"_s.arg(argument, serverUsage()));
        // The next word is taken as the value whatever it looks like: in "--port --help", --help
        // is read as the port and refused as no number. The increment keeps the loop from reading
        // the value again as an argument.
        const QString value = arguments[++i];
        if (argument == u"--port"_s) {
            // 0: a free port, which the summary and the status file name.
            options.port = quint16(numberIn(argument, value, 0, 65535));
        } else if (argument == u"--seats"_s) {
            seats = numberIn(argument, value, 1, SeatTokens::MostSeats);
        } else if (argument == u"--seat-names"_s) {
            if (value.isEmpty())
                throw AppError(u"--seat-names の値が空です。\n%1"_s.arg(serverUsage()));
            names = value;
        } else if (argument == u"--bind"_s) {
            // QHostAddress parses numeric addresses and looks up no names, so a host name gives a
            // null address and is refused.
            options.bind = QHostAddress(value);
            if (options.bind.isNull())
                throw AppError(u"--bind の値 \"%1\" は IP アドレスではありません。"_s.arg(value));
        } else if (argument == u"--state"_s) {
            options.stateFolder = QFileInfo(value).absoluteFilePath();
        } else {
            throw AppError(u"不明なオプションです: \"%1\"\n%2"_s.arg(argument, serverUsage()));
        }
    }
    if (options.roomRoot.isEmpty())
        throw AppError(u"教室のフォルダーが指定されていません。\n%1"_s.arg(serverUsage()));
    // The list decides the final count, so seats and seatNames cannot disagree.
    options.seatNames = chosenSeatNames(names, seats);
    options.seats = int(options.seatNames.size());
    // Needs roomRoot, hence after the check that a room was given.
    if (options.stateFolder.isEmpty())
        options.stateFolder = SeatTokens::defaultFolder(options.roomRoot);
    return options;
}
