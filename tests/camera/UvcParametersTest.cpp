// A UVC camera's settings are what it holds: every control its panels show is saved and
// applied again after a restart, and a camera that has gone saves nothing, so its stored
// settings survive the unplugging. The cameras are emulated uvcvideo nodes, so the
// program runs again under the emulation.
#include "CameraHubFixture.h"
#include "CameraParameters.h"
#include "SettingsStore.h"
#include "V4l2EmulationMain.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QThread>

#include <atomic>
#include <cstring>

namespace {

struct Control {
    const char* key;
    ZelCamVideoProperty property;
    int userValue;
    int otherValue; // what the camera holds after being switched off and on
};

// Manual exposure and white balance first, so that the time and temperature hold.
const Control kControls[] = {
    {"AE", VideoProperty_AutoExposure, 0, 1},
    {"AWB", VideoProperty_WhiteBalanceAuto, 0, 1},
    {"Brightness", VideoProperty_Brightness, 17, -3},
    {"Contrast", VideoProperty_Contrast, 71, 32},
    {"Saturation", VideoProperty_Saturation, 90, 64},
    {"Hue", VideoProperty_Hue, -12, 0},
    {"Gamma", VideoProperty_Gamma, 180, 100},
    {"Gain", VideoProperty_Gain, 40, 0},
    {"PowerFre", VideoProperty_PowerFrequency, 2, 1},
    {"Sharpness", VideoProperty_Sharpness, 5, 2},
    {"Exp_Time", VideoProperty_ExposureTime, 625, 157},
    {"Color_Temp", VideoProperty_ColorTemperature, 3100, 4600},
};

std::atomic<int> g_frames{0};

int countFrame(int, unsigned char*, BITMAPINFOHEADER*, void*)
{
    ++g_frames;
    return 1;
}

template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(10);
    }
    return true;
}

class UvcParametersTest : public CameraHubFixture {
protected:
    void SetUp() override
    {
        CameraHubFixture::SetUp();
        g_frames = 0;
    }
    // Opens the listed camera of this name and streams from it, as selecting it does.
    void open(const char* name)
    {
        int count = 0;
        g_pCameraHub->GetDevList(g_devList, &count);
        for (int i = 0; i < count; ++i) {
            if (std::strstr(g_devList[i].szName, name)) {
                select(g_devList[i]);
                ASSERT_EQ(g_curDevInfo.nType, CAMERA_UVC);
                ASSERT_EQ(g_pCameraHub->Open(&countFrame, nullptr), 0);
                ASSERT_EQ(g_pCameraHub->Play(), 0);
                return;
            }
        }
        FAIL() << "no camera named " << name;
    }
    void close()
    {
        g_pCameraHub->Stop();
        g_pCameraHub->Close();
    }
    static int held(ZelCamVideoProperty property) { return int(g_pCameraHub->HeldValue(property).value_or(-9999)); }
    QVariant stored(const char* key) { return settings().value(g_cameraKeyPrefix + "/" + key); }
};

} // namespace

TEST_F(UvcParametersTest, EveryControlIsSavedAndAppliedAfterARestart)
{
    open("Lab Microscope");
    for (const Control& c : kControls)
        g_pCameraHub->SetProperty(c.property, c.userValue, true);
    SaveCameraParameters(settings());
    close();
    restart();

    open("Lab Microscope");
    for (const Control& c : kControls) // the camera was switched off in between
        g_pCameraHub->SetProperty(c.property, c.otherValue, true);
    LoadCameraParameters(settings());
    for (const Control& c : kControls) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(stored(c.key).toInt(), c.userValue);
        EXPECT_EQ(held(c.property), c.userValue) << "applied on open";
    }
}

TEST_F(UvcParametersTest, ACameraThatHasGoneKeepsItsStoredSettings)
{
    open("Unplugged Microscope");
    const char* keys[] = {"Brightness", "Contrast", "Saturation", "Sharpness"};
    const int values[] = {17, 71, 90, 5};
    for (int i = 0; i < 4; ++i)
        settings().setValue(g_cameraKeyPrefix + "/" + keys[i], values[i]);
    ASSERT_TRUE(waitUntil([] { return g_frames >= 10; }));
    QThread::msleep(300); // the camera left after its tenth frame
    ASSERT_EQ(g_frames, 10) << "unplugged";

    SaveCameraParameters(settings());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(stored(keys[i]).toInt(), values[i]) << keys[i] << ": not the failed read's 0";
}

int main(int argc, char** argv)
{
    if (!runUnderV4l2Emulation(argv, KORVEX_V4L2_EMULATION_LIBRARY,
                               KORVEX_FIXTURES_DIR "/v4l2-emulation/usual-controls.json"))
        return 127;
    qputenv("KORVEX_DEMO_CAMERAS", "0");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
