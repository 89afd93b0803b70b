#pragma once

#include "GVLShape.h"

// Axis-parallel rectangle: P0 top left, P1 top right, P2 bottom left, P3 bottom right,
// never narrower or lower than 10 pixels.
class CGVLRect : public CGVLShape {
public:
    explicit CGVLRect(CGVLElemMgr* pMgr);

    double GetArea() override;
    void Draw(QPainter& painter) override;
    int OnLButtonDown(const QPoint& pt, int nDrawType) override;
    int OnLButtonUp(const QPoint& pt, int nDrawType) override;
    int OnMouseMove(const QPoint& pt, int nDrawType) override;
    int MoveShape(const QPoint& pt) override;
    bool HitBody(const QPoint& pt) override;

private:
    void AddCornersTo(const QPoint& pt);
    void KeepCornersInShape();
    void DrawCentreBox(QPainter& painter);
};
