/*
 * Checks the measuring model without a widget: a test creates an element manager, selects a tool,
 * replays presses, drags and clicks, and reads back points, labels and ruler state. Tables cover
 * the plain calculations, namely zoom conversion, minimum line size, perpendicular feet and the
 * ruler's factor. Label texts are produced by painting, so tests that compare them paint through
 * DrawnLabel first. The default factor is 0.2 units per pixel, which the expected lengths rely on
 * unless a calibration is applied.
 */
#include "MeasureTestSupport.h"

#include "Calibration.h"
#include "GVLLine.h"
#include "GVLRuler.h"
#include "GVLVertline.h"
#include "GVLVertlines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace measuretest {

using Pts = std::vector<QPoint>;

// The two directions have separate inputs because they are not exact inverses: at zoom 2 the view
// x of 101 becomes 50, and 50 becomes 100.
struct ZoomCase {
    const char* szName;
    float fZoom;
    QPoint view;
    QPoint image;     // ViewToImage(view)
    QPoint imageIn;
    QPoint viewOut;   // ImageToView(imageIn)
};

class MeasureZoom : public ::testing::TestWithParam<ZoomCase> {};

// Both directions cut off the fraction instead of rounding. At 0.67, 100 / 0.67 = 149.25 gives
// 149, and 149 * 0.67 = 99.83 gives 99, so a round trip can lose a pixel.
TEST_P(MeasureZoom, ConvertsBothWaysWithTruncation)
{
    CGVLElemMgr mgr;
    mgr.m_fZoom = GetParam().fZoom;
    EXPECT_EQ(mgr.ViewToImage(GetParam().view), GetParam().image);
    EXPECT_EQ(mgr.ImageToView(GetParam().imageIn), GetParam().viewOut);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeasureZoom,
                         ::testing::Values(ZoomCase{"one", 1.0f, {37, 81}, {37, 81}, {37, 81}, {37, 81}},
                                           ZoomCase{"two", 2.0f, {101, 100}, {50, 50}, {50, 50}, {100, 100}},
                                           ZoomCase{"twoThirds", 0.67f, {100, 100}, {149, 149}, {149, 149}, {99, 99}}),
                         CaseName());

TEST(MeasureZoom, DrawsAtZoomedPositions)
{
    CGVLElemMgr mgr;
    mgr.m_fZoom = 2.0f;
    mgr.SetDrawType(DrawType::Line);
    Drag(mgr, {20, 20}, {{200, 100}});
    ASSERT_EQ(mgr.ElemCount(), 1);
    EXPECT_EQ(Points(*mgr.Elem(0)), (Pts{{10, 10}, {100, 50}}));
}

TEST(MeasureHit, PointWithinTenPixelsOnly)
{
    CGVLElemMgr mgr;
    CGVLShape shape(&mgr);
    shape.AddOneCoord({100, 100});
    // (107, 107) is about 9.9 pixels away and hits, while (106, 108) is exactly 10 away and
    // misses: the limit itself is outside.
    EXPECT_EQ(shape.HitPoint({107, 107}), 0);
    EXPECT_EQ(shape.HitPoint({106, 108}), kHitNone);
    EXPECT_EQ(shape.HitTest({93, 93}), 0);
}

TEST(MeasureHit, LowerIndexWinsWhenBothInReach)
{
    CGVLElemMgr mgr;
    CGVLShape shape(&mgr);
    shape.AddOneCoord({110, 100});
    shape.AddOneCoord({100, 100});
    // Point 1 is only 1 pixel away and point 0 is 9, but the search takes the first point in
    // reach, not the nearest.
    EXPECT_EQ(shape.HitPoint({101, 100}), 0);
}

TEST(MeasureHit, BodyBeforePoints)
{
    CGVLElemMgr mgr;
    CGVLText text(&mgr);
    text.SetOneCoord(0, {200, 150});
    // Inside the text box and 2 pixels from its baseline start.
    EXPECT_EQ(text.HitTest({201, 149}), kHitBody);
}

