/*
 * Builds, edits and draws angles made of clicked points, either around a vertex or between two
 * lines. While the shape's own tool is active, a press only prepares the next point and the
 * release adds it; between clicks the rubber point follows the mouse and stands in for the missing
 * end. The release that completes the count ends building and creates the label. After that the
 * move tool drags single points, and the angle is recomputed from the points whenever it is drawn.
 */
#include "GVLAngle.h"

#include "GVLElemMgr.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// Image y grows downwards, hence 180 for up. For q 10 right of and 10 above v, dx is 10 and dy is
// -10: the arctangent of -1 gives d = 45, and adding 90 makes 135. Coincident points give 180.
double Direction(const QPoint& q, const QPoint& v)
{
    const int dx = q.x() - v.x();
    const int dy = q.y() - v.y();
    if (dx == 0)
        return dy > 0 ? 0.0 : 180.0;
    // The constant is deliberately the five-decimal pi the labels have always used.
    const double d = std::atan(static_cast<double>(dy) / dx) / (-kPi) * 180.0;
    return d + (dx > 0 ? 90.0 : 270.0);
}

namespace {
// Two directions differ by less than a full turn, so adding 360 once is enough.
double Normalised(double dAngle)
{
    return dAngle < 0 ? dAngle + 360.0 : dAngle;
}
} // namespace

CGVLAngle::CGVLAngle(CGVLElemMgr* pMgr) : CGVLAngle(pMgr, ElemType::Angle, DrawType::Angle, 3) {}

CGVLAngle::CGVLAngle(CGVLElemMgr* pMgr, int nType, int nDrawType, int nFullCount)
    : CGVLShape(pMgr), m_nOwnDrawType(nDrawType), m_nFullCount(nFullCount)
{
    m_nType = nType;
    m_bActive = true;
}

double CGVLAngle::GetAngle() const
{
    if (!IsComplete())
        return 0.0;
    // The order of the arms matters: a first arm to the right (90) and a second one up (180) give
    // -90, thus 270, while the same arms clicked in reverse give 90.
    return Normalised(Direction(Point(0), Point(1)) - Direction(Point(2), Point(1)));
}

QString CGVLAngle::AngleText() const
{
    return QString::asprintf("%.1fdeg.", GetAngle());
}

int CGVLAngle::OnLButtonDown(const QPoint& pt, int nDrawType)
{
    if (nDrawType == m_nOwnDrawType) {
        m_nHitIndex = m_nClickCount;
        m_bSelected = true;
        if (m_nClickCount == 0) {
            // Stays set through the releases between clicks until the last point is added, so that
            // OnMouseMove keeps updating the rubber point.
            m_bLButtonDown = true;
            m_ptRubber = pt;
        }
        return m_nHitIndex;
    }
    m_nHitIndex = HitTest(pt);
    return PickPress(pt, nDrawType);
}

int CGVLAngle::OnMouseMove(const QPoint& pt, int nDrawType)
{
    if (m_bLButtonDown) {
        if (nDrawType == m_nOwnDrawType && PointCount() < m_nFullCount) {
            m_nHitIndex = std::max(m_nClickCount - 1, 0);
            m_ptRubber = pt;
        }
        m_bSelected = true;
        if (nDrawType == DrawType::Move && IsPointIndex(m_nHitIndex) && PointCount() > 0) {
            SetOneCoord(m_nHitIndex, pt);
            // The label hangs on P0 and P2 only, in the four-point angle too, where these are the
            // first points of the two lines.
            if (IsComplete())
                SetLabelAnchor(0, Midpoint(Point(0), Point(2)));
        }
    }
    if (m_nHitIndex == kHitNone)
        PassMoveToChildren(pt, nDrawType);
    return m_nHitIndex;
}

int CGVLAngle::OnLButtonUp(const QPoint& pt, int nDrawType)
{
    if (nDrawType == m_nOwnDrawType)
        ReleaseWhileBuilding(pt);
    else if (nDrawType == DrawType::Move)
        m_bLButtonDown = false;
    if (m_nHitIndex == kHitNone)
        PassReleaseToChildren(pt, nDrawType);
    return kHitNone;
}

void CGVLAngle::ReleaseWhileBuilding(const QPoint& pt)
{
    // An angle whose building was interrupted still takes later releases of its tool.
    const bool bAdds = m_nClickCount < m_nFullCount;
    if (bAdds) {
        AddOneCoord(pt);
        m_ptRubber = pt;
        ++m_nClickCount;
    }
    m_bSelected = false;
    if (m_nClickCount != m_nFullCount)
        return;
    m_bActive = false;
    m_bLButtonDown = false;
    m_nHitIndex = kHitNone;
    // Only the release that adds the last point creates the label; a later one on a finished angle
    // would otherwise add another.
    if (bAdds)
        AddLabel(Midpoint(Point(0), Point(2)));
}

void CGVLAngle::DrawArms(QPainter& painter)
{
    switch (PointCount()) {
    case 1:
        DrawLine(painter, Point(0), m_ptRubber);
        break;
    case 2:
        DrawLine(painter, Point(0), Point(1));
        DrawLine(painter, Point(1), m_ptRubber);
        break;
    case 3:
        DrawLine(painter, Point(0), Point(1));
        DrawLine(painter, Point(1), Point(2));
        break;
    default:
        break;
    }
}

void CGVLAngle::Draw(QPainter& painter)
{
    UseOutlinePenAndFont(painter);
    DrawArms(painter);
    if (IsComplete())
        DrawLabelChild(painter, 0, AngleText());
    if (m_bActive) {
        // The pen is set again so that the handles do not depend on the pen in use after the label
        // was drawn.
        painter.setPen(OutlinePen());
        for (const QPoint& pt : m_pCoordArray)
            DrawHandle(painter, pt);
    }
}

CGVLAngle4::CGVLAngle4(CGVLElemMgr* pMgr) : CGVLAngle(pMgr, ElemType::Angle4, DrawType::Angle4, 4) {}

double CGVLAngle4::GetAngle() const
{
    if (!IsComplete())
        return 0.0;
    // Each line counts from its second point towards its first, so the lines need not meet, but
    // clicking one of them in the opposite order turns the result by 180 degrees.
    return Normalised(Direction(Point(0), Point(1)) - Direction(Point(2), Point(3)));
}

void CGVLAngle4::DrawArms(QPainter& painter)
{
    if (PointCount() == 1) {
        DrawLine(painter, Point(0), m_ptRubber);
        return;
    }
    // With exactly two points the second line has no start yet, so the rubber point is not drawn.
    if (PointCount() >= 2)
        DrawLine(painter, Point(0), Point(1));
    if (PointCount() == 3)
        DrawLine(painter, Point(2), m_ptRubber);
    else if (PointCount() == 4)
        DrawLine(painter, Point(2), Point(3));
}
