// The wait between sending a form and seeing the site's page, on the real
// browser: the name fortune's form sent until its generated page has arrived,
// beside the same form sent to a static page of the same content. And the
// parts of the generated page's way, each on its own: the form read by a
// script, the page made from its template, the page written, the log line.
//
// Run under the offscreen platform, as root with the browser's sandbox off
// (tools/browser-env.sh).

#include "desktop/ErrorBox.h"
#include "phone/PhoneSession.h"
#include "platform/ActivityLog.h"
#include "platform/TextFile.h"
#include "sites/FormValues.h"
#include "sites/FortuneSites.h"
#include "sites/GeneratedPage.h"
#include "shell/PhonePage.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString TypedName = u"やまだ はなこ"_s;

// A copy of the classroom's data folder, with a static copy of the page the
// name fortune makes for TypedName and a copy of the fortune's form that is
// sent to it.
class Room
{
public:
    Room()
    {
        m_session.setComputerName(u"PC07"_s);
        m_session.setLocalIp(u"192.168.1.17"_s);
        QDirIterator files(QStringLiteral(TAVORO_CLASSROOM_DATA), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString from = files.next();
            const QString to = pc().dataDir + QDir(QStringLiteral(TAVORO_CLASSROOM_DATA)).relativeFilePath(from);
            if (!QDir().mkpath(QFileInfo(to).path()) || !QFile::copy(from, to))
                qFatal("cannot copy %s", qPrintable(from));
        }
        if (!QDir(pc().dataDir).mkpath(u"log"_s))
            qFatal("cannot make the log folder");
        TextFile::createIfMissing(activityLog().path(), "\r\n");
        const GeneratedPage page = fortunePage(Site::NameFortune, FormValues({TypedName}), pc());
        TextFile::rewrite(path(u"fortune/static12.html"_s), page.bytes);
        const QByteArray form = TextFile::readLines(path(u"fortune/fortune11.html"_s)).join("\r\n");
        const QByteArray staticForm = QByteArray(form).replace("action=\"fortune12.html\"", "action=\"static12.html\"");
        if (staticForm == form)
            qFatal("the name fortune's form is no longer sent to fortune12.html");
        TextFile::rewrite(path(u"fortune/static11.html"_s), staticForm);
    }

    QString path(const QString &relative) const { return pc().dataDir + relative; }
    const RoomPc &pc() const { return m_session.roomPc(); }
    const ActivityLog &activityLog() const { return m_session.activityLog(); }
    PhoneSession &session() { return m_session; }

private:
    QTemporaryDir m_folder;
    PhoneSession m_session{m_folder.path() + u'/'};
};

// The browser of the phone, as the window holds it: a PhonePage in a view of
// the screen's size.
class Browser
{
public:
    Browser() : m_page(new PhonePage(m_room.session(), &m_view))
    {
        m_view.setPage(m_page);
        m_view.resize(281, 360);
        m_view.show();
    }

    const Room &room() const { return m_room; }
    PhonePage *page() const { return m_page; }

    // Does the action and returns once the load of a page whose file is named
    // fileName has ended, as the phone's page takes it: the browser ends some
    // loads of a shown page as failed, with no error.
    template <typename Action>
    void arriveAt(const QString &fileName, Action action)
    {
        QEventLoop loop;
        const auto connection = QObject::connect(m_page, &QWebEnginePage::loadingChanged, &loop,
                                                 [&](const QWebEngineLoadingInfo &loading) {
            if ((loading.status() == QWebEngineLoadingInfo::LoadSucceededStatus
                 || loading.status() == QWebEngineLoadingInfo::LoadFailedStatus)
                && loading.url().fileName() == fileName)
                loop.quit();
        });
        QTimer::singleShot(20000, &loop, [&] { qFatal("%s did not arrive", qPrintable(fileName)); });
        action();
        loop.exec();
        QObject::disconnect(connection);
    }

    // Opens the page and waits until its document is the one shown: the
    // browser may report a load's end before the document has replaced the
    // one before.
    void open(const QString &relative)
    {
        const QUrl url = QUrl::fromLocalFile(m_room.path(relative));
        arriveAt(url.fileName(), [&] { m_page->load(url); });
        waitUntilShown(url.fileName(), QString());
    }

