#pragma once

#include "GVLShape.h"

// Distance between two points. Label 0 shows the length; label 1 is positioned only.
class CGVLLine : public CGVLShape {
public:
    explicit CGVLLine(CGVLElemMgr* pMgr);

    void Draw(QPainter& painter) override;
    int OnLButtonDown(const QPoint& pt, int nDrawType) override;
    int OnLButtonUp(const QPoint& pt, int nDrawType) override;
    int OnMouseMove(const QPoint& pt, int nDrawType) override;

    // Builds a finished line between two given points, its labels stacked at the middle.
    void SetEndPoints(const QPoint& a, const QPoint& b);

    int m_nLabelMode = 0;

protected:
    // Only the drawn label can be grabbed; the second one is never shown.
    int PressLabels(const QPoint& pt, int nDrawType) override;

private:
    void AnchorLabels();
    bool IsDegenerate() const;
};
