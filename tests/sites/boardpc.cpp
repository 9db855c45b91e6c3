// One PC of a test classroom using the class board: starts the phone
// offscreen in a working folder and runs a short script, printing what
// happened as one JSON object a line.
//
//   boardpc FOLDER [COMMAND...]
//     open                      go to the board, as a link to it would
//     post NAME MESSAGE         type into the shown page's form and send it
//     show                      the generated board page and its text
//     append-many COUNT TAG GO  once the file GO exists, COUNT times: append
//                               the post TAG, "TAG n" to the board file as the
//                               board does, then list the board; the phone
//                               itself is not started for this
//
// Every error box is printed as {"event":"error"} instead of shown.

#include "PhoneUi.h"
#include "TestPc.h"

#include "platform/AppError.h"
#include "platform/Cp932.h"
#include "platform/DateTimeText.h"
#include "platform/HostIdentity.h"
#include "shell/PhoneWindow.h"
#include "sites/BoardFile.h"
#include "skins/PhoneDesign.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The phone, started on first use and waited for until its home page is shown.
class Phone
{
public:
    PhoneWindow &window()
    {
        if (!m_window) {
            m_window = std::make_unique<PhoneWindow>(yellowDesign());
            arrive();
        }
        return *m_window;
    }

    // Waits for the next page to arrive; a navigation taken over by a site
    // stops without arriving.
    QUrl arrive()
    {
        QEventLoop loop;
        QUrl arrived;
        QObject::connect(PhoneUi(*m_window).browser->page(), &QWebEnginePage::loadingChanged, &loop,
                         [&](const QWebEngineLoadingInfo &info) {
                             if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus
                                 || info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
                                 arrived = info.url();
                                 loop.quit();
                             }
                         });
        QTimer::singleShot(30000, &loop, [] { qFatal("no page arrived"); });
        loop.exec();
        return arrived;
    }

    QVariant runScript(const QString &script)
    {
        QEventLoop loop;
        QVariant result;
        PhoneUi(window()).browser->page()->runJavaScript(script, [&](const QVariant &value) {
            result = value;
            loop.quit();
        });
        loop.exec();
        return result;
    }

    // Marks the shown document, so that the one replacing it can be told apart.
    void markShownDocument() { runScript(u"window.replacedByNext = true"_s); }

    // Waits until the document that replaced the marked one is complete: a
    // board page that replaces itself can be reported arrived a moment
    // before its new document shows.
    void waitForNextDocument()
    {
        QElapsedTimer clock;
        clock.start();
        while (!runScript(u"window.replacedByNext === undefined && document.readyState === 'complete'"_s).toBool()) {
            if (clock.elapsed() > 30000)
                qFatal("the next page never showed");
            QEventLoop pause;
            QTimer::singleShot(10, &pause, &QEventLoop::quit);
            pause.exec();
        }
    }

private:
    std::unique_ptr<PhoneWindow> m_window;
};

QString jsonArgument(const QStringList &values)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(values)).toJson(QJsonDocument::Compact));
}

void appendMany(int count, const QString &tag, const QString &goFile)
{
    const QString board = QDir::currentPath() + u"/data/bbs/bbsData.txt"_s;
    const QString name = computerName();
    const QString ip = localIp();
    print({{u"event"_s, u"ready"_s}});
    while (!QFileInfo::exists(goFile))
        QThread::msleep(1);
    for (int n = 0; n < count; ++n) {
        const QString message = tag + u' ' + QString::number(n);
        QJsonObject append{{u"event"_s, u"append"_s}, {u"message"_s, message}, {u"ok"_s, true}};
        try {
            BoardFile::append(board, *BoardRules::postLine(name, ip, dateTimeTextNow(), {tag, message}));
        } catch (const AppError &error) {
            append[u"ok"_s] = false;
            append[u"error"_s] = error.text();
        }
        print(append);
        QJsonObject list{{u"event"_s, u"list"_s}, {u"ok"_s, true}};
        try {
            list[u"posts"_s] = BoardFile::list(board).posts;
        } catch (const AppError &error) {
            list[u"ok"_s] = false;
            list[u"error"_s] = error.text();
        }
        print(list);
    }
}

int run(Phone &phone, const QStringList &script)
{
    for (qsizetype at = 0; at < script.size();) {
        const QString command = script.at(at++);
        const auto argument = [&] { return at < script.size() ? script.at(at++) : QString(); };
        if (command == u"open") {
            PhoneWindow &window = phone.window();
            phone.markShownDocument();
            window.navigate(window.roomPc().dataDir + u"bbs/bbs.html"_s);
            const QUrl arrived = phone.arrive();
            phone.waitForNextDocument();
            print({{u"event"_s, u"open"_s}, {u"url"_s, arrived.toString()}});
        } else if (command == u"post") {
            const QString name = argument();
            const QString message = argument();
            phone.markShownDocument();
            // Not waited for: the board page may arrive before the script's answer.
            PhoneUi(phone.window()).browser->page()->runJavaScript(
                u"(function (values) {"
                u"  const form = document.forms[0];"
                u"  values.forEach((value, i) => { form.elements[i].value = value; });"
                u"  form.submit();"
                u"})(%1)"_s.arg(jsonArgument({name, message})));
            const QUrl arrived = phone.arrive();
            phone.waitForNextDocument();
            print({{u"event"_s, u"post"_s}, {u"url"_s, arrived.toString()}});
        } else if (command == u"show") {
            PhoneWindow &window = phone.window();
            QFile page(window.roomPc().dataDir + u"bbs/tmp"_s + window.roomPc().computerName + u"bbs.html"_s);
            const QString html = page.open(QIODevice::ReadOnly) ? Cp932::toUnicode(page.readAll()) : QString();
            print({{u"event"_s, u"show"_s}, {u"page"_s, html},
                   {u"text"_s, phone.runScript(u"document.body.innerText"_s).toString()}});
        } else if (command == u"append-many") {
            const int count = argument().toInt();
            const QString tag = argument();
            appendMany(count, tag, argument());
        } else {
            std::fprintf(stderr, "unknown command %s\n", qPrintable(command));
            return 2;
        }
    }
    return 0;
}

}

int main(int argc, char *argv[])
{
    return runTestPc(argc, argv, "boardpc", [](const QStringList &script) {
        Phone phone;
        return run(phone, script);
    });
}
