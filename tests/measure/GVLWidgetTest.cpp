/*
 * Sends mouse and key events to measuring overlays shown offscreen and checks the shapes, editors,
 * labels and pixels that result. Events go to the overlay in view pixels, and its element manager
 * turns them into shapes in image pixels according to the selected draw type. Label positions come
 * from painting, so tests that depend on them call grab() first. Editors are children of their
 * overlay and are deleted later, which is why Dispose() runs before their absence is checked. The
 * last tests work through MeasureTools, which applies a tool, cursor or size to the overlays of a
 * page.
 */
#include "GVLElemMgr.h"
#include "GVLLine.h"
#include "GVLPolygon.h"
#include "GVLText.h"
#include "GVLWidget.h"
#include "LiveRates.h"
#include "MeasureTools.h"
#include "SpinValueDialog.h"
#include "TextEditDialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

// A live overlay of 400 x 300 with a grey frame, shown offscreen.
std::unique_ptr<GVLWidget> MakeOverlay()
{
    auto pOverlay = std::make_unique<GVLWidget>();
    pOverlay->setFixedSize(400, 300);
    // Half the view's size in each direction, so a frame drawn without stretching would leave part
    // of the view uncovered.
    pOverlay->m_pixFrame = QPixmap(200, 150);
    pOverlay->m_pixFrame.fill(Qt::gray);
    pOverlay->m_bHasFrame = true;
    pOverlay->show();
    return pOverlay;
}

// QTest::mouseMove takes no button argument, so a drag needs a hand-made event: no button changes,
// but one is reported as held. sendEvent delivers it before returning.
void MoveWithButton(QWidget* pWidget, QPoint pt, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent move(QEvent::MouseMove, pt, Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &move);
}

// Follows the order in which Qt delivers a double click: press, release, then a double-click event
// in place of the second press, then the second release.
void DoubleClick(QWidget* pWidget, QPoint pt)
{
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, pt);
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, pt);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, pt, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &dbl);
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, pt);
}

TEST(MeasureWidget, MouseDragDrawsALineInImagePixels)
{
    auto pOverlay = MakeOverlay();
    // At zoom 2 the view point (20, 20) is image point (10, 10), and (60, 100) is (30, 50).
    pOverlay->m_pElemMgr->m_fZoom = 2.0f;
    pOverlay->m_pElemMgr->SetDrawType(DrawType::Line);
    QTest::mousePress(pOverlay.get(), Qt::LeftButton, Qt::NoModifier, {20, 20});
    // The first move goes far from both ends, so a line started or left there would show up in the
    // points below.
    MoveWithButton(pOverlay.get(), {260, 100});
    MoveWithButton(pOverlay.get(), {60, 100});
    QTest::mouseRelease(pOverlay.get(), Qt::LeftButton, Qt::NoModifier, {60, 100});
    ASSERT_EQ(pOverlay->GetElemMgr()->ElemCount(), 1);
    const CGVLShape* pLine = pOverlay->GetElemMgr()->Elem(0);
    // From where the button went down, not from where the first move landed.
    EXPECT_EQ(pLine->Point(0), QPoint(10, 10));
    EXPECT_EQ(pLine->Point(1), QPoint(30, 50));
    // The mouse position stays in view pixels, unlike the shape's points.
    EXPECT_EQ(pOverlay->m_ptMouse, QPoint(60, 100));
}

TEST(MeasureWidget, NoToolCreatesNothing)
{
    auto pOverlay = MakeOverlay();
    QTest::mousePress(pOverlay.get(), Qt::LeftButton, Qt::NoModifier, {20, 20});
    MoveWithButton(pOverlay.get(), {200, 100});
    QTest::mouseRelease(pOverlay.get(), Qt::LeftButton, Qt::NoModifier, {200, 100});
    EXPECT_EQ(pOverlay->GetElemMgr()->ElemCount(), 0);
}

// Each move emits the signal once, even without a preceding press or a selected tool, so listeners
// can follow a drag without polling.
TEST(MeasureWidget, MovesEmitTheRulerSignal)
{
    auto pOverlay = MakeOverlay();
    int nSignals = 0;
    QObject::connect(pOverlay.get(), &GVLWidget::updateRulerValSignal, [&nSignals] { ++nSignals; });
    MoveWithButton(pOverlay.get(), {10, 10});
    MoveWithButton(pOverlay.get(), {20, 10});
    EXPECT_EQ(nSignals, 2);
}

