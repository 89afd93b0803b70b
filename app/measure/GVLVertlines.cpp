/*
 * Collects a reference line and its perpendiculars through a press, move and release cycle that is
 * repeated for each click. While building, the first two releases fix A and B and each later one
 * adds a perpendicular child. In move mode, dragging A or B pushes the new line to the children,
 * which recompute their feet. The click count picks the step, and m_ptRefA and m_ptRefB mirror
 * points 0 and 1 so that children get the same line that is drawn.
 */
#include "GVLVertlines.h"

#include "GVLElemMgr.h"
#include "GVLVertline.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr int kRefA = 0;
constexpr int kRefB = 1;
constexpr int kNoRef = -1;
// Far enough to cross any picture.
constexpr int kLineReach = 10000;
} // namespace

CGVLVertlines::CGVLVertlines(CGVLElemMgr* pMgr) : CGVLShape(pMgr)
{
    m_nType = ElemType::Vertlines;
}

CGVLVertline* CGVLVertlines::Perpendicular(int nIndex) const
{
    if (nIndex < 0 || nIndex >= ChildCount())
        return nullptr;
    // The cast gives null for a child of another class, so callers must check the result even for
    // an index in range.
    return dynamic_cast<CGVLVertline*>(Child(nIndex));
}

int CGVLVertlines::OnLButtonDown(const QPoint& pt, int nDrawType)
{
    if (nDrawType == DrawType::VertLines)
        return PressWhileBuilding(pt, nDrawType);
    if (nDrawType == DrawType::DeleteSelected)
        return PressToDelete(pt);
    m_nHitIndex = HitTest(pt);
    if (nDrawType == DrawType::Move) {
        if (m_nHitIndex == kHitNone) {
            m_bSelected = false;
        } else {
            m_bLButtonDown = true;
            m_bSelected = true;
            m_ptLast = pt;
            if (PointCount() == 2) {
                // The limit is a squared distance, so a press must land less than 10 pixels away:
                // an offset of (6,8) gives 100 and misses. A wins when both points are in reach. A
                // hit elsewhere on the line leaves m_nDragRef at kNoRef, and the drag then moves
                // nothing.
                if (SquaredDistance(pt, Point(0)) < 100)
                    m_nDragRef = kRefA;
                else if (SquaredDistance(pt, Point(1)) < 100)
                    m_nDragRef = kRefB;
            }
        }
    }
    if (m_nHitIndex != kHitNone)
        return m_nHitIndex;
    return PassPressToChildren(pt, nDrawType);
}

int CGVLVertlines::PressWhileBuilding(const QPoint& pt, int nDrawType)
{
    m_nHitIndex = m_nClickCount;
    m_bSelected = true;
    // Set on the first press only and kept through the building releases, because
    // ReleaseWhileBuilding adds perpendiculars only while this flag holds. A release in move mode
    // clears it.
    if (m_nClickCount == 0) {
        m_bLButtonDown = true;
        m_ptRubber = pt;
    }
    if (PassPressToChildren(pt, nDrawType) != kHitNone)
        return 1;
    return m_nHitIndex;
}

int CGVLVertlines::PressToDelete(const QPoint& pt)
{
    // Perpendiculars under the press go one by one; the whole element goes only when its own hit
    // test answers or it is selected.
    m_pChildArray.erase(std::remove_if(m_pChildArray.begin(), m_pChildArray.end(),
                                       [&pt](const auto& pChild) { return pChild->HitPoint(pt) != kHitNone; }),
                        m_pChildArray.end());
    if (HitTest(pt) != kHitNone || m_bSelected)
        DeleteSelf();
    return kHitNone;
}

int CGVLVertlines::OnMouseMove(const QPoint& pt, int nDrawType)
{
    if (nDrawType == DrawType::VertLines) {
        m_nHitIndex = std::max(m_nClickCount - 1, 0);
        m_ptRubber = pt;
    } else if (nDrawType == DrawType::Move && m_bLButtonDown) {
        DragReference(pt);
        m_bSelected = true;
    }
    PassMoveToChildren(pt, nDrawType);
    return m_nHitIndex;
}

int CGVLVertlines::OnLButtonUp(const QPoint& pt, int nDrawType)
{
    if (nDrawType == DrawType::VertLines) {
        // The count must rise after the call, which reads it as the number of clicks already
        // finished: 0 stores A, 1 stores B, 2 and above add a perpendicular.
        ReleaseWhileBuilding(pt);
        ++m_nClickCount;
        m_bSelected = false;
    } else if (nDrawType == DrawType::Move) {
        m_bLButtonDown = false;
        DragReference(pt);
    }
    PassReleaseToChildren(pt, nDrawType);
    // The drag ends here, after DragReference has used the index for the final position.
    if (nDrawType == DrawType::VertLines || nDrawType == DrawType::Move)
        m_nDragRef = kNoRef;
    return kHitNone;
}

void CGVLVertlines::ReleaseWhileBuilding(const QPoint& pt)
{
    if (m_nClickCount == 0) {
        m_ptRefA = pt;
        AddOneCoord(pt);
    } else if (m_nClickCount == 1) {
        m_ptRefB = pt;
        AddOneCoord(pt);
    } else if (m_bLButtonDown && PointCount() == 2) {
        auto pPerp = std::make_unique<CGVLVertline>(m_pMgr);
        pPerp->InitPerpendicular(m_ptRefA, m_ptRefB, pt);
        m_pChildArray.push_back(std::move(pPerp));
    }
}

void CGVLVertlines::DragReference(const QPoint& pt)
{
    if (m_nDragRef == kNoRef || PointCount() != 2)
        return;
    // The point is changed before the copies are refreshed, so the children receive the line as it
    // now stands.
    SetOneCoord(m_nDragRef, pt);
    m_ptRefA = Point(kRefA);
    m_ptRefB = Point(kRefB);
    for (int i = 0; i < ChildCount(); ++i) {
        if (CGVLVertline* pPerp = Perpendicular(i))
            pPerp->UpdateFoot(m_ptRefA, m_ptRefB);
    }
}

void CGVLVertlines::DrawReferenceLine(QPainter& painter, const QPoint& a, const QPoint& b)
{
    // A vertical line has no slope, and the division below would be by zero; this also covers A
    // and B at the same place.
    if (a.x() == b.x()) {
        DrawLine(painter, QPoint(a.x(), 0), QPoint(a.x(), kLineReach));
        return;
    }
    // For A (100,80) and B (300,180) the slope is 0.5 and the intercept 30, so the line runs from
    // (0,30) to (10000,5030).
    const double dSlope = static_cast<double>(b.y() - a.y()) / (b.x() - a.x());
    const double dIntercept = a.y() - a.x() * dSlope;
    DrawLine(painter, QPoint(0, static_cast<int>(dIntercept)),
             QPoint(kLineReach, static_cast<int>(dSlope * kLineReach + dIntercept)));
}

void CGVLVertlines::Draw(QPainter& painter)
{
    painter.setPen(m_pMgr->MakePen());
    painter.setFont(m_pMgr->LabelFont());
    if (PointCount() == 2) {
        DrawReferenceLine(painter, Point(0), Point(1));
        DrawCross(painter, Point(0));
        DrawCross(painter, Point(1));
    } else if (PointCount() == 1) {
        // With only A fixed, the line follows the pointer through m_ptRubber, which the first
        // press sets and each move updates.
        DrawReferenceLine(painter, Point(0), m_ptRubber);
        DrawCross(painter, Point(0));
    }
    for (auto& pChild : m_pChildArray)
        pChild->Draw(painter);
}
