/*
 * Owns one view's shapes and its ruler, turns mouse positions into image pixels and hands them on.
 * A press starts a shape, continues an unfinished one or picks an existing one, depending on
 * m_nDrawType; moves and releases go to all shapes not marked deleted, then to the ruler. A shape
 * removed during an event is parked in m_retired and freed when the mouse handler ends, so the
 * pointers from Snapshot() stay valid while a loop runs. Painting and the repaint areas share
 * m_placedLabels, which holds the labels of the one shape being drawn.
 */
#include "GVLElemMgr.h"

#include "GVLAngle.h"
#include "GVLCircle.h"
#include "GVLCircleT.h"
#include "GVLLine.h"
#include "GVLPolygon.h"
#include "GVLRect.h"
#include "GVLRuler.h"
#include "GVLShape.h"
#include "GVLText.h"
#include "GVLTwoCircles.h"
#include "GVLVertlines.h"
#include "Logging.h"

#include <QPainter>
#include <QPicture>
#include <QTime>

#include <algorithm>
#include <cmath>

QString UnitString(int nUnit)
{
    // The position is the unit number, so 1 gives mm; reordering the list would relabel numbers
    // already in use. A number outside it gives a null string.
    static const char* const kUnits[kUnitCount] = {"um", "mm", "cm", "inch", "dm"};
    if (nUnit < 0 || nUnit >= kUnitCount)
        return QString();
    return QString::fromLatin1(kUnits[nUnit]);
}

CGVLElemMgr::CGVLElemMgr() : m_pRuler(std::make_unique<CGVLRuler>(this)) {}

CGVLElemMgr::~CGVLElemMgr()
{
    // Shapes go newest first, while the manager's other members still exist.
    while (!m_pElemArray.empty())
        m_pElemArray.pop_back();
}

// An unknown type gives null, and CreateElem then adds nothing.
std::unique_ptr<CGVLShape> CGVLElemMgr::MakeElem(int nElemType)
{
    switch (nElemType) {
    case ElemType::Line:
        return std::make_unique<CGVLLine>(this);
    case ElemType::Angle:
        return std::make_unique<CGVLAngle>(this);
    case ElemType::Angle4:
        return std::make_unique<CGVLAngle4>(this);
    case ElemType::Rect:
        return std::make_unique<CGVLRect>(this);
    case ElemType::Polygon:
        return std::make_unique<CGVLPolygon>(this);
    case ElemType::Circle:
        return std::make_unique<CGVLCircle>(this);
    case ElemType::CircleT:
        return std::make_unique<CGVLCircleT>(this);
    case ElemType::TwoCircles:
        return std::make_unique<CGVLTwoCircles>(this);
    case ElemType::Vertlines:
        return std::make_unique<CGVLVertlines>(this);
    case ElemType::TextCreate:
        return std::make_unique<CGVLText>(this);
    default:
        return nullptr;
    }
}

// At 14:05:09.123 the id is 140509123; just after midnight the leading zeros drop out, so
// 00:00:01.005 gives 1005. The largest, 235959999, still fits a 32-bit long.
void CGVLElemMgr::CreateElem(int nElemType)
{
    std::unique_ptr<CGVLShape> pElem = MakeElem(nElemType);
    if (!pElem)
        return;
    // Ids are the creation time of day as hhmmsszzz.
    pElem->m_lElemID = QTime::currentTime().toString(QStringLiteral("hhmmsszzz")).toLong();
    m_pElemArray.push_back(std::move(pElem));
}

