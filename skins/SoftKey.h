#pragma once

#include <QLabel>

// A soft key on the phone's screen: a label that the pupil clicks like a key.
class SoftKey : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
