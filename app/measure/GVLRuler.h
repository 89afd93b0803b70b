#pragma once

#include "GVLShape.h"

// The calibration ruler of one view: a reference distance in image pixels whose real
// length, divided by its pixel length, gives the view's units-per-pixel factors.
class CGVLRuler : public CGVLShape {
public:
    explicit CGVLRuler(CGVLElemMgr* pMgr);

    void Draw(QPainter& painter) override;
    int OnLButtonDown(const QPoint& pt, int nDrawType) override;
    int HitTest(const QPoint& pt) override;
    int OnRulerButtonUp(const QPoint& pt);
    int OnRulerMouseMove(const QPoint& pt);

    // Sets the manager's factors from its real length and its exact pixel length;
    // a ruler whose ends coincide defines no factor and leaves the old one.
    void RecalcFactor();
    // Exact pixel length, as the calibration dialog shows it.
    double PixelLength() const;

    QPoint m_ptStart{100, 250};
    QPoint m_ptEnd{400, 250};
    int m_nDragMode = 0;
    QPoint m_ptDragLast;
    int m_bVisible = 0;
};
