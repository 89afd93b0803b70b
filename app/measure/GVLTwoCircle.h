#pragma once

#include "GVLCircleT.h"

// One circle of a two-circle measurement: a three-point circle built from given points,
// with a radius label only.
class CGVLTwoCircle : public CGVLCircleT {
public:
    explicit CGVLTwoCircle(CGVLElemMgr* pMgr);

    void Draw(QPainter& painter) override;
    // False, leaving the circle empty, when the points define no circle.
    bool InitFromPoints(const QPoint& a, const QPoint& b, const QPoint& c);

protected:
    void DrawLabels(QPainter& painter) override;
};
