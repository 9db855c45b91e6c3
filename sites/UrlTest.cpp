/*
 * Compares in code page 932; a match at position 0 fails.
 */
#include "sites/UrlTest.h"

#include "platform/Cp932.h"

bool urlNames(const QString &url, const QString &text)
{
    return Cp932::indexOf(Cp932::fromUnicode(url), Cp932::fromUnicode(text)) >= 1;
}
