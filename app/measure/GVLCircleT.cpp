/*
 * Builds a circle from three clicks and lets it be edited afterwards. Each release of the building
 * tool stores one point; the third fits the circle, puts the rounded centre into point 0 and adds
 * two labels. From then on m_ptCentre and m_dRadius feed the values and the rim test, while point
 * 0 serves drawing and picking of the centre, so a centre move has to update both.
 */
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
    // One radius needs one factor, so the two calibrations are averaged: with 0.2 and 0.4 a radius
    // of 10 pixels reads 3. The area uses their product instead.
    return (m_pMgr->m_dUnitPerPixelX + m_pMgr->m_dUnitPerPixelY) * 0.5 * m_dRadius;
}

double CGVLCircleT::GetArea()
{
    return kPi * m_dRadius * m_pMgr->m_dUnitPerPixelX * m_dRadius * m_pMgr->m_dUnitPerPixelY;
}

int CGVLCircleT::OnLButtonDown(const QPoint& pt, int nDrawType)
{
    if (nDrawType == DrawType::CircleT) {
        m_nHitIndex = m_nClickCount;
        m_bSelected = true;
        // Later presses find the flag already set; the manager uses it to send them here until
        // FinishBuilding clears it.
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
        // A rim drag changes the radius alone: with the centre at (100, 100), a pointer at (103,
        // 104) gives 5.
        m_dRadius = std::hypot(pt.x() - m_ptCentre.x(), pt.y() - m_ptCentre.y());
    } else if (m_nHitIndex == kCentre) {
        SetOneCoord(kCentre, pt);
        m_ptCentre = pt;
        SetLabelAnchor(0, pt + kRadiusLabelOffset);
        SetLabelAnchor(1, pt + kDraggedAreaLabelOffset);
    }
}

int CGVLCircleT::OnLButtonUp(const QPoint& pt, int nDrawType)
{
    if (nDrawType == DrawType::CircleT) {
        // The manager sends releases to finished circles too, so their count runs past three. This
        // guard keeps them at three points, and the equality test below lets FinishBuilding run
        // just once.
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
    m_ptCentre = fit.centre;
    m_dRadius = fit.dRadius;
    const QPoint centre = fit.PixelCentre();
    AddLabel(centre + kRadiusLabelOffset);
    if (nLabels > 1)
        AddLabel(centre + kAreaLabelOffset);
    // Point 0 is overwritten only after the fit has read it as a clicked point. A second call
    // would take the centre for a rim point.
    SetOneCoord(kCentre, centre);
    return true;
}

int CGVLCircleT::HitPoint(const QPoint& pt)
{
    if (PointCount() != kPointsForCircle)
        return CGVLShape::HitPoint(pt);
    // The centre is tested first and wins within 10 pixels, so on a circle of radius 8 a press
    // right on the rim grabs the centre.
    if (SquaredDistance(Point(kCentre), pt) < 100)
        return kCentre;
    const double dDistance = std::hypot(pt.x() - m_ptCentre.x(), pt.y() - m_ptCentre.y());
    // The rim can be grabbed from both sides: a radius of 50 accepts distances from 40 to 60.
    if (std::fabs(dDistance - m_dRadius) <= 10.0)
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
    const int r = static_cast<int>(std::lround(m_dRadius));
    DrawEllipse(painter, QRect(QPoint(c.x() - r, c.y() - r), QPoint(c.x() + r, c.y() + r)));
    DrawLabels(painter);
}

void CGVLCircleT::DrawLabels(QPainter& painter)
{
    DrawLabelChild(painter, 0, FormatValue("R=", CalibratedRadius(), Unit()));
    DrawLabelChild(painter, 1, FormatValue("S=", GetArea(), Unit() + QStringLiteral("^2")));
}
