#pragma once

#include <QByteArray>
#include <QList>

// A QR code of some bytes, as libqrencode makes it: a square of dark and
// light modules, without the light margin a reader needs around it.
class QrSymbol
{
public:
    // The symbol of bytes at error correction level M, which a camera reads
    // off a printed, folded card; AppError when they do not fit in one.
    static QrSymbol encode(const QByteArray &bytes);

    int width() const { return m_width; }
    bool isDark(int column, int row) const { return m_dark[row * m_width + column]; }

private:
    int m_width = 0;
    QList<bool> m_dark;
};