void CGVLElemMgr::OnLButtonDown(const QPoint& ptView)
{
    for (auto& pElem : m_pElemArray)
        pElem->SetSelected(false);
    const QPoint pt = ViewToImage(ptView);
    // Line, rectangle, circle and text start a new shape at each press. The tools built from
    // several clicks first look for a shape still being built, and values without a case of their
    // own pick existing shapes.
    switch (m_nDrawType) {
    case DrawType::None:
        break;
    case DrawType::Line:
        PressNewElem(ElemType::Line, pt);
        break;
    case DrawType::Rect:
        PressNewElem(ElemType::Rect, pt);
        break;
    case DrawType::Circle:
        PressNewElem(ElemType::Circle, pt);
        break;
    case DrawType::Text:
        PressNewElem(ElemType::TextCreate, pt);
        break;
    case DrawType::Angle:
        ContinueOrCreate(ElemType::Angle, pt);
        break;
    case DrawType::Angle4:
        ContinueOrCreate(ElemType::Angle4, pt);
        break;
    case DrawType::Polygon:
        ContinueOrCreate(ElemType::Polygon, pt);
        break;
    case DrawType::CircleT:
        ContinueOrCreate(ElemType::CircleT, pt);
        break;
    case DrawType::VertLines:
        ContinueOrCreate(ElemType::Vertlines, pt);
        break;
    case DrawType::TwoCircles:
        PressTwoCircles(pt);
        break;
    case DrawType::DeleteAll:
        DeleteAll();
        break;
    default:
        PickPress(pt);
        break;
    }
    DestroyRetired();
}

void CGVLElemMgr::PressNewElem(int nElemType, const QPoint& pt)
{
    const size_t nBefore = m_pElemArray.size();
    CreateElem(nElemType);
    // The size check matters when CreateElem added nothing: back() would then be an older shape,
    // or undefined on an empty list. The press that creates a shape is also its first point.
    if (m_pElemArray.size() > nBefore)
        m_pElemArray.back()->OnLButtonDown(pt, m_nDrawType);
}

void CGVLElemMgr::ContinueOrCreate(int nElemType, const QPoint& pt)
{
    for (CGVLShape* pElem : Snapshot()) {
        // A set m_bLButtonDown marks the shape as still taking clicks. The oldest match gets this
        // one and no new shape is made.
        if (pElem->m_bLButtonDown && pElem->GetType() == nElemType) {
            pElem->OnLButtonDown(pt, m_nDrawType);
            return;
        }
    }
    PressNewElem(nElemType, pt);
}

void CGVLElemMgr::PressTwoCircles(const QPoint& pt)
{
    // An unfinished two-circle measurement blocks new ones until it is completed or deleted.
    bool bUnfinished = false;
    for (CGVLShape* pElem : Snapshot()) {
        if (pElem->GetType() != ElemType::TwoCircles)
            continue;
        if (pElem->m_bLButtonDown) {
            pElem->OnLButtonDown(pt, m_nDrawType);
            return;
        }
        // Reached only for a measurement that is not taking clicks. With 4 points, for example, it
        // counts as unfinished, and unless another one takes the press, the press does nothing.
        if (pElem->PointCount() < 6)
            bUnfinished = true;
    }
    if (!bUnfinished)
        PressNewElem(ElemType::TwoCircles, pt);
}

void CGVLElemMgr::PickPress(const QPoint& pt)
{
    const std::vector<CGVLShape*> elems = Snapshot();
    // Later shapes are painted over earlier ones, so going backwards tries the topmost first, and
    // the first hit ends the search. The ruler gets the press only when no shape took it, although
    // it is painted last.
    for (auto it = elems.rbegin(); it != elems.rend(); ++it) {
        if ((*it)->m_bDeleted)
            continue;
        if ((*it)->OnLButtonDown(pt, m_nDrawType) != kHitNone)
            return;
    }
    m_pRuler->OnLButtonDown(pt, m_nDrawType);
}

void CGVLElemMgr::OnMouseMove(const QPoint& ptView)
{
    const QPoint pt = ViewToImage(ptView);
    const std::vector<CGVLShape*> elems = Snapshot();
    for (auto it = elems.rbegin(); it != elems.rend(); ++it) {
        // There is no stop at the first taker here, as there is for a press. The flag is read at
        // each step because an earlier shape's handler may have set it.
        if (!(*it)->m_bDeleted)
            (*it)->OnMouseMove(pt, m_nDrawType);
    }
    m_pRuler->OnRulerMouseMove(pt);
    DestroyRetired();
}

