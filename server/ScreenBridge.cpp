#include "server/ScreenBridge.h"

#include "platform/AppError.h"
#include "sites/FirstFormScript.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

QByteArray load()
{
    QFile file(u":/phone/screen-bridge.js"_s);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(u"%1 を読み込めません: プログラムに組み込まれていません。"_s.arg(file.fileName()));
    QByteArray text = file.readAll();
    return text.replace("/* FIRST FORM */", FirstFormScript::text().toUtf8());
}

}

QByteArray ScreenBridge::script()
{
    // Made once: every page of the room loads it.
    static const QByteArray script = load();
    return script;
}

QByteArray ScreenBridge::withScript(const QByteArray &html)
{
    const QByteArray tag = "<script src=\"" + ScriptPath.toByteArray() + "\"></script>";
    // What may come before a doctype: blanks and comments. In code page 932
    // and UTF-8 alike, '<' and '>' are never part of a two-byte character.
    qsizetype start = 0;
    for (;;) {
        while (start < html.size() && QByteArrayView(" \t\r\n\f").contains(html.at(start)))
            ++start;
        if (!html.sliced(start).startsWith("<!--"))
            break;
        const qsizetype end = html.indexOf("-->", start + 4);
        if (end < 0)
            return tag + html;
        start = end + 3;
    }
    if (html.mid(start, 9).compare("<!doctype", Qt::CaseInsensitive) == 0) {
        const qsizetype end = html.indexOf('>', start);
        if (end >= 0)
            return html.left(end + 1) + tag + html.sliced(end + 1);
    }
    return tag + html;
}

HttpResponse ScreenBridge::forScreen(HttpResponse response)
{
    // No allow-same-origin: the page's origin is one of its own, whatever
    // frame or tab it is opened in.
    response.withHeader("Content-Security-Policy", "sandbox allow-scripts allow-forms");
    if (response.contentType.startsWith("text/html"))
        response.body = withScript(response.body);
    return response;
}
