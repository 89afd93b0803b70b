/*
 * Lets the user drag a reference line by its ends or its middle and turns its pixel length into
 * the manager's units-per-pixel factors. A press picks the drag mode, moves shift the chosen ends
 * and recalculate the factors, and the release clears the mode. While the ruler is hidden,
 * presses, moves, releases and painting do nothing.
 */
#include "GVLRuler.h"

#include "GVLElemMgr.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr int kDragNone = 0;
constexpr int kDragStart = 1;
constexpr int kDragEnd = 2;
constexpr int kDragWhole = 5;

bool InBox(const QPoint& pt, const QPoint& centre, int nHalf)
{
    return std::abs(pt.x() - centre.x()) <= nHalf && std::abs(pt.y() - centre.y()) <= nHalf;
}
} // namespace

CGVLRuler::CGVLRuler(CGVLElemMgr* pMgr) : CGVLShape(pMgr)
{
    m_nType = ElemType::Ruler;
}

double CGVLRuler::PixelLength() const
{
    const double dx = m_ptEnd.x() - m_ptStart.x();
    const double dy = m_ptEnd.y() - m_ptStart.y();
    return std::sqrt(dx * dx + dy * dy);
}

void CGVLRuler::RecalcFactor()
{
    const double dPixels = PixelLength();
    if (dPixels <= 0.0)
        return;
    // A real length of 150 over 300 pixels gives 0.5 units per pixel; the same factor serves both
    // axes.
    m_pMgr->m_dUnitPerPixelX = m_pMgr->m_dRealLen / dPixels;
    m_pMgr->m_dUnitPerPixelY = m_pMgr->m_dUnitPerPixelX;
}

// The ends are tested before the middle, so they win where the boxes of a short ruler overlap. The
// result is a drag code: a miss is 0, not kHitNone.
int CGVLRuler::HitTest(const QPoint& pt)
{
    if (InBox(pt, m_ptStart, 10))
        return kDragStart;
    if (InBox(pt, m_ptEnd, 10))
        return kDragEnd;
    if (InBox(pt, Midpoint(m_ptStart, m_ptEnd), 20))
        return kDragWhole;
    return kDragNone;
}

int CGVLRuler::OnLButtonDown(const QPoint& pt, int)
{
    if (m_bVisible) {
        m_nDragMode = HitTest(pt);
        m_ptDragLast = pt;
    }
    return kHitNone;
}

int CGVLRuler::OnRulerMouseMove(const QPoint& pt)
{
    if (!m_bVisible)
        return kHitNone;
    const QPoint delta = pt - m_ptDragLast;
    // Adding the delta keeps the distance between pointer and end point, so an end grabbed off
    // centre does not jump.
    if (m_nDragMode == kDragStart || m_nDragMode == kDragWhole)
        m_ptStart += delta;
    if (m_nDragMode == kDragEnd || m_nDragMode == kDragWhole)
        m_ptEnd += delta;
    m_ptDragLast = pt;
    if (m_nDragMode != kDragNone)
        RecalcFactor();
    return kHitNone;
}

int CGVLRuler::OnRulerButtonUp(const QPoint&)
{
    if (m_bVisible)
        m_nDragMode = kDragNone;
    return kHitNone;
}

void CGVLRuler::Draw(QPainter& painter)
{
    if (!m_bVisible)
        return;
    painter.setPen(m_pMgr->MakePen());
    painter.setFont(m_pMgr->LabelFont());
    DrawLine(painter, m_ptStart + QPoint(0, 10), m_ptStart - QPoint(0, 10));
    DrawLine(painter, m_ptStart, m_ptEnd);
    DrawLine(painter, m_ptEnd + QPoint(0, 10), m_ptEnd - QPoint(0, 10));
    const QPoint mid = Midpoint(m_ptStart, m_ptEnd);
    const QPoint v = m_pMgr->ImageToView(mid);
    painter.drawEllipse(QRect(QPoint(v.x() - 5, v.y() - 5), QPoint(v.x() + 4, v.y() + 4)));
    // The label shows the real length that was set, not one computed from the pixels.
    DrawLabel(painter, FormatValue("L=", m_pMgr->m_dRealLen, Unit()), mid - QPoint(10, 10));
}
