#pragma once

#include "room/PcOverview.h"

#include <QByteArray>
#include <QList>
#include <QString>

enum class ByteOrderMark { Without, With };

// A cell as the CSV holds it. A pupil's typed text may start like a formula
// ("=", "+", "-", "@", a tab or a carriage return) that a spreadsheet would
// run on opening; such a cell gets a leading "'", which makes it plain text.
// A cell holding ",", '"' or a line break is then quoted, its quotes doubled.
// The overview's numbers are never negative, so no number is touched.
QString csvCell(QString text);

// The class overview as CSV in UTF-8: the header row, then one row per PC,
// the computer name first and the bill total in yen last, every cell as
// csvCell writes it; rows end in CR LF. The byte-order mark lets the usual
// spreadsheet take the file as UTF-8.
QByteArray overviewCsv(const QList<PcOverview> &pcs, ByteOrderMark mark);
