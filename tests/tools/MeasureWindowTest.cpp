// The measurement tools and the calibration as the main window offers them: toolbar
// actions, the calibration dialog and the magnification selector, on the live view of
// the demo camera.
#include "GVLLine.h"
#include "GVLRuler.h"
#include "GVLText.h"
#include "GVLWidget.h"
#include "MainWindow.h"
#include "CalibrationControl.h"
#include "ZoomControl.h"
#include "ViewTabs.h"
#include "MeasureTypes.h"
#include "SanitizerSlowdown.h"
#include "SetScaleDialog.h"
#include "SettingsFixture.h"
#include "SettingsStore.h"
#include "SpinValueDialog.h"
#include "ViewZoom.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// Rows of the magnification lists. The toolbar selector and the calibration dialog use the same
// numbers, and the chosen one is stored in the settings.
constexpr int kX10 = 1;
constexpr int kX20 = 2;
constexpr int kX40 = 3;
// Rows of the dialog's unit list, which are also the values the views keep in m_nUnit.
constexpr int kUnitUm = 0;
constexpr int kUnitMm = 1;

// Answers every modal dialog that opens while it lives, keeping the texts of the
// message boxes it answered.
class ModalAnswerer {
public:
    using Answer = std::function<void(QWidget*)>;

    // Looks for a modal dialog every 10 ms. The timer also fires inside the nested event loop of
    // an open dialog, so the answer is given while the code that opened it is still waiting.
    explicit ModalAnswerer(Answer answer) : m_answer(std::move(answer))
    {
        // No context object is needed: the timer is a member, so the connection ends together with
        // the object the lambda captures.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answerOpenDialog(); });
        m_timer.start(10);
    }

    QStringList m_texts;

private:
    void answerOpenDialog()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // The text is noted before the answer, since answering can close the box and let it be
        // destroyed. Dialogs of other types are answered without leaving a text.
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            m_texts << box->text();
        m_answer(modal);
    }

    Answer m_answer;
    QTimer m_timer;
};

// The width and label-size dialogs are windows of their own, shown without blocking.
SpinValueDialog* openSpinDialog()
{
    // The search goes by type and visibility alone, so a test has to close one of these dialogs
    // before opening the other.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<SpinValueDialog*>(window); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Finds the button by its role, so that the tests do not depend on the language of its caption.
// The assertions used here return from the function, which therefore has to be void.
void clickButtonWithRole(QWidget* dialog, QMessageBox::ButtonRole role)
{
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == role && button->isVisible()) {
            button->click();
            return;
        }
    }
    FAIL() << "no visible button with the role";
}

// Drives the main window as a user does, through toolbar actions found by object name and mouse
// events on a view, and reads the outcome from the view's element manager. A test calls
// startWithDemoCamera() before the other helpers, because they search the children of m_window.
class MeasureWindow : public SettingsFixture {
protected:
    void TearDown() override
    {
        // The window was handed the settings, so it is destroyed before the base class closes
        // them.
        m_window.reset();
        SettingsFixture::TearDown();
    }

    void startWithDemoCamera()
    {
        qputenv("KORVEX_DEMO_CAMERAS", "1");
        m_window = std::make_unique<MainWindow>(settings());
        m_window->show();
        ASSERT_NE(liveOverlay(), nullptr);
        // Waits for a first camera frame, with more time under the address sanitizer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return liveOverlay()->m_bHasFrame; }, 10000 * kSanitizerSlowdown));
        // These tests point at picture pixels.
        m_window->findChild<ZoomControl*>()->setZoomEntry(ViewZoom::kEntry100, std::nullopt);
    }

    // Quits as the user would, then starts again over the same settings file.
    void restartWindow()
    {
        // The old window has to go before restart() closes and reopens the settings it was given.
        m_window.reset();
        restart();
        startWithDemoCamera();
    }

    QTabWidget* tabs() const { return m_window->findChild<QTabWidget*>("tabWidget_View"); }
    QAction* action(const char* name) const { return m_window->findChild<QAction*>(name); }
    QComboBox* rateSelector() const { return m_window->findChild<CalibrationControl*>()->magnificationSelector(); }
    SetScaleDialog* scaleDialog() const { return m_window->findChild<SetScaleDialog*>(); }
    // Searches the views in the tabs for the one flagged as live, because picture tabs hold views
    // of the same class. Gives null when there is no live view.
    GVLWidget* liveOverlay() const
    {
        for (GVLWidget* overlay : tabs()->findChildren<GVLWidget*>())
            if (overlay->m_bLive)
                return overlay;
        return nullptr;
    }

