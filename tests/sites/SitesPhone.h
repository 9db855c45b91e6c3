#pragma once

#include "../shell/PhoneFixture.h"

#include "platform/Cp932.h"
#include "shell/PhonePage.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

// A phone on its home page in a prepared data folder, driven as a pupil would:
// addresses opened, forms filled in and sent, pages waited for.
struct SitesPhone
{
    PhoneFixture phone;
    PhoneWindow *window = nullptr;

    // Files to lay into the data folder before the phone starts: path relative
    // to the working folder, and its bytes.
    explicit SitesPhone(const QList<std::pair<QString, QByteArray>> &files = {})
    {
        for (const auto &[path, bytes] : files) {
            QDir(phone.root()).mkpath(QFileInfo(path).path());
            phone.writeFile(path, bytes);
        }
        window = &phone.start();
        // The home page started loading during start-up; no page stood before it.
        arriveAfter([] {}, Marking::NoPageBefore);
    }

    enum class Marking { PageBefore, NoPageBefore };

    // Does what the pupil does, then waits until the page it brings has
    // arrived: its load has ended (a navigation taken over by a site stops
    // without arriving) and its document has replaced the one shown before.
    // Returns the address that arrived. Both are waited for because the
    // browser may report a load's end before its document shows, or report
    // it late, after the next load has begun.
    template <typename Action>
    QUrl arriveAfter(Action action, Marking marking = Marking::PageBefore)
    {
        QList<QUrl> ended;
        const auto connection = QObject::connect(
            PhoneUi(*window).browser->page(), &QWebEnginePage::loadingChanged, window,
            [&](const QWebEngineLoadingInfo &info) {
                if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus
                    || info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
                    ended.append(info.url());
            });
        if (marking == Marking::PageBefore)
            evaluate(QStringLiteral("window.leftBehind = true"));
        action();
        // Checked every few milliseconds: a wait that runs until the browser's
        // stream of events pauses would add seconds to every page.
        const QDeadlineTimer deadline(60000);
        const auto hasArrived = [&] {
            return ended.contains(PhoneUi(*window).browser->url())
                   && evaluate(QStringLiteral("window.leftBehind === undefined && document.readyState === 'complete'"))
                          .toBool();
        };
        bool arrived = false;
        while (!(arrived = hasArrived()) && !deadline.hasExpired())
            QTest::qWait(10);
        QObject::disconnect(connection);
        if (!arrived)
            qFatal("no page arrived");
        return PhoneUi(*window).browser->url();
    }

    // From now on every error box holds the phone as the real, modal one
    // does: the event loop runs under it until the browser has settled.
    void makeErrorBoxesModal()
    {
        phone.whileErrorShown = [this] { settle(); };
    }

    // Runs the event loop until the browser has loaded nothing for half a
    // second, as when the pupil reads a box before pressing OK, or looks at
    // a page before the next step; for 5 s at most, as a pupil would: a box
    // shown inside a browser callback may hold the browser until it closes.
    void settle()
    {
        const QWebEnginePage *page = PhoneUi(*window).browser->page();
        const QDeadlineTimer deadline(5000);
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 500 && !deadline.hasExpired()) {
            QTest::qWait(10);
            if (page->isLoading())
                quiet.restart();
        }
    }

    // The result of a script run on the shown page; invalid when the page
    // went away before it could answer.
    QVariant evaluate(const QString &script)
    {
        QEventLoop loop;
        auto result = std::make_shared<QVariant>();
        auto answered = std::make_shared<bool>(false);
        PhoneUi(*window).browser->page()->runJavaScript(script, [result, answered, &loop](const QVariant &value) {
            if (*answered)
                return;
            *result = value;
            *answered = true;
            loop.quit();
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        if (!*answered)
            loop.exec();
        *answered = true;
        return *result;
    }

    // Opens a page of the data folder; returns the address that arrived.
    QUrl go(const QString &relative)
    {
        return arriveAfter([&] { pageOf(*window).load(QUrl::fromLocalFile(sessionOf(*window).roomPc().dataDir + relative)); });
    }

    // Types the values into the first form of the shown page, element by
    // element, and sends it; returns the address that arrived.
    QUrl submit(const QStringList &values)
    {
        const QString script = QStringLiteral(
            "(function (values) {"
            "  const form = document.forms[0];"
            "  values.forEach((value, i) => { form.elements[i].value = value; });"
            "  form.submit();"
            "})(%1)")
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(values)).toJson(QJsonDocument::Compact)));
        return arriveAfter([&] { PhoneUi(*window).browser->page()->runJavaScript(script); });
    }

    // The text of the shown page, as the pupil reads it.
    QString shownText()
    {
        QEventLoop loop;
        QString text;
        PhoneUi(*window).browser->page()->toPlainText([&](const QString &plain) {
            text = plain;
            loop.quit();
        });
        loop.exec();
        return text;
    }

    QString dataFile(const QString &relative) const
    {
        return Cp932::toUnicode(phone.readFile(QStringLiteral("data/") + relative));
    }

    // The activity log's lines, the empty first line included, without line ends.
    QStringList logLines() const
    {
        QStringList lines = dataFile(QStringLiteral("log/log_%1.dat").arg(sessionOf(*window).roomPc().computerName))
                                .split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }
};
