#pragma once

#include "GVLShape.h"

#include <QPointF>

#include <vector>

// Distance between two points. Label 0 shows the length; label 1 is positioned only.
class CGVLLine : public CGVLShape {
public:
    explicit CGVLLine(CGVLElemMgr* pMgr);

    void Draw(QPainter& painter) override;
    int OnLButtonDown(const QPoint& pt, int nDrawType) override;
    int OnLButtonUp(const QPoint& pt, int nDrawType) override;
    int OnMouseMove(const QPoint& pt, int nDrawType) override;

    int AddOneCoord(const QPoint& pt) override;
    int SetOneCoord(int nIndex, const QPoint& pt) override;

    // Builds a finished line between two given points, its labels stacked at the middle.
    // The points are drawn on whole pixels; the length is that of the exact ones.
    void SetEndPoints(const QPointF& a, const QPointF& b);
    // The calibrated length between the exact ends.
    double GetLength() const;

    int m_nLabelMode = 0;

protected:
    // Only the drawn label can be grabbed; the second one is never shown.
    int PressLabels(const QPoint& pt, int nDrawType) override;

private:
    void AnchorLabels();
    // The ends as computed (two-circle centres), or as placed by the user.
    std::vector<QPointF> m_exactEnds;
    bool IsDegenerate() const;
};
