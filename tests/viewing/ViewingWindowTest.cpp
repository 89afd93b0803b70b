// The viewer essentials on the running main window with the demo camera: zoom to fit,
// Ctrl+wheel, the zoom keys, undo and redo of shapes, Delete and Escape, and a typed
// exposure time.
#include "CameraGlobals.h"
#include "CameraHub.h"
#include "FullScreenView.h"
#include "GVLShape.h"
#include "GVLText.h"
#include "GVLWidget.h"
#include "LiveView.h"
#include "MainWindow.h"
#include "ZoomControl.h"
#include "MeasureTypes.h"
#include "SanitizerSlowdown.h"
#include "SettingsFixture.h"
#include "SliderSpinBox.h"
#include "ViewZoom.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

namespace {

// Drives a real MainWindow with synthetic key, mouse and wheel events and compares what the view
// and the camera hub then hold. Every test begins with start(), which shows the window, waits for
// demo frames and chooses the largest size, so the zoom always refers to a picture of 2592 x 1944.
// Shapes keep picture coordinates while mouse events carry view coordinates, so a test either
// converts by the zoom or first sets 100 %, where the two are equal. Keys go to the focused
// widget, which makes focus part of the state a test has to arrange.
class ViewingWindow : public SettingsFixture {
protected:
    void TearDown() override
    {
        // The window was built on the fixture's settings, so it is destroyed before the base class
        // tears down. Resetting is harmless when start() was never reached.
        m_window.reset();
        SettingsFixture::TearDown();
    }

    void start()
    {
        // Has to be set before the window is constructed, so that it is already in place for
        // whatever the constructor starts.
        qputenv("KORVEX_DEMO_CAMERAS", "1");
        m_window = std::make_unique<MainWindow>(settings());
        m_window->resize(1200, 800);
        m_window->show();
        // Window shortcuts answer only in the active window.
        QApplication::setActiveWindow(m_window.get());
        // ASSERT macros return from the current function only, and they need a void one, which is
        // why start() and the helpers below return nothing.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        ASSERT_NE(overlay(), nullptr);
        // qWaitFor keeps processing events while it waits, so frames delivered through the event
        // loop can arrive. The limit grows with the sanitizer factor because instrumented builds
        // run slower.
        ASSERT_TRUE(QTest::qWaitFor([&] { return overlay()->m_bHasFrame; }, 10000 * kSanitizerSlowdown));
        showLargestSize();
        // Gives key() a target inside the view; the shortcuts are then pressed as if the user had
        // just worked on the picture.
        overlay()->setFocus();
    }

