/*
 * Drives the measuring shapes through CGVLElemMgr as a user would: a test picks a draw tool, sends
 * clicks, drags or right presses, then reads back the element count, points, hit results and
 * labels. The circle fit and the direction function are also called directly. A test that needs a
 * manager makes its own, so no shapes carry over between tests, but within a test the chosen tool
 * stays in force until the next SetDrawType. The expected label values rest on a scale of 0.2 um
 * per pixel, so 300 pixels read as 60.000um and a 100 by 100 pixel square as 400 um^2.
 */
#include "MeasureTestSupport.h"

#include "CircleGeometry.h"
#include "GVLAngle.h"
#include "GVLCircle.h"
#include "GVLCircleT.h"
#include "GVLLine.h"
#include "GVLPolygon.h"
#include "GVLRect.h"
#include "GVLTwoCircles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace measuretest {

using Pts = std::vector<QPoint>;

// Selecting the tool again does not end a shape that is still waiting for points. Tests use this
// to feed one element through several calls, or to switch to another tool and come back.
void ClickAll(CGVLElemMgr& mgr, int nDrawType, std::initializer_list<QPoint> clicks)
{
    mgr.SetDrawType(nDrawType);
    for (const QPoint& pt : clicks)
        Click(mgr, pt);
}

// Three points on the circle of radius 50 around (200, 200), and around (500, 200).
const Pts kFirstCircle{{250, 200}, {200, 250}, {150, 200}};
// The centres lie 300 pixels apart on one level, which gives the 60.000um distance expected of the
// two-circle element.
const Pts kSecondCircle{{550, 200}, {500, 250}, {450, 200}};

// The drag starts at (100, 100), so the distance from there to rim is the radius under test.
// nElems is the number of elements left after the release.
struct CircleSizeCase {
    const char* szName;
    QPoint rim;
    int nElems;
};

class MeasureCircleSize : public ::testing::TestWithParam<CircleSizeCase> {};

TEST_P(MeasureCircleSize, SmallCirclesRemoveThemselves)
{
    CGVLElemMgr mgr;
    mgr.SetDrawType(DrawType::Circle);
    Drag(mgr, {100, 100}, {GetParam().rim});
    EXPECT_EQ(mgr.ElemCount(), GetParam().nElems);
}

// These cases pin the threshold: (103, 104) is 3 across and 4 down, a radius of exactly 5, and is
// still removed, while a radius of 6 survives.
INSTANTIATE_TEST_SUITE_P(Cases, MeasureCircleSize,
                         ::testing::Values(CircleSizeCase{"noMove", {100, 100}, 0},
                                           CircleSizeCase{"radiusFive", {103, 104}, 0},
                                           CircleSizeCase{"radiusSix", {106, 100}, 1}),
                         CaseName());

// The drag passes through radius 20 before it ends at 50, so a shape that kept an earlier move
// would show the wrong radius. The manager still holds the element; the returned pointer must not
// be used after a delete, and it is null if the last element is not a CGVLCircle.
CGVLCircle* DrawCircle50(CGVLElemMgr& mgr)
{
    mgr.SetDrawType(DrawType::Circle);
    Drag(mgr, {100, 100}, {{120, 100}, {150, 100}});
    return dynamic_cast<CGVLCircle*>(mgr.LastElem());
}

TEST(MeasureCircle, RadiusAndAreaLabels)
{
    CGVLElemMgr mgr;
    CGVLCircle* pCircle = DrawCircle50(mgr);
    ASSERT_NE(pCircle, nullptr);
    EXPECT_EQ(Points(*pCircle), (Pts{{100, 100}, {150, 100}}));
    EXPECT_FALSE(pCircle->m_bActive);
    // 50 pixels are 10 um, and the area is taken from the scaled radius: pi * 10 * 10 = 314.159.
    EXPECT_EQ(DrawnLabel(mgr, 0, 0), "R=10.000um");
    EXPECT_EQ(DrawnLabel(mgr, 0, 1), "S=314.159um^2");
}

