// The teacher's desk: TavoroTeacher [ROOM], ROOM being the folder that holds
// the data folder; without it, the room of the last run.

#include "desk/TeacherWindow.h"
#include "desktop/ErrorBox.h"
#include "desktop/QtTranslations.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(u"TavoroLAN"_s);
    QApplication::setApplicationName(u"TavoroTeacher"_s);
    QApplication::setApplicationDisplayName(u"TavoroLAN 先生用画面"_s);
    installQtTranslations();
    TeacherWindow window;
    window.show();
    const QStringList arguments = application.arguments().mid(1);
    const QString room = arguments.isEmpty() ? TeacherWindow::rememberedRoom() : arguments.first();
    if (!room.isEmpty())
        guarded([&] { window.openRoom(room); });
    return application.exec();
}
