/*
 * Drags out, reshapes and paints a rectangle kept as four corners in image pixels. A press with
 * the rectangle tool stores one corner, the first move adds the others and a label, and later
 * moves pull the bottom right corner until the release. In move mode the hit index set by the
 * press decides whether a corner or the whole body follows the pointer.
 */
#include "GVLRect.h"

#include "GVLElemMgr.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int kCorners = 4;
constexpr int kBottomRight = 3;
constexpr int kMinSide = 10;
const QPoint kLabelAbove(0, -20);
} // namespace

CGVLRect::CGVLRect(CGVLElemMgr* pMgr) : CGVLShape(pMgr)
{
    m_nType = ElemType::Rect;
    m_bActive = true;
}

double CGVLRect::GetArea()
{
    if (PointCount() != kCorners)
        return 0.0;
    const int w = std::abs(Point(3).x() - Point(0).x());
    const int h = std::abs(Point(3).y() - Point(0).y());
    // With corner 0 at (10, 10), corner 3 at (110, 60) and both factors 0.5, this is 50 * (100 *
    // 0.5) * 0.5 = 1250 square units.
    return h * (w * m_pMgr->m_dUnitPerPixelX) * m_pMgr->m_dUnitPerPixelY;
}

int CGVLRect::OnLButtonDown(const QPoint& pt, int nDrawType)
{
    // PickPress reads m_nHitIndex, so the hit test has to run before it.
    m_nHitIndex = HitTest(pt);
    if (nDrawType == DrawType::Rect)
        return BeginDragFrom(pt, 0);
    return PickPress(pt, nDrawType);
}

void CGVLRect::AddCornersTo(const QPoint& pt)
{
    // A copy, not a reference: AddOneCoord can reallocate the array that Point(0) lives in.
    const QPoint p0 = Point(0);
    AddOneCoord(QPoint(pt.x(), p0.y()));
    AddOneCoord(QPoint(p0.x(), pt.y()));
    AddOneCoord(pt);
    m_nHitIndex = kBottomRight;
    AddLabel(p0 + kLabelAbove);
}

int CGVLRect::OnMouseMove(const QPoint& pt, int nDrawType)
{
    if (m_bLButtonDown) {
        if (nDrawType == DrawType::Rect && PointCount() == 1)
            AddCornersTo(pt);
        m_bSelected = true;
        // The raw pointer position goes in first; MoveShape then clamps it and lines up the
        // neighbours.
        if (IsPointIndex(m_nHitIndex))
            SetOneCoord(m_nHitIndex, pt);
        MoveShape(pt);
        // After the corners are kept in shape, so the label sits over the corner as drawn.
        if (PointCount() == kCorners)
            SetLabelAnchor(0, Point(0) + kLabelAbove);
    }
    if (m_nHitIndex == kHitNone)
        PassMoveToChildren(pt, nDrawType);
    return m_nHitIndex;
}

int CGVLRect::MoveShape(const QPoint& pt)
{
    if (PointCount() != kCorners)
        return m_nHitIndex;
    if (m_nHitIndex == kHitBody) {
        const QPoint delta = pt - m_ptLast;
        for (QPoint& corner : m_pCoordArray)
            corner += delta;
        // Moved on at each step, so the next delta holds just the new movement.
        m_ptLast = pt;
    } else {
        KeepCornersInShape();
    }
    return m_nHitIndex;
}

void CGVLRect::KeepCornersInShape()
{
    QPoint& p0 = m_pCoordArray[0];
    QPoint& p1 = m_pCoordArray[1];
    QPoint& p2 = m_pCoordArray[2];
    QPoint& p3 = m_pCoordArray[3];
    // The dragged corner stops 10 pixels short of the opposite one; its neighbours follow.
    switch (m_nHitIndex) {
    case 0:
        p0 = QPoint(std::min(p0.x(), p3.x() - kMinSide), std::min(p0.y(), p3.y() - kMinSide));
        p1.setY(p0.y());
        p2.setX(p0.x());
        break;
    case 1:
        p1 = QPoint(std::max(p1.x(), p0.x() + kMinSide), std::min(p1.y(), p3.y() - kMinSide));
        p0.setY(p1.y());
        p3.setX(p1.x());
        break;
    case 2:
        p2 = QPoint(std::min(p2.x(), p3.x() - kMinSide), std::max(p2.y(), p0.y() + kMinSide));
        p0.setX(p2.x());
        p3.setY(p2.y());
        break;
    case 3:
        // With P0 at (50, 50) and the pointer at (40, 80), P3 becomes (60, 80), which then gives
        // P1 (60, 50) and P2 (50, 80).
        p3 = QPoint(std::max(p3.x(), p0.x() + kMinSide), std::max(p3.y(), p0.y() + kMinSide));
        p1.setX(p3.x());
        p2.setY(p3.y());
        break;
    default:
        break;
    }
}

int CGVLRect::OnLButtonUp(const QPoint& pt, int nDrawType)
{
    m_bLButtonDown = false;
    m_nHitIndex = kHitNone;
    if (nDrawType == DrawType::Rect) {
        m_bSelected = false;
        m_bActive = false;
    }
    // A press without a move leaves one point and no rectangle, so the element removes itself.
    if (PointCount() == 1) {
        DeleteSelf();
        return kHitNone;
    }
    PassReleaseToChildren(pt, nDrawType);
    return kHitNone;
}

bool CGVLRect::HitBody(const QPoint& pt)
{
    // HitTest asks for the body first, so a press near a corner is refused here to let the corner
    // win.
    if (HitPoint(pt) != kHitNone || PointCount() != kCorners)
        return false;
    const QPoint c = Midpoint(Point(0), Point(3));
    return pt.x() >= c.x() - 5 && pt.x() <= c.x() + 4 && pt.y() >= c.y() - 5 && pt.y() <= c.y() + 4;
}

void CGVLRect::DrawCentreBox(QPainter& painter)
{
    const QPoint c = Midpoint(Point(0), Point(3));
    const float fZoom = m_pMgr->m_fZoom;
    const int x1 = static_cast<int>(static_cast<float>(c.x() - 5) * fZoom);
    const int y1 = static_cast<int>(static_cast<float>(c.y() - 5) * fZoom);
    // An aliased outline of QRect(x, y, 9, 9) covers x .. x + 9.
    painter.drawRect(QRect(x1, y1, 9, 9));
}

void CGVLRect::Draw(QPainter& painter)
{
    UseOutlinePenAndFont(painter);
    if (PointCount() == kCorners) {
        // Corners are stored row by row, so the outline runs 0-1-3 and 0-2-3; a line from 1 to 2
        // would be a diagonal.
        DrawLine(painter, Point(0), Point(1));
        DrawLine(painter, Point(1), Point(3));
        DrawLine(painter, Point(0), Point(2));
        DrawLine(painter, Point(2), Point(3));
        if (ChildCount() > 0) {
            // Replaces the outline pen, which is dotted during editing, before the label and
            // handles are drawn.
            painter.setPen(m_pMgr->MakePen());
            DrawLabelChild(painter, 0, FormatValue("S=", GetArea(), Unit() + QStringLiteral("^2")));
        }
    }
    if (!m_bActive)
        return;
    for (const QPoint& corner : m_pCoordArray)
        DrawHandle(painter, corner);
    if (PointCount() == kCorners)
        DrawCentreBox(painter);
}
