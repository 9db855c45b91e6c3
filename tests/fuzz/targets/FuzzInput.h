#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// What the fuzz targets make of libFuzzer's bytes, and how they stop on a
// broken rule: with its text on stderr and an abort, which libFuzzer keeps as
// a crash with the input that caused it.

inline void require(bool holds, const char *rule)
{
    if (!holds) {
        std::fprintf(stderr, "broken rule: %s\n", rule);
        std::abort();
    }
}

inline QByteArrayView bytesOf(const std::uint8_t *data, std::size_t size)
{
    return QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The bytes as UTF-16 units, two bytes each (an odd last byte left out), so
// that lone surrogates and every other unit turn up as they are.
inline QString utf16Of(QByteArrayView bytes)
{
    QString text(bytes.size() / 2, Qt::Uninitialized);
    if (!text.isEmpty())
        std::memcpy(text.data(), bytes.data(), std::size_t(text.size()) * sizeof(char16_t));
    return text;
}

// The bytes cut at NUL into exactly `count` pieces: the last holds the rest,
// NULs included; pieces the bytes lack are empty.
inline QList<QByteArrayView> piecesOf(QByteArrayView bytes, int count)
{
    QList<QByteArrayView> pieces;
    while (pieces.size() < count - 1) {
        const qsizetype end = bytes.indexOf('\0');
        pieces.append(end < 0 ? bytes : bytes.first(end));
        bytes = end < 0 ? QByteArrayView() : bytes.sliced(end + 1);
    }
    pieces.append(bytes);
    return pieces;
}