    // The demo camera's full sensor, once its frames have arrived.
    void showLargestSize()
    {
        auto* preview = m_window->findChild<QComboBox*>("comboBox_Preview");
        ASSERT_NE(preview, nullptr);
        preview->setCurrentIndex(0);
        int index = 0, width = 0, height = 0;
        // The size is read back from the hub instead of being taken from the combo box text, so a
        // camera whose entry 0 is not the full sensor fails here and not in a later measurement.
        g_pCameraHub->GetResolutionIndex(&index);
        g_pCameraHub->GetResolutionByIndex(index, &width, &height);
        ASSERT_EQ(QSize(width, height), QSize(2592, 1944));
        // Frames of the old size may still be on their way when the new size is chosen.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->findChild<LiveView*>()->latestFrame().size() == QSize(width, height); },
                                    10000 * kSanitizerSlowdown));
        // The newest frame of the live view and the picture in the overlay are separate copies of
        // the state; both must have the new size before a test reads the zoom or places a shape.
        ASSERT_TRUE(QTest::qWaitFor([&] { return overlay()->m_pixFrame.size() == QSize(width, height); },
                                    10000 * kSanitizerSlowdown));
    }

    QTabWidget* tabs() const { return m_window->findChild<QTabWidget*>("tabWidget_View"); }
    // The cast gives null if the current tab is not a scroll area, so callers need the picture's
    // tab in front.
    QScrollArea* page() const { return qobject_cast<QScrollArea*>(tabs()->currentWidget()); }
    // Looked up on each call, so it follows the current tab and holds no pointer that could go
    // stale.
    GVLWidget* overlay() const { return tabs()->currentWidget()->findChild<GVLWidget*>(); }
    CGVLElemMgr* shapes() const { return overlay()->GetElemMgr(); }
    double zoom() const { return overlay()->GetElemMgr()->m_fZoom; }

    // Keys go to whatever has the focus, as they would from the keyboard.
    static void key(int keyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Null when no window of the application is active, which the assertion turns into a clear
        // failure instead of a crash.
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key(keyCode), modifiers);
    }

    // A press, moves while the button is held, and the release, in view coordinates.
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(overlay(), Qt::LeftButton, Qt::NoModifier, from);
        // Five moves, the first at the start point and the last at the end point. From (100, 120)
        // to (420, 360) they are (100, 120), (180, 180), (260, 240), (340, 300) and (420, 360).
        for (int step = 0; step <= 4; ++step) {
            // A move event names no button that caused it, but lists the left one as held; the
            // held state is what tells a drag from plain hovering.
            QMouseEvent move(QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(overlay(), &move);
        }
        QTest::mouseRelease(overlay(), Qt::LeftButton, Qt::NoModifier, to);
    }

    // A drag without distance: the press, five moves on the spot and the release.
    void click(QPoint at) { drag(at, at); }

    QPoint toView(QPoint picturePoint) const { return (QPointF(picturePoint) * zoom()).toPoint(); }

    // The picture point shown at a point of the page's viewport.
    QPointF pictureAt(QPoint viewportPos) const
    {
        const QPoint scroll(page()->horizontalScrollBar()->value(), page()->verticalScrollBar()->value());
        const QPoint origin = overlay()->mapTo(page()->widget(), QPoint(0, 0));
        // Viewport position plus scroll gives a position in the page's content; taking off the
        // overlay's origin gives a view position, and the zoom turns that into picture pixels.
        // With zoom 0.5, scroll (100, 50) and origin (0, 0), the viewport point (260, 170) shows
        // picture point (720, 440).
        return QPointF(viewportPos + scroll - origin) / zoom();
    }

    QString lengthLabel(int elem) const
    {
        // Grabbing paints the overlay right away, so the label is read after a paint with the
        // current zoom and points and not from an earlier one.
        overlay()->grab();
        return shapes()->Elem(elem)->Label(0)->m_strText;
    }

    void drawLine(QPoint from, QPoint to)
    {
        // L is pressed only while the line tool is not chosen, so several lines can be drawn in a
        // row whether or not the tool stays on after the first.
        if (!m_window->findChild<QAction*>("action_Line")->isChecked())
            key(Qt::Key_L);
        drag(from, to);
    }

    // Null until start() builds it.
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(ViewingWindow, FitAtStartFillsTheViewForTheLargestSizeAndFollowsTheWindow)
{
    start();
    EXPECT_EQ(m_window->findChild<ZoomControl*>()->zoomSelector()->currentIndex(), ViewZoom::kFitEntry);
    // Three proportions, so that the fit is tried in a wide, a square and a very wide window.
    for (const QSize windowSize : {QSize(1200, 800), QSize(900, 900), QSize(1400, 600)}) {
        m_window->resize(windowSize);
        // Lets the layout and the fit react to the resize before anything is measured.
        QApplication::processEvents();
        const QSize viewport = page()->viewport()->size();
        const QSize shown = overlay()->size();
        EXPECT_LE(shown.width(), viewport.width());
        EXPECT_LE(shown.height(), viewport.height());
        // Fitting inside is not enough: at least one side must touch the viewport, otherwise the
        // picture would be smaller than it could be.
        EXPECT_TRUE(shown.width() == viewport.width() || shown.height() == viewport.height())
            << shown.width() << "x" << shown.height() << " in " << viewport.width() << "x" << viewport.height();
        // The tolerance covers rounding to whole pixels: 800 x 600 gives 1.3333, and 800 x 599
        // gives 1.3356, still within 0.005.
        EXPECT_NEAR(double(shown.width()) / shown.height(), 2592.0 / 1944.0, 0.005);
        EXPECT_NEAR(zoom(), double(shown.width()) / 2592, 0.001);
    }
}

