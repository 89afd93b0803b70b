#include "CircleGeometry.h"

#include <cmath>

CircleFit CircleThroughPoints(const QPoint& a, const QPoint& b, const QPoint& c)
{
    CircleFit fit;
    // Twice the signed area of the triangle: zero for collinear or coincident points.
    const long long twiceArea = static_cast<long long>(a.x()) * (b.y() - c.y())
                                + static_cast<long long>(b.x()) * (c.y() - a.y())
                                + static_cast<long long>(c.x()) * (a.y() - b.y());
    if (twiceArea == 0)
        return fit;
    // The circumcentre: where the perpendicular bisectors of the sides meet.
    auto squaredNorm = [](const QPoint& p) { return double(p.x()) * p.x() + double(p.y()) * p.y(); };
    const double d = 2.0 * static_cast<double>(twiceArea);
    const double sa = squaredNorm(a), sb = squaredNorm(b), sc = squaredNorm(c);
    fit.centre = QPointF((sa * (b.y() - c.y()) + sb * (c.y() - a.y()) + sc * (a.y() - b.y())) / d,
                         (sa * (c.x() - b.x()) + sb * (a.x() - c.x()) + sc * (b.x() - a.x())) / d);
    fit.dRadius = std::hypot(fit.centre.x() - a.x(), fit.centre.y() - a.y());
    fit.bOk = true;
    return fit;
}
