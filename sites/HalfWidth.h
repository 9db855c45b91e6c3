#pragma once

#include <QString>

// The text with its full-width characters in their half-width forms, as
// Windows maps them for Japanese: full-width ASCII to ASCII, the ideographic
// space to a blank, katakana and its punctuation to half-width katakana (a
// voiced or semi-voiced letter becomes the letter and a separate mark, ガ to
// ｶﾞ), and the full-width currency and sign characters ￠￡￢￣￤￥￦ to their
// narrow forms. Every other character stays as it is.
QString toHalfWidth(const QString &text);
