// The USB SDK camera panels against the demo camera, through the real CameraHub.
#include "DemoCameraFixture.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "ColorAdjustment.h"
#include "Color_Mode.h"
#include "Exposure_Gain.h"
#include "FrameRate.h"
#include "LightSourceFrequency.h"
#include "MySlider.h"
#include "Overturn.h"
#include "SanitizerSlowdown.h"
#include "SettingsStore.h"
#include "SliderSpinBox.h"
#include "WhiteBalance.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace {

// Finds a named child of a panel that stands alone, without a window. A missing name is recorded
// as a failure and null is returned, so a caller that uses the result at once needs the name to
// exist.
template <typename T>
T* control(QWidget* panel, const char* name)
{
    T* found = panel->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QString labelText(QWidget* panel, const char* name)
{
    return control<QLabel>(panel, name)->text();
}

// Opens the only demo camera before each test. Tests then build panels on the stack, call
// refreshFromCamera() to load them, and compare the widgets with cameraValue(), which shows what
// really reached the camera.
class ZelPanelsTest : public DemoCameraFixture {
protected:
    void SetUp() override
    {
        DemoCameraFixture::SetUp();
        openCamera(1, 0);
    }
};

// Both links: the first demo camera runs on USB 3 and adjusts gain in automatic exposure,
// the second runs on USB 2.0 and does neither.
class ZelLinkTest : public DemoCameraFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        DemoCameraFixture::SetUp();
        openCamera(2, GetParam());
    }
    // The test parameter is the index of the opened camera, and index 1 is the USB 2.0 one.
    bool usb2() const { return GetParam() == 1; }
};

// Each TEST_P below runs twice, with 0 for the USB 3 camera and 1 for the USB 2.0 camera.
INSTANTIATE_TEST_SUITE_P(BothLinks, ZelLinkTest, ::testing::Values(0, 1));

} // namespace

TEST_F(ZelPanelsTest, WheelOverAnySliderLeavesItsValue)
{
    Exposure_Gain exposure;
    ColorAdjustment color;
    WhiteBalance whiteBalance;
    exposure.refreshFromCamera();
    color.refreshFromCamera();
    whiteBalance.refreshFromCamera();
    for (QWidget* panel : {static_cast<QWidget*>(&exposure), static_cast<QWidget*>(&color),
                           static_cast<QWidget*>(&whiteBalance)}) {
        for (MySlider* slider : panel->findChildren<MySlider*>()) {
            const int before = slider->value();
            // An angle delta of 120 is one notch of an ordinary wheel, enough to move a plain
            // QSlider.
            QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(0, 120), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // sendEvent delivers the event before it returns, so the value can be checked at once.
            QCoreApplication::sendEvent(slider, &wheel);
            EXPECT_EQ(slider->value(), before) << qPrintable(slider->objectName());
        }
    }
}

TEST_F(ZelPanelsTest, AutoExposureOnLeavesExposureTimeToTheCamera)
{
    setCameraValue(VideoProperty_AutoExposure, 1);
    setCameraValue(VideoProperty_ExposureTime, 20000);
    Exposure_Gain panel;
    panel.refreshFromCamera();
    auto* exposureTime = control<MySlider>(&panel, "Slider_ExposureTime");
    EXPECT_TRUE(control<QCheckBox>(&panel, "checkBox_AutoExposure")->isChecked());
    EXPECT_FALSE(exposureTime->isEnabled());
    EXPECT_FALSE(control<MySlider>(&panel, "Slider_Gain")->isEnabled()) << "the first demo camera gains automatically";
    // The camera counts microseconds and the slider steps of 100 of them, so 20000 / 100 = 200, or
    // 20 ms.
    EXPECT_EQ(exposureTime->value(), 200);

    // Disabling a slider blocks the user but not setValue(), which is how the panel can show the
    // camera's own exposure time. The label must follow, 1 step being 0.10ms, while nothing is
    // written to the camera. Otherwise showing a value would override automatic exposure.
    exposureTime->setValue(1);
    EXPECT_EQ(labelText(&panel, "label_ExposureTime"), QStringLiteral("0.10ms"));
    EXPECT_EQ(cameraValue(VideoProperty_ExposureTime), 20000) << "the slider only shows the camera's value";
}

