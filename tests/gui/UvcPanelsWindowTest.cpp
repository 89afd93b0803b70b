// The UVC panels match the camera: switches and Defaults buttons only where the camera
// has what they act on, Defaults moving sliders and spin boxes together, exposure in ms
// and sizes largest first. The cameras are emulated uvcvideo nodes, so the program runs
// again under the emulation.
#include "CameraGlobals.h"
#include "CameraHub.h"
#include "Capture_Resolution.h"
#include "ColorAdjustment.h"
#include "LightSourceFrequency.h"
#include "MainWindow.h"
#include "SettingsFixture.h"
#include "UVCExposureControl.h"
#include "UVCWhite_Balance.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <memory>

#include "V4l2EmulationWindowMain.h"

namespace {

// The order is that of the cameras in the list and of their device indexes, which start() relies
// on; a change here needs the same change in the camera file.
enum Row { FullMicroscope, PlainCamera, BareCamera };

// Starts the window on one of the emulated cameras and finds a panel's controls by panel type and
// object name.
class UvcPanelsWindowTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // Plugged in before each test and before any window exists, so that a test does not meet
        // values set by an earlier one. If this fails, the test body is skipped.
        ASSERT_TRUE(plugInV4l2EmulationCameras(KORVEX_FIXTURES_DIR "/v4l2-emulation/panel-cameras.json"));
    }
    void TearDown() override
    {
        // The window saves the live camera while it goes, so it is destroyed before the prefix and
        // the settings.
        m_window.reset();
        g_cameraKeyPrefix.clear();
        SettingsFixture::TearDown();
    }
    void start(Row row)
    {
        m_window = std::make_unique<MainWindow>(settings());
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        // The window opens the first camera by itself; for the others the test switches by a click
        // on the row, and the device index confirms that the switch took place.
        if (row == FullMicroscope)
            return; // opened at start-up
        auto* cameras = m_window->findChild<QListWidget*>(QStringLiteral("listWidget_Camera"));
        QTest::mouseClick(cameras->viewport(), Qt::LeftButton, {}, cameras->visualItemRect(cameras->item(row)).center());
        ASSERT_EQ(g_curDevInfo.nDevIndex, int(row));
    }
    // The panel is part of the call because pushButton_Def exists in both the colour and the
    // exposure panel. A wrong name is reported, then null is returned.
    template <typename Panel, typename Control>
    Control* control(const char* name) const
    {
        auto* found = m_window->findChild<Panel*>()->contentWidget()->template findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // A spin box is named after its slider: Slider_UVCGain has Slider_UVCGain_Spin. The joined
    // string lives until control() has returned, so its characters stay valid for the search.
    template <typename Panel>
    QDoubleSpinBox* spinOf(const char* slider) const
    {
        return control<Panel, QDoubleSpinBox>((std::string(slider) + "_Spin").c_str());
    }

    std::unique_ptr<MainWindow> m_window;
};

} // namespace

TEST_F(UvcPanelsWindowTest, SwitchesAndDefaultsAreEnabledOnlyWhereTheCameraHasWhatTheyActOn)
{
    struct Case {
        Row row;
        bool autoExposure, autoWhiteBalance, exposureDefaults, colourDefaults, gain, powerFrequency;
    };
    // One control with a default is enough for a Defaults button: sharpness alone enables the one
    // of the exposure panel, while the colour panel of the same camera has nothing to reset.
    const Case cases[] = {
        {FullMicroscope, true, true, true, true, true, true},
        {PlainCamera, false, false, true, true, false, false}, // exposure time and brightness only
        {BareCamera, false, false, true, false, false, false}, // sharpness only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.row));
        start(c.row);
        // The extra parentheses keep the comma between the template arguments from splitting the
        // macro's argument.
        EXPECT_EQ((control<UVCExposureControl, QCheckBox>("checkBox_UVCAutoExposure")->isEnabled()), c.autoExposure);
        EXPECT_EQ((control<UVCWhite_Balance, QCheckBox>("checkBox_UVCAWB")->isEnabled()), c.autoWhiteBalance);
        EXPECT_EQ((control<UVCExposureControl, QPushButton>("pushButton_Def")->isEnabled()), c.exposureDefaults);
        EXPECT_EQ((control<ColorAdjustment, QPushButton>("pushButton_Def")->isEnabled()), c.colourDefaults);
        // Gain and power frequency are hidden when the camera lacks them, while the switches and
        // Defaults buttons above stay in place and are only disabled.
        EXPECT_EQ((control<UVCExposureControl, QSlider>("Slider_UVCGain")->isVisible()), c.gain);
        EXPECT_EQ(m_window->findChild<QWidget*>(QStringLiteral("widget_Light_Frequency"))->isVisible(), c.powerFrequency);
        // Needed before the next start(), which builds the new window before its assignment
        // destroys the old one; two windows would otherwise share the camera for a while.
        m_window.reset();
    }
}