TEST(MeasureCircle, GrabbingTheCentreMovesTheWholeCircle)
{
    CGVLElemMgr mgr;
    CGVLCircle* pCircle = DrawCircle50(mgr);
    mgr.SetDrawType(DrawType::Move);
    // The press is 3 right of and 2 above the centre. The last move is (50, 20) away from the
    // press, so the centre must land on (150, 120) and not under the pointer at (153, 118): the
    // grab offset is kept.
    Drag(mgr, {103, 98}, {{130, 110}, {153, 118}});
    EXPECT_EQ(Points(*pCircle), (Pts{{150, 120}, {200, 120}}));
    // Both labels travel with the centre: the radius label stays 5 to its right, the area label 5
    // right and 30 above.
    EXPECT_EQ(pCircle->Label(0)->Point(0), QPoint(155, 120));
    EXPECT_EQ(pCircle->Label(1)->Point(0), QPoint(155, 90));
}

TEST(MeasureCircle, GrabbingTheRimChangesTheRadius)
{
    CGVLElemMgr mgr;
    CGVLCircle* pCircle = DrawCircle50(mgr);
    mgr.SetDrawType(DrawType::Move);
    // Only the rim point moves. From (100, 100) to (100, 180) is 80 pixels, hence 16.000um.
    Drag(mgr, {150, 100}, {{100, 180}});
    EXPECT_EQ(Points(*pCircle), (Pts{{100, 100}, {100, 180}}));
    EXPECT_EQ(DrawnLabel(mgr, 0, 0), "R=16.000um");
}

TEST(MeasureCircle, RadiusLabelAnchorBoxGrabsTheBody)
{
    CGVLElemMgr mgr;
    CGVLCircle* pCircle = DrawCircle50(mgr);
    // Inside the box around the "R=" anchor (105, 100), beyond the centre's reach.
    EXPECT_EQ(pCircle->HitTest({109, 95}), kHitBody);
    // This point is (9, 4) from the centre, about 9.8 pixels, and still gives the centre's index
    // 0. The point above is (9, -5) away, about 10.3, and falls through to the label's box.
    EXPECT_EQ(pCircle->HitTest({109, 104}), 0);
    mgr.SetDrawType(DrawType::Move);
    // A body drag shifts centre and rim alike, here by (10, 10), so the radius stays 50.
    Drag(mgr, {109, 95}, {{119, 105}});
    EXPECT_EQ(Points(*pCircle), (Pts{{110, 110}, {160, 110}}));
}

// centre and dRadius count only when bOk is true; for the failing cases they are placeholders that
// the test does not compare.
struct FitCase {
    const char* szName;
    QPoint a, b, c;
    bool bOk;
    QPointF centre;
    double dRadius;
};

class MeasureCircleFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(MeasureCircleFit, CircleThroughPoints)
{
    const CircleFit fit = CircleThroughPoints(GetParam().a, GetParam().b, GetParam().c);
    // This must stop the test on a mismatch, since the values below have no meaning for a fit that
    // failed.
    ASSERT_EQ(fit.bOk, GetParam().bOk);
    if (fit.bOk) {
        EXPECT_DOUBLE_EQ(fit.centre.x(), GetParam().centre.x());
        EXPECT_DOUBLE_EQ(fit.centre.y(), GetParam().centre.y());
        EXPECT_DOUBLE_EQ(fit.dRadius, GetParam().dRadius);
    }
}

