#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

// How the server was asked to run:
//   tavoro-server ROOM [--port N] [--bind ADDRESS] [--seats N] [--seat-names NAMES] [--state DIR]
//   tavoro-server --help
struct ServerOptions
{
    static constexpr quint16 DefaultPort = 8080;

    QString roomRoot;            // the room's folder, holding data/
    quint16 port = DefaultPort;
    QHostAddress bind = QHostAddress::Any;
    int seats = 40;
    QStringList seatNames;       // as many as seats (chosenSeatNames)
    QString stateFolder;         // ROOM/seats unless given
    bool helpAsked = false;      // --help or -h: the usage, and nothing else

    friend bool operator==(const ServerOptions &, const ServerOptions &) = default;
};

// The options of the arguments (the program's name left out); AppError
// naming the argument and what is wrong with it.
ServerOptions parseServerOptions(const QStringList &arguments);

// How to call the program, for --help and a wrong call.
QString serverUsage();
