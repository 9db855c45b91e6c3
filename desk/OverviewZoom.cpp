/*
 * Moves a zoom percentage along one ascending list of steps, snaps remembered values onto it and
 * scales fonts. Both searches below rely on steps() being sorted and not empty.
 */
#include "desk/OverviewZoom.h"

#include <algorithm>
#include <cstdlib>

namespace OverviewZoom {

QList<int> steps()
{
    return {50, 67, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};
}

int zoomedIn(int percent)
{
    const QList<int> all = steps();
    // Strictly larger, so 100 gives 110 and so does 105, which is no step itself.
    const auto larger = std::upper_bound(all.begin(), all.end(), percent);
    return larger == all.end() ? all.last() : *larger;
}

int zoomedOut(int percent)
{
    const QList<int> all = steps();
    // The first step not below percent; the one before it is strictly smaller, so 105 gives 100
    // and 100 gives 90.
    const auto notSmaller = std::lower_bound(all.begin(), all.end(), percent);
    return notSmaller == all.begin() ? all.first() : *std::prev(notSmaller);
}

int validZoom(const QVariant &remembered)
{
    bool isNumber = false;
    const int percent = remembered.toInt(&isNumber);
    if (!isNumber)
        return Standard;
    const QList<int> all = steps();
    // On a tie min_element keeps the earlier step: 105 is 5 from both 100 and 110 and becomes 100.
    return *std::min_element(all.begin(), all.end(),
                             [percent](int a, int b) { return std::abs(a - percent) < std::abs(b - percent); });
}

QFont zoomedFont(const QFont &font, int percent)
{
    QFont zoomed = font;
    // Qt gives -1 as the point size of a font that was set in pixels.
    if (font.pointSizeF() > 0)
        zoomed.setPointSizeF(font.pointSizeF() * percent / Standard);
    else
        zoomed.setPixelSize(std::max(1, font.pixelSize() * percent / Standard));
    return zoomed;
}

}
