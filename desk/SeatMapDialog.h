#pragma once

#include "lesson/SeatMap.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QSpinBox;
class QTableWidget;

// Lets the teacher set the room's rows and seats and type which PC sits
// where; the map is checked as its file would be before the dialog closes.
class SeatMapDialog : public QDialog
{
    Q_OBJECT

public:
    // filePath names the map in what a mistake says.
    SeatMapDialog(const SeatMap &map, const QStringList &computerNames, const QString &filePath,
                  QWidget *parent = nullptr);

    SeatMap seatMap() const;

    void accept() override;

private:
    void showMap(const SeatMap &map);
    void showUnseated();

    QStringList m_computerNames;
    QString m_filePath;
    QSpinBox *m_rows;
    QSpinBox *m_columns;
    QTableWidget *m_seats;
    QLabel *m_unseated;
};
