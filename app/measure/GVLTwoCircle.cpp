/*
 * Builds a circle from given points for a parent measurement and shows its radius in calibrated
 * units, relying on the parent for pen and font.
 */
#include "GVLTwoCircle.h"

#include "GVLElemMgr.h"

CGVLTwoCircle::CGVLTwoCircle(CGVLElemMgr* pMgr) : CGVLCircleT(pMgr)
{
    m_nType = ElemType::TwoCircle;
}

bool CGVLTwoCircle::InitFromPoints(const QPoint& a, const QPoint& b, const QPoint& c)
{
    // The points are appended, so the circle must be empty when this is called.
    AddOneCoord(a);
    AddOneCoord(b);
    AddOneCoord(c);
    if (FinishFromPoints(1))
        return true;
    m_pCoordArray.clear();
    return false;
}

void CGVLTwoCircle::Draw(QPainter& painter)
{
    // The parent has set pen and font.
    if (PointCount() == 3)
        DrawCircle(painter);
}

void CGVLTwoCircle::DrawLabels(QPainter& painter)
{
    DrawLabelChild(painter, 0, FormatValue("R=", CalibratedRadius(), Unit()));
}
