/*
 * Shows an error in a modal box, or hands caption and text to the recorder when one is set.
 */
#include "desktop/ErrorBox.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <utility>

namespace {

ErrorBox::Recorder &recorder()
{
    static ErrorBox::Recorder instance;
    return instance;
}

}

namespace ErrorBox {

void show(const QString &text)
{
    const QString caption = QGuiApplication::applicationDisplayName();
    if (recorder()) {
        recorder()(caption, withFullStop(text));
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, withFullStop(text), QMessageBox::Ok);
    // Blocks until the box is closed.
    box.exec();
}

void setRecorder(Recorder replacement)
{
    recorder() = std::move(replacement);
}

}
