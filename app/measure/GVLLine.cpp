/*
 * Measures a distance drawn with one press, drag and release. The first move adds the second end
 * and both labels, later moves drag the end named by m_nHitIndex, and the release discards a line
 * that is too short. The overridden coordinate setters keep m_exactEnds in step with the
 * whole-pixel points, and the length is taken from the exact ends.
 */
#include "GVLLine.h"

#include "GVLElemMgr.h"
#include "GVLText.h"

#include <QPainter>

#include <cstdlib>

namespace {
constexpr int kStackedLabels = 1;
constexpr int kSecondEnd = 1;
const QPoint kSecondLabelBelow(0, 30);
} // namespace

CGVLLine::CGVLLine(CGVLElemMgr* pMgr) : CGVLShape(pMgr)
{
    m_nType = ElemType::Line;
    m_bActive = true;
}

int CGVLLine::OnLButtonDown(const QPoint& pt, int nDrawType)
{
    m_nHitIndex = HitTest(pt);
    if (nDrawType == DrawType::Line)
        return BeginDragFrom(pt, 0);
    return PickPress(pt, nDrawType);
}

int CGVLLine::OnMouseMove(const QPoint& pt, int nDrawType)
{
    if (m_bLButtonDown) {
        if (nDrawType == DrawType::Line && PointCount() == 1) {
            // The line starts where the button went down, however far the first move lands.
            AddOneCoord(pt);
            // The drag now holds the new end. Both labels start at the pointer and are put in
            // place by AnchorLabels further down in this same call.
            m_nHitIndex = kSecondEnd;
            AddLabel(pt);
            AddLabel(pt);
        }
        m_bSelected = true;
        if (IsPointIndex(m_nHitIndex)) {
            SetOneCoord(m_nHitIndex, pt);
            AnchorLabels();
        }
    }
    if (m_nHitIndex == kHitNone)
        PassMoveToChildren(pt, nDrawType);
    return m_nHitIndex;
}

int CGVLLine::OnLButtonUp(const QPoint& pt, int nDrawType)
{
    m_bLButtonDown = false;
    m_nHitIndex = kHitNone;
    if (nDrawType == DrawType::Line) {
        m_bSelected = false;
        m_bActive = false;
    }
    // This runs for every tool, so a finished line shrunk by a later drag is removed as well. It
    // returns at once so that a deleted line passes nothing to its labels.
    if (IsDegenerate()) {
        DeleteSelf();
        return kHitNone;
    }
    PassReleaseToChildren(pt, nDrawType);
    return kHitNone;
}

int CGVLLine::PressLabels(const QPoint& pt, int nDrawType)
{
    CGVLText* pShown = Label(0);
    if (pShown && pShown->OnLButtonDown(pt, nDrawType) != kHitNone)
        return 1;
    return kHitNone;
}

bool CGVLLine::IsDegenerate() const
{
    if (PointCount() == 1)
        return true;
    if (PointCount() != 2)
        return false;
    // Both axes must be within 4 pixels: an extent of (4, 4) is dropped, (5, 0) is kept.
    return std::abs(Point(0).x() - Point(1).x()) <= 4 && std::abs(Point(0).y() - Point(1).y()) <= 4;
}

void CGVLLine::AnchorLabels()
{
    if (PointCount() != 2)
        return;
    const QPoint mid = Midpoint(Point(0), Point(1));
    SetLabelAnchor(0, mid);
    if (m_nLabelMode == kStackedLabels) {
        const CGVLText* pFirst = Label(0);
        // The second label follows the first one's user offset: a middle of (50, 50) and an offset
        // of (10, 0) put it at (60, 80).
        SetLabelAnchor(1, mid + kSecondLabelBelow + (pFirst ? pFirst->m_ptUserOffset : QPoint()));
    } else {
        SetLabelAnchor(1, Point(1));
    }
}

int CGVLLine::AddOneCoord(const QPoint& pt)
{
    m_exactEnds.push_back(pt);
    return CGVLShape::AddOneCoord(pt);
}

int CGVLLine::SetOneCoord(int nIndex, const QPoint& pt)
{
    const int nSet = CGVLShape::SetOneCoord(nIndex, pt);
    // A refused index leaves the exact ends untouched; an accepted one replaces the fraction with
    // the dragged whole pixel.
    if (nSet != kHitNone)
        m_exactEnds[static_cast<size_t>(nSet)] = pt;
    return nSet;
}

double CGVLLine::GetLength() const
{
    if (PointCount() != 2 || m_exactEnds.size() != 2)
        return 0.0;
    return Length(m_exactEnds[0], m_exactEnds[1]);
}

void CGVLLine::SetEndPoints(const QPointF& a, const QPointF& b)
{
    AddOneCoord(a.toPoint());
    AddOneCoord(b.toPoint());
    // AddOneCoord has just stored the rounded ends, so the exact ones must be assigned after it.
    // Ends at x 0.4 and 10.3 are drawn at 0 and 10 but measure 9.9 pixels. The line must have no
    // points beforehand.
    m_exactEnds = {a, b};
    const QPoint mid = Midpoint(Point(0), Point(1));
    AddLabel(mid);
    AddLabel(mid + kSecondLabelBelow);
    m_nLabelMode = kStackedLabels;
}

void CGVLLine::Draw(QPainter& painter)
{
    if (PointCount() != 2)
        return;
    UseOutlinePenAndFont(painter);
    DrawLine(painter, Point(0), Point(1));
    if (m_bActive) {
        DrawHandle(painter, Point(0));
        DrawHandle(painter, Point(1));
    }
    if (ChildCount() > 0) {
        painter.setPen(m_pMgr->MakePen());
        DrawLabelChild(painter, 0, FormatValue("L=", GetLength(), Unit()));
    }
}
