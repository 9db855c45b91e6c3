/*
 * Chooses among the drawn variants of a picture by screen scale, and for a phone body resamples
 * the choice when no variant matches the scale exactly. bodyAt starts from sharpest and reads the
 * chosen variant's scale back from its device pixel ratio. A resampled body takes its size from
 * the one-to-one picture, so that it ends on the same device pixels as the window's shape.
 */
#include "skins/SkinPictures.h"

#include "skins/SkinOutline.h"

#include <QDir>
#include <QImageReader>
#include <array>

using namespace Qt::StringLiterals;

namespace SkinPictures {

namespace {

struct DrawnScale
{
    qreal scale;
    QLatin1StringView suffix;
};
// Smallest first, as the artwork generator draws them.
constexpr std::array drawnScales{
    DrawnScale{1.0, ""_L1},
    DrawnScale{1.5, "@1.5x"_L1},
    DrawnScale{2.0, "@2x"_L1},
};

QString scaledPath(const QString &path, QLatin1StringView suffix)
{
    QString scaled = path;
    return scaled.insert(path.lastIndexOf(u'.'), suffix);
}

}

QPixmap sharpest(const QString &path, qreal scale)
{
    DrawnScale chosen = drawnScales.back();
    for (const DrawnScale &drawn : drawnScales) {
        // Scale 1.25 takes the 1.5 drawing; 2.5 matches none and keeps the 2.0 default. The 0.01
        // lets 1.505 still count as 1.5.
        if (drawn.scale >= scale - 0.01) {
            chosen = drawn;
            break;
        }
    }
    QImage picture(scaledPath(path, chosen.suffix));
    picture.setDevicePixelRatio(chosen.scale);
    return QPixmap::fromImage(picture);
}

QPixmap bodyAt(const QString &path, qreal scale)
{
    const QPixmap drawn = sharpest(path, scale);
    if (qFuzzyCompare(drawn.devicePixelRatio(), scale))
        return drawn;

    const QImage source = drawn.toImage();
    const QRgb key = SkinOutline::keyColour(source).rgb();
    const QSize oneToOne = QImageReader(path).size();
    const QSize deviceSize(SkinOutline::deviceEdge(oneToOne.width(), scale),
                           SkinOutline::deviceEdge(oneToOne.height(), scale));
    // Resampled without its ground, so that no key colour bleeds into the
    // edge; a pixel that is then only partly body becomes ground again.
    QImage body = SkinOutline::withGroundLeftOut(source)
                      .scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < body.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(body.scanLine(y));
        for (int x = 0; x < body.width(); ++x)
            line[x] = qAlpha(line[x]) == 255 ? line[x] : key;
    }
    body.setDevicePixelRatio(scale);
    // The key has full alpha, so dropping the alpha channel leaves the ground opaque in the key
    // colour.
    return QPixmap::fromImage(body.convertToFormat(QImage::Format_RGB32));
}

QIcon programIcon(const QString &name)
{
    QIcon icon;
    const QDir icons(u":/art/icons"_s);
    for (const QString &file : icons.entryList({name + u"-*.png"_s}))
        icon.addFile(icons.filePath(file));
    return icon;
}

}
