// A UVC camera keeps what the user set on it: saving reads the camera's current control
// values (not the model defaults), loading writes them back, and the panels then show
// them instead of overwriting them. The picture comes from the synthetic UVC platform, the
// controls from an emulated USB camera of the same model that keeps what it is sent.
// GLib's headers first: they name members "signals", which Qt's headers define away.
#include "UsbTestbed.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "CameraSelection.h"
#include "ColorAdjustment.h"
#include "MainWindow.h"
#include "SettingsFixture.h"
#include "SettingsStore.h"
#include "UVCExposureControl.h"
#include "UVCWhite_Balance.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>

#include <memory>
#include <vector>

namespace {

constexpr uint8_t kGetCur = 0x81, kGetMin = 0x82, kGetMax = 0x83;
// wIndex of the camera terminal and of the processing unit on interface 0.
constexpr uint16_t kTerminal = 0x0100, kProcessing = 0x0200;
const QString kGroup = QStringLiteral("UVC_CAM_e301-ac8/");

std::vector<uint8_t> littleEndian(int value, int bytes)
{
    std::vector<uint8_t> data;
    for (int i = 0; i < bytes; ++i)
        data.push_back(uint8_t(value >> (8 * i)));
    return data;
}

class UvcSettingsWindowTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        m_usb = &m_testbed.addDevice(0x0AC8, 0xE301, 1); // on port 1-1, where the synthetic camera sits
        m_usb->keepWrittenValues();
        m_usb->setAnswer(kGetMin, 0x0200, kProcessing, littleEndian(-64, 2)); // brightness
        m_usb->setAnswer(kGetMax, 0x0200, kProcessing, littleEndian(64, 2));
        m_usb->setAnswer(kGetCur, 0x0200, kTerminal, {1}); // manual exposure
        m_usb->setAnswer(kGetCur, 0x0B00, kProcessing, {0}); // no automatic white balance
        powerOnValues();
    }
    void TearDown() override
    {
        m_window.reset();
        g_cameraKeyPrefix.clear();
        SettingsFixture::TearDown();
    }
    // What the camera holds when it is switched on, unlike anything the tests set.
    void powerOnValues()
    {
        m_usb->setAnswer(kGetCur, 0x0200, kProcessing, littleEndian(5, 2));
        m_usb->setAnswer(kGetCur, 0x0A00, kProcessing, littleEndian(5000, 2));
        m_usb->setAnswer(kGetCur, 0x0400, kTerminal, littleEndian(300, 4));
    }
    void start()
    {
        m_window = std::make_unique<MainWindow>(settings());
        m_window->show();
        ASSERT_EQ(g_curDevInfo.nType, CAMERA_UVC);
        ASSERT_EQ(m_window->findChild<QTabWidget*>("tabWidget_View")->count(), 1);
    }
    template <typename Panel>
    QSlider* slider(const char* name) const
    {
        return m_window->findChild<Panel*>()->contentWidget()->template findChild<QSlider*>(QString::fromLatin1(name));
    }

    UsbTestbed m_testbed;
    EmulatedUsbDevice* m_usb = nullptr;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace

