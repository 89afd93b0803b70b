/*
 * Checks that the rows of the results table agree with the labels painted on the picture. Small
 * drawing helpers feed mouse events to a CGVLElemMgr, CollectMeasurementRows reads the finished
 * shapes, and DrawnLabel paints the view to get the label text to compare with. The parameterised
 * cases run each shape under a preset scale and again through a recalibration. The remaining tests
 * cover dragging, unfinished shapes, compound measurements and deletion, where the numbering of
 * the rows matters as well as their values.
 */
#include "Calibration.h"
#include "GVLElemMgr.h"
#include "GVLShape.h"
#include "GVLText.h"
#include "MeasurementRows.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace {

// The release comes at the last move, or at the starting point if there are no moves.
void Drag(CGVLElemMgr& mgr, QPoint from, std::initializer_list<QPoint> moves)
{
    mgr.OnLButtonDown(from);
    QPoint last = from;
    for (const QPoint& pt : moves) {
        mgr.OnMouseMove(pt);
        last = pt;
    }
    mgr.OnLButtonUp(last);
}

void Clicks(CGVLElemMgr& mgr, std::initializer_list<QPoint> points)
{
    for (const QPoint& pt : points) {
        mgr.OnLButtonDown(pt);
        mgr.OnLButtonUp(pt);
    }
}

// Paints the view, which is when labels take their text, and returns label nLabel of element nElem.
QString DrawnLabel(CGVLElemMgr& mgr, int nElem, int nLabel)
{
    // Without this paint the label would still hold the text of an earlier state, or none. The
    // element must exist; a missing label gives a marker text that matches no expected label.
    QImage image(1000, 800, QImage::Format_ARGB32);
    QPainter painter(&image);
    mgr.DrawAll(painter);
    painter.end();
    const CGVLText* pLabel = mgr.Elem(nElem)->Label(nLabel);
    return pLabel ? pLabel->m_strText : QStringLiteral("<no label>");
}

void DrawLine(CGVLElemMgr& mgr)
{
    mgr.SetDrawType(DrawType::Line);
    // The ends lie 150 and 80 pixels apart, which makes the line exactly 170 pixels long.
    Drag(mgr, {100, 100}, {{150, 120}, {250, 180}});
}

void DrawCircle(CGVLElemMgr& mgr)
{
    mgr.SetDrawType(DrawType::Circle);
    Drag(mgr, {300, 300}, {{320, 300}, {347, 311}});
}

void DrawCircleT(CGVLElemMgr& mgr)
{
    mgr.SetDrawType(DrawType::CircleT);
    // All three points lie 60 pixels from (200, 160), so the circle through them has a radius of
    // 60 pixels.
    Clicks(mgr, {{200, 100}, {260, 160}, {200, 220}});
}

void DrawRect(CGVLElemMgr& mgr)
{
    mgr.SetDrawType(DrawType::Rect);
    Drag(mgr, {50, 60}, {{90, 90}, {173, 141}});
}

void DrawPolygon(CGVLElemMgr& mgr)
{
    mgr.SetDrawType(DrawType::Polygon);
    Clicks(mgr, {{100, 100}, {230, 110}, {210, 260}, {90, 200}});
    // The right button closes the polygon. Before that it yields no row.
    mgr.OnRButtonDown({90, 200});
}

void DrawAngle(CGVLElemMgr& mgr)
{
    mgr.SetDrawType(DrawType::Angle);
    Clicks(mgr, {{100, 50}, {100, 150}, {187, 150}});
}

// Each shape's row against the label texts the view shows: label = prefix + value + unit + suffix.
struct LabelCase {
    const char* szName;
    std::function<void(CGVLElemMgr&)> draw;
    MeasurementKind kind;
    // A pointer to member picks the cell to compare, which lets one test body serve lengths,
    // radii, areas and angles.
    QString MeasurementRow::*value;
    int nLabel;
    const char* szPrefix;
    bool bWithUnit;
    const char* szSuffix;
};

std::ostream& operator<<(std::ostream& os, const LabelCase& c)
{
    return os << c.szName;
}

