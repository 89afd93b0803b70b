// The demo stage dock's switches for flat-field references, its objective and the
// controls that move the stage over the slide, against the demo camera through the
// real CameraHub.
#include "DemoCameraFixture.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "DemoStage.h"
#include "LanguageTexts.h"
#include "StageMover.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <zelcam.h>

#include <algorithm>
#include <cmath>

namespace {

// Opens a demo camera for each test and reads or sets its stage through the SDK, past the panel.
// The expectations thus check what reached the camera, not what the panel believes it sent.
class DemoStageTest : public DemoCameraFixture {
protected:
    void SetUp() override
    {
        DemoCameraFixture::SetUp();
        // The first entry of a list with one demo camera. It is opened but not played, which is
        // enough for the stage and objective calls.
        openCamera(1, 0);
    }
    static QPointF stagePosition()
    {
        // Starting at -1 keeps a read that wrote nothing from passing for the origin, which is a
        // position a test expects.
        double x = -1, y = -1;
        ZelCamera_Demo_GetStagePosition(g_pCameraHub->demoCamera(), &x, &y);
        return {x, y};
    }
    static void placeStage(QPointF at)
    {
        ZelCamera_Demo_SetStagePosition(g_pCameraHub->demoCamera(), at.x(), at.y());
    }
    static int objective()
    {
        // Zero is no objective the tests set, so an unanswered call shows up as a mismatch.
        int magnification = 0;
        ZelCamera_Demo_GetObjective(g_pCameraHub->demoCamera(), &magnification);
        return magnification;
    }
};

TEST_F(DemoStageTest, SwitchesDriveTheCameraAndShowWhatItHas)
{
    // State runs in two directions when the stage is attached: the switches take theirs from the
    // camera, while the objective chosen earlier in the panel is sent to it.
    DemoStage stage;
    auto* blank = stage.findChild<QCheckBox*>(QStringLiteral("checkBox_DemoBlankSlide"));
    auto* light = stage.findChild<QCheckBox*>(QStringLiteral("checkBox_DemoLightOff"));
    ASSERT_TRUE(blank && light);
    stage.setObjective(4);  // chosen before the camera came
    const DemoStageControl control = DemoStageControl::ofOpenCamera(*g_pCameraHub);
    // Set behind the panel's back before it is attached, so the light switch has to pick up a
    // value that differs from its own default.
    control.setLightOff(true);
    stage.setStage(control);
    EXPECT_FALSE(blank->isChecked());
    EXPECT_TRUE(light->isChecked());
    EXPECT_EQ(objective(), 4);

    // Each click flips what the switch took over: blank goes from off to on, light from off-switch
    // set to unset.
    blank->click();
    light->click();
    EXPECT_TRUE(control.blankSlide());
    EXPECT_FALSE(control.lightOff());
    stage.setObjective(40);
    EXPECT_EQ(objective(), 40);

    // Without a stage the switches show off and drive nothing.
    stage.setStage(DemoStageControl());
    // The blank switch was on until now, so this shows that detaching resets it. The click below
    // then turns the light switch on, and the control, still tied to the camera, must see no
    // change.
    EXPECT_FALSE(blank->isChecked());
    light->click();
    EXPECT_FALSE(control.lightOff());
}

TEST_F(DemoStageTest, SwitchesTakeTheirTextsFromTheLanguage)
{
    DemoStage stage;
    LanguageTexts texts;
    texts.replace({{QStringLiteral("ids_demostage_blankslide"), QStringLiteral("Blank slide")},
                   {QStringLiteral("ids_demostage_lightoff"), QStringLiteral("Light off")}});
    // Texts reach the switches only by this call; the table alone is not connected to the panel.
    stage.applyTexts(texts);
    EXPECT_EQ(stage.findChild<QCheckBox*>(QStringLiteral("checkBox_DemoBlankSlide"))->text(), QStringLiteral("Blank slide"));
    EXPECT_EQ(stage.findChild<QCheckBox*>(QStringLiteral("checkBox_DemoLightOff"))->text(), QStringLiteral("Light off"));
}

TEST_F(DemoStageTest, ArrowButtonsAndKeysStepTheStage)
{
    DemoStage stage;
    stage.setStage(DemoStageControl::ofOpenCamera(*g_pCameraHub));
    auto* mover = stage.findChild<StageMover*>();
    ASSERT_TRUE(mover);
    const double step = StageMover::kStepUm;
    const struct {
        const char* button;
        Qt::Key key;
        // Unit vectors in stage coordinates, where y grows downwards, so Up is negative.
        QPointF direction;
    } arrows[] = {{"toolButton_StageLeft", Qt::Key_Left, {-1, 0}},
                  {"toolButton_StageRight", Qt::Key_Right, {1, 0}},
                  {"toolButton_StageUp", Qt::Key_Up, {0, -1}},
                  {"toolButton_StageDown", Qt::Key_Down, {0, 1}}};
    for (const auto& arrow : arrows) {
        // Every arrow starts afresh, far enough from the origin that the end of travel does not
        // cut a step short.
        const QPointF start(1000, 800);
        placeStage(start);
        auto* button = stage.findChild<QToolButton*>(QLatin1String(arrow.button));
        ASSERT_TRUE(button) << arrow.button;
        button->click();
        EXPECT_EQ(stagePosition(), start + step * arrow.direction) << arrow.button;
        // The key goes on from where the button left the stage, hence two steps from the start:
        // for Left, x ends at 1000 - 2 * step. It is sent to the mover itself, as the panel is not
        // shown and has no focus.
        QTest::keyClick(mover, arrow.key);
        EXPECT_EQ(stagePosition(), start + 2 * step * arrow.direction) << arrow.button;
    }
    // At the end of its travel the stage stays there.
    placeStage({0, 0});
    // A step left from x = 0 would end at a negative position; the stage must hold at zero and the
    // label must agree.
    stage.findChild<QToolButton*>(QStringLiteral("toolButton_StageLeft"))->click();
    EXPECT_EQ(stagePosition(), QPointF(0, 0));
    EXPECT_TRUE(stage.findChild<QLabel*>(QStringLiteral("label_StagePosition"))->text().contains(QStringLiteral("0.0")));
}

TEST_F(DemoStageTest, DragPadMovesTheStageWhileHeldAtTheChosenSpeed)
{
    DemoStage stage;
    stage.setStage(DemoStageControl::ofOpenCamera(*g_pCameraHub));
    // The press point below is worked out from the pad's laid-out size, so the panel is given a
    // size and shown first.
    stage.resize(300, 500);
    stage.show();
    auto* pad = stage.findChild<QWidget*>(QStringLiteral("widget_StageDragPad"));
    auto* speed = stage.findChild<QSpinBox*>(QStringLiteral("spinBox_StageSpeed"));
    ASSERT_TRUE(pad && speed);
    speed->setValue(1000);
    const QPointF start(1000, 800);
    placeStage(start);
    // Held at the rim straight below the centre: full speed downwards.
    const QPoint centre = pad->rect().center();
    // The centre plus a whole height lies beyond the pad's lower edge, so the pull is at its
    // fullest whatever height the layout gave the pad.
    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, centre + QPoint(0, pad->height()));
    QTest::qWait(300);
    // Read while the button is still down. No move events were sent, so the travel comes from
    // holding alone.
    const QPointF held = stagePosition();
    EXPECT_GT(held.y() - start.y(), 200.0);  // 1000 um/s for at least 0.3 s
    // Across the drag only by the pointer's half-pixel off the pad's centre.
    EXPECT_LT(std::abs(held.x() - start.x()), 0.05 * (held.y() - start.y()));
    QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, centre + QPoint(0, pad->height()));
    const QPointF released = stagePosition();
    // A stage still being driven would cover about 100 um in this time, so an equal position
    // proves that the release stopped it.
    QTest::qWait(100);
    EXPECT_EQ(stagePosition(), released);
}

TEST_F(DemoStageTest, MoverTakesItsTextsFromTheLanguage)
{
    DemoStage stage;
    LanguageTexts texts;
    texts.replace({{QStringLiteral("ids_demostage_speed"), QStringLiteral("Drag speed:")},
                   {QStringLiteral("ids_demostage_dragpad"), QStringLiteral("Hold and drag")}});
    stage.applyTexts(texts);
    const auto labels = stage.findChildren<QLabel*>();
    // The speed label is looked up by its text among all labels, so the test does not depend on
    // its object name.
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel* label) { return label->text() == QStringLiteral("Drag speed:"); }));
    // The pad carries its text as a tooltip, not as a label.
    EXPECT_EQ(stage.findChild<QWidget*>(QStringLiteral("widget_StageDragPad"))->toolTip(), QStringLiteral("Hold and drag"));
}

} // namespace
