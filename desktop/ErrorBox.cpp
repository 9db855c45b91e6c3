#include "desktop/ErrorBox.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

ErrorBox::Recorder &recorder()
{
    static ErrorBox::Recorder instance;
    return instance;
}

// A message box wraps its text at half the screen, and a Japanese sentence
// wraps anywhere: 「…変わっていませ」 above a lone 「ん）。」. Each line of the
// text is kept whole, up to two thirds of the screen.
void keepLinesWhole(QMessageBox &box, const QString &text)
{
    auto *label = box.findChild<QLabel *>(u"qt_msgbox_label"_s);
    const QScreen *screen = box.screen();
    if (!label || !screen)
        return;
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    label->setMinimumWidth(std::min(widest + metrics.averageCharWidth(), screen->availableGeometry().width() * 2 / 3));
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
    keepLinesWhole(box, text);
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
