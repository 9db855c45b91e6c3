// One PC of a test classroom using the class board: starts the phone
// offscreen in a working folder and runs a short script, printing what
// happened as one JSON object a line.
//
//   boardpc FOLDER [COMMAND...]
//     open                      go to the board, as a link to it would
//     post NAME MESSAGE         type into the shown page's form and send it
//     show                      the generated board page and its text
//     post-many COUNT TAG GO    once the file GO exists, COUNT times: append
//                               the post TAG, "TAG n" to the board file as the
//                               board does; the phone itself is not started
//     list-many COUNT GO        once GO exists, list the board COUNT times,
//                               as the board does; the phone is not started
//
// Every error box is printed as {"event":"error"} instead of shown. Each
// append and list prints whether it worked and how long it took ("us").

#include "PhoneUi.h"
#include "TestPc.h"

#include "platform/AppError.h"
#include "platform/Cp932.h"
#include "platform/DataFolder.h"
#include "platform/DateTimeText.h"
#include "platform/HostIdentity.h"
#include "phone/PhoneSession.h"
#include "shell/PhonePage.h"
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

// Prints "ready", then waits until the file go exists, so that many PCs start at once.
void waitForGo(const QString &goFile)
{
    print({{u"event"_s, u"ready"_s}});
    while (!QFileInfo::exists(goFile))
        QThread::msleep(1);
}

QString boardPath()
{
    return DataFolder::dataDirOf(QDir::currentPath()) + DataFolder::boardFile();
}

// One board operation as its record: ok or the error, and how long it took.
template <typename Operation>
QJsonObject timed(QJsonObject record, Operation operation)
{
    QElapsedTimer clock;
    clock.start();
    record[u"ok"_s] = true;
    try {
        operation(record);
    } catch (const AppError &error) {
        record[u"ok"_s] = false;
        record[u"error"_s] = error.text();
    }
    record[u"us"_s] = qint64(clock.nsecsElapsed() / 1000);
    return record;
}

QJsonObject postOnce(const QString &tag, int n)
{
    const QString message = tag + u' ' + QString::number(n);
    return timed({{u"event"_s, u"append"_s}, {u"message"_s, message}}, [&](QJsonObject &) {
        BoardFile::append(boardPath(), *BoardRules::postLine(computerName(), localIp(), dateTimeTextNow(), {tag, message}));
    });
}

QJsonObject listOnce()
{
    return timed({{u"event"_s, u"list"_s}}, [](QJsonObject &record) {
        record[u"posts"_s] = BoardFile::list(boardPath()).posts;
    });
}

int run(Phone &phone, const QStringList &script)
{
    for (qsizetype at = 0; at < script.size();) {
        const QString command = script.at(at++);
        const auto argument = [&] { return at < script.size() ? script.at(at++) : QString(); };
        if (command == u"open") {
            PhoneWindow &window = phone.window();
            phone.markShownDocument();
            pageOf(window).load(QUrl::fromLocalFile(sessionOf(window).roomPc().dataDir + DataFolder::templateFile(DataFolder::Template::Board)));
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
            QFile page(sessionOf(window).roomPc().dataDir
                       + DataFolder::generatedPage(DataFolder::SiteFolder::Board, sessionOf(window).roomPc().computerName));
            const QString html = page.open(QIODevice::ReadOnly) ? Cp932::toUnicode(page.readAll()) : QString();
            print({{u"event"_s, u"show"_s}, {u"page"_s, html},
                   {u"text"_s, phone.runScript(u"document.body.innerText"_s).toString()}});
        } else if (command == u"post-many") {
            const int count = argument().toInt();
            const QString tag = argument();
            waitForGo(argument());
            for (int n = 0; n < count; ++n)
                print(postOnce(tag, n));
        } else if (command == u"list-many") {
            const int count = argument().toInt();
            waitForGo(argument());
            for (int n = 0; n < count; ++n)
                print(listOnce());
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
