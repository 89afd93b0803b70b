#pragma once

#include "GVLShape.h"

#include <QSize>

// A boxed piece of text: a free annotation, or the value label of a measuring shape.
// Point 0 is the left end of the text's baseline.
class CGVLText : public CGVLShape {
public:
    explicit CGVLText(CGVLElemMgr* pMgr);

    void Draw(QPainter& painter) override;
    int OnLButtonDown(const QPoint& pt, int nDrawType) override;
    int OnLButtonUp(const QPoint& pt, int nDrawType) override;
    int OnMouseMove(const QPoint& pt, int nDrawType) override;
    int OnRButtonDown(const QPoint& pt, int nDrawType) override;
    int MoveShape(const QPoint& pt) override;
    bool HitBody(const QPoint& pt) override;

    // Places the text at the parent's anchor plus wherever the user dragged it.
    void SetAnchor(const QPoint& ptAnchor);
    // Size of the box in overlay pixels.
    QSize GetTextBoxSize() const;

    QPoint m_ptUserOffset;
    QPoint m_ptDragStart;
    // How far the last painting moved the box to keep it in the view and clear of its
    // neighbours, in overlay pixels.
    QPoint m_ptPlacedShift;
};
