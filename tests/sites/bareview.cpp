// The least a phone could be: a bare browser view of the phone screen's size
// showing the room's home page, data/index.html of the working folder. The
// yardstick of the phone's start-up time and memory (tools/measure-startup.py).
// Given a width and a height, the view takes that size instead: the size of the
// phone's whole window shows what drawing a window that large costs by itself.

#include <QApplication>
#include <QDir>
#include <QSize>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>

int main(int argc, char *argv[])
{
    // As every program with a browser view starts, and as the phone does.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QSize size(281, 421);
    if (arguments.size() == 3)
        size = QSize(arguments.at(1).toInt(), arguments.at(2).toInt());
    if (arguments.size() != 1 && (arguments.size() != 3 || size.isEmpty())) {
        std::fputs("usage: bareview [WIDTH HEIGHT]\n", stderr);
        return 2;
    }
    QWebEngineView view;
    view.setWindowFlag(Qt::FramelessWindowHint);
    view.setGeometry(QRect(QPoint(0, 0), size));
    view.load(QUrl::fromLocalFile(QDir::current().filePath(QStringLiteral("data/index.html"))));
    view.show();
    return application.exec();
}
