#pragma once

#include <QString>

#include <vector>

class CGVLElemMgr;

// What a results row measures. Compound measurements give one row per value they show.
enum class MeasurementKind {
    Line,
    Angle,
    Angle4,
    Rect,
    Polygon,
    Circle,
    CircleT,
    TwoCirclesFirst,
    TwoCirclesSecond,
    TwoCirclesDistance,
    Perpendicular,
};

// One value-bearing part of a finished measurement, its numbers formatted exactly as
// its labels show them; a value the kind does not have is empty.
struct MeasurementRow {
    int nNumber = 0;  // the measurement's place in creation order, from 1
    MeasurementKind kind = MeasurementKind::Line;
    QString strLength;
    QString strRadius;
    QString strArea;
    QString strAngle;
    QString strPoints;  // the shape's points in picture pixels, "(x,y) (x,y) ..."

    bool operator==(const MeasurementRow& other) const;
    bool operator!=(const MeasurementRow& other) const { return !(*this == other); }
};

// The rows of every finished measurement of a view, in creation order. Elements still
// being drawn, and texts, give none.
std::vector<MeasurementRow> CollectMeasurementRows(const CGVLElemMgr& mgr);