TEST(MeasureWidget, DoubleClickSwallowsTheSecondPressOnly)
{
    auto pOverlay = MakeOverlay();
    pOverlay->m_pElemMgr->SetDrawType(DrawType::Polygon);
    DoubleClick(pOverlay.get(), {50, 50});
    ASSERT_EQ(pOverlay->GetElemMgr()->ElemCount(), 1);
    // The first press leaves the polygon with two points; a second press let through would have
    // added another.
    EXPECT_EQ(pOverlay->GetElemMgr()->Elem(0)->PointCount(), 2);

    // A new tool's first press must not be swallowed by what the earlier double click left behind.
    // The count rises from 1 to 2: one text, neither none nor two.
    pOverlay->m_pElemMgr->SetDrawType(DrawType::Text);
    DoubleClick(pOverlay.get(), {150, 150});
    EXPECT_EQ(pOverlay->GetElemMgr()->ElemCount(), 2);
}

// Three clicks set the vertices. Neither the right press at (300, 200) nor the release at (310,
// 210) may become a fourth.
TEST(MeasureWidget, RightDragReleaseActsAsLeftRelease)
{
    auto pOverlay = MakeOverlay();
    pOverlay->m_pElemMgr->SetDrawType(DrawType::Polygon);
    for (QPoint pt : {QPoint(10, 10), QPoint(110, 10), QPoint(110, 110)})
        QTest::mouseClick(pOverlay.get(), Qt::LeftButton, Qt::NoModifier, pt);
    // The right press closes the polygon; its release must not add a vertex.
    QTest::mousePress(pOverlay.get(), Qt::RightButton, Qt::NoModifier, {300, 200});
    MoveWithButton(pOverlay.get(), {310, 210}, Qt::RightButton);
    QTest::mouseRelease(pOverlay.get(), Qt::RightButton, Qt::NoModifier, {310, 210});
    auto* pPolygon = dynamic_cast<CGVLPolygon*>(pOverlay->GetElemMgr()->Elem(0));
    ASSERT_NE(pPolygon, nullptr);
    EXPECT_TRUE(pPolygon->m_bClosed);
    EXPECT_EQ(pPolygon->PointCount(), 3);
}

// Places an annotation reading "Text" at (200, 150) and right-clicks into its box.
TextEditDialog* OpenEditor(GVLWidget& overlay)
{
    // The text tool places the annotation, then the move tool lets the right click edit it. The
    // text extends up and to the right from its anchor, so (210, 145) lies inside its box. The
    // result is null if no editor opened, which callers must check.
    overlay.m_pElemMgr->SetDrawType(DrawType::Text);
    QTest::mouseClick(&overlay, Qt::LeftButton, Qt::NoModifier, {200, 150});
    overlay.m_pElemMgr->SetDrawType(DrawType::Move);
    QTest::mouseClick(&overlay, Qt::RightButton, Qt::NoModifier, {210, 145});
    return overlay.findChild<TextEditDialog*>();
}

// Objects passed to deleteLater() stay alive until their DeferredDelete event is handled. Sending
// those events directly deletes a closed editor without returning to an event loop; pointers to it
// must not be used afterwards.
void Dispose()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(MeasureWidget, RightClickEditsAnAnnotationAndReturnApplies)
{
    auto pOverlay = MakeOverlay();
    pOverlay->m_strCaption = "Edit text";
    TextEditDialog* pDialog = OpenEditor(*pOverlay);
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(pDialog->windowTitle(), "Edit text");
    ASSERT_EQ(pOverlay->m_pLineEdit, pDialog->lineEdit());
    EXPECT_EQ(pOverlay->m_pLineEdit->text(), "Text");
    // QDialog normally closes on Escape; here it must stay open.
    QTest::keyClick(pOverlay->m_pLineEdit, Qt::Key_Escape);
    EXPECT_TRUE(pDialog->isVisible());
    pOverlay->m_pLineEdit->setText("Scale bar");
    QTest::keyClick(pOverlay->m_pLineEdit, Qt::Key_Return);
    Dispose();
    EXPECT_EQ(pOverlay->GetElemMgr()->Elem(0)->m_strText, "Scale bar");
    // 0 means that no annotation is being edited. This id and m_pLineEdit both have to be reset,
    // or the overlay would keep referring to a deleted editor.
    EXPECT_EQ(pOverlay->GetElemMgr()->m_lEditID, 0);
    EXPECT_EQ(pOverlay->m_pLineEdit, nullptr);
    EXPECT_EQ(pOverlay->findChild<TextEditDialog*>(), nullptr);
}

