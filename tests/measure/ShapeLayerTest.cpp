/*
 * Checks that a ShapeLayer, which keeps the drawn shapes between paints, shows the same pixels as
 * one painted from scratch. Shown paints a layer over a newly made background, so anything stale
 * can only come from the layer. Some tests change the manager without telling the layer; others
 * pass Invalidate the areas read before and after a mouse step, then compare. The last one
 * compares the layer with DrawAll straight onto the picture, within a small tolerance.
 */
#include "MeasureTestSupport.h"

#include "GVLRuler.h"
#include "ShapeLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace measuretest {

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

// A line, a circle, a rectangle and a free text, with their labels.
void AddDrawing(CGVLElemMgr& mgr)
{
    // The order fixes the element numbers used by the cases below: 0 line, 1 circle, 2 rectangle,
    // 3 text.
    mgr.SetDrawType(DrawType::Line);
    Drag(mgr, {40, 40}, {{200, 120}});
    mgr.SetDrawType(DrawType::Circle);
    Drag(mgr, {150, 250}, {{200, 250}});
    mgr.SetDrawType(DrawType::Rect);
    Drag(mgr, {300, 60}, {{420, 160}});
    mgr.SetDrawType(DrawType::Text);
    Click(mgr, {320, 300});
    // Later presses must grab existing shapes; with a drawing tool left on they would start new
    // ones.
    mgr.SetDrawType(DrawType::Move);
}

QImage Background()
{
    // A specimen-like picture, so translucent label veils blend with something.
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // Each channel wraps at 256, so at x = 40 red is 280 & 255 = 24. The colours change from pixel
    // to pixel, and with them whatever shows through the veils.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            image.setPixel(x, y, qRgb((x * 7) & 255, (y * 3) & 255, ((x + y) * 5) & 255));
    return image;
}

QImage Shown(ShapeLayer& layer, CGVLElemMgr& mgr)
{
    QImage image = Background();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    layer.Paint(painter, mgr, image.size());
    return image;
}

} // namespace

struct LayerChangeCase {
    const char* szName;
    std::function<void(CGVLElemMgr&)> change;
};

class MeasureShapeLayer : public ::testing::TestWithParam<LayerChangeCase> {};

// Whatever changes behind the view's back, the kept layer shows what a new one would.
TEST_P(MeasureShapeLayer, UnannouncedChangeRedrawsTheLayer)
{
    CGVLElemMgr mgr;
    AddDrawing(mgr);
    ShapeLayer layer;
    const QImage before = Shown(layer, mgr);
    GetParam().change(mgr);
    ShapeLayer fresh;
    const QImage expected = Shown(fresh, mgr);
    // Without this check, a change that leaves the picture as it was would let a stale layer pass.
    ASSERT_NE(before, expected) << "the change shows";
    EXPECT_EQ(Shown(layer, mgr), expected);
}

// No case calls Invalidate, and some write fields or points directly, so the layer has to notice
// the difference by itself when painting.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureShapeLayer,
    ::testing::Values(LayerChangeCase{"zoom", [](CGVLElemMgr& mgr) { mgr.m_fZoom = 1.5f; }},
                      LayerChangeCase{"calibration", [](CGVLElemMgr& mgr) { mgr.m_dUnitPerPixelX = 0.5; }},
                      LayerChangeCase{"unit", [](CGVLElemMgr& mgr) { mgr.m_nUnit = 1; }},
                      LayerChangeCase{"lineColour", [](CGVLElemMgr& mgr) { mgr.SetLineColor(Qt::green); }},
                      LayerChangeCase{"textSize", [](CGVLElemMgr& mgr) { mgr.SetTextSize(22); }},
                      LayerChangeCase{"pointMoved", [](CGVLElemMgr& mgr) { *mgr.Elem(0)->GetOneCoord(1) += QPoint(30, 5); }},
                      LayerChangeCase{"freeText", [](CGVLElemMgr& mgr) { mgr.Elem(3)->m_strText = "Cell 12"; }},
                      LayerChangeCase{"shapeRemoved", [](CGVLElemMgr& mgr) { mgr.RemoveElem(mgr.Elem(1)); }},
                      LayerChangeCase{"rulerShown", [](CGVLElemMgr& mgr) { mgr.m_pRuler->m_bVisible = 1; }}),
    CaseName());