void CGVLElemMgr::OnLButtonUp(const QPoint& ptView)
{
    const QPoint pt = ViewToImage(ptView);
    const std::vector<CGVLShape*> elems = Snapshot();
    for (auto it = elems.rbegin(); it != elems.rend(); ++it) {
        if (!(*it)->m_bDeleted)
            (*it)->OnLButtonUp(pt, m_nDrawType);
    }
    m_pRuler->OnRulerButtonUp(pt);
    DestroyRetired();
}

void CGVLElemMgr::OnRButtonDown(const QPoint& ptView)
{
    const QPoint pt = ViewToImage(ptView);
    const std::vector<CGVLShape*> elems = Snapshot();
    for (auto it = elems.rbegin(); it != elems.rend(); ++it) {
        if (!(*it)->m_bDeleted)
            (*it)->OnRButtonDown(pt, m_nDrawType);
    }
    DestroyRetired();
}

void CGVLElemMgr::DrawAll(QPainter& painter)
{
    for (auto& pElem : m_pElemArray) {
        // Labels make way only for others of the same shape. A shape's labels therefore land in
        // the same place whether it is drawn with the rest or alone, which PaintedArea relies on.
        m_placedLabels.clear();
        pElem->Draw(painter);
    }
    m_placedLabels.clear();
    m_pRuler->Draw(painter);
    m_placedLabels.clear();
}

namespace {
QRect KeptInside(QRect box, const QRect& view)
{
    if (view.isEmpty())
        return box;
    // QRect's right() is left + width - 1, hence the + 1. In a view from 0 to 99, a box 30 wide at
    // 90 moves to 70. A box wider than the view keeps its left edge visible, because the outer max
    // wins; the vertical direction works alike.
    box.moveLeft(std::max(view.left(), std::min(box.left(), view.right() + 1 - box.width())));
    box.moveTop(std::max(view.top(), std::min(box.top(), view.bottom() + 1 - box.height())));
    return box;
}
} // namespace

QRect CGVLElemMgr::PlaceLabel(const QRect& box, const QRect& view)
{
    constexpr int kGap = 2;
    const QRect wanted = KeptInside(box, view);
    // The wanted place, or stacked just below or above a label already there: the free
    // one nearest to the wanted place wins.
    std::vector<QRect> candidates{wanted};
    // With a label on rows 10 to 29 and a wanted box on rows 15 to 34, the place below starts at
    // row 32. The place above would start at -12; a view starting at 0 pushes it back to 0, onto
    // the label again, so freedom is tested after the clamping.
    for (const QRect& other : m_placedLabels) {
        candidates.push_back(KeptInside(wanted.translated(0, other.bottom() + 1 + kGap - wanted.top()), view));
        candidates.push_back(KeptInside(wanted.translated(0, other.top() - kGap - 1 - wanted.bottom()), view));
    }
    auto isFree = [this](const QRect& candidate) {
        return std::none_of(m_placedLabels.begin(), m_placedLabels.end(),
                            [&candidate](const QRect& other) { return other.intersects(candidate); });
    };
    auto distance = [&wanted](const QRect& candidate) {
        return std::abs(candidate.top() - wanted.top()) + std::abs(candidate.left() - wanted.left());
    };
    // Stays the result when no candidate is free, so the label then overlaps rather than
    // disappears.
    QRect chosen = wanted;
    int nBest = -1;
    for (const QRect& candidate : candidates) {
        // -1 means nothing free was found yet. On equal distance the earlier candidate stays, so
        // below beats above for the same label.
        if (isFree(candidate) && (nBest < 0 || distance(candidate) < nBest)) {
            chosen = candidate;
            nBest = distance(candidate);
        }
    }
    m_placedLabels.push_back(chosen);
    return chosen;
}

