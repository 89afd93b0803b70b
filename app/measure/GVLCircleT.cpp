#include "GVLCircleT.h"

#include "CircleGeometry.h"
#include "GVLElemMgr.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kCentre = 0;
constexpr int kRim = 1;
constexpr int kPointsForCircle = 3;
const QPoint kRadiusLabelOffset(5, 0);
const QPoint kAreaLabelOffset(5, -30);
// After the centre is dragged the area label sits closer.
const QPoint kDraggedAreaLabelOffset(5, -20);
} // namespace

CGVLCircleT::CGVLCircleT(CGVLElemMgr* pMgr) : CGVLShape(pMgr)
{
    m_nType = ElemType::CircleT;
}

double CGVLCircleT::CalibratedRadius() const
{
    return (m_pMgr->m_dUnitPerPixelX + m_pMgr->m_dUnitPerPixelY) * 0.5 * m_nRadius;
}

double CGVLCircleT::GetArea()
{
    return 3.14159 * m_nRadius * m_pMgr->m_dUnitPerPixelX * m_nRadius * m_pMgr->m_dUnitPerPixelY;
}

int CGVLCircleT::OnLButtonDown(const QPoint& pt, int nDrawType)
{
    if (nDrawType == DrawType::CircleT) {
        m_nHitIndex = m_nClickCount;
        m_bSelected = true;
        if (m_nClickCount == 0)
            m_bLButtonDown = true;
        return m_nHitIndex;
    }
    m_nHitIndex = HitTest(pt);
    return PickPress(pt, nDrawType);
}

int CGVLCircleT::OnMouseMove(const QPoint& pt, int nDrawType)
{
    if (nDrawType == DrawType::CircleT) {
        if (PointCount() < kPointsForCircle)
            m_nHitIndex = std::max(m_nClickCount - 1, 0);
        return m_nHitIndex;
    }
    if (m_bLButtonDown && PointCount() == kPointsForCircle)
        DragInMoveMode(pt);
    if (m_nHitIndex == kHitNone)
        PassMoveToChildren(pt, nDrawType);
    return m_nHitIndex;
}

void CGVLCircleT::DragInMoveMode(const QPoint& pt)
{
    m_bSelected = true;
    if (m_nHitIndex == kRim) {
        m_nRadius = static_cast<int>(std::sqrt(static_cast<double>(SquaredDistance(Point(kCentre), pt))));
    } else if (m_nHitIndex == kCentre) {
        SetOneCoord(kCentre, pt);
        SetLabelAnchor(0, pt + kRadiusLabelOffset);
        SetLabelAnchor(1, pt + kDraggedAreaLabelOffset);
    }
}

int CGVLCircleT::OnLButtonUp(const QPoint& pt, int nDrawType)
{
    if (nDrawType == DrawType::CircleT) {
        if (m_nClickCount < kPointsForCircle)
            AddOneCoord(pt);
        ++m_nClickCount;
        m_bSelected = false;
        if (m_nClickCount == kPointsForCircle) {
            FinishBuilding();
            return kHitNone;
        }
    } else if (nDrawType == DrawType::Move) {
        m_bLButtonDown = false;
    }
    PassReleaseToChildren(pt, nDrawType);
    return kHitNone;
}

void CGVLCircleT::FinishBuilding()
{
    m_bLButtonDown = false;
    m_nHitIndex = kHitNone;
    // Three points on one line (or a repeated click) give no circle; drop the shape
    // rather than draw a circle that is not there.
    if (!FinishFromPoints(2))
        DeleteSelf();
}

bool CGVLCircleT::FinishFromPoints(int nLabels)
{
    if (PointCount() != kPointsForCircle)
        return false;
    const CircleFit fit = CircleThroughPoints(Point(0), Point(1), Point(2));
    if (!fit.bOk)
        return false;
    m_nRadius = fit.nRadius;
    AddLabel(fit.centre + kRadiusLabelOffset);
    if (nLabels > 1)
        AddLabel(fit.centre + kAreaLabelOffset);
    SetOneCoord(kCentre, fit.centre);
    return true;
}

int CGVLCircleT::HitPoint(const QPoint& pt)
{
    if (PointCount() != kPointsForCircle)
        return CGVLShape::HitPoint(pt);
    const long long d2 = SquaredDistance(Point(kCentre), pt);
    if (d2 < 100)
        return kCentre;
    const long long inner = static_cast<long long>(m_nRadius - 10) * (m_nRadius - 10);
    const long long outer = static_cast<long long>(m_nRadius + 10) * (m_nRadius + 10);
    if (d2 >= inner && d2 <= outer)
        return kRim;
    return kHitNone;
}

void CGVLCircleT::Draw(QPainter& painter)
{
    UseOutlinePenAndFont(painter);
    DrawCircle(painter);
}

void CGVLCircleT::DrawCircle(QPainter& painter)
{
    if (PointCount() < kPointsForCircle) {
        for (const QPoint& pt : m_pCoordArray)
            DrawCross(painter, pt);
        return;
    }
    const QPoint& c = Point(kCentre);
    DrawCross(painter, c);
    DrawEllipse(painter, QRect(QPoint(c.x() - m_nRadius, c.y() - m_nRadius), QPoint(c.x() + m_nRadius, c.y() + m_nRadius)));
    DrawLabels(painter);
}

void CGVLCircleT::DrawLabels(QPainter& painter)
{
    DrawLabelChild(painter, 0, FormatValue("R=%.3f%s", CalibratedRadius(), Unit()));
    DrawLabelChild(painter, 1, FormatValue("S=%.3f%s^2", GetArea(), Unit()));
}