TEST_F(ViewingWindow, LineDrawnAtFitMeasuresAsALineDrawnAt100Percent)
{
    start();
    // Makes sure that the fit really shrinks the picture; near 100 % view and picture coordinates
    // would hardly differ and the test would show little.
    ASSERT_LT(zoom(), 0.5);
    drawLine({100, 120}, {420, 360});
    ASSERT_EQ(shapes()->ElemCount(), 1);
    const QPoint a = shapes()->Elem(0)->Point(0), b = shapes()->Elem(0)->Point(1);
    // One view pixel covers 1 / zoom picture pixels, and one more is allowed for rounding. At a
    // zoom of 0.3 the expected x is 333.3, give or take 4.3.
    EXPECT_NEAR(a.x(), 100 / zoom(), 1.0 / zoom() + 1) << "the line keeps picture pixels";
    EXPECT_NEAR(b.y(), 360 / zoom(), 1.0 / zoom() + 1) << "the line keeps picture pixels";
    const QString atFit = lengthLabel(0);

    key(Qt::Key_1, Qt::ControlModifier);
    ASSERT_DOUBLE_EQ(zoom(), 1.0);
    EXPECT_EQ(m_window->findChild<ZoomControl*>()->zoomSelector()->currentIndex(), ViewZoom::kEntry100);
    EXPECT_EQ(lengthLabel(0), atFit) << "the fit line reads the same at 100 %";
    // At 100 % view and picture points are the same, so a and b can be used unconverted. They may
    // lie outside the visible part (at a fit of 0.3, b is near (1400, 1200)), but the events go
    // straight to the overlay and need no scrolling.
    drag(a, b);
    ASSERT_EQ(shapes()->ElemCount(), 2);
    EXPECT_EQ(lengthLabel(1), atFit) << "a line over the same picture points at 100 %";
}

// One turn of the wheel: steps counts notches, negative for the opposite direction, and the
// entries are indexes in the zoom selector. From kEntry100 one positive step is expected at
// kEntry100 - 1, so a positive step goes towards the front of the list.
struct WheelCase {
    int startEntry;
    int steps;
    int expectedEntry;
};

class ViewingWheel : public ViewingWindow, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(ViewingWheel, CtrlWheelKeepsThePicturePointUnderThePointer)
{
    const WheelCase& c = GetParam();
    start();
    m_window->findChild<ZoomControl*>()->setZoomEntry(c.startEntry, std::nullopt);
    // Starting in the middle leaves room to scroll both ways. At an end of the range the bar would
    // clamp, and the point under the pointer could not be held.
    for (QScrollBar* bar : {page()->horizontalScrollBar(), page()->verticalScrollBar()})
        bar->setValue(bar->maximum() / 2);
    const QPoint pointer(260, 170);
    const QPointF before = pictureAt(pointer);

    // The picture ignores the wheel, so a wheel over it reaches the page's viewport.
    QWidget* viewport = page()->viewport();
    // Qt counts wheel angles in eighths of a degree, so 120 is one usual notch of 15 degrees.
    QWheelEvent wheel(pointer, viewport->mapToGlobal(pointer), QPoint(), QPoint(0, 120 * c.steps), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);

    EXPECT_EQ(m_window->findChild<ZoomControl*>()->zoomSelector()->currentIndex(), c.expectedEntry);
    const QPointF after = pictureAt(pointer);
    // Scroll bars hold whole view pixels, so the point can shift by about one of them, which is 1
    // / zoom picture pixels: 1.5 in all at 100 %, 2.5 at 50 %.
    EXPECT_NEAR(after.x(), before.x(), 1.0 / zoom() + 0.5);
    EXPECT_NEAR(after.y(), before.y(), 1.0 / zoom() + 0.5);
}

INSTANTIATE_TEST_SUITE_P(Steps, ViewingWheel,
                         ::testing::Values(WheelCase{ViewZoom::kEntry100, 1, ViewZoom::kEntry100 - 1},
                                           WheelCase{ViewZoom::kEntry100, -1, ViewZoom::kEntry100 + 1},
                                           WheelCase{ViewZoom::kFirstFactorEntry + 2, -1,
                                                     ViewZoom::kFirstFactorEntry + 3}));

