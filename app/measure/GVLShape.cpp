/*
 * Gives measurement shapes their common behaviour: storing points, hit testing, dragging, drawing
 * and value labels. The geometry stays in image pixels, and the drawing helpers convert it through
 * the manager just before painting. A press is meant to go through PickPress once the caller has
 * set m_nHitIndex; it then selects the shape, deletes it or offers the press to the child labels.
 * When painting, DrawLabelChild hands a label its text and the label paints itself. The event
 * handlers here answer kHitNone, so a derived shape reacts only to the events it overrides.
 */
#include "GVLShape.h"

#include "GVLElemMgr.h"
#include "GVLText.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QPoint Midpoint(const QPoint& a, const QPoint& b)
{
    return QPoint((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
}

long long SquaredDistance(const QPoint& a, const QPoint& b)
{
    const long long dx = static_cast<long long>(a.x()) - b.x();
    const long long dy = static_cast<long long>(a.y()) - b.y();
    return dx * dx + dy * dy;
}

QString FormatMeasure(double dValue, int nMinDecimals)
{
    constexpr int kSignificantDigits = 4;
    constexpr int kMaxDecimals = 12;
    int nDecimals = nMinDecimals;
    const double dMagnitude = std::fabs(dValue);
    if (dMagnitude > 0.0 && std::isfinite(dMagnitude)) {
        // Counts the digits before the decimal point, going to zero or below for small fractions.
        // 0.00123 gives floor(-2.91) + 1 = -2, so 4 - (-2) = 6 decimals and "0.001230"; 12.3 gives
        // 2, raised to the default minimum of 3, so "12.300". Zero, infinity and NaN have no
        // usable logarithm and keep nMinDecimals.
        const int nWholeDigits = static_cast<int>(std::floor(std::log10(dMagnitude))) + 1;
        nDecimals = std::clamp(kSignificantDigits - nWholeDigits, nMinDecimals, kMaxDecimals);
    }
    return QString::asprintf("%.*f", nDecimals, dValue);
}

QString FormatValue(const char* szPrefix, double dValue, const QString& strUnit, int nMinDecimals)
{
    // The prefix is read as Latin-1, so a UTF-8 multi-byte character in it would come out as
    // several wrong ones.
    return QLatin1String(szPrefix) + FormatMeasure(dValue, nMinDecimals) + strUnit;
}

// The manager is not owned and is dereferenced unchecked when drawing, measuring and deleting, so
// it must be non-null and outlive the shape.
CGVLShape::CGVLShape(CGVLElemMgr* pMgr) : m_pMgr(pMgr) {}

CGVLShape::~CGVLShape() = default;

int CGVLShape::GetType() const
{
    return m_nType;
}

long CGVLShape::GetElemID() const
{
    return m_lElemID;
}

double CGVLShape::GetArea()
{
    return 0.0;
}

void CGVLShape::Draw(QPainter&) {}

int CGVLShape::OnLButtonDown(const QPoint&, int)
{
    return kHitNone;
}

int CGVLShape::OnLButtonUp(const QPoint&, int)
{
    return kHitNone;
}

int CGVLShape::OnMouseMove(const QPoint&, int)
{
    return kHitNone;
}

int CGVLShape::OnRButtonDown(const QPoint&, int)
{
    return kHitNone;
}

int CGVLShape::HitTest(const QPoint& pt)
{
    // The body wins over the points: a shape whose HitBody covers its own corners reports kHitBody
    // there, not the corner's index.
    return HitBody(pt) ? kHitBody : HitPoint(pt);
}

void CGVLShape::SetSelected(bool bSelected)
{
    m_bSelected = bSelected;
}

int CGVLShape::AddOneCoord(const QPoint& pt)
{
    m_pCoordArray.push_back(pt);
    return PointCount();
}

QPoint* CGVLShape::GetOneCoord(int nIndex)
{
    if (nIndex < 0 || nIndex >= PointCount())
        return nullptr;
    // The pointer goes into the vector, so it must not be kept across a call that adds or clears
    // points.
    return &m_pCoordArray[static_cast<size_t>(nIndex)];
}

int CGVLShape::SetOneCoord(int nIndex, const QPoint& pt)
{
    QPoint* pPoint = GetOneCoord(nIndex);
    if (!pPoint)
        return kHitNone;
    *pPoint = pt;
    return nIndex;
}

int CGVLShape::MoveShape(const QPoint&)
{
    return m_nHitIndex;
}

int CGVLShape::HitPoint(const QPoint& pt)
{
    constexpr long long kReachSquared = 100;
    for (int i = 0; i < PointCount(); ++i) {
        // The reach is strictly under 10 image pixels: an offset of (6, 7) gives 85 and hits, (6,
        // 8) gives 100 and misses. The lowest index within reach wins, even if a later point is
        // nearer.
        if (SquaredDistance(Point(i), pt) < kReachSquared)
            return i;
    }
    return kHitNone;
}

bool CGVLShape::HitBody(const QPoint&)
{
    return false;
}

void CGVLShape::DrawHandle(QPainter& painter, const QPoint& pt)
{
    if (m_pCoordArray.empty())
        return;
    const QPoint v = m_pMgr->ImageToView(pt);
    // QRect includes both corners, so the box is 14 pixels wide and its centre, v.x() - 7 + 14 /
    // 2, falls on the point.
    painter.drawEllipse(QRect(QPoint(v.x() - 7, v.y() - 7), QPoint(v.x() + 6, v.y() + 6)));
}

void CGVLShape::DrawLine(QPainter& painter, const QPoint& p1, const QPoint& p2)
{
    painter.drawLine(m_pMgr->ImageToView(p1), m_pMgr->ImageToView(p2));
}

void CGVLShape::DrawEllipse(QPainter& painter, const QRect& rect)
{
    const QPointF topLeft = m_pMgr->ImageToView(rect.topLeft());
    const QPointF bottomRight = m_pMgr->ImageToView(rect.bottomRight());
    painter.drawEllipse(QRectF(topLeft, bottomRight));
}

QPoint CGVLShape::DrawLabel(QPainter& painter, const QString& strText, const QPoint& pt)
{
    const QPoint v = m_pMgr->ImageToView(pt);
    m_labelLayout.Update(strText, painter.font());
    const QRect& br = m_labelLayout.Bounds();
    // An aliased one-pixel outline of QRect(x, y, w, h) covers x .. x + w.
    const QRect outline(v.x() - 3, v.y() - br.height() - 2, br.width() + 5, br.height() + 5);
    // The outline covers one pixel more than its width and height, so the area to place is
    // enlarged by one: text 40 wide gives an outline of 45 that covers 46 pixels.
    const QRect placed = m_pMgr->PlaceLabel(outline.adjusted(0, 0, 1, 1), painter.viewport());
    const QPoint shift = placed.topLeft() - outline.topLeft();
    QPen pen = painter.pen();
    painter.fillRect(placed, LabelBackground(pen.color()));
    m_labelLayout.Draw(painter, v + shift);
    pen.setWidth(1);
    // Unlike the antialiasing hint, this pen is not restored, so lines drawn after a label are one
    // pixel wide until the caller sets its pen again.
    painter.setPen(pen);
    // The box is axis-aligned on whole pixels: drawn aliased it stays one crisp pixel
    // wide, where antialiasing would smear it over two at several times the cost.
    const bool bAntialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawRect(outline.translated(shift));
    painter.setRenderHint(QPainter::Antialiasing, bAntialiased);
    return shift;
}

// Lightness runs from 0 to 255. Pure red has 127 and gets the white veil; white has 255 and gets
// the black one.
QColor LabelBackground(const QColor& clrText)
{
    // Dark text on a light veil, light text on a dark one; the specimen shows through a little.
    return clrText.lightness() > 140 ? QColor(0, 0, 0, 170) : QColor(255, 255, 255, 200);
}

void CGVLShape::DrawCross(QPainter& painter, const QPoint& pt)
{
    const QPoint v = m_pMgr->ImageToView(pt);
    painter.drawLine(QPoint(v.x() - 5, v.y()), QPoint(v.x() + 5, v.y()));
    painter.drawLine(QPoint(v.x(), v.y() - 5), QPoint(v.x(), v.y() + 5));
}

void CGVLShape::DeleteSelf()
{
    if (m_bDeleted)
        return;
    m_pCoordArray.clear();
    m_pChildArray.clear();
    // Set before the manager is told, so a repeated call returns at the top. The children are
    // already destroyed here, and pointers obtained from Label or Child are no longer valid.
    m_bDeleted = true;
    m_pMgr->RemoveElem(this);
}

CGVLText* CGVLShape::Label(int nIndex) const
{
    if (nIndex < 0 || nIndex >= ChildCount())
        return nullptr;
    // Gives null for a child that is not a text, as for an index out of range; SetLabelAnchor and
    // DrawLabelChild then do nothing.
    return dynamic_cast<CGVLText*>(Child(nIndex));
}

QPen CGVLShape::OutlinePen() const
{
    QPen pen = m_pMgr->MakePen();
    if (m_bActive)
        pen.setStyle(Qt::DotLine);
    return pen;
}

void CGVLShape::UseOutlinePenAndFont(QPainter& painter) const
{
    painter.setPen(OutlinePen());
    painter.setFont(m_pMgr->LabelFont());
}

CGVLText* CGVLShape::AddLabel(const QPoint& ptAnchor)
{
    auto pLabel = std::make_unique<CGVLText>(m_pMgr);
    pLabel->SetAnchor(ptAnchor);
    CGVLText* pRaw = pLabel.get();
    m_pChildArray.push_back(std::move(pLabel));
    // Stays valid when the child array grows, since only the owning pointers move, but not after
    // DeleteSelf.
    return pRaw;
}

void CGVLShape::SetLabelAnchor(int nIndex, const QPoint& ptAnchor)
{
    if (CGVLText* pLabel = Label(nIndex))
        pLabel->SetAnchor(ptAnchor);
}

void CGVLShape::DrawLabelChild(QPainter& painter, int nIndex, const QString& strText)
{
    CGVLText* pLabel = Label(nIndex);
    if (!pLabel)
        return;
    pLabel->m_strText = strText;
    pLabel->Draw(painter);
}

int CGVLShape::PassPressToChildren(const QPoint& pt, int nDrawType)
{
    for (auto& pChild : m_pChildArray) {
        if (pChild->OnLButtonDown(pt, nDrawType) != kHitNone)
            return 1;
    }
    return kHitNone;
}

void CGVLShape::PassMoveToChildren(const QPoint& pt, int nDrawType)
{
    // Unlike a press, which stops at the first taker, moves and releases reach every child, so
    // each must know itself whether it is being dragged.
    for (auto& pChild : m_pChildArray)
        pChild->OnMouseMove(pt, nDrawType);
}

void CGVLShape::PassReleaseToChildren(const QPoint& pt, int nDrawType)
{
    for (auto& pChild : m_pChildArray)
        pChild->OnLButtonUp(pt, nDrawType);
}

int CGVLShape::PickPress(const QPoint& pt, int nDrawType)
{
    if (nDrawType == DrawType::Move) {
        const bool bHit = m_nHitIndex != kHitNone;
        // A miss clears both flags, so pressing elsewhere in move mode deselects the shape.
        m_bActive = bHit;
        m_bSelected = bHit;
        if (bHit) {
            m_bLButtonDown = true;
            m_ptLast = pt;
        }
    } else if (nDrawType == DrawType::DeleteSelected) {
        // A selected shape is deleted even when the press misses it. Labels are not offered the
        // press in this mode.
        if (m_nHitIndex != kHitNone || m_bSelected)
            DeleteSelf();
        return kHitNone;
    }
    if (m_nHitIndex != kHitNone)
        return m_nHitIndex;
    return PressLabels(pt, nDrawType);
}

int CGVLShape::BeginDragFrom(const QPoint& pt, int nHitIndex)
{
    AddOneCoord(pt);
    m_bLButtonDown = true;
    m_bSelected = true;
    // Stored unchecked: only one point is added here, so a caller passing the index of a later
    // point must add that point too.
    m_nHitIndex = nHitIndex;
    return m_nHitIndex;
}

int CGVLShape::PressLabels(const QPoint& pt, int nDrawType)
{
    return PassPressToChildren(pt, nDrawType);
}

double CGVLShape::Length(const QPointF& a, const QPointF& b) const
{
    return m_pMgr->Length(a, b);
}

QString CGVLShape::Unit() const
{
    return m_pMgr->Unit();
}
