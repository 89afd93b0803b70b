#pragma once

#include <QPoint>
#include <QPointF>
#include <QSize>

#include <array>

// The zoom selector's entries: "Fit" first, then the fixed factors from 250 % down to 25 %.
namespace ViewZoom {

constexpr int kFitEntry = 0;
constexpr int kFirstFactorEntry = 1;
constexpr int kEntry100 = 5;
constexpr int kEntryCount = 11;
using Factors = std::array<double, 10>;

// The entry of a fixed factor given as a whole percentage; -1 for none.
int EntryForPercent(int percent);
// The largest factor that shows the whole picture inside the viewport, aspect kept.
double FitFactor(const QSize& picture, const QSize& viewport);
// The picture's size on screen, whole pixels, never past the fitted viewport.
QSize ZoomedSize(const QSize& picture, double factor);
// The fixed-factor entry one step above (direction > 0) or below the factor shown now;
// -1 when there is none in that direction.
int StepEntry(const Factors& factors, double current, int direction);
// The scroll position that keeps a picture point at the same place in the viewport:
// overlayOrigin is where the zoomed picture starts in the scrolled content.
QPoint ScrollKeeping(const QPointF& picturePoint, double factor, const QPoint& overlayOrigin,
                     const QPoint& viewportPos);

} // namespace ViewZoom
