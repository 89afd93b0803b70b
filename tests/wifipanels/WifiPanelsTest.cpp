// The three WiFi camera panels against the simulated WiFi camera: they write only what
// the user drags or clicks, and follow what the camera reports.
#include "MySlider.h"
#include "SanitizerSlowdown.h"
#include "SliderActions.h"
#include "WifiCameraFixture.h"
#include "wificolor_adjust.h"
#include "wifiexposure_gain.h"
#include "wifiwhitebalance.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <tavrawcam.h>

#include <utility>
#include <vector>

namespace {

using Sent = std::pair<int, int>; // SDK code and value of one request

// Puts the three panels on top of an opened simulated camera. The tests note the request count,
// act on a control, and compare what the camera received since. refreshAll() brings ranges and
// defaults into the panels and syncAll() the values the camera reports, so a test calls
// refreshAll() before it relies on a slider's range.
class WifiPanelsTest : public WifiCameraFixture {
protected:
    void refreshAll()
    {
        m_exposure.refreshFromCamera();
        m_whiteBalance.refreshFromCamera();
        m_color.refreshFromCamera();
    }
    void syncAll()
    {
        m_exposure.syncFromCamera();
        m_whiteBalance.syncFromCamera();
        m_color.syncFromCamera();
    }
    void showAll()
    {
        for (QWidget* panel : {static_cast<QWidget*>(&m_exposure), static_cast<QWidget*>(&m_whiteBalance),
                               static_cast<QWidget*>(&m_color)}) {
            // Mouse tests need visible panels, because the click position is worked out from the
            // slider's laid-out width.
            panel->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
        }
    }
    // Finds a control by its object name, so these strings must match the names set in the panels.
    // EXPECT is used because ASSERT works only in functions returning void; it prints the missing
    // name before the caller uses the pointer.
    template <typename T>
    static T* control(QWidget& panel, const char* name)
    {
        T* found = panel.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static MySlider* slider(QWidget& panel, const char* name) { return control<MySlider>(panel, name); }
    static QString label(QWidget& panel, const char* name) { return control<QLabel>(panel, name)->text(); }
    // What the camera received since request number first, once `expected` requests have
    // arrived: the panels' requests travel on the camera's own thread.
    std::vector<Sent> sentSince(std::size_t first, std::size_t expected = 0) const
    {
        // A shortfall shows in what the caller compares, so the wait's own result is not needed.
        (void)QTest::qWaitFor([&] { return m_sim->requestCount() >= first + expected; }, 10000 * kSanitizerSlowdown);
        // Takes everything after first, not just the expected number, so that a surplus request
        // which has arrived also makes the comparison fail. With expected at 0 the wait is
        // satisfied at once and the log is read as it stands.
        std::vector<Sent> sent;
        for (const SimulatedCamera::Request& request : m_sim->requestsSince(first))
            sent.emplace_back(request.code, request.value);
        return sent;
    }
    // Manual exposure and white balance, so every slider of the panels can be moved.
    void cameraInManualModes()
    {
        // The modes change on the camera's side and not through the panels, so the check boxes
        // follow only after a refresh or sync.
        cameraChanges(TAVRAWCAM_PARAM_AUTO_EXPOSURE, VideoProperty_AutoExposure, 0);
        cameraChanges(TAVRAWCAM_PARAM_AUTO_WHITE_BALANCE, VideoProperty_WhiteBalanceAuto, 0);
    }

    // Built together with the test object, before SetUp opens the camera, and destroyed after
    // TearDown has deleted the hub. Their constructors and destructors therefore run with no
    // camera open.
    wifiexposure_gain m_exposure;
    wifiwhitebalance m_whiteBalance;
    wificolor_adjust m_color;
};

} // namespace

TEST_F(WifiPanelsTest, RefreshShowsRangesAndDefaultsAndSendsNothing)
{
    const std::size_t before = m_sim->requestCount();
    refreshAll();
    // The exposure slider counts in steps of 100 µs: the camera's range of 100 to 500000 becomes 1
    // to 5000, and its default of 20000 becomes 200, which the label shows as 20.00ms.
    const struct {
        QWidget& panel;
        const char* slider;
        int minimum, maximum, value;
    } shown[] = {
        {m_exposure, "Slider_ExposureTarget", 16, 235, 120},
        {m_exposure, "Slider_ExposureTime", 1, 5000, 200}, // 100 µs steps
        {m_exposure, "Slider_Gain", 1, 16, 1},
        {m_whiteBalance, "Slider_ColorTemp", 2000, 10000, 6500},
        {m_whiteBalance, "Slider_Green", 1, 400, 100},
        {m_color, "Slider_Hue", -180, 180, 0},
        {m_color, "Slider_Sharpness", 0, 100, 50},
    };
    for (const auto& s : shown) {
        const MySlider* moved = slider(s.panel, s.slider);
        EXPECT_EQ(moved->minimum(), s.minimum) << s.slider;
        EXPECT_EQ(moved->maximum(), s.maximum) << s.slider;
        EXPECT_EQ(moved->value(), s.value) << s.slider;
    }
    EXPECT_EQ(label(m_exposure, "label_ExposureTime"), QStringLiteral("20.00ms"));
    EXPECT_TRUE(control<QCheckBox>(m_exposure, "checkBox_AutoExposure")->isChecked());
    // Under automatic exposure the target is the one the user may set, while time and gain belong
    // to the camera; in manual mode it is the other way round.
    EXPECT_TRUE(slider(m_exposure, "Slider_ExposureTarget")->isEnabled());
    EXPECT_FALSE(slider(m_exposure, "Slider_ExposureTime")->isEnabled());
    EXPECT_FALSE(slider(m_exposure, "Slider_Gain")->isEnabled());
    EXPECT_TRUE(control<QCheckBox>(m_whiteBalance, "check_awb")->isChecked());
    EXPECT_FALSE(slider(m_whiteBalance, "Slider_Red")->isEnabled());
    EXPECT_TRUE(sentSince(before).empty());
}

TEST_F(WifiPanelsTest, SyncShowsWhatTheCameraReportsAndSendsNothing)
{
    refreshAll();
    // Comes after refreshAll(), so the panels still show the automatic modes and the sync has to
    // switch check boxes and locks as well as values.
    cameraInManualModes();
    cameraChanges(TAVRAWCAM_PARAM_GAIN, VideoProperty_Gain, 5);
    cameraChanges(TAVRAWCAM_PARAM_COLOR_TEMPERATURE, VideoProperty_ColorTemperature, 4000);
    cameraChanges(TAVRAWCAM_PARAM_RED_GAIN, VideoProperty_RedGain, 150);
    cameraChanges(TAVRAWCAM_PARAM_HUE, VideoProperty_Hue, 30);
    cameraChanges(TAVRAWCAM_PARAM_SHARPNESS, VideoProperty_Sharpness, 70);
    // Counted after all changes have reached the hub, so that only requests caused by the sync
    // itself would show.
    const std::size_t before = m_sim->requestCount();

    syncAll();

    const struct {
        QWidget& panel;
        const char* slider;
        int value;
        // Null where only the slider's value is compared, as for the colour temperature.
        const char* label;
        const char* text;
    } shown[] = {
        {m_exposure, "Slider_Gain", 5, "label_Gain", "5"},
        {m_whiteBalance, "Slider_ColorTemp", 4000, nullptr, nullptr},
        {m_whiteBalance, "Slider_Red", 150, "label_RedValue", "150"},
        {m_color, "Slider_Hue", 30, "label_Hue", "30"},
        {m_color, "Slider_Sharpness", 70, "label_Sharpness_Val", "70"},
    };
    for (const auto& s : shown) {
        EXPECT_EQ(slider(s.panel, s.slider)->value(), s.value) << s.slider;
        if (s.label)
            EXPECT_EQ(label(s.panel, s.label), QString::fromLatin1(s.text)) << s.label;
    }
    EXPECT_FALSE(control<QCheckBox>(m_exposure, "checkBox_AutoExposure")->isChecked());
    EXPECT_TRUE(slider(m_exposure, "Slider_ExposureTime")->isEnabled());
    EXPECT_FALSE(slider(m_exposure, "Slider_ExposureTarget")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(m_whiteBalance, "check_awb")->isChecked());
    EXPECT_TRUE(slider(m_whiteBalance, "Slider_ColorTemp")->isEnabled());
    EXPECT_TRUE(slider(m_whiteBalance, "Slider_Red")->isEnabled());
    EXPECT_TRUE(sentSince(before).empty());
}

TEST_F(WifiPanelsTest, GrooveClickMovesValueAndLabelButSendsNothing)
{
    // Manual modes come first because a disabled slider ignores the click and its value would not
    // move.
    cameraInManualModes();
    refreshAll();
    syncAll();
    showAll();
    const struct {
        QWidget& panel;
        const char* slider;
        const char* label;
    } clicked[] = {
        {m_exposure, "Slider_ExposureTime", "label_ExposureTime"},
        {m_exposure, "Slider_Gain", "label_Gain"},
        {m_whiteBalance, "Slider_Blue", "label_BlueValue"},
        {m_color, "Slider_Contrast", "label_Contrast"},
    };
    for (const auto& c : clicked) {
        MySlider* target = slider(c.panel, c.slider);
        const int valueBefore = target->value();
        const QString labelBefore = label(c.panel, c.label);
        const std::size_t before = m_sim->requestCount();
        // The click moves the slider by a page step without pressing the handle. The panel has to
        // tell this from a drag: the display follows, but only a drag is sent.
        clickGrooveAwayFromHandle(target);
        EXPECT_NE(target->value(), valueBefore) << c.slider;
        EXPECT_NE(label(c.panel, c.label), labelBefore) << c.label;
        EXPECT_TRUE(sentSince(before).empty()) << c.slider;
    }
}

TEST_F(WifiPanelsTest, DraggingTheTargetSendsItOnlyUnderAutomaticExposure)
{
    refreshAll(); // the camera starts with automatic exposure on
    MySlider* target = slider(m_exposure, "Slider_ExposureTarget");
    std::size_t before = m_sim->requestCount();
    dragSlider(target, 100);
    // Compares the whole list, so the drag must lead to exactly one request although the slider is
    // pressed, moved and released in separate steps.
    EXPECT_EQ(sentSince(before, 1), (std::vector<Sent>{{TAVRAWCAM_PARAM_EXPOSURE_TARGET, 100}}));
    EXPECT_EQ(label(m_exposure, "label_ExposureTarget"), QStringLiteral("100"));
    const auto requests = m_sim->requestsSince(before);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].device, SimulatedCamera::kName);
    EXPECT_EQ(requests[0].flag, 1);

    before = m_sim->requestCount();
    // The box was checked by the refresh, so one click clears it and the value sent is 0.
    control<QCheckBox>(m_exposure, "checkBox_AutoExposure")->click();
    EXPECT_EQ(sentSince(before, 1), (std::vector<Sent>{{TAVRAWCAM_PARAM_AUTO_EXPOSURE, 0}}));
    EXPECT_FALSE(target->isEnabled());

    before = m_sim->requestCount();
    // Disabling a Qt slider stops the user's input but not calls from code, so this drag still
    // moves the handle. The panel itself has to hold the value back.
    dragSlider(target, 90);
    EXPECT_TRUE(sentSince(before).empty());
}

