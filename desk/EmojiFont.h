#pragma once

#include <QFont>
#include <QString>

// Pupils type emoji in names, mail and posts. The fonts the desk's texts are
// set in have none, and the system's fallback may take a font that has none
// either or a plain outline one, so the desk names the emoji font it shows
// them in after its own fonts.
namespace EmojiFont {

// On the screen, in colour as on the pupils' phones (fonts-noto-color-emoji),
// where the desk's own font has no outline of its own (DejaVu Sans has a few
// faces).
inline const QString Screen = QStringLiteral("Noto Color Emoji");

// In a PDF, as outlines the file carries (fonts-symbola): Qt's PDF writer
// embeds a font's outlines, and the colour font's glyphs have none.
inline const QString Print = QStringLiteral("Symbola");

// font with family tried for what its own families lack.
QFont withEmoji(const QFont &font, const QString &family);

// Makes the application's font show emoji in Screen, for every window.
void showOnScreen();

}
