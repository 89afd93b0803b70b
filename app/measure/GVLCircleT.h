#pragma once

#include "GVLShape.h"

#include <QPointF>

// Circle through three clicked points. Once complete, point 0 is the computed centre C
// and points 1 and 2 stay where they were clicked. The exact centre and radius (in
// pixels) give the values; the drawing rounds them to whole pixels.
class CGVLCircleT : public CGVLShape {
public:
    explicit CGVLCircleT(CGVLElemMgr* pMgr);

    double GetArea() override;
    void Draw(QPainter& painter) override;
    int OnLButtonDown(const QPoint& pt, int nDrawType) override;
    int OnLButtonUp(const QPoint& pt, int nDrawType) override;
    int OnMouseMove(const QPoint& pt, int nDrawType) override;
    int HitPoint(const QPoint& pt) override;

    // The radius its label shows, in the calibrated unit.
    double CalibratedRadius() const;

    int m_nClickCount = 0;
    QPointF m_ptCentre;
    double m_dRadius = 0.0;

protected:
    // Turns the three points into centre and radius and adds the labels; false, with
    // nothing changed, when the points define no circle.
    bool FinishFromPoints(int nLabels);
    // Crosses while building, then centre cross, circle and labels.
    void DrawCircle(QPainter& painter);
    virtual void DrawLabels(QPainter& painter);

private:
    void FinishBuilding();
    void DragInMoveMode(const QPoint& pt);
};