TEST_F(WifiPanelsTest, ExposureOf1234ShowsStep12AndDraggingTo150Sends15000)
{
    refreshAll();
    // Automatic exposure goes off first, since the time slider is locked while it is on.
    cameraChanges(TAVRAWCAM_PARAM_AUTO_EXPOSURE, VideoProperty_AutoExposure, 0);
    cameraChanges(TAVRAWCAM_PARAM_EXPOSURE_TIME, VideoProperty_ExposureTime, 1234);
    m_exposure.syncFromCamera();
    MySlider* exposureTime = slider(m_exposure, "Slider_ExposureTime");
    // 1234 µs lies between steps 12 and 13 of 100 µs each and shows as 12. In the other direction,
    // step 150 below becomes 150 * 100 = 15000 µs, or 15.00ms.
    EXPECT_EQ(exposureTime->value(), 12);

    const std::size_t before = m_sim->requestCount();
    dragSlider(exposureTime, 150);
    EXPECT_EQ(sentSince(before, 1), (std::vector<Sent>{{TAVRAWCAM_PARAM_EXPOSURE_TIME, 15000}}));
    EXPECT_EQ(label(m_exposure, "label_ExposureTime"), QStringLiteral("15.00ms"));
}

TEST_F(WifiPanelsTest, AutomaticWhiteBalanceLocksTheGainsAndTheOneShotButton)
{
    refreshAll(); // the camera starts with automatic white balance on
    auto* awb = control<QCheckBox>(m_whiteBalance, "check_awb");
    auto* oneShot = control<QPushButton>(m_whiteBalance, "pushButton_WB");
    const char* const gains[] = {"Slider_Red", "Slider_Green", "Slider_Blue"};

    std::size_t before = m_sim->requestCount();
    awb->click();
    EXPECT_EQ(sentSince(before, 1), (std::vector<Sent>{{TAVRAWCAM_PARAM_AUTO_WHITE_BALANCE, 0}}));
    for (const char* gain : gains)
        EXPECT_TRUE(slider(m_whiteBalance, gain)->isEnabled()) << gain;
    EXPECT_TRUE(oneShot->isEnabled());

    before = m_sim->requestCount();
    // The second click goes back to automatic, so both directions of the switch are tested: 0 was
    // sent before and 1 is sent now.
    awb->click();
    EXPECT_EQ(sentSince(before, 1), (std::vector<Sent>{{TAVRAWCAM_PARAM_AUTO_WHITE_BALANCE, 1}}));
    for (const char* gain : gains)
        EXPECT_FALSE(slider(m_whiteBalance, gain)->isEnabled()) << gain;
    EXPECT_FALSE(slider(m_whiteBalance, "Slider_ColorTemp")->isEnabled());
    EXPECT_FALSE(oneShot->isEnabled());

    before = m_sim->requestCount();
    // As with the exposure target, moving the locked slider from code must not produce a request.
    dragSlider(slider(m_whiteBalance, "Slider_Red"), 300);
    EXPECT_TRUE(sentSince(before).empty());
}

