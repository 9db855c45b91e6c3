#pragma once

#include "room/PcOverview.h"

#include <QByteArray>
#include <QList>

enum class ByteOrderMark { Without, With };

// The class overview as CSV in UTF-8: the header row, then one row per PC,
// the computer name first and the bill total in yen last. A field holding
// ",", '"' or a line break is quoted, its quotes doubled; rows end in CR LF.
// The byte-order mark lets the usual spreadsheet take the file as UTF-8.
QByteArray overviewCsv(const QList<PcOverview> &pcs, ByteOrderMark mark);