TEST(MeasureHit, CoordAccessOutOfRange)
{
    CGVLElemMgr mgr;
    CGVLShape shape(&mgr);
    shape.AddOneCoord({1, 2});
    // Reading past the end gives null. Writing outside the range, negative indexes included,
    // reports kHitNone and changes nothing; a valid write returns the index it set.
    EXPECT_EQ(shape.GetOneCoord(1), nullptr);
    EXPECT_EQ(shape.SetOneCoord(1, {5, 5}), kHitNone);
    EXPECT_EQ(shape.SetOneCoord(-1, {5, 5}), kHitNone);
    EXPECT_EQ(shape.SetOneCoord(0, {5, 5}), 0);
    EXPECT_EQ(*shape.GetOneCoord(0), QPoint(5, 5));
}

// Three lines that all end at (100, 100).
void DrawThreeLinesMeetingAt100(CGVLElemMgr& mgr)
{
    // The lines are drawn towards the shared position, so it is point 1 of all three.
    mgr.SetDrawType(DrawType::Line);
    Drag(mgr, {300, 100}, {{100, 100}});
    Drag(mgr, {100, 300}, {{100, 100}});
    Drag(mgr, {300, 300}, {{100, 100}});
}

TEST(MeasureWalk, DeleteModeRemovesEveryElementUnderThePress)
{
    CGVLElemMgr mgr;
    DrawThreeLinesMeetingAt100(mgr);
    mgr.SetDrawType(DrawType::Line);
    // A fourth line far from the press shows that only elements under it are removed.
    Drag(mgr, {400, 600}, {{500, 500}});
    ASSERT_EQ(mgr.ElemCount(), 4);
    mgr.SetDrawType(DrawType::DeleteSelected);
    // About 2.2 pixels from the shared end. One press removes three elements, so the walk over the
    // list must carry on correctly while elements disappear from it.
    Click(mgr, {102, 101});
    ASSERT_EQ(mgr.ElemCount(), 1);
    EXPECT_EQ(Points(*mgr.Elem(0)), (Pts{{400, 600}, {500, 500}}));
}

TEST(MeasureWalk, MoveModeGrabsOnlyTheTopmost)
{
    CGVLElemMgr mgr;
    DrawThreeLinesMeetingAt100(mgr);
    mgr.SetDrawType(DrawType::Move);
    // The last element drawn lies on top. It takes the drag, and the two below keep their ends
    // although they are equally close.
    Drag(mgr, {100, 100}, {{120, 130}});
    EXPECT_EQ(mgr.Elem(0)->Point(1), QPoint(100, 100));
    EXPECT_EQ(mgr.Elem(1)->Point(1), QPoint(100, 100));
    EXPECT_EQ(mgr.Elem(2)->Point(1), QPoint(120, 130));
}

TEST(MeasureWalk, EmptyManagerHandsPickPressesToTheRuler)
{
    for (int nDrawType : {DrawType::Move, DrawType::DeleteSelected}) {
        CGVLElemMgr mgr;
        mgr.m_pRuler->m_bVisible = 1;
        mgr.SetDrawType(nDrawType);
        // (400, 250) is the default end of the ruler, and drag mode 2 means that this end was
        // grabbed. With no elements to walk through, the press must still reach the ruler.
        Press(mgr, {400, 250});
        EXPECT_EQ(mgr.m_pRuler->m_nDragMode, 2) << nDrawType;
    }
}

TEST(MeasureWalk, DeleteAllWaitsForTheNextPress)
{
    CGVLElemMgr mgr;
    DrawThreeLinesMeetingAt100(mgr);
    mgr.SetDrawType(DrawType::DeleteAll);
    // Choosing the tool deletes nothing yet. The press of the next drag clears the list, and the
    // drag itself adds no element.
    EXPECT_EQ(mgr.ElemCount(), 3);
    Drag(mgr, {500, 500}, {{600, 600}});
    EXPECT_EQ(mgr.ElemCount(), 0);
}

