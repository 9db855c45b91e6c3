#pragma once

#include <QString>

// Whether an address names a text: it holds the text, letter case counting,
// and its first occurrence begins at the second character or later. Searched
// in code page 932 on character boundaries, as the classroom's PCs compare.
bool urlNames(const QString &url, const QString &text);
