/*
 * Shows an error text in a modal box, or hands it with the caption to a recorder when one is set.
 */
#include "platform/ErrorBox.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <algorithm>
#include <utility>

namespace {

ErrorBox::Recorder &recorder()
{
    static ErrorBox::Recorder instance;
    return instance;
}

}

namespace ErrorBox {

QString withFullStop(const QString &text)
{
    if (text.endsWith(u'.') || text.endsWith(u'。'))
        return text;
    // One character from 0x80 up is enough for the Japanese stop; an empty text counts as ASCII
    // and becomes ".".
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    return text + (ascii ? u'.' : u'。');
}

void show(const QString &text)
{
    const QString caption = QGuiApplication::applicationDisplayName();
    if (recorder()) {
        recorder()(caption, withFullStop(text));
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, withFullStop(text), QMessageBox::Ok);
    box.exec();
}

void setRecorder(Recorder replacement)
{
    recorder() = std::move(replacement);
}

}
