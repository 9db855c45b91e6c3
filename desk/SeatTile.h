#pragma once

#include "lesson/SeatMarks.h"

#include <QFrame>
#include <QString>

class QLabel;

// One seat of the debrief's map, large enough to read from the back of the
// room: the PC's name, its marks as large symbols and, on the teacher's own
// screen, what the pupil typed. Coloured by the worst thing the PC did.
class SeatTile : public QFrame
{
    Q_OBJECT

public:
    // How large the seat's texts are, in pixels of its font.
    struct Sizes
    {
        int namePixels = 34;
        int markPixels = 44;
        int detailPixels = 20;
    };

    // A free seat when computerName is empty.
    SeatTile(const QString &computerName, const Sizes &sizes, QWidget *parent = nullptr);

    // What the seat shows; typed is left out when anonymous, as is the name.
    void show(const SeatState &state, const QString &typed, bool anonymous);

private:
    QString m_computerName;
    QLabel *m_name;
    QWidget *m_marks;
    QLabel *m_typed;
    int m_markPixels;
};
