#pragma once

#include "GVLShape.h"

// Direction of q seen from v in degrees: 0 down, 90 right, 180 up, 270 left.
double Direction(const QPoint& q, const QPoint& v);

// Angle at a vertex: P0 end of the first arm, P1 the vertex, P2 end of the second arm,
// one click each. The four-point angle reuses the building sequence with two lines.
class CGVLAngle : public CGVLShape {
public:
    explicit CGVLAngle(CGVLElemMgr* pMgr);

    void Draw(QPainter& painter) override;
    int OnLButtonDown(const QPoint& pt, int nDrawType) override;
    int OnLButtonUp(const QPoint& pt, int nDrawType) override;
    int OnMouseMove(const QPoint& pt, int nDrawType) override;

    // Degrees in [0, 360) once every point is there, else 0.
    virtual double GetAngle() const;

    int m_nClickCount = 0;
    QPoint m_ptRubber;

protected:
    CGVLAngle(CGVLElemMgr* pMgr, int nType, int nDrawType, int nFullCount);
    // The arms as far as they are clicked, the open one to the rubber point.
    virtual void DrawArms(QPainter& painter);
    bool IsComplete() const { return PointCount() == m_nFullCount; }
    QString AngleText() const;

private:
    void ReleaseWhileBuilding(const QPoint& pt);

    const int m_nOwnDrawType;
    const int m_nFullCount;
};

// Angle between two separately clicked lines P0-P1 and P2-P3.
class CGVLAngle4 : public CGVLAngle {
public:
    explicit CGVLAngle4(CGVLElemMgr* pMgr);

    double GetAngle() const override;

protected:
    void DrawArms(QPainter& painter) override;
};
