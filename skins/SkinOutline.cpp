#include "skins/SkinOutline.h"

#include <QBitmap>

namespace SkinOutline {

QColor keyColour(const QImage &body)
{
    return body.pixelColor(0, body.height() - 1);
}

QImage withGroundLeftOut(const QImage &body)
{
    const QRgb key = keyColour(body).rgb();
    QImage keyed = body.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < keyed.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            if ((line[x] | 0xff000000u) == key)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return keyed;
}

QRegion bodyRegion(const QImage &body, QSize windowSize)
{
    const QImage bodyMask = body.convertToFormat(QImage::Format_RGB32)
                                .createMaskFromColor(keyColour(body).rgb(), Qt::MaskInColor);
    return QRegion(QBitmap::fromImage(bodyMask)).intersected(QRect(QPoint(0, 0), windowSize));
}

}
