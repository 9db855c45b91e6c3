// The least a phone could be: a bare browser view of the phone screen's size
// showing the room's home page, data/index.html of the working folder. The
// yardstick of the phone's start-up time and memory (tools/measure-startup.py).

#include <QApplication>
#include <QDir>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char *argv[])
{
    // As every program with a browser view starts, and as the phone does.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QWebEngineView view;
    view.setWindowFlag(Qt::FramelessWindowHint);
    view.setGeometry(0, 0, 281, 421);
    view.load(QUrl::fromLocalFile(QDir::current().filePath(QStringLiteral("data/index.html"))));
    view.show();
    return application.exec();
}
