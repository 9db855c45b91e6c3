#pragma once

#include "sites/BoardRules.h"

#include <QString>

// The board's data file, shared by every PC of the room. Each call opens the
// file for one operation: while one PC appends, no other PC can list or
// append; a PC that finds it so waits for it as TextFile does, and fails
// only when it stays taken.
namespace BoardFile {

// Appends one stored line; the file must exist.
void append(const QString &path, const QString &line);

// Every post of the file, in file order.
BoardRules::Listing list(const QString &path);

}