TEST(MeasureWidget, DoubleClickOnAnAnnotationEditsIt)
{
    auto pOverlay = MakeOverlay();
    pOverlay->m_pElemMgr->SetDrawType(DrawType::Text);
    QTest::mouseClick(pOverlay.get(), Qt::LeftButton, Qt::NoModifier, {200, 150});
    pOverlay->m_pElemMgr->SetDrawType(DrawType::Move);
    // One pixel beyond the last column and row of the 400 x 300 view, so it cannot touch the text.
    DoubleClick(pOverlay.get(), {400, 300});
    EXPECT_EQ(pOverlay->findChild<TextEditDialog*>(), nullptr) << "away from the text";
    DoubleClick(pOverlay.get(), {210, 145});
    auto* pDialog = pOverlay->findChild<TextEditDialog*>();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(pDialog->lineEdit()->text(), "Text");
    pDialog->lineEdit()->setText("Nucleus");
    QTest::keyClick(pDialog->lineEdit(), Qt::Key_Return);
    Dispose();
    EXPECT_EQ(pOverlay->GetElemMgr()->Elem(0)->m_strText, "Nucleus");
}

TEST(MeasureWidget, EmptyEntryKeepsTheText)
{
    auto pOverlay = MakeOverlay();
    TextEditDialog* pDialog = OpenEditor(*pOverlay);
    ASSERT_NE(pDialog, nullptr);
    pOverlay->m_pLineEdit->clear();
    // Closing the window ends the edit just as Return does; the empty entry is discarded, but the
    // edit state must still be cleared.
    pDialog->close();
    Dispose();
    EXPECT_EQ(pOverlay->GetElemMgr()->Elem(0)->m_strText, "Text");
    EXPECT_EQ(pOverlay->GetElemMgr()->m_lEditID, 0);
}

TEST(MeasureWidget, TextDeletedWhileItsEditorIsOpenIsLeftAlone)
{
    auto pOverlay = MakeOverlay();
    TextEditDialog* pDialog = OpenEditor(*pOverlay);
    ASSERT_NE(pDialog, nullptr);
    // The annotation goes while its editor stays open, so applying the entry has to cope with a
    // missing element and must not create a new one.
    pOverlay->GetElemMgr()->DeleteAll();
    pOverlay->m_pLineEdit->setText("gone");
    QTest::keyClick(pOverlay->m_pLineEdit, Qt::Key_Return);
    Dispose();
    EXPECT_EQ(pOverlay->GetElemMgr()->ElemCount(), 0);
}

TEST(MeasureWidget, ClosingTheViewWithItsEditorOpen)
{
    auto pOverlay = MakeOverlay();
    // A QPointer becomes null when its object is destroyed. The editor goes together with its
    // parent overlay at reset(), so no Dispose() is needed.
    QPointer<TextEditDialog> pDialog = OpenEditor(*pOverlay);
    ASSERT_FALSE(pDialog.isNull());
    pOverlay.reset();
    EXPECT_TRUE(pDialog.isNull());
}

TEST(MeasureWidget, ValueLabelsOpenNoEditor)
{
    auto pOverlay = MakeOverlay();
    pOverlay->m_pElemMgr->SetDrawType(DrawType::Line);
    QTest::mousePress(pOverlay.get(), Qt::LeftButton, Qt::NoModifier, {20, 20});
    MoveWithButton(pOverlay.get(), {300, 100});
    MoveWithButton(pOverlay.get(), {100, 100});
    QTest::mouseRelease(pOverlay.get(), Qt::LeftButton, Qt::NoModifier, {100, 100});
    // Labels get their places during painting, so the view is painted once before the click.
    // Labels generated for a measurement are not annotations and must not be editable.
    pOverlay->grab();
    QTest::mouseClick(pOverlay.get(), Qt::RightButton, Qt::NoModifier, {205, 95});
    EXPECT_EQ(pOverlay->findChild<TextEditDialog*>(), nullptr);
}

