#pragma once

#include "GVLShape.h"

class CGVLVertline;

// A reference line through A and B with any number of perpendicular distances to it.
// One element collects every click of its tool until a release in move mode ends it.
class CGVLVertlines : public CGVLShape {
public:
    explicit CGVLVertlines(CGVLElemMgr* pMgr);

    void Draw(QPainter& painter) override;
    int OnLButtonDown(const QPoint& pt, int nDrawType) override;
    int OnLButtonUp(const QPoint& pt, int nDrawType) override;
    int OnMouseMove(const QPoint& pt, int nDrawType) override;

    CGVLVertline* Perpendicular(int nIndex) const;

    int m_nClickCount = 0;
    QPoint m_ptRubber;
    QPoint m_ptRefA;
    QPoint m_ptRefB;
    int m_nDragRef = -1;

private:
    int PressWhileBuilding(const QPoint& pt, int nDrawType);
    int PressToDelete(const QPoint& pt);
    void ReleaseWhileBuilding(const QPoint& pt);
    void DragReference(const QPoint& pt);
    void DrawReferenceLine(QPainter& painter, const QPoint& a, const QPoint& b);
};