    // Waits until the shown document is the page of that file, whole, and
    // holds the text.
    void waitUntilShown(const QString &fileName, const QString &text)
    {
        const QString shown = u"location.pathname.endsWith('/%1') && document.readyState === 'complete'"
                              " && document.body.innerText.includes('%2')"_s.arg(fileName, text);
        for (int tries = 0; !evaluate(shown).toBool(); ++tries) {
            // Each question waits for its answer in an event loop of its own.
            if (tries == 10000)
                qFatal("%s is not shown", qPrintable(fileName));
        }
    }

    // The first form of the shown page filled with the name and sent.
    void sendName()
    {
        m_page->runJavaScript(u"(function () { const form = document.forms[0];"
                              " form.elements[0].value = '%1'; form.submit(); })()"_s.arg(TypedName));
    }

    // A script's answer, waited for.
    QVariant evaluate(const QString &script)
    {
        QEventLoop loop;
        QVariant answer;
        m_page->runJavaScript(script, [&](const QVariant &value) {
            answer = value;
            loop.quit();
        });
        loop.exec();
        return answer;
    }

private:
    Room m_room;
    QWebEngineView m_view;
    PhonePage *m_page;
};

// Made once, after the application and gone before it.
std::unique_ptr<Browser> sharedBrowser;

Browser &browser()
{
    if (!sharedBrowser)
        sharedBrowser = std::make_unique<Browser>();
    return *sharedBrowser;
}

// From the form sent to its page arrived; the form's page is opened afresh,
// untimed, before each.
void sendFormAndWait(benchmark::State &state, const QString &formPage, const QString &arrivingFile)
{
    Browser &phone = browser();
    for (auto _ : state) {
        state.PauseTiming();
        phone.open(formPage);
        state.ResumeTiming();
        phone.arriveAt(arrivingFile, [&] { phone.sendName(); });
        state.PauseTiming();
        phone.waitUntilShown(arrivingFile, TypedName);
        state.ResumeTiming();
    }
}

void BM_FormToStaticPage(benchmark::State &state)
{
    sendFormAndWait(state, u"fortune/static11.html"_s, u"static12.html"_s);
}

void BM_FormToGeneratedPage(benchmark::State &state)
{
    sendFormAndWait(state, u"fortune/fortune11.html"_s, u"tmpPC07fortune.html"_s);
}

// The parts of the generated page's way.

void BM_FormRead(benchmark::State &state)
{
    Browser &phone = browser();
    phone.open(u"fortune/fortune11.html"_s);
    for (auto _ : state)
        benchmark::DoNotOptimize(phone.evaluate(
            u"Array.from(document.forms[0].elements, element => String(element.value))"_s));
}

void BM_PageMade(benchmark::State &state)
{
    const Room &room = browser().room();
    for (auto _ : state)
        benchmark::DoNotOptimize(fortunePage(Site::NameFortune, FormValues({TypedName}), room.pc()));
}

void BM_PageWritten(benchmark::State &state)
{
    const Room &room = browser().room();
    const GeneratedPage page = fortunePage(Site::NameFortune, FormValues({TypedName}), room.pc());
    for (auto _ : state)
        TextFile::rewrite(page.path, page.bytes);
}

void BM_LogLineWritten(benchmark::State &state)
{
    const Room &room = browser().room();
    for (auto _ : state)
        room.activityLog().write(u"姓名占い"_s, TypedName);
}

}

BENCHMARK(BM_FormToStaticPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormToGeneratedPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PageMade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageWritten)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogLineWritten)->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[])
{
    // The browser stops a page that navigates more than 200 times in 10
    // seconds, as this benchmark does; it only counts, so turning it off
    // changes no navigation's cost.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --disable-ipc-flooding-protection");
    QApplication application(argc, argv);
    // A figure taken past an error box would measure the error.
    ErrorBox::setRecorder([](const QString &, const QString &text) { qFatal("error box: %s", qPrintable(text)); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedBrowser.reset();
    return 0;
}