// A circle appears twice because it has two labels, the radius at index 0 and the area at index 1.
// Angles carry no length unit, only the "deg." suffix.
const LabelCase kLabelCases[] = {
    {"Line", DrawLine, MeasurementKind::Line, &MeasurementRow::strLength, 0, "L=", true, ""},
    {"CircleRadius", DrawCircle, MeasurementKind::Circle, &MeasurementRow::strRadius, 0, "R=", true, ""},
    {"CircleArea", DrawCircle, MeasurementKind::Circle, &MeasurementRow::strArea, 1, "S=", true, "^2"},
    {"CircleTRadius", DrawCircleT, MeasurementKind::CircleT, &MeasurementRow::strRadius, 0, "R=", true, ""},
    {"CircleTArea", DrawCircleT, MeasurementKind::CircleT, &MeasurementRow::strArea, 1, "S=", true, "^2"},
    {"Rect", DrawRect, MeasurementKind::Rect, &MeasurementRow::strArea, 0, "S=", true, "^2"},
    {"Polygon", DrawPolygon, MeasurementKind::Polygon, &MeasurementRow::strArea, 0, "S=", true, "^2"},
    {"Angle", DrawAngle, MeasurementKind::Angle, &MeasurementRow::strAngle, 0, "", false, "deg."},
};

QString ExpectedLabel(const LabelCase& c, const MeasurementRow& row, const CGVLElemMgr& mgr)
{
    // The unit is asked from the manager at the time of the call, so after a recalibration the new
    // unit is expected.
    return QString::fromLatin1(c.szPrefix) + row.*c.value + (c.bWithUnit ? mgr.Unit() : QString()) +
           QString::fromLatin1(c.szSuffix);
}

class ResultsRowLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(ResultsRowLabels, RowShowsTheLabelsValue)
{
    CGVLElemMgr mgr;
    mgr.m_nUnit = 1;
    // Set before drawing and different from the default of 0.2, so a value worked out with the
    // default would not match. The line of 170 pixels becomes 2.091.
    mgr.m_dUnitPerPixelX = mgr.m_dUnitPerPixelY = 0.0123;
    GetParam().draw(mgr);
    const std::vector<MeasurementRow> rows = CollectMeasurementRows(mgr);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, GetParam().kind);
    EXPECT_EQ(rows[0].nNumber, 1);
    EXPECT_FALSE((rows[0].*GetParam().value).isEmpty());
    EXPECT_EQ(DrawnLabel(mgr, 0, GetParam().nLabel), ExpectedLabel(GetParam(), rows[0], mgr));
}