// Three cases use the same right triangle in different orders, so that a vertical or a level pair
// comes up in different positions; the circle must not depend on the order. Its centre is the
// midpoint of the hypotenuse, (5, 5), with radius sqrt(50). The failing cases cover points on one
// line, sloped and vertical, and coinciding neighbours, including a pair level with the first
// point.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureCircleFit,
    ::testing::Values(FitCase{"rightAngle", {0, 0}, {10, 0}, {0, 10}, true, {5, 5}, std::sqrt(50.0)},
                      FitCase{"general", {250, 200}, {200, 250}, {150, 200}, true, {200, 200}, 50},
                      FitCase{"firstPairVertical", {0, 0}, {0, 10}, {10, 0}, true, {5, 5}, std::sqrt(50.0)},
                      FitCase{"secondPairHorizontal", {0, 10}, {10, 0}, {0, 0}, true, {5, 5}, std::sqrt(50.0)},
                      FitCase{"collinear", {0, 0}, {10, 10}, {20, 20}, false, {}, 0},
                      FitCase{"allOnOneVertical", {5, 0}, {5, 10}, {5, 30}, false, {}, 0},
                      FitCase{"firstTwoCoincide", {40, 40}, {40, 40}, {90, 10}, false, {}, 0},
                      FitCase{"lastTwoCoincide", {0, 7}, {60, 30}, {60, 30}, false, {}, 0},
                      FitCase{"lastTwoCoincideLevel", {0, 30}, {60, 30}, {60, 30}, false, {}, 0}),
    CaseName());

CGVLCircleT* BuildCircleT(CGVLElemMgr& mgr)
{
    ClickAll(mgr, DrawType::CircleT, {kFirstCircle[0], kFirstCircle[1], kFirstCircle[2]});
    return dynamic_cast<CGVLCircleT*>(mgr.LastElem());
}

TEST(MeasureCircleT, ThreeClicksGiveCentreRadiusAndLabels)
{
    CGVLElemMgr mgr;
    CGVLCircleT* pCircle = BuildCircleT(mgr);
    ASSERT_EQ(mgr.ElemCount(), 1);
    // Once the third click completes the circle, the centre takes the place of the first clicked
    // point, (250, 200); the other two clicks stay as they were.
    EXPECT_EQ(Points(*pCircle), (Pts{{200, 200}, {200, 250}, {150, 200}}));
    EXPECT_DOUBLE_EQ(pCircle->m_dRadius, 50.0);
    EXPECT_FALSE(pCircle->m_bLButtonDown);
    EXPECT_EQ(DrawnLabel(mgr, 0, 0), "R=10.000um");
    EXPECT_EQ(DrawnLabel(mgr, 0, 1), "S=314.159um^2");
    EXPECT_EQ(pCircle->Label(1)->Point(0), QPoint(205, 170));
    // The next press of the tool starts a new circle.
    Click(mgr, {10, 10});
    EXPECT_EQ(mgr.ElemCount(), 2);
}

TEST(MeasureCircleT, GrabsCentreWithinNineAndRimRing)
{
    CGVLElemMgr mgr;
    CGVLCircleT* pCircle = BuildCircleT(mgr);
    // Index 0 is the centre and index 1 the rim. The rim can be grabbed on a ring around the
    // radius: 59 pixels from the centre is 9 outside the rim and hits, 61 is 11 outside and
    // misses, and 25 lies between the two zones.
    EXPECT_EQ(pCircle->HitPoint({209, 200}), 0);
    EXPECT_EQ(pCircle->HitPoint({259, 200}), 1);
    EXPECT_EQ(pCircle->HitPoint({200, 141}), 1);
    EXPECT_EQ(pCircle->HitPoint({225, 200}), kHitNone);
    EXPECT_EQ(pCircle->HitPoint({261, 200}), kHitNone);
}

TEST(MeasureCircleT, DraggingTheRimSetsTheRadius)
{
    CGVLElemMgr mgr;
    CGVLCircleT* pCircle = BuildCircleT(mgr);
    mgr.SetDrawType(DrawType::Move);
    // The press is 9 pixels outside the rim, but the radius becomes the pointer's distance from
    // the centre, 240 - 200 = 40. Unlike a centre drag of CGVLCircle, the grab offset is not
    // carried along.
    Drag(mgr, {259, 200}, {{250, 200}, {240, 200}});
    EXPECT_DOUBLE_EQ(pCircle->m_dRadius, 40.0);
    EXPECT_EQ(pCircle->Point(0), QPoint(200, 200));
}