    // A picture tab as the picture browser makes one, with the window's preparation.
    GVLWidget* addPictureTab()
    {
        QImage picture(800, 600, QImage::Format_RGB32);
        picture.fill(Qt::darkGray);
        // Made without a parent: the layout hands the view to the page, and addTab hands the page
        // to the tab widget, which then owns both.
        auto* overlay = new GVLWidget;
        // The window's preparation gives the new view the tool and calibration in use, which the
        // tests of picture tabs rely on.
        m_window->findChild<ViewTabs*>()->prepare(overlay, false);
        overlay->setPixmap(QPixmap::fromImage(picture));
        // With the view as large as its picture, mouse positions are picture pixels and lengths
        // can be worked out from them.
        overlay->setFixedSize(picture.size());
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(overlay);
        tabs()->addTab(page, QStringLiteral("picture"));
        return overlay;
    }

    // A press, moves along the way and the release: a drawn line runs from the press to
    // the release.
    static void drag(GVLWidget* overlay, QPoint from, QPoint to)
    {
        QTest::mousePress(overlay, Qt::LeftButton, Qt::NoModifier, from);
        // Five positions including both ends: from x = 400 to 500 they are 400, 425, 450, 475 and
        // 500.
        for (int step = 0; step <= 4; ++step) {
            const QPoint at = from + (to - from) * step / 4;
            // Built by hand because the event has to report the left button as held, for which
            // QTest::mouseMove has no parameter.
            QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(overlay, &move);
        }
        QTest::mouseRelease(overlay, Qt::LeftButton, Qt::NoModifier, to);
    }

    // The label of a shape as the view last painted it.
    static QString paintedLabel(GVLWidget* overlay, int elem)
    {
        // grab() paints the view at once, so the label read next reflects its present state
        // without waiting for a repaint.
        overlay->grab();
        return overlay->GetElemMgr()->Elem(elem)->Label(0)->m_strText;
    }

    // Places the ruler over a known distance with the mouse and saves it for a
    // magnification: the user's calibration, step by step.
    void calibrate(int rate, int unit, QPoint rulerEnd, double realLength)
    {
        // Shows the ruler and switches the views to move mode, so the drag that follows shifts the
        // ruler's end instead of drawing a shape.
        action("action_CalibrationRuler")->trigger();
        // The drag takes hold of the ruler's end at (400, 250), its place before any calibration;
        // the other end stays at (100, 250). The ruler must therefore not have been moved before
        // this is called.
        drag(liveOverlay(), {400, 250}, rulerEnd);
        scaleDialog()->rateBox()->setCurrentIndex(rate);
        scaleDialog()->unitBox()->setCurrentIndex(unit);
        scaleDialog()->realLengthBox()->setValue(realLength);
        scaleDialog()->saveButton()->click();
    }

    std::unique_ptr<MainWindow> m_window;
};

