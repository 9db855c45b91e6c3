/*
 * Lets the teacher edit the seat map as a grid of PC names. The table itself holds the working
 * copy: seatMap reads it and showMap replaces it, and resizing or seating by name goes through
 * these two. Each change renews the line of PCs without a seat. Accepting only checks that the map
 * survives being written as text and read back; no file is written here.
 */
#include "desk/SeatMapDialog.h"

#include "desktop/ErrorBox.h"
#include "room/TeacherFailure.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SeatMapDialog::SeatMapDialog(const SeatMap &map, const QStringList &computerNames, const QString &filePath,
                             QWidget *parent)
    : QDialog(parent)
    , m_computerNames(computerNames)
    , m_filePath(filePath)
    , m_rows(new QSpinBox(this))
    , m_columns(new QSpinBox(this))
    , m_seats(new QTableWidget(this))
    , m_unseated(new QLabel(this))
{
    setWindowTitle(u"座席の設定"_s);
    m_rows->setObjectName(u"seatRows"_s);
    m_rows->setRange(1, SeatMapFile::MaxRows);
    m_columns->setObjectName(u"seatColumns"_s);
    m_columns->setRange(1, SeatMapFile::MaxColumns);
    m_seats->setObjectName(u"seatGrid"_s);
    m_seats->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_unseated->setObjectName(u"unseatedPcs"_s);
    // PC names as the room's files give them.
    m_unseated->setTextFormat(Qt::PlainText);
    m_unseated->setWordWrap(true);
    auto *byName = new QPushButton(u"名前の順に並べる"_s, this);
    byName->setObjectName(u"seatByName"_s);

    auto *size = new QHBoxLayout;
    size->addWidget(new QLabel(u"列（前から後ろ）:"_s, this));
    size->addWidget(m_rows);
    size->addWidget(new QLabel(u"一列の座席:"_s, this));
    size->addWidget(m_columns);
    size->addStretch();
    size->addWidget(byName);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(u"保存"_s);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"キャンセル"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(size);
    layout->addWidget(new QLabel(u"上が教室の前（黒板の側）です。座席に PC の名前を入れ、空いた座席は空欄のままにします。"_s, this));
    layout->addWidget(m_seats, 1);
    layout->addWidget(m_unseated);
    layout->addWidget(buttons);
    resize(900, 600);

    // Comes before the connections, so that filling the grid sets off none of them.
    showMap(map);
    // At this moment the boxes hold the new size and the table still the old one, so the names are
    // read first and then fitted to the new size.
    const auto resize = [this] { showMap(SeatMapFile::resized(seatMap(), m_rows->value(), m_columns->value())); };
    connect(m_rows, &QSpinBox::valueChanged, this, resize);
    connect(m_columns, &QSpinBox::valueChanged, this, resize);
    connect(byName, &QPushButton::clicked, this, [this] {
        // Starts from an empty map, so names typed so far are dropped. The names are taken in the
        // order the dialog was given; nothing is sorted here.
        SeatMap sorted = SeatMapFile::resized({}, m_rows->value(), m_columns->value());
        // With 12 seats and 15 names the first 12 are seated and the other three are listed as
        // unseated; with 10 names two seats stay empty.
        const qsizetype seated = std::min(sorted.seats.size(), m_computerNames.size());
        for (qsizetype seat = 0; seat < seated; ++seat)
            sorted.seats[seat] = m_computerNames.at(seat);
        showMap(sorted);
    });
    connect(m_seats, &QTableWidget::itemChanged, this, &SeatMapDialog::showUnseated);
    // accept is virtual, so this reaches the check below.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void SeatMapDialog::showMap(const SeatMap &map)
{
    // Without these, setting the first number would start a resize from inside this function,
    // reading a table not yet filled, and each cell would renew the unseated line.
    const QSignalBlocker quietRows(m_rows);
    const QSignalBlocker quietColumns(m_columns);
    const QSignalBlocker quietSeats(m_seats);
    m_rows->setValue(map.rows);
    m_columns->setValue(map.columns);
    m_seats->setRowCount(map.rows);
    m_seats->setColumnCount(map.columns);
    // The table owns its items and deletes those it replaces.
    for (int row = 0; row < map.rows; ++row) {
        for (int column = 0; column < map.columns; ++column)
            m_seats->setItem(row, column, new QTableWidgetItem(map.at(row, column)));
    }
    showUnseated();
}

SeatMap SeatMapDialog::seatMap() const
{
    // The size comes from the table, not from the boxes, which run ahead of it during a resize.
    // Seats are listed row by row from the front.
    SeatMap map{m_seats->rowCount(), m_seats->columnCount(), {}};
    for (int row = 0; row < map.rows; ++row) {
        for (int column = 0; column < map.columns; ++column) {
            const QTableWidgetItem *seat = m_seats->item(row, column);
            // A cell may have no item, which reads as an empty seat. Spaces around a name are
            // dropped, so they cannot make a PC look unseated.
            map.seats.append(seat ? seat->text().trimmed() : QString());
        }
    }
    return map;
}

void SeatMapDialog::showUnseated()
{
    const QStringList unseated = SeatMapFile::unseated(seatMap(), m_computerNames);
    m_unseated->setText(unseated.isEmpty() ? u"教室の PC は、すべて座席が決まっています。"_s
                                           : u"座席のない PC: "_s + unseated.join(u"、"_s));
}

void SeatMapDialog::accept()
{
    // Checked as the file will be read back, so that what is saved opens again as it was.
    guarded([this] {
        const SeatMap map = seatMap();
        failingAs(SeatMapFile::notSaved(m_filePath), u"PC の名前を直してから、もう一度保存してください"_s, [&] {
            // A name the format cannot hold comes back as a different map, so comparing the two
            // finds it without a list of forbidden characters here.
            if (SeatMapFile::parse(m_filePath, SeatMapFile::text(map)) != map)
                throw AppError(u"PC の名前に「,」は使えず、「#」で始めることも「-」だけにすることもできません"_s);
        });
        // Reached only when nothing was thrown; otherwise the dialog stays open with the names as
        // typed.
        QDialog::accept();
    });
}
