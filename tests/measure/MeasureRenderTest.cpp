#include "MeasureTestSupport.h"

#include "ShapeExport.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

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

} // namespace measuretest
