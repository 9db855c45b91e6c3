#pragma once

#include <QString>

// Data files hold one record per line in code page 932, but pupils type line
// breaks and characters the code page lacks (emoji, 𠮷, 剝, 頰, ゔ, typed on
// tablets), and the fields of mail and board lines are joined by "#c#". A
// stored text keeps a line feed as ESC 'n', a carriage return as ESC 'r', ESC
// itself as ESC ESC, and a character code page 932 lacks as ESC 'u', its code
// point in upper-case hexadecimal digits and ';' (𠮷 is ESC "u20BB7;"). No
// keyboard types ESC, so a pupil's own typing never makes any of them. A text
// without any of them is stored as it is, so plain records keep the
// classroom's line format byte for byte. Every text comes back exactly as it
// was typed; only a lone surrogate, no character at all, is left to become
// '?' as the code page writes it.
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
// or at the end, and an ESC 'u' not followed by the digits of a code point
// and ';', is itself.
QString decode(const QString &stored);

}