TEST_F(MeasureWindow, LineOnLivePictureReadsItsLengthAfterCalibratingAtX10)
{
    startWithDemoCamera();
    // Stands ready so that an unexpected notice is answered and recorded instead of blocking the
    // test.
    ModalAnswerer notices([](QWidget* box) { clickButtonWithRole(box, QMessageBox::YesRole); });
    GVLWidget* overlay = liveOverlay();

    action("action_CalibrationRuler")->trigger();
    EXPECT_TRUE(scaleDialog()->isVisible());
    EXPECT_TRUE(action("action_Move")->isChecked());
    EXPECT_EQ(overlay->GetElemMgr()->m_nDrawType, DrawType::Move);
    EXPECT_EQ(overlay->GetElemMgr()->m_pRuler->m_bVisible, 1);

    drag(overlay, {400, 250}, {500, 250});
    EXPECT_EQ(overlay->GetElemMgr()->m_pRuler->m_ptEnd, QPoint(500, 250));
    // The ruler now runs from x = 100 to x = 500, which makes 400 pixels.
    EXPECT_DOUBLE_EQ(scaleDialog()->pixelBox()->value(), 400.0) << "the dialog follows the drag";

    scaleDialog()->rateBox()->setCurrentIndex(kX10);
    scaleDialog()->unitBox()->setCurrentIndex(kUnitUm);
    scaleDialog()->realLengthBox()->setValue(100.0);
    // 100 um over 400 pixels is 0.25 um per pixel.
    EXPECT_DOUBLE_EQ(scaleDialog()->factorBox()->value(), 0.25);
    scaleDialog()->saveButton()->click();
    EXPECT_EQ(rateSelector()->currentIndex(), kX10);
    EXPECT_DOUBLE_EQ(settings().value("x10/realLen").toDouble(), 100.0);
    // The ruler's position is stored in the magnification's group beside the real length, so it
    // can be put back later.
    EXPECT_EQ(settings().value("x10/endPX").toInt(), 500);

    action("action_Line")->trigger();
    EXPECT_EQ(overlay->cursor().shape(), Qt::CrossCursor);
    drag(overlay, {120, 400}, {320, 400});
    // The visible ruler is not counted among the shapes.
    ASSERT_EQ(overlay->GetElemMgr()->ElemCount(), 1);
    // The line is 200 pixels long, and 200 * 0.25 = 50 um.
    EXPECT_EQ(paintedLabel(overlay, 0), QStringLiteral("L=50.000um"));
    EXPECT_TRUE(notices.m_texts.isEmpty()) << "a calibrated magnification gives no notice";
}

TEST_F(MeasureWindow, CalibrationDialogOpensBesideThePictureThenWhereItWasLeft)
{
    startWithDemoCamera();
    action("action_CalibrationRuler")->trigger();
    SetScaleDialog* dialog = scaleDialog();
    ASSERT_TRUE(dialog->isVisible());
    // On first opening, the dialog's left edge lies to the right of the window's centre.
    EXPECT_GT(dialog->frameGeometry().left(), m_window->frameGeometry().center().x()) << "clear of the picture's middle";
    dialog->move(40, 60);
    dialog->hide();
    // Reopening must keep the place the user gave the dialog instead of working out a new one
    // beside the picture.
    action("action_CalibrationRuler")->trigger();
    // move() places the window's frame, so the comparison uses the frame's corner and not that of
    // the contents.
    EXPECT_EQ(dialog->frameGeometry().topLeft(), QPoint(40, 60));
}

// One toolbar tool with the draw type and cursor it should give the view: a cross for the tools
// that place shapes, an arrow for moving and deleting.
struct ToolCase {
    const char* action;
    int drawType;
    Qt::CursorShape cursor;
};

TEST_F(MeasureWindow, EachToolActionSelectsItsDrawTypeAndUnchecksTheOthers)
{
    startWithDemoCamera();
    GVLWidget* overlay = liveOverlay();
    const ToolCase cases[] = {
        {"action_Line", DrawType::Line, Qt::CrossCursor},
        {"action_Angle", DrawType::Angle, Qt::CrossCursor},
        {"action_Angle4", DrawType::Angle4, Qt::CrossCursor},
        {"action_Rect", DrawType::Rect, Qt::CrossCursor},
        {"action_Polygon", DrawType::Polygon, Qt::CrossCursor},
        {"action_Circle", DrawType::Circle, Qt::CrossCursor},
        {"action_CircleT", DrawType::CircleT, Qt::CrossCursor},
        {"action_TwoCircles", DrawType::TwoCircles, Qt::CrossCursor},
        {"action_VertLines", DrawType::VertLines, Qt::CrossCursor},
        {"action_ShapeLabe", DrawType::Text, Qt::CrossCursor},
        {"action_Move", DrawType::Move, Qt::ArrowCursor},
        {"action_DeleteSelect", DrawType::DeleteSelected, Qt::ArrowCursor},
    };
    // Starting with the ruler action lets the first round of the loop check that picking a tool
    // unchecks it. After that, previous is the tool of the round before.
    QAction* previous = action("action_showRuler");
    previous->trigger(); // picking a tool unchecks the ruler action but keeps the ruler
    for (const ToolCase& tool : cases) {
        SCOPED_TRACE(tool.action);
        action(tool.action)->trigger();
        EXPECT_TRUE(action(tool.action)->isChecked());
        EXPECT_FALSE(previous->isChecked());
        EXPECT_EQ(overlay->GetElemMgr()->m_nDrawType, tool.drawType);
        EXPECT_EQ(overlay->cursor().shape(), tool.cursor);
        previous = action(tool.action);
    }
    EXPECT_EQ(overlay->GetElemMgr()->m_pRuler->m_bVisible, 1);

    // This tool is the last in the table and still checked, so triggering it again turns it off.
    action("action_DeleteSelect")->trigger();
    EXPECT_FALSE(action("action_DeleteSelect")->isChecked());
    EXPECT_TRUE(action("action_Move")->isChecked()) << "turning a tool off leaves the views in move mode";
    EXPECT_EQ(overlay->GetElemMgr()->m_nDrawType, DrawType::Move);
}

