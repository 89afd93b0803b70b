/*
 * Holds the arithmetic behind the zoom selector: choosing entries, sizing the picture and
 * scrolling. The functions keep no state.
 */
#include "ViewZoom.h"

#include <algorithm>
#include <cmath>

namespace ViewZoom {

namespace {

// Products such as 1944 * (1000 / 1944.0) land a hair below the whole number.
constexpr double kRoundingSlack = 1e-6;
// Factors this close count as the same zoom.
constexpr double kSameFactor = 1e-3;

} // namespace

int EntryForPercent(int percent)
{
    // Listed in entry order: 100 is at index 4, which gives entry 5, the same as kEntry100.
    static const int kPercents[] = {250, 200, 150, 125, 100, 75, 67, 50, 33, 25};
    for (int i = 0; i < 10; ++i)
        if (kPercents[i] == percent)
            return kFirstFactorEntry + i;
    return -1;
}

double FitFactor(const QSize& picture, const QSize& viewport)
{
    if (picture.isEmpty() || viewport.isEmpty())
        return 1.0;
    // The tighter side decides: 2592 x 1944 in 1000 x 1000 gives 1000 / 2592, about 0.386, shown
    // as 1000 x 750.
    return std::min(double(viewport.width()) / picture.width(), double(viewport.height()) / picture.height());
}

QSize ZoomedSize(const QSize& picture, double factor)
{
    return QSize(int(std::floor(picture.width() * factor + kRoundingSlack)),
                 int(std::floor(picture.height() * factor + kRoundingSlack)));
}

int StepEntry(const Factors& factors, double current, int direction)
{
    // The factors run from the largest down.
    int found = -1;
    // Going up keeps the last match, the smallest larger factor; going down keeps the first, the
    // largest smaller one. From 0.8, with factors matching the percentages above, up gives 1.0
    // (entry 5) and down 0.75 (entry 6).
    for (int i = 0; i < int(factors.size()); ++i) {
        const double factor = factors[size_t(i)];
        if (direction > 0 && factor > current * (1 + kSameFactor))
            found = i;
        if (direction < 0 && factor < current * (1 - kSameFactor) && found < 0)
            found = i;
    }
    return found < 0 ? -1 : kFirstFactorEntry + found;
}

QPoint ScrollKeeping(const QPointF& picturePoint, double factor, const QPoint& overlayOrigin,
                     const QPoint& viewportPos)
{
    // Point (100, 50) at factor 2 with origin (10, 10) lies at (210, 110) in the content; to
    // appear at (60, 40), scroll to (150, 70).
    const QPointF onScreen = picturePoint * factor + QPointF(overlayOrigin);
    return (onScreen - QPointF(viewportPos)).toPoint();
}

} // namespace ViewZoom