namespace {
bool IsHeld(const CGVLShape& shape)
{
    if (shape.m_bLButtonDown)
        return true;
    // A shape made of parts counts as held when a part at any depth is.
    for (int i = 0; i < shape.ChildCount(); ++i)
        if (IsHeld(*shape.Child(i)))
            return true;
    return false;
}
} // namespace

bool CGVLElemMgr::MovesOnlyHeldShapes() const
{
    const bool bDragTool = m_nDrawType == DrawType::Move || m_nDrawType == DrawType::Line
        || m_nDrawType == DrawType::Rect || m_nDrawType == DrawType::Circle;
    // The ruler is not in m_pElemArray, so AreaOf would miss its movement; while it is being
    // dragged no partial area can be given.
    return bDragTool && !(m_pRuler->m_bVisible && m_pRuler->m_nDragMode != 0);
}

std::optional<QRect> CGVLElemMgr::HeldArea(const QRect& view)
{
    return AreaOf([](const CGVLShape& shape) { return IsHeld(shape); }, view);
}

std::optional<QRect> CGVLElemMgr::PressArea(const QRect& view)
{
    return AreaOf([](const CGVLShape& shape) { return shape.m_bActive || IsHeld(shape); }, view);
}

// No value means the change cannot be narrowed to an area; an empty rectangle means that no shape
// is affected. Callers have to tell the two apart.
std::optional<QRect> CGVLElemMgr::AreaOf(const std::function<bool(const CGVLShape&)>& affected, const QRect& view)
{
    if (!MovesOnlyHeldShapes())
        return std::nullopt;
    QRect area;
    for (const auto& pElem : m_pElemArray) {
        if (!pElem->m_bDeleted && affected(*pElem))
            area |= PaintedArea(*pElem, view);
    }
    return area;
}

QRect CGVLElemMgr::PaintedArea(CGVLShape& shape, const QRect& view)
{
    // A recording painter gives the extent of every outline, box and text the shape
    // draws, whatever its kind, without rasterising anything.
    QPicture picture;
    QPainter painter(&picture);
    // Equal window and viewport keep coordinates one to one, so the recorded extent is in the same
    // coordinates as view.
    painter.setWindow(view);
    painter.setViewport(view);
    painter.setRenderHint(QPainter::Antialiasing);
    m_placedLabels.clear();
    shape.Draw(painter);
    m_placedLabels.clear();
    painter.end();
    // Read only after end(), when the recording is complete.
    const QRect drawn = picture.boundingRect();
    if (drawn.isEmpty())
        return {};
    // Antialiased edges and square pen caps reach a little past the recorded outlines.
    const int nMargin = m_nLineWidth + 2;
    // A line width of 3 widens the area by 5 pixels on each side.
    return drawn.adjusted(-nMargin, -nMargin, nMargin, nMargin);
}

bool CGVLElemMgr::PickTextToEdit(const QPoint& ptView)
{
    const QPoint pt = ViewToImage(ptView);
    // The topmost text under the point wins. On a miss the edit id keeps its earlier value.
    for (auto it = m_pElemArray.rbegin(); it != m_pElemArray.rend(); ++it) {
        CGVLShape& shape = **it;
        if (!shape.m_bDeleted && shape.GetType() == ElemType::Text && shape.HitBody(pt)) {
            SetEditID(shape.GetElemID());
            return true;
        }
    }
    return false;
}

// Destroys the shapes at once instead of retiring them, so it must not run while a loop walks a
// Snapshot(). The press handler calls it outside such loops.
void CGVLElemMgr::DeleteAll()
{
    qCDebug(lcMeasure) << "deleting" << m_pElemArray.size() << "shapes";
    while (!m_pElemArray.empty())
        m_pElemArray.pop_back();
}

