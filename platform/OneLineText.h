#pragma once

#include <QString>

// Data files hold one record per line, but pupils type line breaks into mail
// bodies and board posts. A stored text keeps them as ESC 'n' (and ESC itself
// as ESC ESC), which no keyboard types; a text without either is stored as it
// is, so plain records keep the classroom's line format byte for byte.
namespace OneLineText {

QString encode(const QString &typed);
QString decode(const QString &stored);

}