TEST_F(UvcPanelsWindowTest, DefaultsRestoreEveryControlOfThePanelInSlidersSpinBoxesAndCamera)
{
    enum PanelOf { Colour, Exposure };
    struct Case {
        PanelOf panel;
        const char* slider;
        ZelCamVideoProperty property;
        int userValue;
        int defaultValue; // the camera's
    };
    // Values are in the camera's units, and each user value differs from the default, so Defaults
    // has something to change in every row.
    const Case cases[] = {
        {Colour, "Slider_Hue", VideoProperty_Hue, 12, 0},
        {Colour, "Slider_Saturation", VideoProperty_Saturation, 127, 64},
        {Colour, "Slider_Bright", VideoProperty_Brightness, -20, 0},
        {Colour, "Slider_Contrast", VideoProperty_Contrast, 80, 32},
        {Colour, "Slider_Gamma", VideoProperty_Gamma, 300, 100},
        {Exposure, "Slider_UVCSharpness", VideoProperty_Sharpness, 5, 2},
        {Exposure, "Slider_UVCGain", VideoProperty_Gain, 60, 10},
        {Exposure, "Slider_UVCExposureTime", VideoProperty_ExposureTime, 625, 157},
    };
    start(FullMicroscope);
    // Defaults must switch automatic exposure on, so it has to be off here for the check at the
    // end to show a change.
    ASSERT_FALSE((control<UVCExposureControl, QCheckBox>("checkBox_UVCAutoExposure")->isChecked())) << "manual at first";
    const auto spinOfCase = [&](const Case& c) {
        return c.panel == Colour ? spinOf<ColorAdjustment>(c.slider) : spinOf<UVCExposureControl>(c.slider);
    };
    const auto sliderOf = [&](const Case& c) {
        return c.panel == Colour ? control<ColorAdjustment, QSlider>(c.slider)
                                 : control<UVCExposureControl, QSlider>(c.slider);
    };
    // The exposure spin box counts milliseconds and the camera tenths of them: 625 is typed as
    // 62.5.
    for (const Case& c : cases) // as the user types them
        spinOfCase(c)->setValue(c.userValue * (c.property == VideoProperty_ExposureTime ? 0.1 : 1.0));
    // Checked only after all values are set, so one that disturbs another is noticed. -999 stands
    // for no value and matches no row.
    for (const Case& c : cases)
        ASSERT_EQ(g_pCameraHub->HeldValue(c.property).value_or(-999), c.userValue) << c.slider;

    control<ColorAdjustment, QPushButton>("pushButton_Def")->click();
    control<UVCExposureControl, QPushButton>("pushButton_Def")->click();
    // Slider, spin box and camera are read separately, as any of the three could keep the old
    // value: exposure must be back at 157 in the slider and the camera and at 15.7 in the spin
    // box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        EXPECT_EQ(sliderOf(c)->value(), c.defaultValue);
        EXPECT_DOUBLE_EQ(spinOfCase(c)->value(),
                         c.defaultValue * (c.property == VideoProperty_ExposureTime ? 0.1 : 1.0));
        EXPECT_EQ(g_pCameraHub->HeldValue(c.property).value_or(-999), c.defaultValue) << "the camera holds it";
    }
    EXPECT_TRUE((control<UVCExposureControl, QCheckBox>("checkBox_UVCAutoExposure")->isChecked()));
    EXPECT_EQ(g_pCameraHub->HeldValue(VideoProperty_AutoExposure).value_or(-999), 1);

    // The next arrow step starts from the value shown, not from the one before Defaults.
    spinOf<ColorAdjustment>("Slider_Saturation")->stepBy(-1);
    // One step below the default of 64. A spin box that still counted from the user's 127 would
    // send 126.
    EXPECT_EQ(g_pCameraHub->HeldValue(VideoProperty_Saturation).value_or(-999), 63);
}