void CGVLElemMgr::RemoveElem(long lID)
{
    auto it = std::find_if(m_pElemArray.begin(), m_pElemArray.end(),
                           [lID](const auto& pElem) { return pElem->GetElemID() == lID; });
    if (it == m_pElemArray.end())
        return;
    const int nType = (*it)->GetType();
    // Ruler and scale types are refused here; the overload taking a pointer has no such check.
    if (nType == ElemType::Ruler || nType == ElemType::Scale)
        return;
    Retire(it);
}

void CGVLElemMgr::RemoveElem(CGVLShape* pElem)
{
    // Only the address is compared, so a shape already retired is simply not found and a second
    // removal does nothing.
    auto it = std::find_if(m_pElemArray.begin(), m_pElemArray.end(),
                           [pElem](const auto& pOwned) { return pOwned.get() == pElem; });
    if (it != m_pElemArray.end())
        Retire(it);
}

// The shape leaves the list at once, so it is no longer painted or found, but the object lives on
// for handlers still running on it. The others keep their order, and with it their painting order.
// The iterator is invalid afterwards.
void CGVLElemMgr::Retire(std::vector<std::unique_ptr<CGVLShape>>::iterator it)
{
    m_retired.push_back(std::move(*it));
    m_pElemArray.erase(it);
}

// Call only when no Snapshot() pointer is still in use; the mouse handlers do so as their last
// step.
void CGVLElemMgr::DestroyRetired()
{
    m_retired.clear();
}

// Shapes may be added or removed while the copy is walked, which would invalidate iterators into
// m_pElemArray. Shapes added meanwhile are not visited.
std::vector<CGVLShape*> CGVLElemMgr::Snapshot() const
{
    std::vector<CGVLShape*> elems;
    elems.reserve(m_pElemArray.size());
    for (const auto& pElem : m_pElemArray)
        elems.push_back(pElem.get());
    return elems;
}

CGVLShape* CGVLElemMgr::FindElem(long lID, int nType) const
{
    for (const auto& pElem : m_pElemArray) {
        if (pElem->GetElemID() == lID && pElem->GetType() == nType)
            return pElem.get();
    }
    return nullptr;
}

QPen CGVLElemMgr::MakePen() const
{
    QPen pen(m_clrLine);
    pen.setWidth(m_nLineWidth);
    pen.setStyle(Qt::SolidLine);
    return pen;
}

QFont CGVLElemMgr::LabelFont() const
{
    QFont font;
    // A size of 0 or less keeps the font's default size.
    if (m_nTextSize > 0)
        font.setPointSize(m_nTextSize);
    font.setFamily(font.defaultFamily());
    return font;
}

QPoint CGVLElemMgr::ViewToImage(const QPoint& ptView) const
{
    // The offset is in view pixels, so it is added before dividing; the zoom must not be 0. With
    // zoom 2 and offset 100, view x 51 gives 75.5, cut to 75. ImageToView turns that into 50, so a
    // round trip can lose a pixel.
    return QPoint(static_cast<int>(static_cast<float>(ptView.x() + m_ptOffset.x()) / m_fZoom),
                  static_cast<int>(static_cast<float>(ptView.y() + m_ptOffset.y()) / m_fZoom));
}

QPoint CGVLElemMgr::ImageToView(const QPoint& ptImage) const
{
    return QPoint(static_cast<int>(static_cast<float>(ptImage.x()) * m_fZoom - static_cast<float>(m_ptOffset.x())),
                  static_cast<int>(static_cast<float>(ptImage.y()) * m_fZoom - static_cast<float>(m_ptOffset.y())));
}

double CGVLElemMgr::Length(const QPointF& a, const QPointF& b) const
{
    // Each axis gets its own factor before the root, so the two may differ. With both at 0.5, a
    // distance of 3 by 4 pixels gives 2.5.
    const double dx = (a.x() - b.x()) * m_dUnitPerPixelX;
    const double dy = (a.y() - b.y()) * m_dUnitPerPixelY;
    return std::sqrt(dx * dx + dy * dy);
}
