/*
 * Lets the user drag out a circle and labels it with its radius and area. The shape consists of
 * two points, the centre and one on the rim, and the values are computed from them at each
 * drawing, so moving a point needs no extra bookkeeping. A press chooses what m_nHitIndex refers
 * to, moves act on it, and the release clears it and removes a circle that came out too small.
 */
#include "GVLCircle.h"

#include "GVLElemMgr.h"
#include "GVLText.h"

#include <QPainter>

#include <cmath>

namespace {
// These are indices into the point array as well as hit results, so they must match the order in
// which the points are added: centre first, then rim.
constexpr int kRim = 1;
constexpr int kCentre = 0;
constexpr int kMinRadius = 6;
const QPoint kRadiusLabelOffset(5, 0);
const QPoint kAreaLabelOffset(5, -30);
} // namespace

CGVLCircle::CGVLCircle(CGVLElemMgr* pMgr) : CGVLShape(pMgr)
{
    m_nType = ElemType::Circle;
    m_bActive = true;
}

double CGVLCircle::PixelRadius() const
{
    if (PointCount() != 2)
        return 0.0;
    return std::sqrt(static_cast<double>(SquaredDistance(Point(0), Point(1))));
}

double CGVLCircle::GetRadius()
{
    return PixelRadius() * m_pMgr->m_dUnitPerPixelX;
}

// With a pixel radius of 10 and both factors at 0.5, the area is kPi * 100 * 0.25, about 78.5, and
// GetRadius gives 5.
double CGVLCircle::GetArea()
{
    const double r = PixelRadius();
    return kPi * r * r * m_pMgr->m_dUnitPerPixelX * m_pMgr->m_dUnitPerPixelY;
}

int CGVLCircle::OnLButtonDown(const QPoint& pt, int nDrawType)
{
    m_nHitIndex = HitTest(pt);
    if (nDrawType == DrawType::Circle)
        return BeginDragFrom(pt, kCentre);
    return PickPress(pt, nDrawType);
}

int CGVLCircle::OnMouseMove(const QPoint& pt, int nDrawType)
{
    if (m_bLButtonDown) {
        // The first move after the press creates the rim point and both labels. The labels' order
        // is fixed here: index 0 is the radius and 1 the area, as AnchorLabels, HitBody and Draw
        // expect.
        if (PointCount() == 1) {
            AddOneCoord(pt);
            m_nHitIndex = kRim;
            AddLabel(Point(0) + kRadiusLabelOffset);
            AddLabel(Point(0) + kAreaLabelOffset);
        }
        m_bSelected = true;
        if (m_nHitIndex == kRim)
            SetOneCoord(kRim, pt);
        MoveShape(pt);
    }
    if (m_nHitIndex == kHitNone)
        PassMoveToChildren(pt, nDrawType);
    return m_nHitIndex;
}

int CGVLCircle::MoveShape(const QPoint& pt)
{
    // Grabbing the centre or the radius label moves the whole circle.
    if ((m_nHitIndex == kCentre || m_nHitIndex == kHitBody) && PointCount() == 2) {
        // Shifting both points by the same step keeps the radius. The last position must advance
        // with each move, or earlier steps would be added again.
        const QPoint delta = pt - m_ptLast;
        m_pCoordArray[0] += delta;
        m_pCoordArray[1] += delta;
        m_ptLast = pt;
        AnchorLabels();
    }
    return m_nHitIndex;
}

int CGVLCircle::OnLButtonUp(const QPoint& pt, int nDrawType)
{
    m_bLButtonDown = false;
    m_nHitIndex = kHitNone;
    if (nDrawType == DrawType::Circle) {
        m_bActive = false;
        m_bSelected = false;
    }
    // A single point means a press without a drag. The limit is in image pixels and applies under
    // any tool, so shrinking a finished circle below it deletes it as well: a rim 3 across and 4
    // down gives radius 5 and goes, exactly 6 stays.
    if (PointCount() == 1 || (PointCount() == 2 && PixelRadius() < kMinRadius)) {
        DeleteSelf();
        return kHitNone;
    }
    PassReleaseToChildren(pt, nDrawType);
    return kHitNone;
}

bool CGVLCircle::HitBody(const QPoint& pt)
{
    if (HitPoint(pt) != kHitNone || PointCount() != 2)
        return false;
    const CGVLText* pLabel = Label(0);
    if (!pLabel || pLabel->PointCount() != 1)
        return false;
    // The target is a box of 10 by 10 pixels around the label's anchor. For a centre at (100, 100)
    // the anchor is (105, 100), so x from 100 to 109 and y from 95 to 104 count as hits.
    const QPoint& label = pLabel->Point(0);
    return pt.x() >= label.x() - 5 && pt.x() <= label.x() + 4 && pt.y() >= label.y() - 5 && pt.y() <= label.y() + 4;
}

void CGVLCircle::AnchorLabels()
{
    SetLabelAnchor(0, Point(0) + kRadiusLabelOffset);
    SetLabelAnchor(1, Point(0) + kAreaLabelOffset);
}

void CGVLCircle::DrawCentreCross(QPainter& painter)
{
    // Five overlay pixels each way, whatever the zoom.
    const QPoint arm = m_pMgr->ViewToImage(QPoint(5, 5));
    const float fZoom = m_pMgr->m_fZoom;
    const QPoint& c = Point(0);
    // These lines go straight to the painter, so the zoom is applied here, after the arm was added
    // in image pixels.
    auto scaled = [fZoom](int n) { return static_cast<int>(static_cast<float>(n) * fZoom); };
    painter.drawLine(QPoint(scaled(c.x() - arm.x()), scaled(c.y())), QPoint(scaled(c.x() + arm.x()), scaled(c.y())));
    painter.drawLine(QPoint(scaled(c.x()), scaled(c.y() - arm.y())), QPoint(scaled(c.x()), scaled(c.y() + arm.y())));
}

void CGVLCircle::Draw(QPainter& painter)
{
    if (PointCount() != 2)
        return;
    UseOutlinePenAndFont(painter);
    DrawCentreCross(painter);
    const QPoint& c = Point(0);
    // Only the outline uses the rounded radius; the labels keep the exact one. A radius of 14.14
    // is drawn with 14, from c - 14 to c + 14.
    const int r = static_cast<int>(std::lround(PixelRadius()));
    DrawEllipse(painter, QRect(QPoint(c.x() - r, c.y() - r), QPoint(c.x() + r, c.y() + r)));
    if (m_bActive) {
        DrawHandle(painter, Point(0));
        DrawHandle(painter, Point(1));
    }
    DrawLabelChild(painter, 0, FormatValue("R=", GetRadius(), Unit()));
    DrawLabelChild(painter, 1, FormatValue("S=", GetArea(), Unit() + QStringLiteral("^2")));
}