TEST_F(ZelPanelsTest, PollShowsTheExposureTimeTheCameraChose)
{
    setCameraValue(VideoProperty_AutoExposure, 1);
    Exposure_Gain panel;
    panel.refreshFromCamera();
    // Set after the refresh, so only the poll can bring the value to the slider: 12300 / 100 =
    // 123.
    setCameraValue(VideoProperty_ExposureTime, 12300); // as automatic exposure would
    auto* exposureTime = control<MySlider>(&panel, "Slider_ExposureTime");
    // qWaitFor runs the event loop, which the panel's timer needs to fire.
    EXPECT_TRUE(QTest::qWaitFor([&] { return exposureTime->value() == 123; }, 5000 * kSanitizerSlowdown));
    EXPECT_EQ(labelText(&panel, "label_ExposureTime"), QStringLiteral("12.30ms"));
}

TEST_P(ZelLinkTest, UncheckingAutoExposureEnablesGainAndStopsThePoll)
{
    setCameraValue(VideoProperty_AutoExposure, 1);
    Exposure_Gain panel;
    panel.refreshFromCamera();
    // Found by type alone, so this relies on the poll timer being the QTimer that findChild
    // returns for the panel.
    auto* pollTimer = panel.findChild<QTimer*>();
    ASSERT_NE(pollTimer, nullptr);
    EXPECT_TRUE(pollTimer->isActive());
    // With automatic exposure on, the gain slider stays usable only where the camera does not
    // adjust gain itself, which is the USB 2.0 case.
    EXPECT_EQ(control<MySlider>(&panel, "Slider_Gain")->isEnabled(), usb2()) << "disabled where the camera gains";

    control<QCheckBox>(&panel, "checkBox_AutoExposure")->click();
    EXPECT_EQ(cameraValue(VideoProperty_AutoExposure), 0);
    EXPECT_TRUE(control<MySlider>(&panel, "Slider_Gain")->isEnabled());
    EXPECT_TRUE(control<MySlider>(&panel, "Slider_ExposureTime")->isEnabled());
    EXPECT_FALSE(pollTimer->isActive());

    // With automatic exposure off the same slider does write to the camera: 150 steps of 100
    // microseconds are 15000.
    control<MySlider>(&panel, "Slider_ExposureTime")->setValue(150);
    EXPECT_EQ(cameraValue(VideoProperty_ExposureTime), 15000);
}

TEST_F(ZelPanelsTest, DefaultButtonTurnsAutoExposureOnAgainAndRestoresTheOtherControls)
{
    setCameraValue(VideoProperty_AutoExposure, 0);
    Exposure_Gain panel;
    // Adds a spin box for a slider, named after it with _Spin at the end. The check after the
    // button press looks the boxes up by that name.
    AddSliderSpinBoxes(&panel);
    panel.refreshFromCamera();
    auto* pollTimer = panel.findChild<QTimer*>();
    EXPECT_FALSE(pollTimer->isActive());
    const struct {
        const char* slider;
        ZelCamVideoProperty property;
        int userValue, defaultValue;
    } restored[] = {{"Slider_Sharp", VideoProperty_Sharpness, 80, 50},
                    {"Slider_ExposureTarget", VideoProperty_ExposureTarget, 60, 120}};
    // Both values are moved away from their defaults first, so that finding the defaults
    // afterwards proves the button restored them.
    for (const auto& r : restored)
        control<MySlider>(&panel, r.slider)->setValue(r.userValue);

    control<QPushButton>(&panel, "pushButton_Def")->click();
    for (const auto& r : restored) {
        EXPECT_EQ(cameraValue(r.property), r.defaultValue) << r.slider;
        // The spin box must follow as well, so a default that reached only the camera would not
        // pass.
        EXPECT_EQ(panel.findChild<QDoubleSpinBox*>(QString::fromLatin1(r.slider) + "_Spin")->value(), r.defaultValue)
            << r.slider;
    }
    EXPECT_EQ(cameraValue(VideoProperty_AutoExposure), 1);
    EXPECT_TRUE(pollTimer->isActive());
    EXPECT_TRUE(control<QCheckBox>(&panel, "checkBox_AutoExposure")->isChecked());
    EXPECT_FALSE(control<MySlider>(&panel, "Slider_ExposureTime")->isEnabled());

    // The check box is already checked here, and checking it again emits no toggled signal. The
    // button therefore has to write the property itself and not rely on the box changing.
    setCameraValue(VideoProperty_AutoExposure, 0); // pressed again while on: written again
    control<QPushButton>(&panel, "pushButton_Def")->click();
    EXPECT_EQ(cameraValue(VideoProperty_AutoExposure), 1);
    EXPECT_TRUE(pollTimer->isActive());
}

