#pragma once

#include "MeasureTypes.h"

#include <QColor>
#include <QFont>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class CGVLShape;
class CGVLRuler;

// Unit strings by unit index; an index outside the table gives an empty string.
QString UnitString(int nUnit);
constexpr int kUnitCount = 5;

// The measurement elements of one view: turns the view's mouse events into element
// calls according to the current tool, paints the elements and carries the view's
// drawing settings and calibration factors.
class CGVLElemMgr {
public:
    CGVLElemMgr();
    CGVLElemMgr(const CGVLElemMgr&) = delete;
    CGVLElemMgr& operator=(const CGVLElemMgr&) = delete;
    virtual ~CGVLElemMgr();

    void CreateElem(int nElemType);
    void OnLButtonDown(const QPoint& ptView);
    void OnMouseMove(const QPoint& ptView);
    void OnLButtonUp(const QPoint& ptView);
    void OnRButtonDown(const QPoint& ptView);
    void DrawAll(QPainter& painter);
    void DeleteAll();
    // Double click: the topmost text shape under the point becomes the one edited; false
    // when no text is there.
    bool PickTextToEdit(const QPoint& ptView);
    // Detaches the first element with this id; ruler and scale types are never removed.
    void RemoveElem(long lID);
    // Detaches exactly this element (ids may repeat within one millisecond).
    void RemoveElem(CGVLShape* pElem);
    QPen MakePen() const;
    // Where a label box goes: inside the view, and clear of the labels of the same
    // measurement placed so far in this painting; it is remembered as placed.
    QRect PlaceLabel(const QRect& box, const QRect& view);
    QFont LabelFont() const;
    // What a pointer move may repaint in a view of this rect: the overlay area the shapes
    // held by a press cover, drawn as they are now (empty when none is held). Nothing when
    // a move may change more than those shapes: the ruler is held (its length rescales
    // every value), or the tool builds shapes click by click with a rubber band that
    // follows the pointer.
    std::optional<QRect> HeldArea(const QRect& view);
    // What a press or a release may repaint: as HeldArea, with the selected shapes too,
    // since a press selects and deselects.
    std::optional<QRect> PressArea(const QRect& view);

    void SetDrawType(int nDrawType) { m_nDrawType = nDrawType; }
    void SetLineColor(const QColor& clr) { m_clrLine = clr; }
    void SetLabelColor(const QColor& clr) { m_clrLabel = clr; }
    void SetLineWidth(int nWidth) { m_nLineWidth = nWidth; }
    int GetLineWidth() const { return m_nLineWidth; }
    void SetTextSize(int nSize) { m_nTextSize = nSize; }
    int GetTextSize() const { return m_nTextSize; }
    void SetEditID(long lID) { m_lEditID = lID < 0 ? 0 : lID; }

    QPoint ViewToImage(const QPoint& ptView) const;
    QPoint ImageToView(const QPoint& ptImage) const;
    // Calibrated distance of two image points in the current unit.
    double Length(const QPointF& a, const QPointF& b) const;
    QString Unit() const { return UnitString(m_nUnit); }

    int ElemCount() const { return static_cast<int>(m_pElemArray.size()); }
    CGVLShape* Elem(int nIndex) const { return m_pElemArray[static_cast<size_t>(nIndex)].get(); }
    CGVLShape* LastElem() const { return m_pElemArray.empty() ? nullptr : m_pElemArray.back().get(); }
    CGVLShape* FindElem(long lID, int nType) const;

    int m_nTextSize = 15;
    long m_lEditID = 0;
    std::vector<std::unique_ptr<CGVLShape>> m_pElemArray;
    int m_nUnit = 0;
    double m_dUnitPerPixelX = 0.2;
    double m_dUnitPerPixelY = 0.2;
    double m_dRealLen = 10.0;
    int m_nDrawType = DrawType::None;
    QPoint m_ptOffset;
    float m_fZoom = 1.0f;
    QColor m_clrLabel = Qt::red;
    QColor m_clrLine = Qt::blue;
    int m_nLineWidth = 1;
    const std::unique_ptr<CGVLRuler> m_pRuler;

private:
    std::unique_ptr<CGVLShape> MakeElem(int nElemType);
    void PressNewElem(int nElemType, const QPoint& pt);
    // Hands the press to the first unfinished element of this type, else to a new one.
    void ContinueOrCreate(int nElemType, const QPoint& pt);
    void PressTwoCircles(const QPoint& pt);
    void PickPress(const QPoint& pt);
    std::vector<CGVLShape*> Snapshot() const;
    // The overlay area one shape covers when drawn in a view of this rect.
    QRect PaintedArea(CGVLShape& shape, const QRect& view);
    // Whether the tool in use changes only the shapes a press holds (not the ruler, no
    // rubber band).
    bool MovesOnlyHeldShapes() const;
    std::optional<QRect> AreaOf(const std::function<bool(const CGVLShape&)>& affected, const QRect& view);
    void Retire(std::vector<std::unique_ptr<CGVLShape>>::iterator it);
    void DestroyRetired();

    // Elements that removed themselves during an event: kept alive until the event's
    // walk over the elements is over, so nothing in the walk touches freed memory.
    std::vector<std::unique_ptr<CGVLShape>> m_retired;
    // Label boxes of the measurement being painted, in overlay pixels.
    std::vector<QRect> m_placedLabels;
};