struct ToolKeyCase {
    const char* action;
    QKeySequence keys;
};

// The key of the tool in use turns it off; the views are then in move mode, never
// without a tool.
TEST_F(MeasureWindow, TheKeyOfTheToolInUseGoesBackToMove)
{
    startWithDemoCamera();
    // Keyboard shortcuts work in the active window, so it has to be active before keys are sent.
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    GVLWidget* overlay = liveOverlay();
    const ToolKeyCase cases[] = {
        {"action_Line", QKeySequence(Qt::Key_L)},           {"action_Rect", QKeySequence(Qt::Key_R)},
        {"action_Circle", QKeySequence(Qt::Key_C)},         {"action_ShapeLabe", QKeySequence(Qt::Key_T)},
        {"action_Angle4", QKeySequence(Qt::SHIFT | Qt::Key_A)}, {"action_Angle", QKeySequence(Qt::Key_A)},
        {"action_Polygon", QKeySequence(Qt::Key_P)},        {"action_CircleT", QKeySequence(Qt::SHIFT | Qt::Key_C)},
        {"action_TwoCircles", QKeySequence(Qt::Key_D)},     {"action_VertLines", QKeySequence(Qt::Key_V)},
        {"action_Move", QKeySequence(Qt::Key_M)},
    };
    for (const ToolKeyCase& c : cases) {
        SCOPED_TRACE(c.action);
        // The first press picks the tool; the same key below then turns it off again.
        QTest::keySequence(m_window.get(), c.keys);
        ASSERT_TRUE(action(c.action)->isChecked());
        QTest::keySequence(m_window.get(), c.keys);
        EXPECT_TRUE(action("action_Move")->isChecked());
        // Only the move tool itself is still checked after its second press, since it is also what
        // the others fall back to.
        EXPECT_EQ(action(c.action)->isChecked(), c.keys == QKeySequence(Qt::Key_M));
        EXPECT_EQ(overlay->GetElemMgr()->m_nDrawType, DrawType::Move);
        EXPECT_EQ(overlay->cursor().shape(), Qt::ArrowCursor);
    }
}

TEST_F(MeasureWindow, PictureViewsFollowTheToolbarToolAndMeasureCalibrated)
{
    startWithDemoCamera();
    // The tool is picked before the picture tab exists, so the test shows that a new view takes
    // over the tool in use.
    action("action_Line")->trigger();
    GVLWidget* picture = addPictureTab();
    EXPECT_EQ(picture->cursor().shape(), Qt::CrossCursor);
    EXPECT_FALSE(picture->m_bLive);
    // The live view has tab 0, and the picture added after it has tab 1.
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(picture->GetElemMgr()->m_nDrawType, DrawType::Line);
    drag(picture, {100, 100}, {250, 100});
    ASSERT_EQ(picture->GetElemMgr()->ElemCount(), 1);
    // Without a calibration a pixel counts 10 / 300 um, so the 150-pixel line reads 5 um.
    EXPECT_EQ(paintedLabel(picture, 0), QStringLiteral("L=5.000um")) << "the default ruler: 10 um over 300 px";
}

TEST_F(MeasureWindow, ShowRulerTogglesOnEveryTrigger)
{
    startWithDemoCamera();
    // Points into the live view's element manager, which keeps ownership. The ruler's own flag and
    // the check mark of the action have to agree after each trigger.
    const CGVLRuler* ruler = liveOverlay()->GetElemMgr()->m_pRuler.get();
    QAction* showRuler = action("action_showRuler");
    showRuler->trigger();
    EXPECT_EQ(ruler->m_bVisible, 1);
    EXPECT_TRUE(showRuler->isChecked());
    showRuler->trigger();
    EXPECT_EQ(ruler->m_bVisible, 0);
    EXPECT_FALSE(showRuler->isChecked());
}

