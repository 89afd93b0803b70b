#include "MeasureTestSupport.h"

#include "ShapeExport.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <vector>

namespace measuretest {

// A finished line from (100, 200) to (400, 200), painted without antialiasing so every
// pixel is either background, line colour or label colour.
TEST(MeasureRender, LineAndItsLabelBox)
{
    CGVLElemMgr mgr;
    mgr.SetDrawType(DrawType::Line);
    Drag(mgr, {100, 200}, {{400, 200}});
    QImage image(500, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    mgr.DrawAll(painter);
    painter.end();

    const QColor line(Qt::blue);
    const QColor label(Qt::red);
    for (int x : {100, 150, 200, 240, 246, 399})
        EXPECT_EQ(image.pixelColor(x, 200), line) << x;
    // Under the label's box the line is veiled, so the value reads on any specimen.
    EXPECT_NE(image.pixelColor(260, 200), line);
    EXPECT_EQ(image.pixelColor(247, 200), label);
    EXPECT_EQ(image.pixelColor(120, 199), QColor(Qt::white));

    // The value label's baseline starts at the midpoint (250, 200).
    const QRect br = QFontMetrics(mgr.LabelFont()).boundingRect("L=60.000um");
    const int w = br.width();
    const int h = br.height();
    EXPECT_EQ(image.pixelColor(247, 190), label);
    EXPECT_EQ(image.pixelColor(252 + w, 190), label);
    EXPECT_EQ(image.pixelColor(260, 203), label);
    EXPECT_EQ(image.pixelColor(260, 198 - h), label);
    EXPECT_EQ(image.pixelColor(246, 190), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(253 + w, 190), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(260, 204), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(260, 197 - h), QColor(Qt::white));

    int nTextPixels = 0;
    for (int x = 250; x < 250 + w; ++x) {
        for (int y = 200 - h + 1; y < 200; ++y)
            nTextPixels += image.pixelColor(x, y) == label ? 1 : 0;
    }
    EXPECT_GT(nTextPixels, 20);
}

// A text of another colour and a wider pen: the label keeps a one-pixel box, and the
// painter is left with the line colour and width for whatever is drawn next.
TEST(MeasureRender, LabelLeavesTheOutlinePenBehind)
{
    CGVLElemMgr mgr;
    mgr.SetLineWidth(4);
    mgr.SetLabelColor(Qt::darkGreen);
    mgr.SetDrawType(DrawType::Text);
    Click(mgr, {50, 60});
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    mgr.DrawAll(painter);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::blue));
    EXPECT_EQ(painter.pen().width(), 4);
    painter.end();
    EXPECT_EQ(image.pixelColor(47, 60), QColor(Qt::darkGreen));
    EXPECT_EQ(image.pixelColor(46, 60), QColor(Qt::white));
}

// A rectangle drawn on a view zoomed to 200 % lands at its picture pixels when saved.
TEST(MeasureRender, SavedPictureHasShapesAtImageScale)
{
    CGVLElemMgr mgr;
    mgr.m_fZoom = 2.0f;
    mgr.SetLineWidth(1);
    mgr.SetDrawType(DrawType::Rect);
    Drag(mgr, {100, 100}, {{300, 240}});
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    PaintShapesOnPicture(mgr, picture);
    EXPECT_EQ(mgr.m_fZoom, 2.0f);
    // Picture corners (50, 50) and (150, 120).
    const QColor white(Qt::white);
    EXPECT_NE(picture.pixelColor(50, 85), white);
    EXPECT_NE(picture.pixelColor(150, 85), white);
    EXPECT_NE(picture.pixelColor(100, 120), white);
    EXPECT_EQ(picture.pixelColor(100, 85), white);
    EXPECT_EQ(picture.pixelColor(300, 240), white);
    EXPECT_EQ(picture.pixelColor(100, 240), white);
}

