// The UVC camera panels against the synthetic UVC camera of libuvcbridge, which a
// process chooses once, so these tests have a program of their own. The camera has no
// USB control channel: its model defaults read zero and writes reach no device, so
// these tests check what the panels show and enable.
#include "DemoCameraFixture.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "Capture_Resolution.h"
#include "SaveTargets.h"
#include "ColorAdjustment.h"
#include "MySlider.h"
#include "UVCExposureControl.h"
#include "UVCWhite_Balance.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

class UvcPanelsTest : public DemoCameraFixture {
protected:
    void SetUp() override
    {
        DemoCameraFixture::SetUp();
        // No USB SDK demo cameras are listed, which leaves the synthetic UVC camera at index 0. It
        // is opened but not played.
        openCamera(0, 0, true);
    }
};

} // namespace

TEST_F(UvcPanelsTest, AutoExposureSwitchesTheExposureTimeSlider)
{
    UVCExposureControl panel;
    panel.refreshFromCamera();
    auto* autoExposure = panel.findChild<QCheckBox*>("checkBox_UVCAutoExposure");
    auto* exposureTime = panel.findChild<MySlider*>("Slider_UVCExposureTime");
    EXPECT_FALSE(autoExposure->isChecked()) << "the model default";
    EXPECT_TRUE(exposureTime->isEnabled());
    EXPECT_EQ(panel.findChild<QLabel*>("label_UVCExposureTime")->text(), QStringLiteral("0.00ms"));

    autoExposure->click();
    EXPECT_FALSE(exposureTime->isEnabled());
    autoExposure->click();
    EXPECT_TRUE(exposureTime->isEnabled());

    panel.findChild<QPushButton*>("pushButton_Def")->click();
    EXPECT_TRUE(autoExposure->isChecked());
    EXPECT_FALSE(exposureTime->isEnabled());
    panel.refreshFromCamera(); // back to the model default
    EXPECT_FALSE(autoExposure->isChecked());
    EXPECT_TRUE(exposureTime->isEnabled());
}

TEST_F(UvcPanelsTest, AutoWhiteBalanceSwitchesTheColourTemperatureSlider)
{
    UVCWhite_Balance panel;
    panel.refreshFromCamera();
    auto* autoWhiteBalance = panel.findChild<QCheckBox*>("checkBox_UVCAWB");
    auto* temperature = panel.findChild<MySlider*>("Slider_UVCColorTemp");
    // The model default is manual white balance, so the temperature slider starts out usable, and
    // locks only while the box is checked.
    EXPECT_FALSE(autoWhiteBalance->isChecked());
    EXPECT_TRUE(temperature->isEnabled());
    autoWhiteBalance->click();
    EXPECT_FALSE(temperature->isEnabled());
    autoWhiteBalance->click();
    EXPECT_TRUE(temperature->isEnabled());
}

TEST_F(UvcPanelsTest, ColourDefaultsRestoreWhatTheLastRefreshReported)
{
    ColorAdjustment panel;
    panel.refreshFromCamera();
    auto* hue = panel.findChild<MySlider*>("Slider_Hue");
    // Taken from the slider after the refresh and not written as a constant, because the button
    // has to restore whatever that refresh reported.
    const int modelDefault = hue->value();
    // The maximum is raised first, since a slider limits setValue() to its range. With a default
    // of 0 the slider can then go to 10, which gives the button something to undo.
    hue->setMaximum(modelDefault + 10);
    hue->setValue(modelDefault + 10);
    panel.findChild<QPushButton*>("pushButton_Def")->click();
    EXPECT_EQ(hue->value(), modelDefault);
    EXPECT_EQ(panel.findChild<QLabel*>("label_Hue")->text(), QString::number(modelDefault));
}

TEST_F(UvcPanelsTest, ThreeResolutionsFillBothCombosLargestFirstWithoutChangingTheCamera)
{
    SaveTargets targets;
    Capture_Resolution panel(targets); // the synthetic UVC camera offers three sizes
    g_pCameraHub->SetResolutionIndex(1);
    QSignalSpy sizes(&panel, &Capture_Resolution::sizeImageSignal);
    auto combo = [&](const char* name) { return panel.findChild<QComboBox*>(QString::fromLatin1(name)); };

    panel.refreshFromCamera();
    ASSERT_EQ(combo("comboBox_Preview")->count(), 3);
    EXPECT_EQ(combo("comboBox_Resolution")->count(), 3);
    // The camera lists 1280 x 720 first; its index 1 is the largest.
    EXPECT_EQ(combo("comboBox_Preview")->itemText(0), QStringLiteral("1920 x 1080"));
    EXPECT_EQ(combo("comboBox_Preview")->itemText(1), QStringLiteral("1280 x 720"));
    EXPECT_EQ(combo("comboBox_Preview")->currentIndex(), 0);
    EXPECT_EQ(combo("comboBox_Resolution")->currentIndex(), 0);
    EXPECT_EQ(cameraResolutionIndex(), 1);
    ASSERT_EQ(sizes.count(), 1) << "filling the combos is not a choice of the user's";
    EXPECT_EQ(sizes.at(0), (QList<QVariant>{1920, 1080}));
}