TEST_F(ViewingWindow, ZoomKeysStepThroughTheFixedFactorsAndReturnToFit)
{
    start();
    const double fitted = zoom();
    key(Qt::Key_Plus, Qt::ControlModifier);
    const double zoomedIn = zoom();
    EXPECT_GT(zoomedIn, fitted);
    EXPECT_EQ(m_window->findChild<ZoomControl*>()->zoomSelector()->currentIndex(), ViewZoom::EntryForPercent(int(zoomedIn * 100)));
    key(Qt::Key_Minus, Qt::ControlModifier);
    // The first step down undoes the step up, to a factor at or below the fit; only the second is
    // sure to be below it. If the factors were 20, 25 and 33 % and the fit 30 %, the keys would
    // give 33, 25 and 20 %.
    key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_LT(zoom(), fitted) << "two steps down from the factor above the fit";
    EXPECT_EQ(m_window->findChild<ZoomControl*>()->zoomSelector()->currentIndex(), ViewZoom::EntryForPercent(int(zoom() * 100)));
    key(Qt::Key_0, Qt::ControlModifier);
    // The window has not changed size meanwhile, so the fit must come out exactly as before.
    EXPECT_DOUBLE_EQ(zoom(), fitted);
    EXPECT_EQ(m_window->findChild<ZoomControl*>()->zoomSelector()->currentIndex(), ViewZoom::kFitEntry);
    key(Qt::Key_1, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(zoom(), 1.0);
    EXPECT_EQ(overlay()->size(), QSize(2592, 1944));
}

TEST_F(ViewingWindow, UndoAndRedoRestoreAMovedAndADeletedShape)
{
    start();
    key(Qt::Key_1, Qt::ControlModifier);
    drawLine({300, 300}, {600, 400});
    ASSERT_EQ(shapes()->ElemCount(), 1);
    // A copy of the points, since the shape's own array changes with the move.
    const std::vector<QPoint> drawn = shapes()->Elem(0)->m_pCoordArray;

    key(Qt::Key_M);
    // The drag begins exactly on the line's second point, so that this point is taken hold of:
    // (600, 400) goes to (680, 350).
    drag(drawn[1], drawn[1] + QPoint(80, -50));
    const std::vector<QPoint> moved = shapes()->Elem(0)->m_pCoordArray;
    // Without a real change the undo checks below would pass for nothing.
    ASSERT_NE(moved, drawn);

    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(shapes()->ElemCount(), 1);
    EXPECT_EQ(shapes()->Elem(0)->m_pCoordArray, drawn) << "undo puts the point back";
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(shapes()->ElemCount(), 1);
    EXPECT_EQ(shapes()->Elem(0)->m_pCoordArray, moved) << "redo moves it again";

    // Selecting must leave no undo step of its own; the undo steps counted below are only the
    // deletion, the move and the drawing.
    click(moved[0]);
    ASSERT_TRUE(shapes()->Elem(0)->m_bSelected);
    key(Qt::Key_Delete);
    EXPECT_EQ(shapes()->ElemCount(), 0);
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(shapes()->ElemCount(), 1) << "undo brings the deleted line back";
    EXPECT_EQ(shapes()->Elem(0)->m_pCoordArray, moved);
    // The restored line must also get its label back once it is painted, not just its points.
    EXPECT_FALSE(lengthLabel(0).isEmpty());
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(shapes()->ElemCount(), 1);
    EXPECT_EQ(shapes()->Elem(0)->m_pCoordArray, drawn);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shapes()->ElemCount(), 0) << "back to before the line was drawn";
    // Three steps were undone, so three are redone in their first order: drawing, moving,
    // deleting.
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shapes()->ElemCount(), 0) << "redo repeats the deletion last";
}

// name is the object name of the widget that gets the focus; removed tells whether Delete is
// expected to remove the selected shape there.
struct FocusCase {
    const char* name;
    bool removed;
};

// Lets GoogleTest name the case in its output instead of printing the raw bytes of the struct,
// which hold a pointer.
std::ostream& operator<<(std::ostream& out, const FocusCase& c)
{
    return out << c.name;
}

class ViewingDelete : public ViewingWindow, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(ViewingDelete, DeleteRemovesTheSelectedShapeUnlessATextFieldHasTheFocus)
{
    const FocusCase& c = GetParam();
    start();
    key(Qt::Key_1, Qt::ControlModifier);
    drawLine({100, 100}, {300, 100});
    drawLine({100, 300}, {300, 300});
    key(Qt::Key_M);
    click({100, 300}); // an end of the second line
    ASSERT_TRUE(shapes()->Elem(1)->m_bSelected);
    ASSERT_FALSE(shapes()->Elem(0)->m_bSelected);

    QWidget* focus = m_window->findChild<QWidget*>(QLatin1String(c.name));
    ASSERT_NE(focus, nullptr);
    focus->setFocus();
    key(Qt::Key_Delete);