TEST(MeasureWidget, ClosingTheViewMidDrag)
{
    auto pOverlay = MakeOverlay();
    pOverlay->m_pElemMgr->SetDrawType(DrawType::Circle);
    QTest::mousePress(pOverlay.get(), Qt::LeftButton, Qt::NoModifier, {100, 100});
    MoveWithButton(pOverlay.get(), {150, 100});
    // The button is still down and the circle unfinished. Reaching the end without a crash is the
    // whole check.
    pOverlay.reset();
    SUCCEED();
}

TEST(MeasureWidget, LiveOverlayPaintsFrameThenShapes)
{
    auto pOverlay = MakeOverlay();
    pOverlay->m_pixFrame.fill(Qt::white);
    // Three pixels of width keep the pixel sampled on the line fully covered by its colour.
    pOverlay->m_pElemMgr->SetLineWidth(3);
    pOverlay->m_pElemMgr->SetDrawType(DrawType::Line);
    QTest::mousePress(pOverlay.get(), Qt::LeftButton, Qt::NoModifier, {20, 250});
    MoveWithButton(pOverlay.get(), {200, 250});
    MoveWithButton(pOverlay.get(), {380, 250});
    QTest::mouseRelease(pOverlay.get(), Qt::LeftButton, Qt::NoModifier, {380, 250});
    const QImage image = pOverlay->grab().toImage();
    // The 200 x 150 frame is stretched over the whole 400 x 300 view.
    EXPECT_EQ(image.pixelColor(390, 10), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(5, 290), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(60, 250), QColor(Qt::blue));
}