TEST_F(MeasureWindow, MagnificationAppliesToEveryViewAndWarnsOnceWhenUncalibrated)
{
    startWithDemoCamera();
    GVLWidget* picture = addPictureTab();
    ModalAnswerer notices([](QWidget* box) { clickButtonWithRole(box, QMessageBox::YesRole); });
    // Moves the ruler's end to x = 500, so 0.4 mm over 400 pixels gives 0.001 mm per pixel.
    calibrate(kX40, kUnitMm, {500, 250}, 0.4);
    ASSERT_TRUE(notices.m_texts.isEmpty());
    // The calibration was made on the live view, but the picture tab has to take it over too.
    for (GVLWidget* view : {liveOverlay(), picture}) {
        EXPECT_EQ(view->GetElemMgr()->m_nUnit, kUnitMm);
        EXPECT_DOUBLE_EQ(view->GetElemMgr()->m_dUnitPerPixelX, 0.001);
    }

    // This magnification has no calibration yet, so choosing it brings up one notice and falls
    // back to the default ruler in um.
    rateSelector()->setCurrentIndex(kX20);
    EXPECT_EQ(notices.m_texts.size(), 1);
    EXPECT_EQ(settings().value("currenRate").toInt(), kX20);
    for (GVLWidget* view : {liveOverlay(), picture}) {
        EXPECT_EQ(view->GetElemMgr()->m_nUnit, kUnitUm) << "an uncalibrated entry still applies";
        EXPECT_NEAR(view->GetElemMgr()->m_dUnitPerPixelX, 10.0 / 300, 1e-12);
    }

    rateSelector()->setCurrentIndex(kX40);
    // Going back to the calibrated entry adds no second notice and restores its factor.
    EXPECT_EQ(notices.m_texts.size(), 1);
    EXPECT_DOUBLE_EQ(picture->GetElemMgr()->m_dUnitPerPixelX, 0.001);
}

TEST_F(MeasureWindow, CalibrationSurvivesARestart)
{
    startWithDemoCamera();
    {
        // The block ends this answerer before the window is closed, and a fresh one below starts
        // with an empty list of texts.
        ModalAnswerer notices([](QWidget* box) { clickButtonWithRole(box, QMessageBox::YesRole); });
        calibrate(kX10, kUnitMm, {400, 550}, 0.5); // ruler (100,250)-(400,550): 424 px
    }
    restartWindow();
    EXPECT_EQ(scaleDialog()->rateBox()->currentIndex(), kX10);
    EXPECT_EQ(rateSelector()->currentIndex(), kX10) << "the toolbar starts where it was left";

    ModalAnswerer notices([](QWidget* box) { clickButtonWithRole(box, QMessageBox::YesRole); });
    rateSelector()->setCurrentIndex(kX10);
    EXPECT_TRUE(notices.m_texts.isEmpty());
    GVLWidget* overlay = liveOverlay();
    // The end of the ruler comes back from the settings file, not just the factor worked out from
    // it.
    EXPECT_EQ(overlay->GetElemMgr()->m_pRuler->m_ptEnd, QPoint(400, 550));
    action("action_Line")->trigger();
    // 0.5 mm over 424.264 pixels gives 0.49969 mm for this 424-pixel line. Labels in mm show four
    // decimals, those in um three.
    drag(overlay, {100, 100}, {524, 100});
    // 424 of the ruler's 424.264 pixels.
    EXPECT_EQ(paintedLabel(overlay, 0), QStringLiteral("L=0.4997mm"));
}

// An answer to the question and the number of shapes it leaves, out of the one drawn before it.
struct DeleteAllCase {
    const char* name;
    QMessageBox::StandardButton answer;
    int shapesAfterAnswer;
};

