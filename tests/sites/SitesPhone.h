#pragma once

#include "../shell/PhoneFixture.h"

#include "platform/Cp932.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

// A phone on its home page in a prepared data folder, driven as a pupil would:
// addresses opened, forms filled in and sent, pages waited for.
struct SitesPhone
{
    PhoneFixture phone;
    TForm1 *form = nullptr;

    // Files to lay into the data folder before the phone starts: path relative
    // to the working folder, and its bytes.
    explicit SitesPhone(const QList<std::pair<QString, QByteArray>> &files = {})
    {
        for (const auto &[path, bytes] : files) {
            QDir(phone.root()).mkpath(QFileInfo(path).path());
            phone.writeFile(path, bytes);
        }
        form = &phone.start();
        arrive();
    }

    // Waits for the next page to arrive (a navigation taken over by a site
    // stops without arriving); returns its address.
    QUrl arrive()
    {
        QEventLoop loop;
        QUrl arrived;
        const auto connection = QObject::connect(
            form->WebBrowser1->page(), &QWebEnginePage::loadingChanged, &loop,
            [&](const QWebEngineLoadingInfo &info) {
                if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus
                    || info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
                    arrived = info.url();
                    loop.quit();
                }
            });
        QTimer::singleShot(20000, &loop, [] { qFatal("no page arrived"); });
        loop.exec();
        QObject::disconnect(connection);
        return arrived;
    }

    // Opens a page of the data folder; returns the address that arrived.
    QUrl go(const QString &relative)
    {
        form->Navigate(form->DataDir + relative);
        return arrive();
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
        form->WebBrowser1->page()->runJavaScript(script);
        return arrive();
    }

    // The text of the shown page, as the pupil reads it.
    QString shownText()
    {
        QEventLoop loop;
        QString text;
        form->WebBrowser1->page()->toPlainText([&](const QString &plain) {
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
        QStringList lines = dataFile(QStringLiteral("log/log_%1.dat").arg(form->ComputerName))
                                .split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }
};
