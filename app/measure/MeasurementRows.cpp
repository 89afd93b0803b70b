/*
 * Turns the finished shapes of an element manager into numbered rows of formatted text.
 * CollectMeasurementRows walks the elements in order, addRowsOf picks a routine by type code, and
 * that routine appends rows only when the shape is complete. Each routine pushes a row first and
 * then calls addPoints, which writes to the last row. A shape may give no row, one or several, and
 * all rows of one shape share a number.
 */
#include "MeasurementRows.h"

#include "GVLAngle.h"
#include "GVLCircle.h"
#include "GVLCircleT.h"
#include "GVLElemMgr.h"
#include "GVLLine.h"
#include "GVLPolygon.h"
#include "GVLTwoCircle.h"
#include "GVLTwoCircles.h"
#include "GVLVertline.h"
#include "GVLVertlines.h"

namespace {

// The number formats of the value labels.
QString lengthText(double dValue)
{
    return FormatMeasure(dValue);
}

QString polygonAreaText(double dValue)
{
    return FormatMeasure(dValue, 4);
}

QString angleText(double dValue)
{
    // One decimal, rounded: 89.96 becomes "90.0".
    return QString::asprintf("%.1f", dValue);
}

MeasurementRow makeRow(MeasurementKind kind)
{
    MeasurementRow row;
    row.kind = kind;
    return row;
}

QString pointsText(const CGVLShape& shape)
{
    // Two points (10,20) and (30,40) become "(10,20) (30,40)"; a shape without points gives an
    // empty string.
    QStringList points;
    for (int i = 0; i < shape.PointCount(); ++i)
        points << QStringLiteral("(%1,%2)").arg(shape.Point(i).x()).arg(shape.Point(i).y());
    return points.join(QLatin1Char(' '));
}

// The last row added measures this shape.
void addPoints(std::vector<MeasurementRow>& rows, const CGVLShape& shape)
{
    // Needs at least one row, as back() on an empty vector is undefined, so it has to follow the
    // push_back of the row it completes.
    rows.back().strPoints = pointsText(shape);
}

MeasurementRow lengthRow(MeasurementKind kind, double dLength)
{
    // Only the length is filled in; the radius, area and angle texts stay as makeRow left them.
    // The other row builders work the same way for their own value.
    MeasurementRow row = makeRow(kind);
    row.strLength = lengthText(dLength);
    return row;
}

MeasurementRow radiusRow(MeasurementKind kind, double dRadius)
{
    MeasurementRow row = makeRow(kind);
    row.strRadius = lengthText(dRadius);
    return row;
}

MeasurementRow areaRow(MeasurementKind kind, const QString& strArea)
{
    MeasurementRow row = makeRow(kind);
    row.strArea = strArea;
    return row;
}

MeasurementRow angleRow(MeasurementKind kind, double dAngle)
{
    MeasurementRow row = makeRow(kind);
    row.strAngle = angleText(dAngle);
    return row;
}

MeasurementRow circleRow(MeasurementKind kind, double dRadius, double dArea)
{
    MeasurementRow row = radiusRow(kind, dRadius);
    row.strArea = lengthText(dArea);
    return row;
}

// A press-and-drag shape is still being drawn while its own tool holds the button down.
bool beingDrawn(const CGVLElemMgr& mgr, const CGVLShape& shape, int nOwnDrawType)
{
    // The button flag alone is not enough, because shapes can also hold it while being moved.
    // Comparing the tool keeps the row of a finished shape in place during such a drag.
    return shape.m_bLButtonDown && mgr.m_nDrawType == nOwnDrawType;
}

void addLineRows(const CGVLElemMgr& mgr, CGVLShape& shape, std::vector<MeasurementRow>& rows)
{
    if (shape.PointCount() == 2 && shape.ChildCount() > 0 && !beingDrawn(mgr, shape, DrawType::Line)) {
        rows.push_back(lengthRow(MeasurementKind::Line, static_cast<CGVLLine&>(shape).GetLength()));
        addPoints(rows, shape);
    }
}

void addAngleRows(CGVLShape& shape, int nFullCount, MeasurementKind kind, std::vector<MeasurementRow>& rows)
{
    // The caller gives the number of points that makes the angle complete, 3 or 4; with fewer, the
    // shape is still being clicked and has no row. Both angle types are read through CGVLAngle.
    if (shape.PointCount() == nFullCount) {
        rows.push_back(angleRow(kind, static_cast<CGVLAngle&>(shape).GetAngle()));
        addPoints(rows, shape);
    }
}

void addRectRows(const CGVLElemMgr& mgr, CGVLShape& shape, std::vector<MeasurementRow>& rows)
{
    if (shape.PointCount() == 4 && !beingDrawn(mgr, shape, DrawType::Rect)) {
        rows.push_back(areaRow(MeasurementKind::Rect, lengthText(shape.GetArea())));
        addPoints(rows, shape);
    }
}

void addPolygonRows(CGVLShape& shape, std::vector<MeasurementRow>& rows)
{
    // The point count cannot tell when a polygon is complete, so the closed flag decides.
    if (static_cast<CGVLPolygon&>(shape).m_bClosed) {
        rows.push_back(areaRow(MeasurementKind::Polygon, polygonAreaText(shape.GetArea())));
        addPoints(rows, shape);
    }
}

void addCircleRows(const CGVLElemMgr& mgr, CGVLShape& shape, std::vector<MeasurementRow>& rows)
{
    auto& circle = static_cast<CGVLCircle&>(shape);
    if (circle.PointCount() == 2 && !beingDrawn(mgr, circle, DrawType::Circle)) {
        rows.push_back(circleRow(MeasurementKind::Circle, circle.GetRadius(), circle.GetArea()));
        addPoints(rows, shape);
    }
}

void addCircleTRows(CGVLShape& shape, std::vector<MeasurementRow>& rows)
{
    auto& circle = static_cast<CGVLCircleT&>(shape);
    if (circle.PointCount() == 3 && circle.ChildCount() > 0) {
        rows.push_back(circleRow(MeasurementKind::CircleT, circle.CalibratedRadius(), circle.GetArea()));
        addPoints(rows, shape);
    }
}

void addTwoCirclesRows(CGVLShape& shape, std::vector<MeasurementRow>& rows)
{
    auto& twoCircles = static_cast<CGVLTwoCircles&>(shape);
    // The children are read by position below and cast without a check, so both conditions must
    // hold first: circle, circle, line, in that order.
    if (!twoCircles.m_bLineCreated || twoCircles.ChildCount() != 3)
        return;
    const auto* first = static_cast<const CGVLTwoCircle*>(twoCircles.Child(0));
    const auto* second = static_cast<const CGVLTwoCircle*>(twoCircles.Child(1));
    const auto* distance = static_cast<const CGVLLine*>(twoCircles.Child(2));
    // One shape gives three rows, each with the points of its own child and not those of the
    // parent.
    rows.push_back(radiusRow(MeasurementKind::TwoCirclesFirst, first->CalibratedRadius()));
    addPoints(rows, *first);
    rows.push_back(radiusRow(MeasurementKind::TwoCirclesSecond, second->CalibratedRadius()));
    addPoints(rows, *second);
    rows.push_back(lengthRow(MeasurementKind::TwoCirclesDistance, distance->GetLength()));
    addPoints(rows, *distance);
}

void addPerpendicularRows(CGVLShape& shape, std::vector<MeasurementRow>& rows)
{
    auto& lines = static_cast<CGVLVertlines&>(shape);
    for (int i = 0; i < lines.ChildCount(); ++i) {
        const CGVLVertline* pPerp = lines.Perpendicular(i);
        // Every perpendicular gets its own row; a child that is of another class or lacks its foot
        // is passed over.
        if (pPerp && pPerp->PointCount() == 2) {
            rows.push_back(lengthRow(MeasurementKind::Perpendicular, pPerp->GetLength()));
            addPoints(rows, *pPerp);
        }
    }
}

void addRowsOf(const CGVLElemMgr& mgr, CGVLShape& shape, std::vector<MeasurementRow>& rows)
{
    // The routines cast with static_cast, which checks nothing at run time, so a type code must
    // always match the class of the shape. Types not listed, such as texts, add no rows.
    switch (shape.GetType()) {
    case ElemType::Line: addLineRows(mgr, shape, rows); break;
    case ElemType::Angle: addAngleRows(shape, 3, MeasurementKind::Angle, rows); break;
    case ElemType::Angle4: addAngleRows(shape, 4, MeasurementKind::Angle4, rows); break;
    case ElemType::Rect: addRectRows(mgr, shape, rows); break;
    case ElemType::Polygon: addPolygonRows(shape, rows); break;
    case ElemType::Circle: addCircleRows(mgr, shape, rows); break;
    case ElemType::CircleT: addCircleTRows(shape, rows); break;
    case ElemType::TwoCircles: addTwoCirclesRows(shape, rows); break;
    case ElemType::Vertlines: addPerpendicularRows(shape, rows); break;
    default: break;
    }
}

} // namespace

bool MeasurementRow::operator==(const MeasurementRow& other) const
{
    // Compares the number too, so a row whose values stay the same still differs once an earlier
    // shape is removed and the numbering shifts.
    return nNumber == other.nNumber && kind == other.kind && strLength == other.strLength &&
           strRadius == other.strRadius && strArea == other.strArea && strAngle == other.strAngle && strPoints == other.strPoints;
}

std::vector<MeasurementRow> CollectMeasurementRows(const CGVLElemMgr& mgr)
{
    std::vector<MeasurementRow> rows;
    int nNumber = 0;
    for (int i = 0; i < mgr.ElemCount(); ++i) {
        // Remembering the size shows afterwards which rows this shape added, however many there
        // were.
        const size_t nBefore = rows.size();
        addRowsOf(mgr, *mgr.Elem(i), rows);
        if (rows.size() == nBefore)
            continue;
        // Numbers count the shapes that gave rows, not their index. A text, a finished pair of
        // circles and a line give no row, three rows numbered 1 and one row numbered 2.
        ++nNumber;
        for (size_t r = nBefore; r < rows.size(); ++r)
            rows[r].nNumber = nNumber;
    }
    return rows;
}
