#pragma once

#include <QPoint>
#include <QPointF>

// A circle through three picture points, computed exactly; shapes draw it on the
// nearest whole pixels.
struct CircleFit {
    bool bOk = false;
    QPointF centre;
    double dRadius = 0.0;

    QPoint PixelCentre() const { return centre.toPoint(); }
};

// Fails when the points define no circle: collinear, or two of them coincide.
CircleFit CircleThroughPoints(const QPoint& a, const QPoint& b, const QPoint& c);