TEST(MeasureWidget, AFrameReplacedBeforeItIsPaintedNeverCountsAsShown)
{
    using namespace std::chrono_literals;
    // Frames come faster than the view paints: every second one is replaced while it waits.
    auto pOverlay = MakeOverlay();
    // Once the window is exposed and its pending paints are done, no earlier paint can add an
    // entry to the list of painted numbers.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pOverlay.get()));
    QCoreApplication::processEvents();
    LiveRates rates;
    const LiveRates::Clock::time_point start = LiveRates::Clock::now();
    rates.restart(start);
    std::vector<quint64> painted;
    // The signal must come once per frame actually painted and carry that frame's number; the
    // rates count it as shown at that moment.
    QObject::connect(pOverlay.get(), &GVLWidget::frameReachedScreen, [&](quint64 number) {
        painted.push_back(number);
        rates.frameShown();
    });
    const QColor colours[] = {Qt::red, Qt::green};
    for (quint64 number = 1; number <= 20; ++number) {
        // Arrival times are computed, not waited for: frame 20 arrives at start + 1000 ms however
        // fast the loop runs.
        rates.frameArrived(start + number * 50ms);
        pOverlay->m_pixFrame.fill(colours[number % 2]);
        pOverlay->m_nFrameNumber = number;
        // update() merely schedules a paint, and no events are processed in this loop. An odd
        // frame is therefore still waiting when the next even one replaces it, and repaint() then
        // paints at once.
        pOverlay->update();
        if (number % 2 == 0)
            pOverlay->repaint();
    }
    pOverlay->repaint(); // the same frame again, as for a moved shape
    EXPECT_EQ(painted, (std::vector<quint64>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
    // Read shortly after the last arrival: 20 frames arrived and 10 were shown, so the display
    // rate is half the capture rate and counts as behind.
    const LiveRates::Reading reading = rates.read(start + 1050ms);
    ASSERT_TRUE(reading.known);
    EXPECT_EQ(reading.arrivedFrames, 20);
    EXPECT_EQ(reading.shownFrames, 10);
    EXPECT_NEAR(reading.display, reading.capture / 2, 0.01);
    EXPECT_TRUE(reading.displayBehind());
}

TEST(MeasureWidget, PictureOverlayShowsItsShapes)
{
    auto pOverlay = std::make_unique<GVLWidget>();
    // With m_bLive off the picture is the label's own pixmap instead of m_pixFrame. It has the
    // size of the widget, so picture and view pixels coincide.
    pOverlay->m_bLive = false;
    QPixmap picture(300, 100);
    picture.fill(Qt::white);
    pOverlay->setPixmap(picture);
    pOverlay->setScaledContents(true);
    pOverlay->setFixedSize(300, 100);
    pOverlay->m_pElemMgr->SetLineWidth(3);
    pOverlay->m_pElemMgr->SetDrawType(DrawType::Line);
    pOverlay->show();
    QTest::mousePress(pOverlay.get(), Qt::LeftButton, Qt::NoModifier, {10, 80});
    MoveWithButton(pOverlay.get(), {50, 80});
    MoveWithButton(pOverlay.get(), {90, 80});
    QTest::mouseRelease(pOverlay.get(), Qt::LeftButton, Qt::NoModifier, {90, 80});
    const QImage image = pOverlay->grab().toImage();
    EXPECT_EQ(image.pixelColor(30, 80), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(30, 20), QColor(Qt::white));
}

// The boxes of every label of one measurement as the last painting placed them, in
// overlay pixels, outline included.
void CollectLabelBoxes(const CGVLElemMgr& mgr, const CGVLShape& shape, std::vector<QRect>& boxes)
{
    for (int i = 0; i < shape.ChildCount(); ++i) {
        const CGVLShape* pChild = shape.Child(i);
        const auto* pLabel = dynamic_cast<const CGVLText*>(pChild);
        // A child that is not a text, such as a line belonging to a larger measurement, may carry
        // labels of its own, so the search goes down into it.
        if (!pLabel) {
            CollectLabelBoxes(mgr, *pChild, boxes);
            continue;
        }
        // A line positions a second label but never draws it.
        if (pLabel->m_strText.isEmpty() || (dynamic_cast<const CGVLLine*>(&shape) && i > 0))
            continue;
        // Measured with the font the manager uses for labels; another font would give boxes that
        // do not match the painted ones.
        const QRect br = QFontMetrics(mgr.LabelFont()).boundingRect(pLabel->m_strText);
        const QPoint v = mgr.ImageToView(pLabel->Point(0)) + pLabel->m_ptPlacedShift;
        // The anchor is the text's lower left. For a text of 30 x 14 placed at (100, 50) the box
        // starts at (97, 34) and measures 36 x 20, which leaves 3 pixels on each side of the text.
        boxes.emplace_back(v.x() - 3, v.y() - br.height() - 2, br.width() + 6, br.height() + 6);
    }
}

// A measurement to draw by mouse. The strokes must complete exactly one element, and each needs at
// least one point; a single point amounts to a click.
struct LabelLayoutCase {
    const char* szName;
    int nDrawType;
    std::vector<std::vector<QPoint>> strokes;  // one press-moves-release each
};

class MeasureLabelLayout : public ::testing::TestWithParam<LabelLayoutCase> {};

TEST_P(MeasureLabelLayout, LabelsStayInsideAndApart)
{
    auto pOverlay = MakeOverlay();
    CGVLElemMgr* pMgr = pOverlay->GetElemMgr();
    pMgr->SetDrawType(GetParam().nDrawType);
    for (const std::vector<QPoint>& stroke : GetParam().strokes) {
        QTest::mousePress(pOverlay.get(), Qt::LeftButton, Qt::NoModifier, stroke.front());
        for (size_t i = 1; i < stroke.size(); ++i)
            MoveWithButton(pOverlay.get(), stroke[i]);
        QTest::mouseRelease(pOverlay.get(), Qt::LeftButton, Qt::NoModifier, stroke.back());
    }
    // Painting lays out the labels; before it their shifts are not those of the finished shape.
    pOverlay->grab();
    ASSERT_EQ(pMgr->ElemCount(), 1);
    std::vector<QRect> boxes;
    CollectLabelBoxes(*pMgr, *pMgr->Elem(0), boxes);
    // Without any box the loops below would check nothing and the test would still pass.
    ASSERT_FALSE(boxes.empty());
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(pOverlay->rect().contains(boxes[i])) << i;
        // Starting at i + 1 compares each pair once and never a box with itself.
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " " << j;
    }
}

// The six clicks of the first case give two circles of radius 40 centred at (80, 150) and (140,
// 150), just 60 pixels apart. The other cases push a label towards an edge or corner of the 400 x
// 300 view, where it has to be shifted inwards.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureLabelLayout,
    ::testing::Values(
        // Centres on one level and close together: "R=", "L=" and "R=" would share a baseline.
        LabelLayoutCase{"twoCirclesSideBySide",
                        DrawType::TwoCircles,
                        {{{40, 150}}, {{80, 110}}, {{120, 150}}, {{100, 150}}, {{140, 110}}, {{180, 150}}}},
        LabelLayoutCase{"circleAtTheBottomRightCorner", DrawType::Circle, {{{390, 295}, {399, 299}}}},
        LabelLayoutCase{"rectangleAtTheTopEdge", DrawType::Rect, {{{5, 2}, {60, 40}}}},
        LabelLayoutCase{"lineAlongTheRightEdge", DrawType::Line, {{{399, 20}, {399, 290}}}},
        LabelLayoutCase{"threePointCircleAtTheTop", DrawType::CircleT, {{{180, 5}}, {{200, 25}}, {{220, 5}}}}),
    [](const auto& info) { return std::string(info.param.szName); });

