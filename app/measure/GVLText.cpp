/*
 * Paints a boxed text and lets the user move, place or delete it. As a label it follows the anchor
 * its parent sets, with the user's own drag kept as a separate offset on top. Painting records how
 * far the view pushed the box, and the hit test uses that shift to look where the box was last
 * drawn.
 */
#include "GVLText.h"

#include "GVLElemMgr.h"
#include "Logging.h"

#include <QPainter>

CGVLText::CGVLText(CGVLElemMgr* pMgr) : CGVLShape(pMgr)
{
    m_nType = ElemType::Text;
    // Exactly one point marks a live text; after DeleteSelf there is none, and the count checks
    // below make the methods do nothing.
    m_pCoordArray.push_back(QPoint(0, 0));
    m_strText = QStringLiteral("Text");
}

void CGVLText::Draw(QPainter& painter)
{
    if (m_strText.isEmpty() || PointCount() != 1)
        return;
    QPen pen = m_pMgr->MakePen();
    pen.setColor(m_pMgr->m_clrLabel);
    // Must be the font GetTextBoxSize measures with, or the hit box would not fit the painted
    // text.
    painter.setFont(m_pMgr->LabelFont());
    painter.setPen(pen);
    m_ptPlacedShift = DrawLabel(painter, m_strText, Point(0));
    // Shapes drawn after a label expect the outline pen back on the painter.
    pen.setColor(m_pMgr->m_clrLine);
    painter.setPen(pen);
}

int CGVLText::OnLButtonDown(const QPoint& pt, int nDrawType)
{
    m_nHitIndex = HitTest(pt);
    if (nDrawType == DrawType::Text) {
        SetOneCoord(0, pt);
        m_bLButtonDown = true;
        m_bSelected = true;
        m_nHitIndex = kHitNone;
    } else if (nDrawType == DrawType::Move) {
        if (m_nHitIndex != kHitNone) {
            m_bLButtonDown = true;
            m_bSelected = true;
            m_ptLast = pt;
            // m_ptLast advances with each move, while this mark stays for the whole drag. Pressing
            // at x = 10 and moving to 14 and 20 shifts the point by 4 and 6, and the release adds
            // 10 to the offset.
            m_ptDragStart = pt;
        } else {
            m_bSelected = false;
        }
    } else if (nDrawType == DrawType::DeleteSelected) {
        if (m_nHitIndex != kHitNone || m_bSelected)
            DeleteSelf();
        return kHitNone;
    }
    return m_nHitIndex;
}

int CGVLText::OnMouseMove(const QPoint& pt, int nDrawType)
{
    if (nDrawType == DrawType::Text)
        return kHitNone;
    if (m_bLButtonDown) {
        m_bSelected = true;
        MoveShape(pt);
    }
    return m_nHitIndex;
}

int CGVLText::MoveShape(const QPoint& pt)
{
    if (m_nHitIndex != kHitNone && PointCount() == 1) {
        m_pCoordArray[0] += pt - m_ptLast;
        m_ptLast = pt;
    }
    return m_nHitIndex;
}

int CGVLText::OnLButtonUp(const QPoint& pt, int nDrawType)
{
    if (nDrawType == DrawType::Text)
        return kHitNone;
    if (m_nHitIndex != kHitNone) {
        m_ptUserOffset += pt - m_ptDragStart;
        m_ptDragStart = pt;
    }
    m_bLButtonDown = false;
    m_nHitIndex = kHitNone;
    return kHitNone;
}

int CGVLText::OnRButtonDown(const QPoint& pt, int)
{
    if (HitBody(pt))
        m_pMgr->SetEditID(m_lElemID);
    return 1;
}

void CGVLText::SetAnchor(const QPoint& ptAnchor)
{
    // The parent sets the anchor again whenever it changes shape; without the offset the user's
    // placement would be lost. Anchor (100, 80) with offset (10, 0) gives (110, 80).
    if (PointCount() == 1)
        m_pCoordArray[0] = ptAnchor + m_ptUserOffset;
}

QSize CGVLText::GetTextBoxSize() const
{
    if (PointCount() == 0)
        return QSize(0, 0);
    m_labelLayout.Update(m_strText, m_pMgr->LabelFont());
    const QRect& br = m_labelLayout.Bounds();
    return QSize(br.width() + 6, br.height() + 10);
}

bool CGVLText::HitBody(const QPoint& pt)
{
    if (PointCount() != 1 || m_strText.isEmpty())
        return false;
    const QSize box = GetTextBoxSize();
    const QPoint size = m_pMgr->ViewToImage(QPoint(box.width(), box.height()));
    // The box reaches 9 overlay pixels below the baseline.
    const int nBelow = m_pMgr->ViewToImage(QPoint(0, 9)).y();
    // Where the box was drawn, should the view have moved it.
    const QPoint base = Point(0) + m_pMgr->ViewToImage(m_ptPlacedShift) - m_pMgr->ViewToImage(QPoint(0, 0));
    // QRect includes both corner points, hence the -1. At zoom 1, an unshifted base of (100, 50)
    // and a 46 by 22 box span x 100 to 145 and y 37 to 58.
    const QRect hitBox(QPoint(base.x(), base.y() - size.y() + nBelow),
                       QPoint(base.x() + size.x() - 1, base.y() + nBelow - 1));
    qCDebug(lcMeasure) << "label hit box" << hitBox << "point" << pt;
    return hitBox.contains(pt);
}