// A drag announced as an area redraws that area of the layer only, and rightly.
TEST(MeasureShapeLayerDrag, AnnouncedAreaKeepsTheLayerRight)
{
    CGVLElemMgr mgr;
    AddDrawing(mgr);
    ShapeLayer layer;
    Shown(layer, mgr);
    const QRect view(0, 0, kWidth, kHeight);
    mgr.OnLButtonDown({150, 250});
    for (const QPoint pt : {QPoint(170, 260), QPoint(400, 330), QPoint(60, 20)}) {
        // This has to be read before the move: it covers where the circle was, the second area
        // where it lands. Leaving it out would keep the old circle on the layer.
        const std::optional<QRect> before = mgr.HeldArea(view);
        mgr.OnMouseMove(pt);
        const std::optional<QRect> after = mgr.HeldArea(view);
        ASSERT_TRUE(before && after);
        layer.Invalidate(QRegion(*before) | QRegion(*after));
        ShapeLayer fresh;
        EXPECT_EQ(Shown(layer, mgr), Shown(fresh, mgr)) << pt.x() << "," << pt.y();
    }
}

// Presses and releases select, drag and deselect: redrawing only what they announce
// keeps the layer as a fresh one would draw it.
TEST(MeasureShapeLayerDrag, AnnouncedPressesAndReleasesKeepTheLayerRight)
{
    CGVLElemMgr mgr;
    AddDrawing(mgr);
    ShapeLayer layer;
    Shown(layer, mgr);
    const QRect view(0, 0, kWidth, kHeight);
    // Reads PressArea rather than HeldArea, as a press can also change which shape is selected. A
    // failed ASSERT leaves only this lambda, so the following steps still run.
    const auto announced = [&](const char* step, const std::function<void()>& act) {
        const std::optional<QRect> before = mgr.PressArea(view);
        act();
        const std::optional<QRect> after = mgr.PressArea(view);
        ASSERT_TRUE(before && after) << step;
        layer.Invalidate(QRegion(*before) | QRegion(*after));
        ShapeLayer fresh;
        EXPECT_EQ(Shown(layer, mgr), Shown(fresh, mgr)) << step;
    };
    announced("select the circle", [&] { mgr.OnLButtonDown({150, 250}); });
    announced("release it moved", [&] {
        mgr.OnMouseMove({190, 230});
        mgr.OnLButtonUp({190, 230});
    });
    // One press changes two shapes here: the circle loses its selection and the rectangle gains
    // it, so the announced areas have to cover both.
    announced("select the rectangle instead", [&] { mgr.OnLButtonDown({300, 60}); });
    announced("release", [&] { mgr.OnLButtonUp({300, 60}); });
    announced("press on nothing", [&] { mgr.OnLButtonDown({20, 340}); });
    announced("release on nothing", [&] { mgr.OnLButtonUp({20, 340}); });
    mgr.SetDrawType(DrawType::Line);
    // A line is added here, so the area after the press has to cover a shape that did not exist
    // when the first area was read.
    announced("start a line", [&] { mgr.OnLButtonDown({60, 300}); });
    announced("finish it", [&] {
        mgr.OnMouseMove({160, 340});
        mgr.OnLButtonUp({160, 340});
    });
}

// Laying the shapes over from a layer rounds translucent and antialiased pixels once
// more than drawing them straight onto the picture; nothing a person could see.
TEST(MeasureShapeLayerDrag, LayerLooksLikeDrawingDirectly)
{
    CGVLElemMgr mgr;
    AddDrawing(mgr);
    ShapeLayer layer;
    const QImage layered = Shown(layer, mgr);
    QImage direct = Background();
    {
        QPainter painter(&direct);
        painter.setRenderHint(QPainter::Antialiasing);
        mgr.DrawAll(painter);
    }
    int nMost = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const QRgb a = layered.pixel(x, y);
            const QRgb b = direct.pixel(x, y);
            nMost = std::max({nMost, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    }
    // nMost is the largest gap in one colour channel over the whole picture: 120 against 118
    // passes, 120 against 117 fails.
    EXPECT_LE(nMost, 2);
}

} // namespace measuretest
