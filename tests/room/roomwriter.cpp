// A PC of a test room that writes without pause, as a busy phone would: its
// activity log, a classmate's mailbox, or the board, through the phone's own
// functions. Writes numbered lines "W<n>" until the file STOP exists, then
// prints one line per write: "ok n" or "failed n: why".
//
//   roomwriter DATA_DIR log|mail|board STOP

#include "mail/MailLine.h"
#include "platform/ActivityLog.h"
#include "platform/AppError.h"
#include "platform/DataFolder.h"
#include "platform/TextFile.h"
#include "sites/BoardFile.h"
#include "sites/BoardRules.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: roomwriter DATA_DIR log|mail|board STOP\n", stderr);
        return 2;
    }
    const RoomPc pc{arguments.at(1), u"PC01"_s, u"192.168.1.7"_s};
    const QString what = arguments.at(2);
    const QString stop = arguments.at(3);
    const ActivityLog activityLog(pc);
    std::function<void(const QString &)> write;
    if (what == u"log"_s)
        write = [&](const QString &tag) { activityLog.write(u"姓名占い"_s, tag); };
    else if (what == u"mail"_s)
        write = [&](const QString &tag) {
            TextFile::appendLine(pc.dataDir + DataFolder::perPcFile(DataFolder::PerPcFolder::Mailbox, u"PC02"_s),
                                 MailLine::compose(pc.computerName, pc.localIp, u"2026/12/14 9:30:00"_s, u"PC02"_s,
                                                   u"件名"_s, tag));
        };
    else
        write = [&](const QString &tag) {
            BoardFile::append(pc.dataDir + DataFolder::boardFile(),
                              *BoardRules::postLine(pc.computerName, pc.localIp, u"2026/12/14 9:30:00"_s, {u"なまえ"_s, tag}));
        };
    QByteArray results;
    for (int n = 0; !QFileInfo::exists(stop); ++n) {
        try {
            write(u"W%1"_s.arg(n));
            results += "ok " + QByteArray::number(n) + '\n';
        } catch (const AppError &error) {
            results += "failed " + QByteArray::number(n) + ": " + error.text().toUtf8() + '\n';
        }
    }
    std::fwrite(results.constData(), 1, results.size(), stdout);
    return 0;
}