    ASSERT_EQ(shapes()->ElemCount(), c.removed ? 1 : 2);
    // Holds in both outcomes: the line at y = 100 was drawn first, so it is element 0 whether or
    // not the second one is gone.
    EXPECT_EQ(shapes()->Elem(0)->Point(0).y(), 100) << "the other line stays";
}

// Only the spin box takes typed text, and there Delete belongs to editing. A slider can have the
// focus too but has no text, so the shape goes.
INSTANTIATE_TEST_SUITE_P(Focus, ViewingDelete,
                         ::testing::Values(FocusCase{"tabWidget_View", true}, FocusCase{"listWidget_Camera", true},
                                           FocusCase{"Slider_Gain", true},
                                           FocusCase{"Slider_ExposureTarget_Spin", false}));

TEST_F(ViewingWindow, EscapeCancelsAHalfDrawnPolygonAndKeepsFinishedShapes)
{
    start();
    key(Qt::Key_1, Qt::ControlModifier);
    drawLine({100, 100}, {300, 100});
    key(Qt::Key_P);
    for (const QPoint vertex : {QPoint(400, 400), QPoint(600, 420), QPoint(520, 600)})
        click(vertex);
    // The unfinished polygon already counts as an element, next to the line.
    ASSERT_EQ(shapes()->ElemCount(), 2);
    ASSERT_EQ(shapes()->Elem(1)->GetType(), ElemType::Polygon);

    key(Qt::Key_Escape);
    ASSERT_EQ(shapes()->ElemCount(), 1);
    EXPECT_EQ(shapes()->Elem(0)->GetType(), ElemType::Line);
    click({700, 700});
    EXPECT_EQ(shapes()->ElemCount(), 2) << "the polygon tool starts a new polygon";
    key(Qt::Key_Escape);
    // One undo has to reach the line directly. Had either of the two cancelled polygons left a
    // step, the line would still be there.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shapes()->ElemCount(), 0) << "the cancelled polygon left no step behind";
}

TEST_F(ViewingWindow, TypedExposureTimeReachesTheDemoCamera)
{
    start();
    auto* autoExposure = m_window->findChild<QCheckBox*>("checkBox_AutoExposure");
    ASSERT_NE(autoExposure, nullptr);
    // Manual exposure has to be on before the field can be used; the check below confirms that it
    // is enabled.
    if (autoExposure->isChecked())
        autoExposure->click();
    auto* spin = m_window->findChild<SliderSpinBox*>("Slider_ExposureTime_Spin");
    ASSERT_NE(spin, nullptr);
    ASSERT_TRUE(spin->isEnabled());

    spin->setFocus();
    // Selects the old text so that the typed digits replace it instead of being added to it.
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, QStringLiteral("1.0"));
    QTest::keyClick(spin, Qt::Key_Return);
    int64_t exposure = 0;
    g_pCameraHub->GetProperty(VideoProperty_ExposureTime, &exposure, nullptr);
    // The field takes milliseconds and the hub reports microseconds, so 1.0 becomes 1000.
    EXPECT_EQ(exposure, 1000) << "microseconds";
    // The slider holds a step number, not a time: 1000 microseconds is step 10, and the next step
    // is 1200.
    EXPECT_EQ(m_window->findChild<QSlider*>("Slider_ExposureTime")->value(), 10);

    QTest::keyClick(spin, Qt::Key_Up);
    g_pCameraHub->GetProperty(VideoProperty_ExposureTime, &exposure, nullptr);
    EXPECT_EQ(exposure, 1200) << "one logarithmic step up";
}

// widget is the object name of a button or an action; keys is the shortcut as the tooltip should
// spell it.
struct TooltipCase {
    const char* widget;
    const char* keys;
};

std::ostream& operator<<(std::ostream& out, const TooltipCase& c)
{
    return out << c.widget;
}

class ViewingTooltips : public ViewingWindow, public ::testing::WithParamInterface<TooltipCase> {};

