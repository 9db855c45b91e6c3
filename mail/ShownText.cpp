/*
 * Shortens over-long texts without splitting a surrogate pair; limit must be at least 1.
 */
#include "mail/ShownText.h"

namespace ShownText {

QString cut(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // With limit 200, a high surrogate at index 199 leaves 199 units kept.
    const qsizetype kept = text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
    return text.first(kept) + CutMark;
}

}
