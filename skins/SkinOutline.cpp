#include "skins/SkinOutline.h"

#include <QBitmap>
#include <cmath>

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

int deviceEdge(int edge, qreal scale)
{
    return int(std::floor(edge * scale + 0.5));
}

QRegion bodyRegion(const QImage &body, QSize windowSize)
{
    const QImage picture = body.convertToFormat(QImage::Format_RGB32);
    const QRgb key = keyColour(picture).rgb();
    const qreal scale = picture.devicePixelRatio();
    const auto isBody = [&](int windowX, int windowY) {
        const int right = deviceEdge(windowX + 1, scale);
        const int bottom = deviceEdge(windowY + 1, scale);
        if (right > picture.width() || bottom > picture.height())
            return false;
        for (int y = deviceEdge(windowY, scale); y < bottom; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
            for (int x = deviceEdge(windowX, scale); x < right; ++x) {
                if (line[x] == key)
                    return false;
            }
        }
        return true;
    };

    // One mask pixel per window pixel, in a bitmap's colours: black where the body is.
    QImage mask(windowSize, QImage::Format_Mono);
    mask.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mask.fill(0);
    for (int y = 0; y < windowSize.height(); ++y) {
        for (int x = 0; x < windowSize.width(); ++x) {
            if (isBody(x, y))
                mask.setPixel(x, y, 1);
        }
    }
    return QRegion(QBitmap::fromImage(mask));
}

}
