#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

class CGVLElemMgr;
class QPainter;

// The shapes of a view drawn once into a transparent picture the size of the view, then
// laid over every repaint from it. A live view repaints for each frame while its shapes
// rarely change, and drawing a thousand antialiased outlines and labels anew each time
// costs more than a frame interval. The picture is drawn again where the view says its
// shapes changed, and wholly when anything they are drawn from differs from last time
// (zoom, calibration, colours, sizes, the shapes and their points).
class ShapeLayer {
public:
    // The shapes changed only within this area of the view.
    void Invalidate(const QRegion& area);
    // The shapes may have changed anywhere.
    void InvalidateAll() { m_bValid = false; }
    // Draws the shapes of a view of this size over what the painter holds.
    void Paint(QPainter& painter, CGVLElemMgr& mgr, const QSize& viewSize);

private:
    QImage m_image;
    bool m_bValid = false;
    size_t m_nDrawnFrom = 0;
    QRegion m_dirty;
};

// A digest of everything the shapes of a manager are drawn from, for telling whether a
// drawing of them is still right.
size_t DrawingDigest(const CGVLElemMgr& mgr);