// The drawing behind a pointer move: a line, a circle and a rectangle, each with its
// value labels, on a view small enough that labels meet its edges.
struct PartialRepaintCase {
    const char* szName;
    float fZoom;
    int nDrawType;
    // The press that grabs (or starts) a shape; none: the pointer only hovers.
    bool bPress;
    QPoint ptPress;
    std::vector<QPoint> moves;
};

class MeasurePartialRepaint : public ::testing::TestWithParam<PartialRepaintCase> {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    static QImage Painted(CGVLElemMgr& mgr, QImage image, const QRegion& area)
    {
        // As the view paints: the picture under the area, then every shape over it.
        QPainter painter(&image);
        painter.setClipRegion(area);
        painter.fillRect(image.rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        mgr.DrawAll(painter);
        return image;
    }
};

TEST_P(MeasurePartialRepaint, RepaintingTheHeldAreaMatchesAFullRepaint)
{
    const PartialRepaintCase& c = GetParam();
    CGVLElemMgr mgr;
    mgr.m_fZoom = c.fZoom;
    mgr.SetDrawType(DrawType::Line);
    Drag(mgr, {100, 100}, {{300, 200}});
    mgr.SetDrawType(DrawType::Circle);
    Drag(mgr, {200, 330}, {{260, 330}});
    mgr.SetDrawType(DrawType::Rect);
    Drag(mgr, {400, 80}, {{550, 200}});
    mgr.SetDrawType(c.nDrawType);

    const QRect view(0, 0, kWidth, kHeight);
    const QImage blank(view.size(), QImage::Format_ARGB32_Premultiplied);
    QImage shown = Painted(mgr, blank, view);
    if (c.bPress) {
        mgr.OnLButtonDown(c.ptPress);
        shown = Painted(mgr, shown, view);
    }
    for (const QPoint& pt : c.moves) {
        const std::optional<QRect> before = mgr.HeldArea(view);
        mgr.OnMouseMove(pt);
        const std::optional<QRect> after = mgr.HeldArea(view);
        ASSERT_TRUE(before && after) << pt.x() << "," << pt.y();
        // A held shape is drawn somewhere; with nothing held nothing changes.
        EXPECT_EQ(after->isEmpty(), !c.bPress);
        shown = Painted(mgr, shown, QRegion(*before) | QRegion(*after));
        ASSERT_EQ(shown, Painted(mgr, blank, view)) << "after the move to " << pt.x() << "," << pt.y();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeasurePartialRepaint,
    ::testing::Values(
        PartialRepaintCase{"lineEndToTheCorner", 1.0f, DrawType::Move, true, {300, 200}, {{350, 260}, {520, 470}, {639, 479}}},
        PartialRepaintCase{"circleByItsCentre", 1.0f, DrawType::Move, true, {200, 330}, {{230, 360}, {90, 440}, {20, 470}}},
        PartialRepaintCase{"rectangleByItsBody", 1.0f, DrawType::Move, true, {475, 140}, {{480, 150}, {600, 20}, {300, 300}}},
        PartialRepaintCase{"labelOfTheLine", 1.0f, DrawType::Move, true, {205, 145}, {{215, 140}, {600, 10}}},
        PartialRepaintCase{"newLineOverOthers", 1.0f, DrawType::Line, true, {50, 400}, {{150, 380}, {450, 120}, {630, 470}}},
        PartialRepaintCase{"circleRimZoomed", 1.5f, DrawType::Move, true, {260, 330}, {{300, 340}, {400, 470}}},
        PartialRepaintCase{"hoverOnly", 1.0f, DrawType::Move, false, {}, {{300, 200}, {200, 330}}}),
    measuretest::CaseName());

// A tool whose rubber band follows the pointer changes more than held shapes.
TEST(MeasurePartialRepaint, RubberBandToolsRepaintEverything)
{
    CGVLElemMgr mgr;
    mgr.SetDrawType(DrawType::Polygon);
    Click(mgr, {10, 10});
    EXPECT_FALSE(mgr.HeldArea(QRect(0, 0, 100, 100)));
}

} // namespace measuretest
