#pragma once

#include <QWidget>

// The mark on the phone's status strip that tells of mail waiting unread:
// an envelope with a red dot, as phones show it. It lies over the strip and
// lets the mouse through to the body beneath.
class UnreadMailMark : public QWidget
{
    Q_OBJECT

public:
    // Placed in the strip's free space between the name and the battery.
    explicit UnreadMailMark(QWidget *statusStrip);

protected:
    void paintEvent(QPaintEvent *event) override;
};