TEST_F(ZelPanelsTest, SlidersWriteWhatTheyShow)
{
    Exposure_Gain exposure;
    WhiteBalance whiteBalance;
    ColorAdjustment color;
    exposure.refreshFromCamera();
    whiteBalance.refreshFromCamera();
    color.refreshFromCamera();
    // The camera receives the raw slider number in each case, and only the label differs. White
    // balance gains are shown in hundredths, so 250 reads 2.50 and 35 reads 0.35, while the other
    // values are shown as they are. Hue covers a negative value.
    const struct {
        QWidget* panel;
        const char* slider;
        int value;
        ZelCamVideoProperty property;
        const char* label;
        QString shown;
    } cases[] = {
        {&whiteBalance, "Slider_Red", 250, VideoProperty_RedGain, "label_RedValue", "2.50"},
        {&whiteBalance, "Slider_Green", 100, VideoProperty_GreenGain, "label_GreenValue", "1.00"},
        {&whiteBalance, "Slider_Blue", 35, VideoProperty_BlueGain, "label_BlueValue", "0.35"},
        {&exposure, "Slider_ExposureTarget", 90, VideoProperty_ExposureTarget, "label_ExposureTarget", "90"},
        {&exposure, "Slider_Gain", 400, VideoProperty_Gain, "label_Gain", "400"},
        {&exposure, "Slider_Sharp", 80, VideoProperty_Sharpness, "label_Sharp", "80"},
        {&color, "Slider_Hue", -40, VideoProperty_Hue, "label_Hue", "-40"},
        {&color, "Slider_Saturation", 150, VideoProperty_Saturation, "label_Saturation", "150"},
        {&color, "Slider_Bright", 20, VideoProperty_Brightness, "label_Bright", "20"},
        {&color, "Slider_Contrast", 120, VideoProperty_Contrast, "label_Contrast", "120"},
        {&color, "Slider_Gamma", 80, VideoProperty_Gamma, "label_Gamma", "80"},
    };
    for (const auto& c : cases) {
        control<MySlider>(c.panel, c.slider)->setValue(c.value);
        EXPECT_EQ(cameraValue(c.property), c.value) << c.slider;
        EXPECT_EQ(labelText(c.panel, c.label), c.shown) << c.slider;
    }
}

TEST_F(ZelPanelsTest, RefreshShowsTheCameraAndWritesItBack)
{
    // The camera is changed before the panels exist, so these values can reach the widgets only
    // through the refresh.
    setCameraValue(VideoProperty_Saturation, 140);
    setCameraValue(VideoProperty_RedGain, 180);
    setCameraValue(VideoProperty_ExposureTarget, 77);
    ColorAdjustment color;
    WhiteBalance whiteBalance;
    Exposure_Gain exposure;
    color.refreshFromCamera();
    whiteBalance.refreshFromCamera();
    exposure.refreshFromCamera();
    EXPECT_EQ(control<MySlider>(&color, "Slider_Saturation")->value(), 140);
    EXPECT_EQ(labelText(&color, "label_Saturation"), QStringLiteral("140"));
    // A slider that already stands at the camera's value emits no valueChanged, so the refresh
    // cannot leave the label to that signal.
    EXPECT_EQ(labelText(&color, "label_Hue"), QStringLiteral("0")) << "written even where the slider did not move";
    EXPECT_EQ(control<MySlider>(&whiteBalance, "Slider_Red")->maximum(), 400);
    EXPECT_EQ(labelText(&whiteBalance, "label_RedValue"), QStringLiteral("1.80"));
    EXPECT_EQ(control<MySlider>(&exposure, "Slider_ExposureTarget")->value(), 77);
    // Whatever the refresh writes back must be the value it read. A slider's earlier value, sent
    // while the panel is loading, would show up here.
    EXPECT_EQ(cameraValue(VideoProperty_Saturation), 140);
    EXPECT_EQ(cameraValue(VideoProperty_RedGain), 180);
}