TEST(MeasureCircleT, DraggedCentreStacksLabelsTwentyApart)
{
    CGVLElemMgr mgr;
    CGVLCircleT* pCircle = BuildCircleT(mgr);
    mgr.SetDrawType(DrawType::Move);
    Drag(mgr, {200, 200}, {{300, 300}});
    EXPECT_EQ(pCircle->Point(0), QPoint(300, 300));
    EXPECT_EQ(pCircle->Label(0)->Point(0), QPoint(305, 300));
    // After a drag the area label sits 20 above the radius label, whereas a freshly clicked circle
    // has it 30 above the centre.
    EXPECT_EQ(pCircle->Label(1)->Point(0), QPoint(305, 280));
}

struct InvalidCirclePoints {
    const char* szName;
    QPoint a, b, c;
};

// Point triples that no circle passes through. They are shared by the one-circle tool, which drops
// its element, and the two-circle tool, which keeps its element and asks for the points again.
const InvalidCirclePoints kInvalidCircles[] = {
    {"collinear", {100, 100}, {150, 150}, {200, 200}},
    {"vertical", {300, 100}, {300, 150}, {300, 300}},
    {"repeatedClick", {100, 100}, {100, 100}, {180, 60}},
};

class MeasureInvalidCircle : public ::testing::TestWithParam<InvalidCirclePoints> {};

TEST_P(MeasureInvalidCircle, ThreePointCircleRemovesItself)
{
    CGVLElemMgr mgr;
    ClickAll(mgr, DrawType::CircleT, {GetParam().a, GetParam().b, GetParam().c});
    EXPECT_EQ(mgr.ElemCount(), 0);
}

TEST_P(MeasureInvalidCircle, TwoCirclesWaitForThreePointsThatMakeACircle)
{
    CGVLElemMgr mgr;
    ClickAll(mgr, DrawType::TwoCircles, {GetParam().a, GetParam().b, GetParam().c});
    ASSERT_EQ(mgr.ElemCount(), 1);
    CGVLShape* pElem = mgr.Elem(0);
    // The three bad clicks are discarded but the element stays. m_bLButtonDown remaining true
    // marks it as still taking points.
    EXPECT_EQ(pElem->PointCount(), 0);
    EXPECT_EQ(pElem->ChildCount(), 0);
    EXPECT_TRUE(pElem->m_bLButtonDown);
    // The same element takes the first circle again, then a second circle that fails
    // once before it is clicked properly.
    ClickAll(mgr, DrawType::TwoCircles, {kFirstCircle[0], kFirstCircle[1], kFirstCircle[2]});
    ASSERT_EQ(pElem->ChildCount(), 1);
    ClickAll(mgr, DrawType::TwoCircles, {GetParam().a, GetParam().b, GetParam().c});
    // A failed second circle drops its own three points only; the three of the first circle are
    // kept.
    EXPECT_EQ(pElem->PointCount(), 3);
    EXPECT_TRUE(pElem->m_bLButtonDown);
    ClickAll(mgr, DrawType::TwoCircles, {kSecondCircle[0], kSecondCircle[1], kSecondCircle[2]});
    EXPECT_EQ(mgr.ElemCount(), 1);
    EXPECT_EQ(pElem->PointCount(), 6);
    // Children are the first circle, the second circle and the line between their centres, and
    // they exist only once their points are known: one after three good clicks, three after six.
    ASSERT_EQ(pElem->ChildCount(), 3);
    EXPECT_EQ(pElem->Child(2)->Point(0), QPoint(500, 200));
    EXPECT_FALSE(pElem->m_bLButtonDown);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeasureInvalidCircle, ::testing::ValuesIn(kInvalidCircles), CaseName());

CGVLShape* BuildTwoCircles(CGVLElemMgr& mgr)
{
    mgr.SetDrawType(DrawType::TwoCircles);
    for (const Pts* pCircle : {&kFirstCircle, &kSecondCircle}) {
        for (const QPoint& pt : *pCircle)
            Click(mgr, pt);
    }
    return mgr.LastElem();
}