TEST(MeasureWalk, DeleteSelfRemovesItselfEvenWhenIdsRepeat)
{
    CGVLElemMgr mgr;
    mgr.SetDrawType(DrawType::Line);
    Drag(mgr, {300, 100}, {{100, 100}});
    // Pressed but not released, so the second line is still being drawn when its ID is changed.
    Press(mgr, {0, 0});
    ASSERT_EQ(mgr.ElemCount(), 2);
    // Two presses within one millisecond share an id.
    mgr.Elem(1)->m_lElemID = mgr.Elem(0)->m_lElemID;
    // A release at the press position makes the line degenerate and it removes itself. Looked up
    // by its ID, the finished line at index 0 would be found first and lost instead.
    mgr.OnLButtonUp({0, 0});
    ASSERT_EQ(mgr.ElemCount(), 1);
    EXPECT_EQ(Points(*mgr.Elem(0)), (Pts{{300, 100}, {100, 100}}));
}

TEST(MeasureWalk, RemoveElemTakesTheFirstWithTheId)
{
    CGVLElemMgr mgr;
    DrawThreeLinesMeetingAt100(mgr);
    mgr.Elem(2)->m_lElemID = 7;
    mgr.Elem(1)->m_lElemID = 7;
    // Elements 1 and 2 share the ID, and one call removes only the lower index. The unknown ID in
    // the next call removes nothing.
    mgr.RemoveElem(7L);
    mgr.RemoveElem(424242L);
    ASSERT_EQ(mgr.ElemCount(), 2);
    // The former third element has moved up into index 1.
    EXPECT_EQ(mgr.Elem(1)->Point(0), QPoint(300, 300));
}

TEST(MeasureWalk, CreateElemIdIsTimeOfDay)
{
    CGVLElemMgr mgr;
    mgr.CreateElem(ElemType::Line);
    // The scale type adds nothing to the list, so the count stays at one.
    mgr.CreateElem(ElemType::Scale);
    ASSERT_EQ(mgr.ElemCount(), 1);
    EXPECT_GE(mgr.Elem(0)->GetElemID(), 0);
    // The ID reads as hours, minutes, seconds and milliseconds: 14:05:09.042 gives 140509042, and
    // 23:59:59.999 gives the upper limit.
    EXPECT_LE(mgr.Elem(0)->GetElemID(), 235959999);
}

struct LineCase {
    const char* szName;
    QPoint firstMove;
    QPoint lastMove;
    bool bKept;
};

class MeasureLineSize : public ::testing::TestWithParam<LineCase> {};