TEST_P(ResultsRowLabels, RowFollowsARecalibration)
{
    CGVLElemMgr mgr;
    GetParam().draw(mgr);
    // Copied out of the temporary vector, so it still holds the old values once the scale changes.
    // If there is no row, at() throws and the test fails.
    const MeasurementRow before = CollectMeasurementRows(mgr).at(0);
    CalibrationEntry entry;
    entry.m_rtUnit = 2;
    entry.realLen = 7.5;
    ApplyCalibration(mgr, entry);
    const MeasurementRow after = CollectMeasurementRows(mgr).at(0);
    EXPECT_EQ(DrawnLabel(mgr, 0, GetParam().nLabel), ExpectedLabel(GetParam(), after, mgr));
    // An angle does not depend on the scale, so its value may stay the same.
    if (GetParam().kind != MeasurementKind::Angle)
        EXPECT_NE(after.*GetParam().value, before.*GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ResultsRowLabels, ::testing::ValuesIn(kLabelCases),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(ResultsRows, DraggedLineChangesItsRow)
{
    CGVLElemMgr mgr;
    DrawLine(mgr);
    const QString before = CollectMeasurementRows(mgr).at(0).strLength;
    mgr.SetDrawType(DrawType::Move);
    // The press has to hit the line's end at (250, 180). Moving that end to (400, 100) leaves a
    // level line of 300 pixels, up from 170.
    Drag(mgr, {250, 180}, {{300, 180}, {400, 100}});
    const QString after = CollectMeasurementRows(mgr).at(0).strLength;
    EXPECT_NE(after, before);
    EXPECT_EQ(DrawnLabel(mgr, 0, 0), QStringLiteral("L=") + after + mgr.Unit());
}

TEST(ResultsRows, DraggedPolygonVertexChangesItsArea)
{
    CGVLElemMgr mgr;
    DrawPolygon(mgr);
    const QString before = CollectMeasurementRows(mgr).at(0).strArea;
    mgr.SetDrawType(DrawType::Move);
    // Grabs the third corner of the polygon and pulls it outwards.
    Drag(mgr, {210, 260}, {{260, 320}});
    const QString after = CollectMeasurementRows(mgr).at(0).strArea;
    EXPECT_NE(after, before);
    EXPECT_EQ(DrawnLabel(mgr, 0, 0), QStringLiteral("S=") + after + mgr.Unit() + QStringLiteral("^2"));
}

TEST(ResultsRows, ShapesInTheMakingGiveNoRow)
{
    CGVLElemMgr mgr;
    mgr.SetDrawType(DrawType::Line);
    mgr.OnLButtonDown({10, 10});
    mgr.OnMouseMove({20, 10});
    mgr.OnMouseMove({200, 10});
    // The button is still down, so the line counts as unfinished even though it already has a
    // length.
    EXPECT_TRUE(CollectMeasurementRows(mgr).empty());
    mgr.OnLButtonUp({200, 10});
    EXPECT_EQ(CollectMeasurementRows(mgr).size(), 1u);

    mgr.SetDrawType(DrawType::Polygon);
    // No right click follows, so the polygon stays open and the line remains the only row.
    Clicks(mgr, {{100, 100}, {230, 110}, {210, 260}});
    EXPECT_EQ(CollectMeasurementRows(mgr).size(), 1u) << "an open polygon has no area yet";
    mgr.SetDrawType(DrawType::Text);
    Clicks(mgr, {{500, 500}});
    EXPECT_EQ(CollectMeasurementRows(mgr).size(), 1u) << "texts are no measurements";
}

TEST(ResultsRows, CompoundMeasurementsNumberTheirRowsTogetherInCreationOrder)
{
    CGVLElemMgr mgr;
    DrawAngle(mgr);
    mgr.SetDrawType(DrawType::TwoCircles);
    // Three clicks define each circle. The finished pair gives three rows, one for each circle and
    // one for the distance, all under number 2.
    Clicks(mgr, {{100, 300}, {160, 360}, {100, 420}, {400, 300}, {440, 340}, {400, 380}});
    mgr.SetDrawType(DrawType::VertLines);
    // The first two clicks set a vertical reference line at x = 600. The next two points lie 50
    // and 100 pixels away from it, which gives 10.000 and 20.000 at 0.2 per pixel.
    Clicks(mgr, {{600, 100}, {600, 500}, {650, 200}, {700, 300}});
    DrawLine(mgr);

    const std::vector<MeasurementRow> rows = CollectMeasurementRows(mgr);
    const std::vector<std::pair<int, MeasurementKind>> expected = {
        {1, MeasurementKind::Angle},           {2, MeasurementKind::TwoCirclesFirst},
        {2, MeasurementKind::TwoCirclesSecond}, {2, MeasurementKind::TwoCirclesDistance},
        {3, MeasurementKind::Perpendicular},   {3, MeasurementKind::Perpendicular},
        {4, MeasurementKind::Line}};
    // Must stop the test on a mismatch, as the lines below index both lists.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].nNumber, expected[i].first) << i;
        EXPECT_EQ(rows[i].kind, expected[i].second) << i;
    }
    EXPECT_EQ(rows[4].strLength, QStringLiteral("10.000")) << "50 pixels from the reference line at 0.2";
    EXPECT_EQ(rows[5].strLength, QStringLiteral("20.000"));
}

TEST(ResultsRows, DeletedShapeLeavesTheTable)
{
    CGVLElemMgr mgr;
    DrawLine(mgr);
    DrawCircle(mgr);
    mgr.SetDrawType(DrawType::DeleteSelected);
    // Pressing on the line's end deletes it without waiting for the release. The circle then moves
    // up from number 2 to number 1, so numbers follow the shapes that are left.
    mgr.OnLButtonDown({250, 180});
    const std::vector<MeasurementRow> rows = CollectMeasurementRows(mgr);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, MeasurementKind::Circle);
    EXPECT_EQ(rows[0].nNumber, 1);
}

} // namespace