TEST_F(ZelPanelsTest, OneShotWhiteBalanceStoresAtOnceAndMovesSlidersLater)
{
    // The prefix is a global that the panel puts in front of its settings keys, so it must be set
    // before the click that stores them. It is cleared again below because it would outlast this
    // test.
    g_cameraKeyPrefix = QStringLiteral("ZEL_CAM_500-5a43");
    WhiteBalance panel;
    panel.setSettings(&settings()); // as the window hands them in
    panel.refreshFromCamera();
    auto* red = control<MySlider>(&panel, "Slider_Red");
    red->setValue(400); // a strong red cast for the balance to undo
    play();

    control<QPushButton>(&panel, "pushButton_WB")->click();
    // What is stored is the slider's value from before the balance, since the camera's result has
    // not arrived yet.
    EXPECT_EQ(settings().value("ZEL_CAM_500-5a43/WB_R").toInt(), 400) << "stored at the click";
    for (const char* key : {"ZEL_CAM_500-5a43/WB_B", "ZEL_CAM_500-5a43/WB_G", "ZEL_CAM_500-5a43/Color_Temp"})
        EXPECT_TRUE(settings().contains(key)) << key;
    EXPECT_EQ(red->value(), 400) << "the sliders wait for the camera's result";

    // The result comes through the event loop while the camera plays, so any value other than 400
    // means that the sliders have been updated.
    ASSERT_TRUE(QTest::qWaitFor([&] { return red->value() != 400; }, 10000 * kSanitizerSlowdown));
    g_cameraKeyPrefix.clear();
    // Slider and camera must agree after the balance, so moving the sliders must not leave
    // different gains in the camera.
    EXPECT_EQ(cameraValue(VideoProperty_RedGain), red->value());
    EXPECT_EQ(cameraValue(VideoProperty_BlueGain), control<MySlider>(&panel, "Slider_Blue")->value());
    // asprintf writes a decimal point whatever the locale, so this expects a default locale that
    // does the same.
    EXPECT_EQ(labelText(&panel, "label_RedValue"), QString::asprintf("%.2f", red->value() / 100.0));
}

TEST_F(ZelPanelsTest, ColourDefaultsOfUsbSdkCameraAreSentEvenWhereSlidersStand)
{
    ColorAdjustment panel;
    panel.refreshFromCamera();
    control<MySlider>(&panel, "Slider_Saturation")->setValue(30);
    setCameraValue(VideoProperty_Hue, 25); // behind the panel's back; its slider still shows 0
    // The hue slider already shows its default 0, so setting it again would emit nothing and the
    // camera would keep 25. The button must send each default itself. Saturation covers the
    // ordinary case of a slider that does move.
    control<QPushButton>(&panel, "pushButton_Def")->click();
    const struct {
        ZelCamVideoProperty property;
        int value;
    } expected[] = {{VideoProperty_Hue, 0},
                    {VideoProperty_Saturation, 100},
                    {VideoProperty_Brightness, 0},
                    {VideoProperty_Contrast, 100},
                    {VideoProperty_Gamma, 100}};
    for (const auto& e : expected)
        EXPECT_EQ(cameraValue(e.property), e.value) << e.property;
    EXPECT_EQ(labelText(&panel, "label_Saturation"), QStringLiteral("100"));
}

TEST_F(ZelPanelsTest, LightFrequencyFollowsTheCameraAndWritesEachChoice)
{
    LightSourceFrequency panel;
    // Camera values and buttons pair up as 0 for DC, 1 for 50 Hz and 2 for 60 Hz. Each refresh
    // selects a different button from the one before, so a refresh that did nothing would be
    // noticed.
    const struct {
        int cameraValue;
        const char* checked;
    } refreshes[] = {{0, "radioButton_DC"}, {2, "radioButton_AC60"}, {1, "radioButton_AC50"}};
    for (const auto& r : refreshes) {
        setCameraValue(VideoProperty_PowerFrequency, r.cameraValue);
        panel.refreshFromCamera();
        EXPECT_TRUE(control<QRadioButton>(&panel, r.checked)->isChecked()) << r.checked;
    }
    // The refreshes above end at 1, and the clicks write 2, 0 and 1. Each differs from the value
    // before it, so a missing write cannot pass.
    const struct {
        const char* button;
        int written;
    } clicks[] = {{"radioButton_AC60", 2}, {"radioButton_DC", 0}, {"radioButton_AC50", 1}};
    for (const auto& c : clicks) {
        control<QRadioButton>(&panel, c.button)->click();
        EXPECT_EQ(cameraValue(VideoProperty_PowerFrequency), c.written) << c.button;
    }
}

