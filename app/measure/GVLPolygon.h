#pragma once

#include "GVLShape.h"

// Polygon clicked vertex by vertex and closed by a right press; shows its area.
class CGVLPolygon : public CGVLShape {
public:
    explicit CGVLPolygon(CGVLElemMgr* pMgr);

    double GetArea() override;
    void Draw(QPainter& painter) override;
    int OnLButtonDown(const QPoint& pt, int nDrawType) override;
    int OnLButtonUp(const QPoint& pt, int nDrawType) override;
    int OnMouseMove(const QPoint& pt, int nDrawType) override;
    int OnRButtonDown(const QPoint& pt, int nDrawType) override;

    int m_nClickCount = 0;
    QPoint m_ptRubber;
    bool m_bClosed = false;
};