TEST(MeasureTwoCircles, SixClicksGiveBothCirclesAndTheCentreDistance)
{
    CGVLElemMgr mgr;
    CGVLShape* pElem = BuildTwoCircles(mgr);
    ASSERT_EQ(mgr.ElemCount(), 1);
    ASSERT_EQ(pElem->ChildCount(), 3);
    EXPECT_EQ(pElem->Child(0)->Point(0), QPoint(200, 200));
    EXPECT_EQ(pElem->Child(1)->Point(0), QPoint(500, 200));
    // The distance line runs from the second centre to the first, so its points are in the reverse
    // of the click order.
    EXPECT_EQ(Points(*pElem->Child(2)), (Pts{{500, 200}, {200, 200}}));
    // The returned text is not used here; the call comes first because the child labels are read
    // after it.
    DrawnLabel(mgr, 0);
    EXPECT_EQ(pElem->Child(0)->Label(0)->m_strText, "R=10.000um");
    EXPECT_EQ(pElem->Child(2)->Label(0)->m_strText, "L=60.000um");
    // 30 below the midpoint of the two centres, (350, 200).
    EXPECT_EQ(pElem->Child(2)->Label(1)->Point(0), QPoint(350, 230));
    EXPECT_FALSE(pElem->m_bLButtonDown);
}

TEST(MeasureTwoCircles, InterruptedOneBlocksNewOnesUntilDeleted)
{
    CGVLElemMgr mgr;
    ClickAll(mgr, DrawType::TwoCircles, {kFirstCircle[0], kFirstCircle[1], kFirstCircle[2]});
    // A click on empty ground in move mode interrupts the element after its first circle.
    ClickAll(mgr, DrawType::Move, {{700, 700}});
    mgr.SetDrawType(DrawType::TwoCircles);
    Press(mgr, {10, 10});
    // The press adds no element while the unfinished one exists. Compare the interrupted angle,
    // where a new element does start.
    EXPECT_EQ(mgr.ElemCount(), 1);
    mgr.OnLButtonUp({10, 10});
    // (200, 200) is the centre of the finished first circle, so even an incomplete element can be
    // hit and deleted, which frees the tool again.
    ClickAll(mgr, DrawType::DeleteSelected, {{200, 200}});
    EXPECT_EQ(mgr.ElemCount(), 0);
    ClickAll(mgr, DrawType::TwoCircles, {{10, 10}});
    EXPECT_EQ(mgr.ElemCount(), 1);
}

TEST(MeasureTwoCircles, MovingACircleCentre)
{
    CGVLElemMgr mgr;
    CGVLShape* pElem = BuildTwoCircles(mgr);
    mgr.SetDrawType(DrawType::Move);
    // The press is on the second circle's rim, 50 from its centre at (500, 200). Dragging to (520,
    // 200) therefore leaves a radius of 20, and the first circle does not change.
    Drag(mgr, {550, 200}, {{520, 200}});
    EXPECT_DOUBLE_EQ(dynamic_cast<CGVLCircleT*>(pElem->Child(1))->m_dRadius, 20.0);
    EXPECT_EQ(pElem->Child(0)->Point(0), QPoint(200, 200));
}

// Angle takes three clicks with the vertex second; Angle4 takes four, two for each line.
struct AngleCase {
    const char* szName;
    int nDrawType;
    Pts clicks;
    const char* szLabel;
};

class MeasureAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(MeasureAngle, LabelByClickOrder)
{
    CGVLElemMgr mgr;
    mgr.SetDrawType(GetParam().nDrawType);
    for (const QPoint& pt : GetParam().clicks)
        Click(mgr, pt);
    ASSERT_EQ(mgr.ElemCount(), 1);
    EXPECT_EQ(Points(*mgr.Elem(0)), GetParam().clicks);
    EXPECT_FALSE(mgr.Elem(0)->m_bActive);
    EXPECT_EQ(DrawnLabel(mgr, 0), GetParam().szLabel);
}