TEST_P(ViewingTooltips, TooltipsNameTheShortcut)
{
    start();
    // Some names belong to a button and others to an action, so both are looked up; a widget wins
    // if there is one.
    QWidget* button = m_window->findChild<QWidget*>(QLatin1String(GetParam().widget));
    QAction* action = m_window->findChild<QAction*>(QLatin1String(GetParam().widget));
    ASSERT_TRUE(button || action);
    const QString tip = button ? button->toolTip() : action->toolTip();
    // The shortcut must be the very end of the text, as in a tip that closes with " (Ctrl+R)".
    EXPECT_TRUE(tip.endsWith(QStringLiteral(" (%1)").arg(QLatin1String(GetParam().keys)))) << tip.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Keys, ViewingTooltips,
                         ::testing::Values(TooltipCase{"pushButton_Capture", "Space"},
                                           TooltipCase{"pushButton_Record", "Ctrl+R"},
                                           TooltipCase{"actionSave", "Ctrl+S"}, TooltipCase{"actionFile", "Ctrl+O"},
                                           TooltipCase{"action_Line", "L"}, TooltipCase{"action_Angle4", "Shift+A"},
                                           TooltipCase{"action_Undo", "Ctrl+Z"},
                                           TooltipCase{"action_Redo", "Ctrl+Shift+Z"},
                                           TooltipCase{"action_FullScreen", "F11"}));

TEST_F(ViewingWindow, CtrlRStartsAndStopsARecordingAndSpaceTakesASnapshot)
{
    start();
    // The movie and the picture go to a folder of the test's own, not the user's.
    QTemporaryDir saved;
    // Both targets share one folder, so the file count at the end covers the movie and the picture
    // together.
    m_window->saveTargets().snapDir = m_window->saveTargets().recordDir = saved.path() + QLatin1Char('/');
    auto* record = m_window->findChild<QPushButton*>("pushButton_Record");
    ASSERT_TRUE(QTest::qWaitFor([&] { return record->isEnabled(); },
                                5000 * kSanitizerSlowdown)) << "Record waits for live frames";
    bool recordingByKey = false, stoppedByKey = false;
    // Set up before the key is pressed, because the press returns only after the modal recording
    // dialog is closed. The timer fires inside the dialog's own event loop and plays the user
    // there.
    QTimer::singleShot(1500, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        // Without a dialog both flags stay false and the expectations after the key press fail.
        if (!dialog)
            return;
        auto* stop = dialog->findChild<QPushButton*>("btn_stop");
        // An enabled stop button shows that a recording is running; once the second Ctrl+R has
        // been handled it must be disabled.
        recordingByKey = stop && stop->isEnabled();
        QApplication::setActiveWindow(dialog);
        QTest::keyClick(dialog, Qt::Key_R, Qt::ControlModifier);
        stoppedByKey = stop && !stop->isEnabled();
        // Ends the dialog's event loop so that the test can go on.
        dialog->close();
    });
    key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(recordingByKey);
    EXPECT_TRUE(stoppedByKey);

    auto* strip = m_window->findChild<QListWidget*>("listWidget_PictureBrowsing");
    const int picturesBefore = strip->count();
    // The dialog had been made the active window, so activation and focus are given back before
    // the next key.
    QApplication::setActiveWindow(m_window.get());
    overlay()->setFocus();
    key(Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip->count() == picturesBefore + 1; }, 5000 * kSanitizerSlowdown));
    EXPECT_EQ(QDir(saved.path()).entryList(QDir::Files).size(), 2) << "one movie and one picture";
}

TEST_F(ViewingWindow, FullScreenShowsTheViewAloneUntilEscapeOrF11)
{
    start();
    // Full screen is entered by F11 both times and left by F11 in the first round and Escape in
    // the second, which also shows that it can be entered again.
    for (const int leaveKey : {Qt::Key_F11, Qt::Key_Escape}) {
        key(Qt::Key_F11);
        EXPECT_TRUE(m_window->findChild<FullScreenView*>()->isOn());
        EXPECT_FALSE(m_window->findChild<QWidget*>("mainToolBar")->isVisible());
        for (const QDockWidget* dock : m_window->findChildren<QDockWidget*>())
            EXPECT_FALSE(dock->isVisible()) << dock->objectName().toStdString(); // the demo stage's too
        EXPECT_FALSE(tabs()->tabBar()->isVisible());
        EXPECT_TRUE(overlay()->isVisible());
        key(leaveKey);
        EXPECT_FALSE(m_window->findChild<FullScreenView*>()->isOn());
        EXPECT_TRUE(m_window->findChild<QWidget*>("mainToolBar")->isVisible());
        EXPECT_TRUE(m_window->findChild<QWidget*>("dockWidget")->isVisible());
    }
}

} // namespace