TEST_F(ZelPanelsTest, FrameRateShowsTheCamerasLevelAtEveryRefresh)
{
    // The levels used here are 0, 1 and 2, so -1 cannot be mistaken for an answer from the camera.
    int level = -1;
    g_pCameraHub->SetFrameSpeed(1);
    FrameRate panel;
    panel.refreshFromCamera();
    EXPECT_TRUE(control<QRadioButton>(&panel, "radioButton_FrameHight")->isChecked());

    control<QRadioButton>(&panel, "radioButton_FrameSuper")->click();
    g_pCameraHub->GetFrameSpeed(&level);
    EXPECT_EQ(level, 2);
    // A stored speed applied to the camera (or another camera) is what the next refresh shows.
    g_pCameraHub->SetFrameSpeed(0);
    // The panel still has level 2 selected. The refresh must take up the camera's 0 and not send
    // the old choice back, so both the camera and the buttons are checked.
    panel.refreshFromCamera();
    g_pCameraHub->GetFrameSpeed(&level);
    EXPECT_EQ(level, 0);
    EXPECT_TRUE(control<QRadioButton>(&panel, "radioButton_FrameNormal")->isChecked());
}

TEST_P(ZelLinkTest, SuperFrameSpeedOnlyOnFastLink)
{
    FrameRate panel;
    panel.refreshFromCamera();
    // Only the top level depends on the link; the level below it stays available on both.
    EXPECT_EQ(control<QRadioButton>(&panel, "radioButton_FrameSuper")->isEnabled(), !usb2());
    EXPECT_TRUE(control<QRadioButton>(&panel, "radioButton_FrameHight")->isEnabled());
}

TEST_F(ZelPanelsTest, ColourModeAndFlipsFollowTheCamera)
{
    setCameraValue(VideoProperty_Monochrome, 1);
    setCameraValue(VideoProperty_HorizontalFlip, 1);
    setCameraValue(VideoProperty_VerticalFlip, 1);
    Color_Mode mode;
    Overturn flips;
    mode.refreshFromCamera();
    flips.refreshFromCamera();
    EXPECT_TRUE(control<QRadioButton>(&mode, "radioButton_Gray_Level")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(&flips, "checkBox_HOverturn")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(&flips, "checkBox_VOverturn")->isChecked());
    // Checking the boxes during the refresh must not flip the camera's settings, so both are still
    // 1.
    EXPECT_EQ(cameraValue(VideoProperty_HorizontalFlip), 1);
    EXPECT_EQ(cameraValue(VideoProperty_VerticalFlip), 1);

    control<QRadioButton>(&mode, "radioButton_Colours")->click();
    control<QCheckBox>(&flips, "checkBox_VOverturn")->click();
    EXPECT_EQ(cameraValue(VideoProperty_Monochrome), 0);
    EXPECT_EQ(cameraValue(VideoProperty_VerticalFlip), 0);
    // The two flips are independent: clearing the vertical one leaves the horizontal one set.
    EXPECT_EQ(cameraValue(VideoProperty_HorizontalFlip), 1);

    // The opposite direction: a refresh must also clear a box that is checked, not just set one.
    setCameraValue(VideoProperty_HorizontalFlip, 0);
    flips.refreshFromCamera();
    EXPECT_FALSE(control<QCheckBox>(&flips, "checkBox_HOverturn")->isChecked());
}

// Under a French locale a value label writes its decimals as the spin box beside it does.
TEST_F(ZelPanelsTest, ValueLabelsWriteDecimalsAsTheirSpinBoxes)
{
    // A default-constructed QLocale copies the current default, which is kept here because
    // setDefault() changes it for the whole process.
    const QLocale previous;
    // Set before the panels are built, because a widget takes its locale when it is created and
    // would keep the earlier one.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    WhiteBalance whiteBalance;
    Exposure_Gain exposure;
    AddSliderSpinBoxes(&whiteBalance); // as the window does
    whiteBalance.refreshFromCamera();
    exposure.refreshFromCamera();
    // With automatic exposure off, the time shown is the one set by the slider and not one chosen
    // by the camera.
    control<QCheckBox>(&exposure, "checkBox_AutoExposure")->setChecked(false);
    control<MySlider>(&whiteBalance, "Slider_Red")->setValue(250);
    control<MySlider>(&exposure, "Slider_ExposureTime")->setValue(300);
    EXPECT_EQ(labelText(&whiteBalance, "label_RedValue"), QStringLiteral("2,50"));
    // 300 steps of 100 microseconds are 30 ms, written with the French comma.
    EXPECT_EQ(labelText(&exposure, "label_ExposureTime"), QStringLiteral("30,00ms"));
    const auto* spin = whiteBalance.findChild<QDoubleSpinBox*>(QStringLiteral("Slider_Red_Spin"));
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(spin->text().contains(QLatin1Char(','))) << spin->text().toStdString();
    // Puts the earlier default back, since other tests compare labels that have a decimal point.
    QLocale::setDefault(previous);
}
