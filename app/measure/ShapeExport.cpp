/*
 * Draws a view's shapes onto a picture by setting the manager's zoom to 1 and restoring it once
 * painting has ended.
 */
#include "ShapeExport.h"

#include "GVLElemMgr.h"

#include <QPainter>

void PaintShapesOnPicture(CGVLElemMgr& mgr, QPaintDevice& picture)
{
    const float fViewZoom = mgr.m_fZoom;
    mgr.m_fZoom = 1.0f;
    QPainter painter(&picture);
    painter.setPen(mgr.MakePen());
    painter.setFont(mgr.LabelFont());
    painter.setRenderHint(QPainter::Antialiasing);
    mgr.DrawAll(painter);
    painter.end();
    mgr.m_fZoom = fViewZoom;
}
