#pragma once

#include "GVLShape.h"

// Two three-point circles and the distance between their centres. Six clicks: three
// on the edge of each circle. Children: the first circle, the second circle, the line.
class CGVLTwoCircles : public CGVLShape {
public:
    explicit CGVLTwoCircles(CGVLElemMgr* pMgr);

    void Draw(QPainter& painter) override;
    int OnLButtonDown(const QPoint& pt, int nDrawType) override;
    int OnLButtonUp(const QPoint& pt, int nDrawType) override;
    int OnMouseMove(const QPoint& pt, int nDrawType) override;
    int HitPoint(const QPoint& pt) override;

    int m_nClickCount = 0;
    bool m_bLineCreated = false;

private:
    // Passes a press to every child; true when any of them took it.
    bool PressAllChildren(const QPoint& pt, int nDrawType);
    void ReleaseWhileBuilding(const QPoint& pt);
    // Builds a circle child from points nFirst .. nFirst + 2; when they define no
    // circle those three clicks are dropped and the element waits for new ones.
    bool AddCircleFrom(int nFirst);
    void FinishBuilding();
};
