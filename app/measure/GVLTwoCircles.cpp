/*
 * Collects clicks for two circles and joins their centres with a line. Each release adds a point;
 * a full set of three becomes a child circle, and the second circle also brings the line.
 * Afterwards the children do the dragging and painting, while this element keeps the clicked
 * points and handles selection and deletion of the whole. Click count and point count move
 * together during building, including when a set is rejected.
 */
#include "GVLTwoCircles.h"

#include "CircleGeometry.h"
#include "GVLElemMgr.h"
#include "GVLLine.h"
#include "GVLTwoCircle.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr int kPointsPerCircle = 3;
constexpr int kAllPoints = 6;
} // namespace

CGVLTwoCircles::CGVLTwoCircles(CGVLElemMgr* pMgr) : CGVLShape(pMgr)
{
    m_nType = ElemType::TwoCircles;
}

bool CGVLTwoCircles::PressAllChildren(const QPoint& pt, int nDrawType)
{
    bool bTaken = false;
    // Does not stop at the first taker as PassPressToChildren does: the others must see the press
    // too, so that they can drop their selection.
    for (auto& pChild : m_pChildArray) {
        if (pChild->OnLButtonDown(pt, nDrawType) != kHitNone)
            bTaken = true;
    }
    return bTaken;
}

int CGVLTwoCircles::OnLButtonDown(const QPoint& pt, int nDrawType)
{
    // Handled before the children see the press, so the measurement is deleted as a whole and not
    // circle by circle.
    if (nDrawType == DrawType::DeleteSelected) {
        m_nHitIndex = HitTest(pt);
        if (m_nHitIndex != kHitNone || m_bSelected)
            DeleteSelf();
        return kHitNone;
    }
    if (nDrawType == DrawType::TwoCircles) {
        m_nHitIndex = m_nClickCount;
        m_bSelected = true;
        if (m_nClickCount == 0)
            m_bLButtonDown = true;
        PressAllChildren(pt, nDrawType);
        return m_nHitIndex;
    }
    m_nHitIndex = HitTest(pt);
    if (nDrawType == DrawType::Move) {
        m_bSelected = m_nHitIndex != kHitNone;
        if (m_bSelected) {
            m_bLButtonDown = true;
            m_ptLast = pt;
        }
    }
    const bool bChildTook = PressAllChildren(pt, nDrawType);
    if (m_nHitIndex != kHitNone)
        return m_nHitIndex;
    return bChildTook ? 1 : kHitNone;
}

int CGVLTwoCircles::OnMouseMove(const QPoint& pt, int nDrawType)
{
    if (nDrawType == DrawType::TwoCircles) {
        if (PointCount() <= kPointsPerCircle)
            m_nHitIndex = std::max(m_nClickCount - 1, 0);
        else
            m_bSelected = true;
    }
    PassMoveToChildren(pt, nDrawType);
    return m_nHitIndex;
}

int CGVLTwoCircles::OnLButtonUp(const QPoint& pt, int nDrawType)
{
    if (nDrawType == DrawType::TwoCircles)
        ReleaseWhileBuilding(pt);
    else if (nDrawType == DrawType::Move)
        m_bLButtonDown = false;
    PassReleaseToChildren(pt, nDrawType);
    return kHitNone;
}

void CGVLTwoCircles::ReleaseWhileBuilding(const QPoint& pt)
{
    // The point is taken where the button is released. After six clicks the counter still rises
    // but no point is added, so the test for the sixth click cannot succeed again.
    if (m_nClickCount < kAllPoints)
        AddOneCoord(pt);
    ++m_nClickCount;
    m_bSelected = false;
    if (PointCount() == kPointsPerCircle && ChildCount() == 0)
        AddCircleFrom(0);
    else if (m_nClickCount == kAllPoints)
        FinishBuilding();
}

bool CGVLTwoCircles::AddCircleFrom(int nFirst)
{
    auto pCircle = std::make_unique<CGVLTwoCircle>(m_pMgr);
    if (!pCircle->InitFromPoints(Point(nFirst), Point(nFirst + 1), Point(nFirst + 2))) {
        // Dropping only the last click could leave two coincident clicks that no third
        // one completes; the user clicks this circle's three points again instead.
        m_pCoordArray.resize(static_cast<size_t>(nFirst));
        // Keeps the counter in step with the points: a rejected first set goes back to 0, a
        // rejected second set to 3 with the first circle kept.
        m_nClickCount = PointCount();
        return false;
    }
    m_pChildArray.push_back(std::move(pCircle));
    return true;
}

void CGVLTwoCircles::FinishBuilding()
{
    // AddCircleFrom changes the element, so it stands last and runs only with six points and no
    // line yet. If it fails, building goes on with the second circle's clicks.
    if (PointCount() != kAllPoints || m_bLineCreated || !AddCircleFrom(kPointsPerCircle))
        return;
    m_bLButtonDown = false;
    m_nHitIndex = kHitNone;
    // Computed again from the clicks, which keeps the centres in fractions of a pixel.
    const QPointF c2 = CircleThroughPoints(Point(3), Point(4), Point(5)).centre;
    const QPointF c1 = CircleThroughPoints(Point(0), Point(1), Point(2)).centre;
    auto pLine = std::make_unique<CGVLLine>(m_pMgr);
    pLine->SetEndPoints(c2, c1);
    m_pChildArray.push_back(std::move(pLine));
    m_bLineCreated = true;
}

int CGVLTwoCircles::HitPoint(const QPoint& pt)
{
    for (auto& pChild : m_pChildArray) {
        // The line is skipped, so touching it does not count as hitting the measurement; a press
        // it takes is reported as 1 instead.
        if (pChild->GetType() != ElemType::TwoCircle)
            continue;
        const int nHit = pChild->HitPoint(pt);
        // The index belongs to the circle that was hit and does not tell which of the two it was.
        if (nHit != kHitNone)
            return nHit;
    }
    return kHitNone;
}

void CGVLTwoCircles::Draw(QPainter& painter)
{
    painter.setPen(m_pMgr->MakePen());
    painter.setFont(m_pMgr->LabelFont());
    // Crosses mark the clicks of a circle still being built.
    const int nFirstLoose = ChildCount() == 0 ? 0 : kPointsPerCircle;
    // With the first circle built and five clicks made, the crosses stand at points 3 and 4.
    if (!m_bLineCreated) {
        for (int i = nFirstLoose; i < PointCount(); ++i)
            DrawCross(painter, Point(i));
    }
    for (auto& pChild : m_pChildArray)
        pChild->Draw(painter);
}
