// The room's phone server: tavoro-server ROOM [--port N] [--bind ADDRESS]
// [--seats N] [--state DIR], or --help. Serves each seat's phone to a browser.
#include "platform/AppError.h"
#include "server/QuitSignals.h"
#include "server/RoomServer.h"
#include "server/ServerOptions.h"
#include "teacherweb/TeacherDesk.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    // Every log line's time stamp turns the clock into local time; without
    // TZ, glibc looks at /etc/localtime again at each turn. The server keeps
    // the time zone it starts with. Set before any thread runs.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavoro-server"));
    ServerOptions options;
    try {
        options = parseServerOptions(QCoreApplication::arguments().mid(1));
    } catch (const AppError &wrong) {
        std::fprintf(stderr, "%s\n", qPrintable(wrong.text()));
        return 2;
    }
    if (options.helpAsked) {
        std::printf("%s\n", qPrintable(serverUsage()));
        return 0;
    }
    // Made before the server, which answers the teacher's requests with it.
    std::unique_ptr<TeacherDesk> teacher;
    RoomServer server(options);
    try {
        teacher = std::make_unique<TeacherDesk>(options.roomRoot, options.stateFolder);
        server.setTeacherPages(teacher.get());
        // Before the seats start their threads, which inherit its blocked signals.
        QuitSignals quitSignals;
        QObject::connect(&quitSignals, &QuitSignals::quitAsked, &app, &QCoreApplication::quit);
        server.start();
        std::fprintf(stderr, "%s\n", qPrintable(server.summary()));
        const int status = QCoreApplication::exec();
        server.stop();
        return status;
    } catch (const AppError &failure) {
        std::fprintf(stderr, "tavoro-server: %s\n", qPrintable(failure.text()));
        return 1;
    }
}
