#pragma once

#include <QPoint>

// A circle through three picture points, in whole pixels.
struct CircleFit {
    bool bOk = false;
    QPoint centre;
    int nRadius = 0;
};

// Fails when the points define no circle: collinear, or two of them coincide.
CircleFit CircleThroughPoints(const QPoint& a, const QPoint& b, const QPoint& c);
