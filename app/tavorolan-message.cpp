// The launcher's window for a pupil who started a phone from the menu, where
// no terminal shows what went wrong: tavorolan-message TEXT DETAILS shows TEXT
// in the standard error box, DETAILS below it in smaller type, and returns
// once it is closed.

#include "desktop/ErrorBox.h"
#include "desktop/QtTranslations.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(u"TavoroLAN を起動できません"_s);
    installQtTranslations();
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() != 2)
        return 2;
    ErrorBox::show(arguments.at(0), arguments.at(1));
    return 0;
}
