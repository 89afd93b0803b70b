#pragma once

#include "GVLShape.h"

#include <QPointF>

// Foot of the perpendicular from p on the line through a and b, exact.
QPointF PerpendicularFoot(const QPoint& a, const QPoint& b, const QPoint& p);

// One perpendicular of a vertical-lines measurement: the measured point P (point 0)
// and its foot F (point 1) on the parent's reference line.
class CGVLVertline : public CGVLShape {
public:
    explicit CGVLVertline(CGVLElemMgr* pMgr);

    void Draw(QPainter& painter) override;
    int OnLButtonDown(const QPoint& pt, int nDrawType) override;
    int OnLButtonUp(const QPoint& pt, int nDrawType) override;
    int OnMouseMove(const QPoint& pt, int nDrawType) override;

    void InitPerpendicular(const QPoint& a, const QPoint& b, const QPoint& p);
    void UpdateFoot(const QPoint& a, const QPoint& b);
    // Calibrated distance from the measured point to the exact foot.
    double GetLength() const;

    QPoint m_ptRefA;
    QPoint m_ptRefB;
    // The exact foot; point 1 is its nearest whole pixel.
    QPointF m_ptFoot;

private:
    void SetFoot();
};