TEST_F(WifiPanelsTest, OneShotWhiteBalanceAsksTheCameraAndTheGainsFollow)
{
    // The one-shot button is locked under automatic white balance, so the camera is put into
    // manual mode before the click.
    cameraInManualModes();
    refreshAll();
    m_whiteBalance.syncFromCamera();
    const std::size_t before = m_sim->requestCount();
    control<QPushButton>(m_whiteBalance, "pushButton_WB")->click();
    EXPECT_EQ(sentSince(before, 1), (std::vector<Sent>{{TAVRAWCAM_PARAM_ONE_PUSH_WHITE_BALANCE, 1}}));

    // The warm lamp needs less red than green; the camera reports the gains it chose.
    const int red = m_sim->camera().parameter(TAVRAWCAM_PARAM_RED_GAIN);
    // Makes sure that the button had an effect on the camera; without it the comparison below
    // could pass with a gain that never moved.
    ASSERT_LT(red, 100);
    // The camera already holds this gain. Setting it once more is a way to use the helper's wait,
    // so that the hub knows the value before the panel syncs.
    cameraChanges(TAVRAWCAM_PARAM_RED_GAIN, VideoProperty_RedGain, red);
    m_whiteBalance.syncFromCamera();
    EXPECT_EQ(slider(m_whiteBalance, "Slider_Red")->value(), red);
    EXPECT_EQ(label(m_whiteBalance, "label_RedValue"), QString::number(red));
}

TEST_F(WifiPanelsTest, ColourDefaultButtonSendsTheRememberedDefaults)
{
    // This is where the panel learns the defaults. The hue is changed only afterwards, and the
    // sync that shows 30 must not replace the remembered 0.
    refreshAll();
    cameraChanges(TAVRAWCAM_PARAM_HUE, VideoProperty_Hue, 30);
    m_color.syncFromCamera();
    const std::size_t before = m_sim->requestCount();
    // All five values go out in a fixed order, which the comparison of the lists also checks. Only
    // the hue differs from its default at this point.
    control<QPushButton>(m_color, "pushButton_Def")->click();
    // Hue, saturation, brightness, sharpness, contrast, the unchanged ones included.
    EXPECT_EQ(sentSince(before, 5), (std::vector<Sent>{{TAVRAWCAM_PARAM_HUE, 0},
                                                    {TAVRAWCAM_PARAM_SATURATION, 128},
                                                    {TAVRAWCAM_PARAM_BRIGHTNESS, 0},
                                                    {TAVRAWCAM_PARAM_SHARPNESS, 50},
                                                    {TAVRAWCAM_PARAM_CONTRAST, 0}}));
}
