#pragma once

#include "GVLShape.h"

// Circle by centre C (point 0) and rim point P (point 1), with radius and area labels.
class CGVLCircle : public CGVLShape {
public:
    explicit CGVLCircle(CGVLElemMgr* pMgr);

    double GetArea() override;
    void Draw(QPainter& painter) override;
    int OnLButtonDown(const QPoint& pt, int nDrawType) override;
    int OnLButtonUp(const QPoint& pt, int nDrawType) override;
    int OnMouseMove(const QPoint& pt, int nDrawType) override;
    int MoveShape(const QPoint& pt) override;
    bool HitBody(const QPoint& pt) override;
    // Calibrated radius.
    virtual double GetRadius();

    // Exact radius in image pixels; 0 until the rim point exists.
    double PixelRadius() const;

private:
    void AnchorLabels();
    void DrawCentreCross(QPainter& painter);
};
