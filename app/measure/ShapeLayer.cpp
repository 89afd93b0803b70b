/*
 * Keeps a view's shapes in an off-screen picture and redraws as little of it as it can. Paint
 * hashes the drawing state through DrawingDigest, compares it with the hash stored by the previous
 * Paint, and picks between a whole redraw, a redraw of the areas gathered by Invalidate, and no
 * redraw. It ends by laying the picture over the painter.
 */
#include "ShapeLayer.h"

#include "GVLElemMgr.h"
#include "GVLRuler.h"
#include "GVLShape.h"

#include <QHash>
#include <QPainter>

#include <typeinfo>

namespace {

class Digest {
public:
    template <typename T>
    void Add(const T& value)
    {
        // The running value feeds its own update, so order counts: the points (1, 2) and (2, 1)
        // mix differently.
        m_nValue ^= qHash(value) + 0x9e3779b9u + (m_nValue << 6) + (m_nValue >> 2);
    }
    // Passing an int picks the template as the exact match, so this overload does not call itself.
    void Add(bool b) { Add(b ? 1 : 0); }
    void Add(const QPoint& pt)
    {
        Add(pt.x());
        Add(pt.y());
    }
    size_t Value() const { return m_nValue; }

private:
    size_t m_nValue = 0;
};

void AddShape(Digest& digest, const CGVLShape& shape, bool bTopLevel)
{
    digest.Add(reinterpret_cast<quintptr>(&shape));
    digest.Add(typeid(shape).hash_code());
    digest.Add(shape.m_bActive);
    digest.Add(shape.m_bDeleted);
    for (const QPoint& pt : shape.m_pCoordArray)
        digest.Add(pt);
    // Value labels rewrite their text from the shape's points whenever they are drawn.
    if (bTopLevel)
        digest.Add(shape.m_strText);
    // The count separates a shape's children from its next sibling in the sequence of hashed
    // values.
    digest.Add(shape.ChildCount());
    for (int i = 0; i < shape.ChildCount(); ++i)
        AddShape(digest, *shape.Child(i), false);
}

} // namespace

size_t DrawingDigest(const CGVLElemMgr& mgr)
{
    Digest digest;
    digest.Add(mgr.m_fZoom);
    digest.Add(mgr.m_ptOffset);
    digest.Add(mgr.m_nUnit);
    digest.Add(mgr.m_dUnitPerPixelX);
    digest.Add(mgr.m_dUnitPerPixelY);
    digest.Add(mgr.m_dRealLen);
    digest.Add(mgr.m_clrLine.rgba());
    digest.Add(mgr.m_clrLabel.rgba());
    digest.Add(mgr.GetLineWidth());
    // The label font also follows the application's font.
    digest.Add(mgr.LabelFont().key());
    digest.Add(mgr.m_pRuler->m_bVisible);
    digest.Add(mgr.m_pRuler->m_ptStart);
    digest.Add(mgr.m_pRuler->m_ptEnd);
    digest.Add(mgr.ElemCount());
    for (int i = 0; i < mgr.ElemCount(); ++i)
        AddShape(digest, *mgr.Elem(i), true);
    return digest.Value();
}

void ShapeLayer::Invalidate(const QRegion& area)
{
    // Areas add up, in view coordinates, until the next Paint has redrawn them.
    m_dirty |= area;
}

void ShapeLayer::Paint(QPainter& painter, CGVLElemMgr& mgr, const QSize& viewSize)
{
    const qreal dDpr = painter.device()->devicePixelRatioF();
    const size_t nDigest = DrawingDigest(mgr);
    // An 800 x 600 view at ratio 1.5 gets 1200 x 900 pixels, yet is still drawn in view
    // coordinates.
    const QSize pixels = (QSizeF(viewSize) * dDpr).toSize();
    // A change the view did not announce as an area (a new zoom, calibration or colour,
    // shapes put back by undo) redraws everything.
    if (!m_bValid || m_image.size() != pixels || m_image.devicePixelRatio() != dDpr
        || (nDigest != m_nDrawnFrom && m_dirty.isEmpty())) {
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(dDpr);
        // A new QImage starts with undefined pixels, so the whole view must be cleared below.
        m_dirty = QRect(QPoint(0, 0), viewSize);
    }
    if (!m_dirty.isEmpty()) {
        QPainter layer(&m_image);
        layer.setClipRegion(m_dirty);
        // Source replaces pixels; under SourceOver a transparent fill would leave the old shapes
        // standing.
        layer.setCompositionMode(QPainter::CompositionMode_Source);
        layer.fillRect(m_dirty.boundingRect(), Qt::transparent);
        layer.setCompositionMode(QPainter::CompositionMode_SourceOver);
        layer.setRenderHints(painter.renderHints());
        mgr.DrawAll(layer);
        m_dirty = QRegion();
    }
    m_nDrawnFrom = nDigest;
    m_bValid = true;
    painter.drawImage(QPoint(0, 0), m_image);
}