TEST(MeasureTools, SelectingAToolSetsEveryOverlayOfThePage)
{
    QWidget page;
    // The page owns the overlays through Qt's parent link, and OverlaysOf finds them as its
    // children.
    auto* pFirst = new GVLWidget(&page);
    auto* pSecond = new GVLWidget(&page);
    const QList<GVLWidget*> overlays = MeasureTools::OverlaysOf(&page);
    ASSERT_EQ(overlays.size(), 2);
    EXPECT_EQ(MeasureTools::SelectDrawType(overlays, DrawType::Circle, true), DrawType::Circle);
    EXPECT_EQ(pFirst->GetElemMgr()->m_nDrawType, DrawType::Circle);
    // Unchecking a tool returns 0, the type for no tool, and clears it on the overlays.
    EXPECT_EQ(MeasureTools::SelectDrawType(overlays, DrawType::Circle, false), 0);
    EXPECT_EQ(pSecond->GetElemMgr()->m_nDrawType, 0);
    MeasureTools::SetViewCursor(overlays, 1);
    EXPECT_EQ(pSecond->cursor().shape(), Qt::CrossCursor);
    // Index 7 selects no cursor, so the cross set before has to stay.
    MeasureTools::SetViewCursor(overlays, 7);
    EXPECT_EQ(pSecond->cursor().shape(), Qt::CrossCursor);
}

TEST(MeasureTools, ClosingTheWidthDialogAppliesItsValue)
{
    QWidget page;
    auto* pOverlay = new GVLWidget(&page);
    pOverlay->GetElemMgr()->SetLineWidth(2);
    SpinValueDialog* pDialog = MeasureTools::OpenLineWidthDialog(MeasureTools::OverlaysOf(&page), "Width", "Line:");
    EXPECT_EQ(pDialog->spinBox()->value(), 2);
    pDialog->spinBox()->setValue(20);
    // The spin box limits 20 to its maximum of 10 straight away, so closing the dialog can apply
    // no wider line.
    EXPECT_EQ(pDialog->spinBox()->value(), 10);
    pDialog->close();
    EXPECT_EQ(pOverlay->GetElemMgr()->GetLineWidth(), 10);
}

TEST(MeasureTools, LabelSizeZeroKeepsTheDefaultFontSize)
{
    QWidget page;
    auto* pOverlay = new GVLWidget(&page);
    SpinValueDialog* pDialog = MeasureTools::OpenTextSizeDialog(MeasureTools::OverlaysOf(&page), "Size", "Size:");
    EXPECT_EQ(pDialog->spinBox()->value(), 15);
    // 0 is stored as it is and stands for the application's default font size; it is not passed on
    // as a point size.
    pDialog->spinBox()->setValue(0);
    pDialog->close();
    EXPECT_EQ(pOverlay->GetElemMgr()->GetTextSize(), 0);
    EXPECT_EQ(pOverlay->GetElemMgr()->LabelFont().pointSize(), QFont().pointSize());
}

TEST(MeasureTools, OverlayClosedWhileTheDialogIsOpen)
{
    auto pPage = std::make_unique<QWidget>();
    new GVLWidget(pPage.get());
    SpinValueDialog* pDialog = MeasureTools::OpenTextSizeDialog(MeasureTools::OverlaysOf(pPage.get()), "Size", "Size:");
    // The page takes its overlay with it while the dialog still refers to that overlay. The dialog
    // must not belong to the page, and closing it must skip overlays that are gone.
    pPage.reset();
    pDialog->close();
    SUCCEED();
}

} // namespace
