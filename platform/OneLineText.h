#pragma once

#include <QString>

// Data files hold one record per line, but pupils type line breaks, and the
// fields of mail and board lines are joined by "#c#". A stored text keeps a
// line feed as ESC 'n', a carriage return as ESC 'r' and ESC itself as
// ESC ESC, none of which a keyboard types; a text without any of them is
// stored as it is, so plain records keep the classroom's line format byte for
// byte. Every text comes back exactly as it was typed.
namespace OneLineText {

// A text on one line, for records whose fields are not joined by "#c#" (the
// activity log).
QString encode(const QString &typed);

// A field of a line whose fields are joined by "#c#": encode's form, with the
// "c" of every "#c" stored as ESC 'c' too. A stored field then never holds
// "#c" at all, so neither "#c#" inside it nor a field ending in "#c" can move
// the reader's cut to the next separator.
QString encodeField(const QString &typed);

// The typed text of either stored form. An ESC before any other character,
// or at the end, is itself.
QString decode(const QString &stored);

}
