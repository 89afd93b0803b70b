#include "CircleGeometry.h"

#include <cmath>

namespace {
bool Collinear(const QPoint& a, const QPoint& b, const QPoint& c)
{
    // Also true when any two of the points coincide.
    return static_cast<long long>(b.y() - a.y()) * (c.x() - b.x())
           == static_cast<long long>(c.y() - b.y()) * (b.x() - a.x());
}

int Round(double d)
{
    return static_cast<int>(d + 0.5);
}
} // namespace

CircleFit CircleThroughPoints(const QPoint& a, const QPoint& b, const QPoint& c)
{
    CircleFit fit;
    if (Collinear(a, b, c))
        return fit;
    // The centre is where the perpendicular bisectors of AB and BC meet.
    const QPoint mAB((a.x() + b.x() + 1) / 2, (a.y() + b.y() + 1) / 2);
    const QPoint mBC((b.x() + c.x() + 1) / 2, (b.y() + c.y() + 1) / 2);
    if (a.y() == b.y()) {
        const double s = static_cast<double>(c.x() - b.x()) / (a.y() - c.y());
        fit.centre = QPoint(mAB.x(), Round(mBC.y() + s * (mAB.x() - mBC.x())));
    } else {
        const double t = static_cast<double>(b.x() - a.x()) / (a.y() - b.y());
        if (b.y() == c.y()) {
            fit.centre = QPoint(mBC.x(), Round(mAB.y() + t * (mBC.x() - mAB.x())));
        } else {
            const double s = static_cast<double>(c.x() - b.x()) / (b.y() - c.y());
            const double x = (mBC.y() - mBC.x() * s - (mAB.y() - mAB.x() * t)) / (t - s);
            fit.centre = QPoint(Round(x), Round(mAB.y() - mAB.x() * t + t * x));
        }
    }
    const double dx = fit.centre.x() - a.x();
    const double dy = fit.centre.y() - a.y();
    fit.nRadius = static_cast<int>(std::sqrt(dx * dx + dy * dy));
    fit.bOk = true;
    return fit;
}