// The limit applies to each axis and not to the length: (3, 4) is 5 pixels long and is removed,
// while 5 pixels along one axis is enough to keep a line. The last case ends 4 pixels away on both
// axes and is removed too.
TEST_P(MeasureLineSize, DegenerateLinesRemoveThemselves)
{
    CGVLElemMgr mgr;
    mgr.SetDrawType(DrawType::Line);
    Drag(mgr, {100, 100}, {GetParam().firstMove, GetParam().lastMove});
    EXPECT_EQ(mgr.ElemCount(), GetParam().bKept ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeasureLineSize,
                         ::testing::Values(LineCase{"threeByFour", {100, 100}, {103, 104}, false},
                                           LineCase{"fiveAcross", {100, 100}, {105, 100}, true},
                                           LineCase{"fiveDown", {100, 100}, {100, 105}, true},
                                           LineCase{"backToStart", {100, 100}, {96, 96}, false}),
                         CaseName());

TEST(MeasureLine, PressAndReleaseLeavesNothing)
{
    CGVLElemMgr mgr;
    mgr.SetDrawType(DrawType::Line);
    // Without any move the line has no extent, so the release discards it.
    Click(mgr, {100, 100});
    EXPECT_EQ(mgr.ElemCount(), 0);
}

TEST(MeasureLine, LengthLabelAtDefaultFactor)
{
    CGVLElemMgr mgr;
    mgr.SetDrawType(DrawType::Line);
    Drag(mgr, {0, 0}, {{30, 40}});
    ASSERT_EQ(mgr.ElemCount(), 1);
    EXPECT_EQ(Points(*mgr.Elem(0)), (Pts{{0, 0}, {30, 40}}));
    // Releasing the button ends the drawing, so the finished line is no longer active.
    EXPECT_FALSE(mgr.Elem(0)->m_bActive);
    // 30 across and 40 down is 50 pixels, and 50 * 0.2 = 10.
    EXPECT_EQ(DrawnLabel(mgr, 0), "L=10.000um");
}

TEST(MeasureLine, DraggingAnEndOntoTheOtherRemovesIt)
{
    CGVLElemMgr mgr;
    mgr.SetDrawType(DrawType::Line);
    Drag(mgr, {100, 100}, {{300, 100}});
    mgr.SetDrawType(DrawType::Move);
    // The end stops 2 pixels from the other on both axes. The size limit therefore applies to
    // later edits as well as to drawing.
    Drag(mgr, {100, 100}, {{200, 100}, {298, 102}});
    EXPECT_EQ(mgr.ElemCount(), 0);
}

TEST(MeasureLine, MoveModeDragsOneEndAndItsLabel)
{
    CGVLElemMgr mgr;
    mgr.SetDrawType(DrawType::Line);
    Drag(mgr, {100, 100}, {{300, 100}});
    mgr.SetDrawType(DrawType::Move);
    Drag(mgr, {300, 100}, {{400, 100}});
    EXPECT_EQ(Points(*mgr.Elem(0)), (Pts{{100, 100}, {400, 100}}));
    // The label follows to the new midpoint, (100 + 400) / 2 = 250, and the length is now 300 *
    // 0.2 = 60.
    EXPECT_EQ(mgr.Elem(0)->Label(0)->Point(0), QPoint(250, 100));
    EXPECT_EQ(DrawnLabel(mgr, 0), "L=60.000um");
}

TEST(MeasureLine, UnitIndexRelabelsWithoutConversion)
{
    CGVLElemMgr mgr;
    // The index selects only the text of the unit. The number stays at 10.000, because the factor
    // is not converted with it.
    mgr.m_nUnit = 3;
    mgr.SetDrawType(DrawType::Line);
    Drag(mgr, {0, 0}, {{30, 40}});
    EXPECT_EQ(DrawnLabel(mgr, 0), "L=10.000inch");
}

struct FootCase {
    const char* szName;
    QPoint a, b, p, foot;
};

class MeasureFoot : public ::testing::TestWithParam<FootCase> {};

// The foot lies at a + t * (b - a), where t is the dot product of p - a and b - a over the squared
// length. In the sloped case t = 10000 / 20000 = 0.5, which gives (50, 50). The horizontal and
// vertical cases cover directions with a zero component, and a point on the line is its own foot.
TEST_P(MeasureFoot, PerpendicularFoot)
{
    EXPECT_EQ(PerpendicularFoot(GetParam().a, GetParam().b, GetParam().p), GetParam().foot);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeasureFoot,
                         ::testing::Values(FootCase{"horizontal", {0, 100}, {200, 100}, {40, 70}, {40, 100}},
                                           FootCase{"vertical", {50, 0}, {50, 300}, {10, 70}, {50, 70}},
                                           FootCase{"sloped", {0, 0}, {100, 100}, {0, 100}, {50, 50}},
                                           FootCase{"onSlopedLine", {0, 0}, {100, 50}, {60, 30}, {60, 30}},
                                           FootCase{"truncated", {0, 0}, {30, 10}, {0, 10}, {3, 1}}),
                         CaseName());

// Reference line (100, 100)-(300, 100), perpendiculars from (150, 40) and (250, 160).
CGVLVertlines* BuildVertlines(CGVLElemMgr& mgr)
{
    // The first two clicks set the reference line, and each later one adds a perpendicular as a
    // child. The tool keeps collecting afterwards. The result is null if the last element is of
    // another type.
    mgr.SetDrawType(DrawType::VertLines);
    for (QPoint pt : {QPoint(100, 100), QPoint(300, 100), QPoint(150, 40), QPoint(250, 160)})
        Click(mgr, pt);
    return dynamic_cast<CGVLVertlines*>(mgr.LastElem());
}

TEST(MeasureVertlines, ClicksBuildReferenceAndPerpendiculars)
{
    CGVLElemMgr mgr;
    CGVLVertlines* pElem = BuildVertlines(mgr);
    ASSERT_EQ(mgr.ElemCount(), 1);
    ASSERT_NE(pElem, nullptr);
    EXPECT_EQ(Points(*pElem), (Pts{{100, 100}, {300, 100}}));
    ASSERT_EQ(pElem->ChildCount(), 2);
    // In a perpendicular, point 0 is the measured position and point 1 its foot on the reference
    // line.
    EXPECT_EQ(Points(*pElem->Child(0)), (Pts{{150, 40}, {150, 100}}));
    EXPECT_EQ(Points(*pElem->Child(1)), (Pts{{250, 160}, {250, 100}}));
    DrawnLabel(mgr, 0);
    // 60 pixels * 0.2 = 12. The label of a perpendicular has no "L=" in front.
    EXPECT_EQ(pElem->Child(0)->Label(0)->m_strText, "12.000um");
}

TEST(MeasureVertlines, MoveModeReleaseEndsCollecting)
{
    CGVLElemMgr mgr;
    BuildVertlines(mgr);
    mgr.SetDrawType(DrawType::Move);
    // Nothing lies at (700, 700), but the release in move mode still ends the collecting. The next
    // click with the tool therefore starts a second element instead of adding a third
    // perpendicular.
    Click(mgr, {700, 700});
    mgr.SetDrawType(DrawType::VertLines);
    Click(mgr, {10, 10});
    EXPECT_EQ(mgr.ElemCount(), 2);
    EXPECT_EQ(mgr.Elem(0)->ChildCount(), 2);
}

TEST(MeasureVertlines, DeleteOnMeasuredPointRemovesOnlyThatPerpendicular)
{
    CGVLElemMgr mgr;
    CGVLVertlines* pElem = BuildVertlines(mgr);
    mgr.SetDrawType(DrawType::DeleteSelected);
    // About 2.8 pixels from the measured point (150, 40). The element itself stays, so pElem
    // remains valid, and the other perpendicular moves up to child 0.
    Click(mgr, {152, 42});
    ASSERT_EQ(mgr.ElemCount(), 1);
    ASSERT_EQ(pElem->ChildCount(), 1);
    EXPECT_EQ(pElem->Child(0)->Point(0), QPoint(250, 160));
}

TEST(MeasureVertlines, DeleteOnReferencePointRemovesAll)
{
    CGVLElemMgr mgr;
    BuildVertlines(mgr);
    mgr.SetDrawType(DrawType::DeleteSelected);
    // This is near the second reference point. The perpendiculars have no meaning without their
    // reference, so the whole element goes.
    Click(mgr, {298, 103});
    EXPECT_EQ(mgr.ElemCount(), 0);
}

TEST(MeasureVertlines, MovingARecomputesFeet)
{
    CGVLElemMgr mgr;
    CGVLVertlines* pElem = BuildVertlines(mgr);
    mgr.SetDrawType(DrawType::Move);
    // For the measured point (150, 40) the new direction is (200, 100), so t = (50 * 200 + 40 *
    // 100) / 50000 = 0.28 and the foot is (100 + 56, 28) = (156, 28).
    Drag(mgr, {100, 100}, {{100, 50}, {100, 0}});
    EXPECT_EQ(pElem->Point(0), QPoint(100, 0));
    // The reference now runs from (100, 0) to (300, 100).
    EXPECT_EQ(Points(*pElem->Child(0)), (Pts{{150, 40}, {156, 28}}));
    // Measured points stay where the user put them; only the feet follow the reference line.
    EXPECT_EQ(pElem->Child(1)->Point(0), QPoint(250, 160));
    EXPECT_EQ(pElem->Child(1)->Point(1), PerpendicularFoot({100, 0}, {300, 100}, {250, 160}));
}

TEST(MeasureVertlines, MovingAMeasuredPointKeepsItsFootOnTheLine)
{
    CGVLElemMgr mgr;
    CGVLVertlines* pElem = BuildVertlines(mgr);
    mgr.SetDrawType(DrawType::Move);
    Drag(mgr, {150, 40}, {{180, 20}});
    EXPECT_EQ(Points(*pElem->Child(0)), (Pts{{180, 20}, {180, 100}}));
    // The label of a perpendicular is anchored at the measured point, not at the middle as for a
    // plain line.
    EXPECT_EQ(pElem->Child(0)->Label(0)->Point(0), QPoint(180, 20));
}

TEST(MeasureLabel, UserOffsetKeptAfterTheShapeMoves)
{
    CGVLElemMgr mgr;
    mgr.SetDrawType(DrawType::Line);
    Drag(mgr, {100, 100}, {{300, 100}});
    CGVLText* pLabel = mgr.Elem(0)->Label(0);
    // Painting gives the label its text, and with it a box that the drag below can grab.
    DrawnLabel(mgr, 0);
    ASSERT_EQ(pLabel->Point(0), QPoint(200, 100));
    mgr.SetDrawType(DrawType::Move);
    // Grab the label's box just right of its baseline start and drag it 30 to the right.
    Drag(mgr, {205, 95}, {{220, 95}, {235, 95}});
    EXPECT_EQ(pLabel->Point(0), QPoint(230, 100));
    // The drag from x = 205 to 235 is kept as an offset from the automatic position, not as a
    // fixed place.
    EXPECT_EQ(pLabel->m_ptUserOffset, QPoint(30, 0));
    Drag(mgr, {300, 100}, {{500, 100}});
    // The new midpoint is (100 + 500) / 2 = 300, and the kept offset of 30 is added to it.
    EXPECT_EQ(pLabel->Point(0), QPoint(330, 100));
}

TEST(MeasureLabel, HiddenSecondLabelOfALineCannotBeGrabbed)
{
    CGVLElemMgr mgr;
    mgr.SetDrawType(DrawType::Line);
    Drag(mgr, {100, 100}, {{300, 100}});
    DrawnLabel(mgr, 0);
    // A line positions this second label without drawing it, so the press below aims at a box that
    // the user cannot see. Neither the label nor the line may move.
    const QPoint hidden = mgr.Elem(0)->Label(1)->Point(0);
    mgr.SetDrawType(DrawType::Move);
    Drag(mgr, hidden + QPoint(20, -5), {hidden + QPoint(60, 40)});
    EXPECT_EQ(mgr.Elem(0)->Label(1)->Point(0), hidden);
    EXPECT_EQ(Points(*mgr.Elem(0)), (Pts{{100, 100}, {300, 100}}));
}

TEST(MeasureLabel, TextToolPlacesTextAtThePress)
{
    CGVLElemMgr mgr;
    mgr.SetDrawType(DrawType::Text);
    Click(mgr, {200, 150});
    ASSERT_EQ(mgr.ElemCount(), 1);
    EXPECT_EQ(mgr.Elem(0)->GetType(), ElemType::Text);
    EXPECT_EQ(mgr.Elem(0)->m_strText, "Text");
    EXPECT_EQ(mgr.Elem(0)->Point(0), QPoint(200, 150));
}

TEST(MeasureLabel, DeleteModeInsideBoxOrNearBaseline)
{
    // The first press lies inside the text box. The second is left of and below the baseline
    // start, about 7 pixels away, and hits only through the point.
    for (QPoint press : {QPoint(215, 145), QPoint(195, 155)}) {
        CGVLElemMgr mgr;
        mgr.SetDrawType(DrawType::Text);
        Click(mgr, {200, 150});
        mgr.SetDrawType(DrawType::DeleteSelected);
        Click(mgr, press);
        EXPECT_EQ(mgr.ElemCount(), 0) << press.x() << "," << press.y();
    }
}

TEST(MeasureLabel, RightPressOnlyOnAnnotationsSetsEditId)
{
    CGVLElemMgr mgr;
    mgr.SetDrawType(DrawType::Line);
    Drag(mgr, {100, 100}, {{300, 100}});
    DrawnLabel(mgr, 0);
    mgr.OnRButtonDown({205, 95});
    // A measurement's label is computed, so a right press on it must leave the edit ID at 0. Only
    // the annotation added below may set it.
    EXPECT_EQ(mgr.m_lEditID, 0);
    mgr.SetDrawType(DrawType::Text);
    Click(mgr, {200, 300});
    mgr.OnRButtonDown({205, 295});
    EXPECT_EQ(mgr.m_lEditID, mgr.Elem(1)->GetElemID());
}

TEST(MeasureLabel, TextSizeChangesTheBox)
{
    CGVLElemMgr mgr;
    CGVLText text(&mgr);
    const QSize standard = text.GetTextBoxSize();
    mgr.SetTextSize(40);
    // The box is measured anew at each call, so changes of size or text show without painting.
    EXPECT_GT(text.GetTextBoxSize().height(), standard.height());
    text.m_strText = "A much longer text";
    EXPECT_GT(text.GetTextBoxSize().width(), standard.width());
}

TEST(MeasureCalibration, DefaultRulerFactorAndLineLength)
{
    CGVLElemMgr mgr;
    ApplyCalibration(mgr, CalibrationEntry());
    // That is 1 / 30, the same on both axes, so the 150-pixel line below reads 5.
    EXPECT_NEAR(mgr.m_dUnitPerPixelX, 0.0333333, 1e-7);
    EXPECT_EQ(mgr.m_dUnitPerPixelY, mgr.m_dUnitPerPixelX);
    mgr.SetDrawType(DrawType::Line);
    Drag(mgr, {100, 100}, {{250, 100}});
    EXPECT_EQ(DrawnLabel(mgr, 0), "L=5.000um");
}

struct RulerCase {
    const char* szName;
    QPoint start, end;
    double dFactor;
};

class MeasureRuler : public ::testing::TestWithParam<RulerCase> {};

TEST_P(MeasureRuler, FactorFromExactPixelLength)
{
    CGVLElemMgr mgr;
    // A recognisable starting factor: two cases must replace it, and the coincident one must leave
    // it alone.
    mgr.m_dUnitPerPixelX = mgr.m_dUnitPerPixelY = 0.5;
    mgr.m_dRealLen = 10.0;
    mgr.m_pRuler->m_ptStart = GetParam().start;
    mgr.m_pRuler->m_ptEnd = GetParam().end;
    // The factor is the real length over the pixel length: 10 / 5 = 2 for the 3-4-5 ruler. Equal
    // ends have length 0, so the old factor stays and nothing is divided by zero.
    mgr.m_pRuler->RecalcFactor();
    EXPECT_DOUBLE_EQ(mgr.m_dUnitPerPixelX, GetParam().dFactor);
    EXPECT_DOUBLE_EQ(mgr.m_dUnitPerPixelY, GetParam().dFactor);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeasureRuler,
                         ::testing::Values(RulerCase{"threeFourFive", {0, 0}, {3, 4}, 2.0},
                                           RulerCase{"oneDiagonalPixel", {0, 0}, {1, 1}, 10.0 / std::sqrt(2.0)},
                                           RulerCase{"coincidentKeepsFactor", {7, 7}, {7, 7}, 0.5}),
                         CaseName());

TEST(MeasureRuler, DialogPixelLengthIsExact)
{
    CGVLElemMgr mgr;
    mgr.m_pRuler->m_ptStart = {0, 0};
    mgr.m_pRuler->m_ptEnd = {1, 1};
    // A length cut to whole pixels would be 1 here and would make the factor about 41 percent too
    // large.
    EXPECT_NEAR(mgr.m_pRuler->PixelLength(), 1.41421, 1e-5);
}

struct RulerDragCase {
    const char* szName;
    QPoint press;
    // The ruler starts out from (100, 250) to (400, 250), so an end that was not dragged keeps
    // those values.
    QPoint start, end;  // after dragging by (10, 20)
};

class MeasureRulerDrag : public ::testing::TestWithParam<RulerDragCase> {};

// The reach is wider than for shape points: the "start" press is about 14 pixels from its end and
// still grabs it. A press 20 pixels above the line moves the whole ruler, while one 50 pixels
// above moves nothing. After the release the drag mode must be back at 0.
TEST_P(MeasureRulerDrag, DragsStartEndOrWhole)
{
    CGVLElemMgr mgr;
    mgr.m_pRuler->m_bVisible = 1;
    mgr.SetDrawType(DrawType::Move);
    const QPoint press = GetParam().press;
    Drag(mgr, press, {press + QPoint(10, 20)});
    EXPECT_EQ(mgr.m_pRuler->m_ptStart, GetParam().start);
    EXPECT_EQ(mgr.m_pRuler->m_ptEnd, GetParam().end);
    EXPECT_EQ(mgr.m_pRuler->m_nDragMode, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeasureRulerDrag,
                         ::testing::Values(RulerDragCase{"start", {110, 240}, {110, 270}, {400, 250}},
                                           RulerDragCase{"end", {390, 260}, {100, 250}, {410, 270}},
                                           RulerDragCase{"whole", {270, 230}, {110, 270}, {410, 270}},
                                           RulerDragCase{"nothing", {200, 200}, {100, 250}, {400, 250}}),
                         CaseName());

TEST(MeasureRuler, HiddenRulerIgnoresTheMouse)
{
    CGVLElemMgr mgr;
    mgr.SetDrawType(DrawType::Move);
    // The press is exactly on the ruler's start, so only its being hidden, the default, keeps it
    // from moving.
    Drag(mgr, {100, 250}, {{150, 250}});
    EXPECT_EQ(mgr.m_pRuler->m_ptStart, QPoint(100, 250));
}

TEST(MeasureRuler, DraggingUpdatesEveryLabelAtOnce)
{
    CGVLElemMgr mgr;
    // The default calibration gives 1 / 30 per pixel over the 300-pixel ruler, a real length of
    // 10, so the line first reads 5.
    ApplyCalibration(mgr, CalibrationEntry());
    mgr.SetDrawType(DrawType::Line);
    Drag(mgr, {100, 100}, {{250, 100}});
    mgr.m_pRuler->m_bVisible = 1;
    mgr.SetDrawType(DrawType::Move);
    // Shorten the ruler to 150 pixels: the same line now reads twice as long.
    Drag(mgr, {400, 250}, {{250, 250}});
    // The real length stays at 10, so the factor becomes 10 / 150 and the 150-pixel line reads 10.
    // The line itself was not touched; its label is recomputed from the new factor.
    EXPECT_EQ(DrawnLabel(mgr, 0), "L=10.000um");
}

} // namespace measuretest
