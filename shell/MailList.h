#pragma once

#include <QListWidget>

// The list of the mail panel. The pupil moves through it with the mouse or
// with the arrow keys; a row reached by a key is told as such, so that it
// can show its mail as a click does.
class MailList : public QListWidget
{
    Q_OBJECT

public:
    using QListWidget::QListWidget;

signals:
    // A key (an arrow, Home, End, Page Up or Down) made another row the current one.
    void rowMovedByKey();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
