#include "skins/SkinOutline.h"

#include <QBitmap>
#include <QList>
#include <algorithm>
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
    // The edges of every window column and row, reckoned once rather than
    // for each window pixel.
    const auto edgesOf = [scale](int windowPixels) {
        QList<int> edges(windowPixels + 1);
        for (int edge = 0; edge <= windowPixels; ++edge)
            edges[edge] = deviceEdge(edge, scale);
        return edges;
    };
    const QList<int> columnEdges = edgesOf(windowSize.width());
    const QList<int> rowEdges = edgesOf(windowSize.height());

    // One mask pixel per window pixel, in a bitmap's colours: black where the body is.
    QImage mask(windowSize, QImage::Format_Mono);
    mask.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mask.fill(0);
    // Each window row in one pass over its picture rows: which picture
    // columns are body all the way down them.
    QList<bool> bodyColumns(picture.width());
    for (int windowY = 0; windowY < windowSize.height() && rowEdges[windowY + 1] <= picture.height(); ++windowY) {
        bodyColumns.fill(true);
        for (int y = rowEdges[windowY]; y < rowEdges[windowY + 1]; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                bodyColumns[x] = bodyColumns[x] && line[x] != key;
        }
        uchar *maskLine = mask.scanLine(windowY);
        for (int windowX = 0; windowX < windowSize.width() && columnEdges[windowX + 1] <= picture.width(); ++windowX) {
            const auto first = bodyColumns.cbegin() + columnEdges[windowX];
            const auto last = bodyColumns.cbegin() + columnEdges[windowX + 1];
            if (std::find(first, last, false) == last)
                maskLine[windowX >> 3] |= uchar(0x80 >> (windowX & 7));
        }
    }
    return QRegion(QBitmap::fromImage(mask));
}

}
