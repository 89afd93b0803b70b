#include "GVLVertline.h"

#include "GVLElemMgr.h"

#include <QPainter>

QPoint PerpendicularFoot(const QPoint& a, const QPoint& b, const QPoint& p)
{
    if (a.x() == b.x())
        return QPoint(a.x(), p.y());
    if (a.y() == b.y())
        return QPoint(p.x(), a.y());
    const long long lhs = static_cast<long long>(p.x() - b.x()) * (b.y() - a.y());
    const long long rhs = static_cast<long long>(p.y() - b.y()) * (b.x() - a.x());
    if (lhs == rhs)
        return p;
    const double g = static_cast<double>(b.y() - a.y()) / (b.x() - a.x());
    const double h = -1.0 / g;
    const double c = a.y() - a.x() * g;
    const double l = p.y() - p.x() * h;
    const double m = c - l;
    return QPoint(static_cast<int>(m / (h - g)), static_cast<int>(h * m / (h - g) + l));
}

CGVLVertline::CGVLVertline(CGVLElemMgr* pMgr) : CGVLShape(pMgr)
{
    m_nType = ElemType::Vertline;
}

void CGVLVertline::InitPerpendicular(const QPoint& a, const QPoint& b, const QPoint& p)
{
    m_ptRefA = a;
    m_ptRefB = b;
    AddOneCoord(p);
    AddOneCoord(PerpendicularFoot(a, b, p));
    AddLabel(p);
}

void CGVLVertline::UpdateFoot(const QPoint& a, const QPoint& b)
{
    m_ptRefA = a;
    m_ptRefB = b;
    if (PointCount() == 2)
        SetOneCoord(1, PerpendicularFoot(a, b, Point(0)));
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
        m_bSelected = true;
        // Only the measured point moves; its foot follows on the reference line.
        if (m_nHitIndex == 0 && PointCount() == 2) {
            SetOneCoord(0, pt);
            SetOneCoord(1, PerpendicularFoot(m_ptRefA, m_ptRefB, pt));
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
    DrawLabelChild(painter, 0, FormatValue("%.3f%s", Length(Point(0), Point(1)), Unit()));
}
