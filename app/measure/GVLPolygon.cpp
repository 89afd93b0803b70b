/*
 * Builds a polygon click by click and keeps its area up to date while vertices are dragged. With
 * the polygon tool each release adds a vertex, moves stretch a rubber line from the last one, and
 * a right click closes the shape, or deletes it when it has fewer than three vertices. m_bClosed
 * separates the two phases: it stops further vertices and switches the drawing from rubber line to
 * closing edge and label.
 */
#include "GVLPolygon.h"

#include "GVLElemMgr.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMinVertices = 3;
} // namespace

CGVLPolygon::CGVLPolygon(CGVLElemMgr* pMgr) : CGVLShape(pMgr)
{
    m_nType = ElemType::Polygon;
    m_bActive = true;
}

double CGVLPolygon::GetArea()
{
    const int n = PointCount();
    if (n < kMinVertices)
        return 0.0;
    // Shoelace formula; the absolute value makes it independent of the click direction.
    auto edge = [](const QPoint& p, const QPoint& q) {
        // Each edge adds a signed trapezoid. The y sum and the product are formed in 64 bits so
        // large coordinates do not overflow, and halving happens in double so an odd product keeps
        // its .5.
        return static_cast<double>(static_cast<long long>(p.x() - q.x()) * (static_cast<long long>(p.y()) + q.y())) * 0.5;
    };
    double s = 0.0;
    for (int i = 0; i + 1 < n; ++i)
        s += edge(Point(i), Point(i + 1));
    // The edge back to the first vertex completes the sum. A square of side 10 at the origin gives
    // 100, which calibration factors of 0.2 turn into 4.
    s = edge(Point(n - 1), Point(0)) + s;
    return std::fabs(s * m_pMgr->m_dUnitPerPixelX * m_pMgr->m_dUnitPerPixelY);
}

int CGVLPolygon::OnLButtonDown(const QPoint& pt, int nDrawType)
{
    if (nDrawType == DrawType::Polygon) {
        m_nHitIndex = m_nClickCount;
        m_bSelected = true;
        if (m_nClickCount == 0) {
            m_bLButtonDown = true;
            m_ptRubber = pt;
        }
        return m_nHitIndex;
    }
    m_nHitIndex = HitTest(pt);
    return PickPress(pt, nDrawType);
}

int CGVLPolygon::OnMouseMove(const QPoint& pt, int nDrawType)
{
    if (m_bLButtonDown) {
        if (nDrawType == DrawType::Polygon && !m_bClosed) {
            m_nHitIndex = std::max(m_nClickCount - 1, 0);
            m_ptRubber = pt;
        }
        m_bSelected = true;
        if (nDrawType == DrawType::Move && IsPointIndex(m_nHitIndex) && PointCount() > 0) {
            SetOneCoord(m_nHitIndex, pt);
            // The area label hangs on vertex 0, so its anchor is refreshed after a vertex moves.
            if (PointCount() >= kMinVertices)
                SetLabelAnchor(0, Point(0));
        }
    }
    if (m_nHitIndex == kHitNone)
        PassMoveToChildren(pt, nDrawType);
    return m_nHitIndex;
}

int CGVLPolygon::OnLButtonUp(const QPoint& pt, int nDrawType)
{
    if (nDrawType == DrawType::Polygon) {
        // Every open polygon takes a vertex at each release of its tool.
        if (!m_bClosed) {
            AddOneCoord(pt);
            m_ptRubber = pt;
        }
        // m_bLButtonDown stays set after this release, which is how the manager knows to give the
        // next press to this polygon.
        ++m_nClickCount;
        m_bSelected = false;
    } else if (nDrawType == DrawType::Move) {
        m_bLButtonDown = false;
    }
    if (m_nHitIndex == kHitNone)
        PassReleaseToChildren(pt, nDrawType);
    return kHitNone;
}

int CGVLPolygon::OnRButtonDown(const QPoint&, int nDrawType)
{
    if (nDrawType != DrawType::Polygon)
        return kHitNone;
    m_bActive = false;
    // Right clicks with this tool reach closed polygons too. They lose their handles, but this
    // test keeps them from getting a second label.
    if (!m_bClosed) {
        if (PointCount() < kMinVertices) {
            DeleteSelf();
            return kHitNone;
        }
        AddLabel(Point(0));
        m_bClosed = true;
    }
    m_bLButtonDown = false;
    m_nHitIndex = kHitNone;
    return kHitNone;
}

void CGVLPolygon::Draw(QPainter& painter)
{
    UseOutlinePenAndFont(painter);
    const int n = PointCount();
    for (int i = 0; i + 1 < n; ++i)
        DrawLine(painter, Point(i), Point(i + 1));
    if (n > 0) {
        if (m_bClosed) {
            DrawLine(painter, Point(n - 1), Point(0));
            DrawLabelChild(painter, 0, FormatValue("S=", GetArea(), Unit() + QStringLiteral("^2"), 4));
        } else {
            DrawLine(painter, Point(n - 1), m_ptRubber);
        }
    }
    if (m_bActive) {
        painter.setPen(OutlinePen());
        for (const QPoint& pt : m_pCoordArray)
            DrawHandle(painter, pt);
    }
}