// The angle is directed, from the first arm to the last, and wraps into 0 to 360 degrees. With y
// growing downwards, "right" goes from 0 to 90 and gives 90; reversed, 0 - 90 = -90 becomes 270;
// "diagonal" gives 0 - 45, shown as 315. For two lines the click order within a line matters too:
// swapping the ends of the first turns 90 into 270.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureAngle,
    ::testing::Values(AngleCase{"right", DrawType::Angle, {{200, 100}, {100, 100}, {100, 200}}, "90.0deg."},
                      AngleCase{"rightReversed", DrawType::Angle, {{100, 200}, {100, 100}, {200, 100}}, "270.0deg."},
                      AngleCase{"sameWay", DrawType::Angle, {{200, 100}, {100, 100}, {300, 100}}, "0.0deg."},
                      AngleCase{"opposite", DrawType::Angle, {{200, 100}, {100, 100}, {0, 100}}, "180.0deg."},
                      AngleCase{"diagonal", DrawType::Angle, {{200, 200}, {100, 100}, {200, 100}}, "315.0deg."},
                      AngleCase{"twoLines", DrawType::Angle4, {{0, 0}, {100, 0}, {0, 0}, {0, 100}}, "90.0deg."},
                      AngleCase{"twoLinesReversed", DrawType::Angle4, {{100, 0}, {0, 0}, {0, 0}, {0, 100}}, "270.0deg."}),
    CaseName());

TEST(MeasureAngle, DiagonalDirectionIsExact)
{
    // The direction is that of the first argument seen from the second, with y pointing down.
    // Coinciding points have no direction, and the value for them is fixed at 180.
    EXPECT_NEAR(Direction({200, 200}, {100, 100}), 45.0, 1e-12);
    EXPECT_EQ(Direction({100, 100}, {100, 100}), 180.0);
}

TEST(MeasureAngle, InterruptedAngleCompletesOnLaterReleases)
{
    CGVLElemMgr mgr;
    ClickAll(mgr, DrawType::Angle, {{200, 100}, {100, 100}});
    ClickAll(mgr, DrawType::Move, {{600, 600}});
    // The click at (100, 200) counts twice: it is the missing third point of the waiting angle and
    // the first point of a new one. That is why three clicks here end with two complete elements.
    ClickAll(mgr, DrawType::Angle, {{100, 200}, {300, 300}, {400, 300}});
    ASSERT_EQ(mgr.ElemCount(), 2);
    EXPECT_EQ(Points(*mgr.Elem(0)), (Pts{{200, 100}, {100, 100}, {100, 200}}));
    EXPECT_EQ(DrawnLabel(mgr, 0), "90.0deg.");
    EXPECT_EQ(Points(*mgr.Elem(1)), (Pts{{100, 200}, {300, 300}, {400, 300}}));
}

TEST(MeasureAngle, MoveModeDragsOnePointAndReanchorsTheLabel)
{
    CGVLElemMgr mgr;
    ClickAll(mgr, DrawType::Angle, {{200, 100}, {100, 100}, {100, 200}});
    mgr.SetDrawType(DrawType::Move);
    // Moving the last point to (0, 100) puts it opposite the first arm, so the angle opens to 180.
    // The label stays anchored at the vertex, which did not move.
    Drag(mgr, {100, 200}, {{0, 100}});
    EXPECT_EQ(DrawnLabel(mgr, 0), "180.0deg.");
    EXPECT_EQ(mgr.Elem(0)->Label(0)->Point(0), QPoint(100, 100));
}

// One corner is fixed at (100, 100) and the drag goes to the given point. As with the other
// helpers, the manager keeps the element.
CGVLRect* DrawRect(CGVLElemMgr& mgr, QPoint to)
{
    mgr.SetDrawType(DrawType::Rect);
    Drag(mgr, {100, 100}, {to});
    return dynamic_cast<CGVLRect*>(mgr.LastElem());
}

