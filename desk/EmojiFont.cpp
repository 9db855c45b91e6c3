#include "desk/EmojiFont.h"

#include <QApplication>
#include <QFontInfo>

namespace EmojiFont {

QFont withEmoji(const QFont &font, const QString &family)
{
    // The family the font resolves to, not the one asked for: an alias such
    // as "Sans Serif" in a list of families is passed over, and the emoji
    // font would set every letter.
    QFont withFamily = font;
    withFamily.setFamilies({QFontInfo(font).family(), family});
    return withFamily;
}

void showOnScreen()
{
    QApplication::setFont(withEmoji(QApplication::font(), Screen));
}

}
