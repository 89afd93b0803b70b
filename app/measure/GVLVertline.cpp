/*
 * Computes the distance from a point to a line and lets the user drag that point. The two
 * reference points are copies handed in from outside, first by InitPerpendicular and later by
 * UpdateFoot, so the foot is recomputed when either they or point 0 change. The length comes from
 * the exact foot, while drawing uses the foot rounded to a pixel.
 */
#include "GVLVertline.h"

#include "GVLElemMgr.h"

#include <QPainter>

QPointF PerpendicularFoot(const QPoint& a, const QPoint& b, const QPoint& p)
{
    // A reference line of one point stands vertical through it.
    if (a == b)
        return QPointF(a.x(), p.y());
    // The projection of AP on AB.
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    // The fraction is not limited to 0..1, so the foot may lie beyond A or B. For A (0,0), B
    // (4,2), P (1,3) it is (4 + 6) / 20 = 0.5, giving the foot (2,1).
    const double t = ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / (dx * dx + dy * dy);
    return QPointF(a.x() + t * dx, a.y() + t * dy);
}

CGVLVertline::CGVLVertline(CGVLElemMgr* pMgr) : CGVLShape(pMgr)
{
    m_nType = ElemType::Vertline;
}

void CGVLVertline::InitPerpendicular(const QPoint& a, const QPoint& b, const QPoint& p)
{
    m_ptRefA = a;
    m_ptRefB = b;
    // The measured point must be added first: SetFoot, GetLength and the drag all rely on it being
    // point 0 and the foot point 1.
    AddOneCoord(p);
    m_ptFoot = PerpendicularFoot(a, b, p);
    AddOneCoord(m_ptFoot.toPoint());
    AddLabel(p);
}

void CGVLVertline::UpdateFoot(const QPoint& a, const QPoint& b)
{
    m_ptRefA = a;
    m_ptRefB = b;
    if (PointCount() == 2)
        SetFoot();
}

void CGVLVertline::SetFoot()
{
    m_ptFoot = PerpendicularFoot(m_ptRefA, m_ptRefB, Point(0));
    SetOneCoord(1, m_ptFoot.toPoint());
}

double CGVLVertline::GetLength() const
{
    return PointCount() == 2 ? Length(Point(0), m_ptFoot) : 0.0;
}

int CGVLVertline::OnLButtonDown(const QPoint& pt, int nDrawType)
{
    if (nDrawType != DrawType::Move)
        return kHitNone;
    m_nHitIndex = HitTest(pt);
    if (m_nHitIndex == kHitNone) {
        m_bSelected = false;
        return PassPressToChildren(pt, nDrawType);
    }
    m_bLButtonDown = true;
    m_bSelected = true;
    m_ptLast = pt;
    return m_nHitIndex;
}

int CGVLVertline::OnMouseMove(const QPoint& pt, int nDrawType)
{
    if (m_bLButtonDown) {
        // A press on the foot or the body selects the element but moves nothing, since only hit
        // index 0 drags.
        m_bSelected = true;
        // Only the measured point moves; its foot follows on the reference line.
        if (m_nHitIndex == 0 && PointCount() == 2) {
            SetOneCoord(0, pt);
            SetFoot();
            SetLabelAnchor(0, pt);
        }
    }
    if (m_nHitIndex == kHitNone)
        PassMoveToChildren(pt, nDrawType);
    return m_nHitIndex;
}

int CGVLVertline::OnLButtonUp(const QPoint& pt, int nDrawType)
{
    m_bLButtonDown = false;
    m_nHitIndex = kHitNone;
    PassReleaseToChildren(pt, nDrawType);
    return kHitNone;
}

void CGVLVertline::Draw(QPainter& painter)
{
    if (PointCount() != 2)
        return;
    DrawLine(painter, Point(0), Point(1));
    DrawLabelChild(painter, 0, FormatValue("", GetLength(), Unit()));
}
