#pragma once

#include "LabelLayout.h"
#include "MeasureTypes.h"

#include <QColor>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class CGVLElemMgr;
class CGVLText;

// One measurement element drawn over a view. Points are kept in image pixels;
// only drawing converts them to the overlay through the manager's zoom.
class CGVLShape {
public:
    explicit CGVLShape(CGVLElemMgr* pMgr);
    CGVLShape& operator=(const CGVLShape&) = delete;
    virtual ~CGVLShape();

    virtual int GetType() const;
    virtual long GetElemID() const;
    virtual double GetArea();
    virtual void Draw(QPainter& painter);
    virtual int OnLButtonDown(const QPoint& pt, int nDrawType);
    virtual int OnLButtonUp(const QPoint& pt, int nDrawType);
    virtual int OnMouseMove(const QPoint& pt, int nDrawType);
    virtual int OnRButtonDown(const QPoint& pt, int nDrawType);
    virtual int HitTest(const QPoint& pt);
    virtual void SetSelected(bool bSelected);
    virtual int AddOneCoord(const QPoint& pt);
    virtual QPoint* GetOneCoord(int nIndex);
    virtual int SetOneCoord(int nIndex, const QPoint& pt);
    virtual int MoveShape(const QPoint& pt);
    virtual int HitPoint(const QPoint& pt);
    virtual bool HitBody(const QPoint& pt);
    virtual void DrawHandle(QPainter& painter, const QPoint& pt);
    virtual void DrawLine(QPainter& painter, const QPoint& p1, const QPoint& p2);
    virtual void DrawEllipse(QPainter& painter, const QRect& rect);
    // Draws the text on a contrasting box, placed inside the view and clear of the other
    // labels of the same measurement; returns how far it had to move, in overlay pixels.
    virtual QPoint DrawLabel(QPainter& painter, const QString& strText, const QPoint& pt);
    virtual void DrawCross(QPainter& painter, const QPoint& pt);
    // Releases points and children and leaves the manager; afterwards the element
    // only answers "not taken" until the manager destroys it.
    virtual void DeleteSelf();

    int PointCount() const { return static_cast<int>(m_pCoordArray.size()); }
    const QPoint& Point(int nIndex) const { return m_pCoordArray[static_cast<size_t>(nIndex)]; }
    int ChildCount() const { return static_cast<int>(m_pChildArray.size()); }
    CGVLShape* Child(int nIndex) const { return m_pChildArray[static_cast<size_t>(nIndex)].get(); }
    CGVLText* Label(int nIndex) const;

    CGVLElemMgr* m_pMgr;
    long m_lElemID = 0;
    int m_nType = 0;
    std::vector<QPoint> m_pCoordArray;
    bool m_bLButtonDown = false;
    bool m_bSelected = false;
    QPoint m_ptLast;
    int m_nHitIndex = kHitNone;
    std::vector<std::unique_ptr<CGVLShape>> m_pChildArray;
    bool m_bDeleted = false;
    bool m_bActive = false;
    QString m_strText;

protected:
    // A deep copy with the same manager, children included; only CloneShape() copies.
    CGVLShape(const CGVLShape& other);
    // The outline pen: the manager's pen, dotted while the element is being edited.
    QPen OutlinePen() const;
    void UseOutlinePenAndFont(QPainter& painter) const;
    CGVLText* AddLabel(const QPoint& ptAnchor);
    void SetLabelAnchor(int nIndex, const QPoint& ptAnchor);
    void DrawLabelChild(QPainter& painter, int nIndex, const QString& strText);
    // Passes a press to the children in order; 1 when one took it, else -1.
    int PassPressToChildren(const QPoint& pt, int nDrawType);
    void PassMoveToChildren(const QPoint& pt, int nDrawType);
    void PassReleaseToChildren(const QPoint& pt, int nDrawType);
    // Press handling shared by the shapes in move and delete mode, after m_nHitIndex
    // has been set: grabs or lets go in move mode, removes the shape in delete mode,
    // and offers a press that missed the shape to its labels.
    int PickPress(const QPoint& pt, int nDrawType);
    // A press with the shape's own tool: its first point, dragged out from here with the
    // point nHitIndex following the pointer.
    int BeginDragFrom(const QPoint& pt, int nHitIndex);
    virtual int PressLabels(const QPoint& pt, int nDrawType);
    double Length(const QPointF& a, const QPointF& b) const;
    QString Unit() const;
    bool IsPointIndex(int nHit) const { return nHit != kHitNone && nHit != kHitBody; }

    // The text DrawLabel last laid out; hit tests of a label measure with it too.
    mutable LabelLayout m_labelLayout;
};

// A measured number with at least four significant digits and never fewer than
// nMinDecimals decimals, so small values in coarse units still say something.
QString FormatMeasure(double dValue, int nMinDecimals = 3);
// A value label: prefix, the measured number, then the unit (and any power of it).
QString FormatValue(const char* szPrefix, double dValue, const QString& strUnit, int nMinDecimals = 3);
// The background of a label box, contrasting with the label's text colour.
QColor LabelBackground(const QColor& clrText);
// Midpoint in integer pixels, truncating toward zero.
QPoint Midpoint(const QPoint& a, const QPoint& b);
// Squared distance in pixels, safe against overflow for any int coordinates.
long long SquaredDistance(const QPoint& a, const QPoint& b);