TEST_F(UvcPanelsWindowTest, GainAndPowerFrequencyReachTheCamera)
{
    start(FullMicroscope);
    auto* frequency = m_window->findChild<LightSourceFrequency*>()->contentWidget();
    EXPECT_TRUE(frequency->findChild<QRadioButton*>(QStringLiteral("radioButton_AC50"))->isChecked())
        << "what the camera holds";
    frequency->findChild<QRadioButton*>(QStringLiteral("radioButton_AC60"))->click();
    // The camera's value for 60 Hz is 2, not the frequency itself.
    EXPECT_EQ(g_pCameraHub->HeldValue(VideoProperty_PowerFrequency).value_or(-999), 2);
    spinOf<UVCExposureControl>("Slider_UVCGain")->setValue(42);
    EXPECT_EQ(g_pCameraHub->HeldValue(VideoProperty_Gain).value_or(-999), 42);
    // Typing in the spin box must also update the label, which shows gain without decimals.
    EXPECT_EQ((control<UVCExposureControl, QLabel>("label_UVCGain")->text().toStdString()), "42");
}

TEST_F(UvcPanelsWindowTest, ExposureIsShownInMilliseconds)
{
    start(PlainCamera); // 157 in the camera's unit of 100 microseconds
    // 157 x 100 microseconds are 15.7 ms. The label shows two decimals and no space, the spin box
    // one decimal and a space.
    EXPECT_EQ((control<UVCExposureControl, QLabel>("label_UVCExposureTime")->text().toStdString()), "15.70ms");
    QDoubleSpinBox* spin = spinOf<UVCExposureControl>("Slider_UVCExposureTime");
    EXPECT_EQ(spin->text().toStdString(), "15.7 ms");
    spin->setValue(40.0);
    // The way back: 40.0 ms are 400 units of 100 microseconds.
    EXPECT_EQ(g_pCameraHub->HeldValue(VideoProperty_ExposureTime).value_or(-999), 400);
}

TEST_F(UvcPanelsWindowTest, SizesAreListedLargestFirstAndEachChoosesItsOwn)
{
    start(FullMicroscope);
    auto* sizes = control<Capture_Resolution, QComboBox>("comboBox_Preview");
    QStringList listed;
    for (int i = 0; i < sizes->count(); ++i)
        listed << sizes->itemText(i);
    // The camera's own first size, 640 x 480, stands third here, so a row of the box is not the
    // camera's index and has to be translated.
    EXPECT_EQ(listed.join(", ").toStdString(), "1600 x 1200, 1280 x 720, 640 x 480, 320 x 240");
    EXPECT_EQ(sizes->currentText().toStdString(), "640 x 480") << "what the camera streams: its first";
    // Chosen by text and read back from the hub as width and height, so a row that picks another
    // row's size is found out.
    for (const char* size : {"1280 x 720", "320 x 240", "1600 x 1200"}) {
        sizes->setCurrentIndex(sizes->findText(QString::fromLatin1(size)));
        int index = -1, width = 0, height = 0;
        g_pCameraHub->GetResolutionIndex(&index);
        g_pCameraHub->GetResolutionByIndex(index, &width, &height);
        EXPECT_EQ(QString::asprintf("%d x %d", width, height).toStdString(), size);
    }
}

int main(int argc, char** argv)
{
    // The same camera file is used here and in SetUp(), which plugs the cameras in again for each
    // test.
    return runWindowTestsUnderV4l2Emulation(argc, argv, KORVEX_V4L2_EMULATION_LIBRARY,
                                            KORVEX_FIXTURES_DIR "/v4l2-emulation/panel-cameras.json");
}