// One question; Yes removes every shape at once as one undoable step, and the tool in
// use stays in use, so the next click draws instead of deleting.
TEST_F(MeasureWindow, DeleteAllAsksOnceAndDeletesOnYes)
{
    const DeleteAllCase cases[] = {
        {"yes", QMessageBox::Yes, 0},
        {"no", QMessageBox::No, 1},
    };
    startWithDemoCamera();
    GVLWidget* overlay = liveOverlay();
    for (const DeleteAllCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Called on the manager itself, this clears the view without a question, so both cases
        // start from an empty view.
        overlay->GetElemMgr()->DeleteAll();
        // Triggering a checked tool turns it off, and the line tool is still checked when the
        // second case begins.
        if (!action("action_Line")->isChecked())
            action("action_Line")->trigger();
        drag(overlay, {100, 400}, {300, 400});
        ASSERT_EQ(overlay->GetElemMgr()->ElemCount(), 1);
        {
            ModalAnswerer answer([&c](QWidget* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                ASSERT_NE(box, nullptr);
                box->button(c.answer)->click();
            });
            action("action_DeleteAll")->trigger();
            const QString shapes = m_window->langText("ids_suredeleteallshapes");
            // Comparing the whole list shows that exactly one box appeared and what it said. The
            // built-in Chinese question applies when the language table has no text for it.
            EXPECT_EQ(answer.m_texts, QStringList{shapes.isEmpty() ? QStringLiteral("确定删除所有图形吗？") : shapes});
        }
        EXPECT_EQ(overlay->GetElemMgr()->ElemCount(), c.shapesAfterAnswer);
        EXPECT_FALSE(action("action_DeleteAll")->isChecked());
        EXPECT_TRUE(action("action_Line")->isChecked());
        EXPECT_EQ(overlay->GetElemMgr()->m_nDrawType, DrawType::Line);
        // Drawn at y = 200, clear of the line that the answer "no" leaves at y = 400. The count
        // then goes from 0 to 1 after "yes" and from 1 to 2 after "no".
        drag(overlay, {100, 200}, {300, 200});
        EXPECT_EQ(overlay->GetElemMgr()->ElemCount(), c.shapesAfterAnswer + 1) << "the next drag draws a line";
    }
}

TEST_F(MeasureWindow, DeleteAllIsOneUndoableStep)
{
    startWithDemoCamera();
    GVLWidget* overlay = liveOverlay();
    action("action_Line")->trigger();
    drag(overlay, {100, 400}, {300, 400});
    drag(overlay, {100, 200}, {300, 200});
    ASSERT_EQ(overlay->GetElemMgr()->ElemCount(), 2);
    {
        ModalAnswerer yes([](QWidget* dialog) { qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::Yes)->click(); });
        action("action_DeleteAll")->trigger();
    }
    EXPECT_EQ(overlay->GetElemMgr()->ElemCount(), 0);
    // A single undo has to bring back both lines, and a single redo has to remove them both again.
    action("action_Undo")->trigger();
    EXPECT_EQ(overlay->GetElemMgr()->ElemCount(), 2);
    action("action_Redo")->trigger();
    EXPECT_EQ(overlay->GetElemMgr()->ElemCount(), 0);
}

TEST_F(MeasureWindow, StyleDialogsApplyToTheCurrentView)
{
    startWithDemoCamera();
    const CGVLElemMgr* mgr = liveOverlay()->GetElemMgr();
    {
        // One answerer serves both colour dialogs. They are modal, so each is answered while its
        // trigger() call is waiting.
        ModalAnswerer pick([](QWidget* dialog) {
            auto* colors = qobject_cast<QColorDialog*>(dialog);
            ASSERT_NE(colors, nullptr);
            colors->setCurrentColor(Qt::green);
            colors->accept();
        });
        action("actLineColor")->trigger();
        action("actLabelColor")->trigger();
    }
    EXPECT_EQ(mgr->m_clrLine, QColor(Qt::green));
    EXPECT_EQ(mgr->m_clrLabel, QColor(Qt::green));

    // This dialog does not block, so the test goes on at once and looks for it among the open
    // windows.
    action("action_LineWidth")->trigger();
    auto* widthDialog = openSpinDialog();
    ASSERT_NE(widthDialog, nullptr);
    widthDialog->spinBox()->setValue(6);
    // The view takes the width as the spin box changes, so rejecting the dialog closes it and the
    // value 6 stays.
    widthDialog->reject();
    EXPECT_EQ(mgr->GetLineWidth(), 6);

    action("action_LabelSize")->trigger();
    // The width dialog has been closed by now, so the search finds the one for the label size.
    auto* sizeDialog = openSpinDialog();
    ASSERT_NE(sizeDialog, nullptr);
    sizeDialog->spinBox()->setValue(30);
    sizeDialog->reject();
    EXPECT_EQ(mgr->GetTextSize(), 30);
}

} // namespace
