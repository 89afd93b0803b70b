// The demo stage dock's switches for flat-field references and its objective, against
// the demo camera through the real CameraHub.
#include "DemoCameraFixture.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "DemoStage.h"
#include "LanguageTexts.h"

#include <QCheckBox>

#include <zelcam.h>

namespace {

class DemoStageTest : public DemoCameraFixture {
protected:
    void SetUp() override
    {
        DemoCameraFixture::SetUp();
        openCamera(1, 0);
    }
    static int objective()
    {
        int magnification = 0;
        ZelCamera_Demo_GetObjective(g_pCameraHub->demoCamera(), &magnification);
        return magnification;
    }
};

TEST_F(DemoStageTest, SwitchesDriveTheCameraAndShowWhatItHas)
{
    DemoStage stage;
    auto* blank = stage.findChild<QCheckBox*>(QStringLiteral("checkBox_DemoBlankSlide"));
    auto* light = stage.findChild<QCheckBox*>(QStringLiteral("checkBox_DemoLightOff"));
    ASSERT_TRUE(blank && light);
    stage.setObjective(4);  // chosen before the camera came
    const DemoStageControl control = DemoStageControl::ofOpenCamera(*g_pCameraHub);
    control.setLightOff(true);
    stage.setStage(control);
    EXPECT_FALSE(blank->isChecked());
    EXPECT_TRUE(light->isChecked());
    EXPECT_EQ(objective(), 4);

    blank->click();
    light->click();
    EXPECT_TRUE(control.blankSlide());
    EXPECT_FALSE(control.lightOff());
    stage.setObjective(40);
    EXPECT_EQ(objective(), 40);

    // Without a stage the switches show off and drive nothing.
    stage.setStage(DemoStageControl());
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
    stage.applyTexts(texts);
    EXPECT_EQ(stage.findChild<QCheckBox*>(QStringLiteral("checkBox_DemoBlankSlide"))->text(), QStringLiteral("Blank slide"));
    EXPECT_EQ(stage.findChild<QCheckBox*>(QStringLiteral("checkBox_DemoLightOff"))->text(), QStringLiteral("Light off"));
}

} // namespace