TEST_F(UvcSettingsWindowTest, ValuesSetOnTheCameraAreSavedAndComeBackAfterARestart)
{
    enum Panel { Colour, Balance, Exposure };
    struct Case {
        const char* key;
        Panel panel;
        const char* sliderName;
        ZelCamVideoProperty property;
        int powerOn;
        int userValue;
    };
    const Case cases[] = {
        {"Brightness", Colour, "Slider_Bright", VideoProperty_Brightness, 5, -20},
        {"Color_Temp", Balance, "Slider_UVCColorTemp", VideoProperty_ColorTemperature, 5000, 3100},
        {"Exp_Time", Exposure, "Slider_UVCExposureTime", VideoProperty_ExposureTime, 300, 1200},
    };
    const auto sliderOf = [&](const Case& c) {
        switch (c.panel) {
        case Colour: return slider<ColorAdjustment>(c.sliderName);
        case Balance: return slider<UVCWhite_Balance>(c.sliderName);
        case Exposure: break;
        }
        return slider<UVCExposureControl>(c.sliderName);
    };

    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(settings().value(kGroup + c.key).toInt(), c.powerOn) << "first start: what the camera holds";
        EXPECT_EQ(sliderOf(c)->value(), c.powerOn);
        sliderOf(c)->setValue(c.userValue);
    }
    m_window.reset(); // quitting saves what the camera holds now
    restart();
    g_cameraKeyPrefix.clear();
    for (const Case& c : cases)
        EXPECT_EQ(settings().value(kGroup + c.key).toInt(), c.userValue) << c.key;

    powerOnValues(); // the camera was switched off in between
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        int64_t value = 0;
        g_pCameraHub->GetProperty(c.property, &value, nullptr);
        EXPECT_EQ(value, c.userValue) << "the stored value was written to the camera";
        EXPECT_EQ(sliderOf(c)->value(), c.userValue) << "and the panel shows it";
    }
}

// The camera answers for brightness only and stalls the range requests of the controls it
// lacks: those stay disabled, also after the panels were disabled while no camera was live
// and enabled again.
TEST_F(UvcSettingsWindowTest, ControlsTheCameraLacksStayDisabled)
{
    m_usb->stallUnansweredReads();
    start();
    struct Case {
        QSlider* slider;
        bool present;
    };
    const Case cases[] = {
        {slider<ColorAdjustment>("Slider_Bright"), true},
        {slider<ColorAdjustment>("Slider_Hue"), false},
        {slider<ColorAdjustment>("Slider_Contrast"), false},
        {slider<UVCExposureControl>("Slider_UVCSharpness"), false},
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases)
            EXPECT_EQ(c.slider->isEnabled(), c.present) << c.slider->objectName().toStdString() << " pass " << pass;
        m_window->findChild<CameraSelection*>()->DisableCameraControlUI();
        for (const Case& c : cases)
            EXPECT_FALSE(c.slider->isEnabled()) << "no live camera: " << c.slider->objectName().toStdString();
        m_window->findChild<CameraSelection*>()->EnableCameraControlUI();
    }
}

// Panels start from the values their forms were drawn with; a camera whose range ends below
// them must not be sent the end of its range when the panels take the camera's range.
TEST_F(UvcSettingsWindowTest, ShowingANarrowRangeWritesNothingToTheCamera)
{
    struct Case {
        const char* sliderName;
        uint16_t selector;
    };
    const Case cases[] = {{"Slider_Bright", 0x0200}, {"Slider_Saturation", 0x0700}};
    for (const Case& c : cases) {
        m_usb->setAnswer(kGetMin, c.selector, kProcessing, littleEndian(0, 2));
        m_usb->setAnswer(kGetMax, c.selector, kProcessing, littleEndian(20, 2));
        m_usb->setAnswer(kGetCur, c.selector, kProcessing, littleEndian(5, 2));
    }
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sliderName);
        EXPECT_EQ(slider<ColorAdjustment>(c.sliderName)->maximum(), 20);
        EXPECT_EQ(slider<ColorAdjustment>(c.sliderName)->value(), 5);
        const auto* spin = m_window->findChild<ColorAdjustment*>()->contentWidget()->findChild<QDoubleSpinBox*>(
            QString::fromLatin1(c.sliderName) + QStringLiteral("_Spin"));
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->maximum(), 20);
        EXPECT_EQ(spin->value(), 5);
        for (const ControlRequest& request : m_usb->requests()) {
            const bool writesTheControl = request.request == 0x01 && request.value == c.selector &&
                                          request.index == kProcessing;
            EXPECT_FALSE(writesTheControl && request.data != littleEndian(5, 2)) << request;
        }
    }
}

int main(int argc, char** argv)
{
    ensureMockEnvironment(argc, argv);
    qputenv("KORVEX_UVC_PLATFORM", "synthetic");
    qputenv("KORVEX_DEMO_CAMERAS", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