TEST(MeasureRect, CornersAreaAndLabelPosition)
{
    CGVLElemMgr mgr;
    CGVLRect* pRect = DrawRect(mgr, {160, 140});
    ASSERT_NE(pRect, nullptr);
    // Corner order is top left, top right, bottom left, bottom right; the corner cases below
    // depend on it. The sides of 60 and 40 pixels are 12 and 8 um, hence 96 um^2.
    EXPECT_EQ(Points(*pRect), (Pts{{100, 100}, {160, 100}, {100, 140}, {160, 140}}));
    EXPECT_EQ(DrawnLabel(mgr, 0), "S=96.000um^2");
    EXPECT_EQ(pRect->Label(0)->Point(0), QPoint(100, 80));
}

TEST(MeasureRect, DraggedUpLeftKeepsTheMinimumSize)
{
    CGVLElemMgr mgr;
    CGVLRect* pRect = DrawRect(mgr, {50, 50});
    // Dragging past the start does not flip the rectangle: the start stays the top-left corner and
    // each side stops at 10 pixels.
    EXPECT_EQ(Points(*pRect), (Pts{{100, 100}, {110, 100}, {100, 110}, {110, 110}}));
}

TEST(MeasureRect, PressWithoutMoveLeavesNothing)
{
    CGVLElemMgr mgr;
    ClickAll(mgr, DrawType::Rect, {{100, 100}});
    EXPECT_EQ(mgr.ElemCount(), 0);
}

struct CornerCase {
    const char* szName;
    QPoint grab, to;
    Pts corners;
};

class MeasureRectCorner : public ::testing::TestWithParam<CornerCase> {};

// The corner opposite the grabbed one stays put, and each axis is limited by itself. With (160,
// 140) fixed, a top-left corner pulled to (200, 200) stops at (150, 130).
TEST_P(MeasureRectCorner, CornerStopsTenShortOfTheOpposite)
{
    CGVLElemMgr mgr;
    CGVLRect* pRect = DrawRect(mgr, {160, 140});
    mgr.SetDrawType(DrawType::Move);
    Drag(mgr, GetParam().grab, {GetParam().to});
    EXPECT_EQ(Points(*pRect), GetParam().corners);
    // The label follows the top-left corner as drawn, not the pointer.
    EXPECT_EQ(pRect->Label(0)->Point(0), GetParam().corners.front() + QPoint(0, -20));
}

// In the last case the press is at the rectangle's centre, (130, 120), so all four corners shift
// by (10, 30) and no limit applies.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureRectCorner,
    ::testing::Values(CornerCase{"topLeftPastBottomRight", {100, 100}, {200, 200}, {{150, 130}, {160, 130}, {150, 140}, {160, 140}}},
                      CornerCase{"topRightOutwards", {160, 100}, {180, 90}, {{100, 90}, {180, 90}, {100, 140}, {180, 140}}},
                      CornerCase{"bottomLeftPastTopRight", {100, 140}, {300, 0}, {{150, 100}, {160, 100}, {150, 110}, {160, 110}}},
                      CornerCase{"bottomRightPastTopLeft", {160, 140}, {0, 0}, {{100, 100}, {110, 100}, {100, 110}, {110, 110}}},
                      CornerCase{"centreBoxDragsAll", {130, 120}, {140, 150}, {{110, 130}, {170, 130}, {110, 170}, {170, 170}}}),
    CaseName());

struct PolygonCase {
    const char* szName;
    Pts clicks;
};

class MeasurePolygon : public ::testing::TestWithParam<PolygonCase> {};

// The area must come out positive for both windings. The right press at (500, 500) closes the
// polygon without adding a vertex there, otherwise the area would not be 400.
TEST_P(MeasurePolygon, SquareAreaInEitherDirection)
{
    CGVLElemMgr mgr;
    mgr.SetDrawType(DrawType::Polygon);
    for (const QPoint& pt : GetParam().clicks)
        Click(mgr, pt);
    mgr.OnRButtonDown({500, 500});
    ASSERT_EQ(mgr.ElemCount(), 1);
    EXPECT_EQ(DrawnLabel(mgr, 0), "S=400.0000um^2");
    EXPECT_EQ(mgr.Elem(0)->Label(0)->Point(0), GetParam().clicks.front());
}

