#include "seats/QrSymbol.h"

#include "platform/AppError.h"

#include <qrencode.h>

#include <memory>

using namespace Qt::StringLiterals;

QrSymbol QrSymbol::encode(const QByteArray &bytes)
{
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        throw AppError(u"QR コードを作れません: \"%1\" は長すぎます"_s.arg(QString::fromUtf8(bytes)));
    QrSymbol symbol;
    symbol.m_width = code->width;
    symbol.m_dark.reserve(code->width * code->width);
    // The lowest bit of each byte is the module's colour; the others say what
    // part of the symbol it belongs to.
    for (int index = 0; index < code->width * code->width; ++index)
        symbol.m_dark.append(code->data[index] & 1);
    return symbol;
}
