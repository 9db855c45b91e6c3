#include "desktop/ErrorBox.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

ErrorBox::Recorder &recorder()
{
    static ErrorBox::Recorder instance;
    return instance;
}

void showBox(const QString &text, const QString &details)
{
    const QString caption = QGuiApplication::applicationDisplayName();
    if (recorder()) {
        recorder()(caption, details.isEmpty() ? text : text + u"\n\n"_s + details);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    // Rich text, for the smaller type: what a file's name holds is shown as
    // it is, never read as markup.
    if (!details.isEmpty())
        box.setInformativeText(u"<small>"_s + details.toHtmlEscaped().replace(u'\n', u"<br>"_s) + u"</small>"_s);
    box.exec();
}

}

namespace ErrorBox {

void show(const QString &text)
{
    showBox(withFullStop(text), QString());
}

void show(const QString &text, const QString &details)
{
    showBox(withFullStop(text), withFullStop(details));
}

void setRecorder(Recorder replacement)
{
    recorder() = std::move(replacement);
}

}
