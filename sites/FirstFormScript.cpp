#include "sites/FirstFormScript.h"

#include "platform/AppError.h"

#include <QFile>

using namespace Qt::StringLiterals;

// The script lives in a static library, so its registration is not automatic.
static void registerFirstFormScript()
{
    Q_INIT_RESOURCE(sites);
}

namespace FirstFormScript {

namespace {

QString load()
{
    registerFirstFormScript();
    QFile script(u":/sites/first-form.js"_s);
    if (!script.open(QIODevice::ReadOnly))
        throw AppError(u"%1 を読み込めません: プログラムに組み込まれていません。"_s.arg(script.fileName()));
    return QString::fromUtf8(script.readAll());
}

}

QString text()
{
    // Read once: every navigation a site takes over runs it.
    static const QString script = load();
    return script;
}

}