INSTANTIATE_TEST_SUITE_P(Cases, MeasurePolygon,
                         ::testing::Values(PolygonCase{"clockwise", {{10, 10}, {110, 10}, {110, 110}, {10, 110}}},
                                           PolygonCase{"anticlockwise", {{10, 10}, {10, 110}, {110, 110}, {110, 10}}}),
                         CaseName());

// Two vertices enclose no area, so the right press discards the element; three are the fewest it
// closes. The triangle is half of the 100 pixel square, hence 200 um^2.
TEST(MeasurePolygon, RightPressRemovesTwoVerticesAndClosesThree)
{
    CGVLElemMgr mgr;
    ClickAll(mgr, DrawType::Polygon, {{10, 10}, {110, 10}});
    mgr.OnRButtonDown({500, 500});
    EXPECT_EQ(mgr.ElemCount(), 0);
    ClickAll(mgr, DrawType::Polygon, {{10, 10}, {110, 10}, {110, 110}});
    mgr.OnRButtonDown({500, 500});
    ASSERT_EQ(mgr.ElemCount(), 1);
    auto* pPolygon = dynamic_cast<CGVLPolygon*>(mgr.Elem(0));
    EXPECT_TRUE(pPolygon->m_bClosed);
    EXPECT_FALSE(pPolygon->m_bLButtonDown);
    EXPECT_EQ(DrawnLabel(mgr, 0), "S=200.0000um^2");
    // Closed: further clicks start a new polygon.
    ClickAll(mgr, DrawType::Polygon, {{300, 300}});
    EXPECT_EQ(mgr.ElemCount(), 2);
    EXPECT_EQ(pPolygon->PointCount(), 3);
}

// Shapes of every kind stacked over one point, then removed in one delete-mode press;
// run under AddressSanitizer this catches any use of an element after it freed itself.
TEST(MeasureDelete, OverlappingShapesOfEveryKindGoAtOnce)
{
    CGVLElemMgr mgr;
    mgr.SetDrawType(DrawType::Line);
    Drag(mgr, {0, 0}, {{200, 200}});
    mgr.SetDrawType(DrawType::Circle);
    Drag(mgr, {200, 200}, {{260, 200}});
    DrawRect(mgr, {300, 300});
    ClickAll(mgr, DrawType::Angle, {{300, 200}, {200, 200}, {200, 300}});
    ClickAll(mgr, DrawType::CircleT, {kFirstCircle[0], kFirstCircle[1], kFirstCircle[2]});
    ClickAll(mgr, DrawType::Polygon, {{200, 200}, {400, 200}, {400, 400}});
    // The polygon has to be closed before the next tool is used; the position of this press is not
    // taken as a vertex.
    mgr.OnRButtonDown({0, 0});
    ClickAll(mgr, DrawType::Text, {{205, 205}});
    ClickAll(mgr, DrawType::VertLines, {{200, 200}, {200, 400}, {300, 300}});
    DrawnLabel(mgr, 0);
    // Confirms that all eight shapes were really created, so that the zero below can only come
    // from the delete press.
    ASSERT_EQ(mgr.ElemCount(), 8);
    // (201, 201) is within reach of a point, centre or label of each shape. One press must remove
    // all that it hits, not just the topmost.
    ClickAll(mgr, DrawType::DeleteSelected, {{201, 201}});
    EXPECT_EQ(mgr.ElemCount(), 0);
}

TEST(MeasureDelete, DeleteAllAfterEveryKind)
{
    CGVLElemMgr mgr;
    BuildTwoCircles(mgr);
    BuildCircleT(mgr);
    DrawCircle50(mgr);
    mgr.SetDrawType(DrawType::DeleteAll);
    // The pointer moves and is released after the press, so the manager also has to cope with
    // these events once its elements are gone.
    Drag(mgr, {200, 200}, {{220, 220}});
    EXPECT_EQ(mgr.ElemCount(), 0);
}

} // namespace measuretest
