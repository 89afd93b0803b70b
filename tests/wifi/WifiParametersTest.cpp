// A WiFi camera's saved settings are what it holds, not its factory values, so reopening
// it gives back what the user set.
#include "CameraHubFixture.h"
#include "CameraParameters.h"
#include "SettingsStore.h"
#include "WifiCameraSimulator.h"
#include "WifiTestSupport.h"

#include <QSettings>

#include <string>

namespace {

// One setting under test. The key is the name under the camera's settings group, and the same
// property is used both to set the value and to ask the hub what it holds.
struct Control {
    const char* key;
    ZelCamVideoProperty property;
    int userValue;
};

const Control kControls[] = {
    {"Color_Temp", VideoProperty_ColorTemperature, 4590},
    {"WB_R", VideoProperty_RedGain, 84},
    {"WB_G", VideoProperty_GreenGain, 100},
    {"WB_B", VideoProperty_BlueGain, 131},
    {"Saturation", VideoProperty_Saturation, 40},
};

int ignoreFrame(int, unsigned char*, BITMAPINFOHEADER*, void*)
{
    return 0;
}
int ignoreEvent(int, void*)
{
    return 0;
}
int ignoreParam(void*, int, int, int, int, int)
{
    return 0;
}

class WifiParametersTest : public CameraHubFixture {
protected:
    void SetUp() override
    {
        m_simulator.addCamera(kCameraName);
        ASSERT_TRUE(m_simulator.start());
        // The port is known only once the simulator runs, and the address is in place before the
        // base SetUp runs.
        qputenv("KORVEX_WIFI_ADDRESS", ("127.0.0.1:" + std::to_string(m_simulator.port())).c_str());
        CameraHubFixture::SetUp();
        g_pCameraHub->SetEventCall(&ignoreEvent, &ignoreParam, nullptr);
        ASSERT_TRUE(waitUntil([] { return selectWifiCamera(); }));
        g_pCameraHub->Open(&ignoreFrame, nullptr);
        g_pCameraHub->Play();
    }
    void TearDown() override
    {
        // The hub fixture goes down while its camera still answers. The address then loses its
        // port, so a later test is not pointed at the stopped simulator.
        CameraHubFixture::TearDown();
        m_simulator.stop();
        qputenv("KORVEX_WIFI_ADDRESS", "127.0.0.1");
    }
    static bool selectWifiCamera()
    {
        // With no WiFi camera listed yet this returns false, and waitUntil in SetUp asks again.
        int count = 0;
        g_pCameraHub->GetDevList(g_devList, &count);
        for (int i = 0; i < count; ++i) {
            if (g_devList[i].nType == CAMERA_WIFI) {
                select(g_devList[i]);
                return true;
            }
        }
        return false;
    }

    WifiCameraSimulator m_simulator;
};

} // namespace

TEST_F(WifiParametersTest, SavingStoresWhatTheCameraHoldsNotItsDefaults)
{
    // Automatic white balance goes off first, so the three gains set next are the user's to
    // decide.
    g_pCameraHub->SetProperty(VideoProperty_WhiteBalanceAuto, 0, true);
    for (const Control& c : kControls)
        g_pCameraHub->SetProperty(c.property, c.userValue, true);
    // The values must have reached the hub before saving, otherwise the save could still see older
    // ones.
    for (const Control& c : kControls) {
        ASSERT_TRUE(waitUntil([&c] { return g_pCameraHub->HeldValue(c.property) == int64_t(c.userValue); }))
            << c.key << ": the camera reports what it was set to";
    }
    SaveCameraParameters(settings());
    for (const Control& c : kControls)
        EXPECT_EQ(settings().value(g_cameraKeyPrefix + "/" + c.key).toInt(), c.userValue) << c.key;
}
