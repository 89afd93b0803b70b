/*
 * Builds a hub around a fresh simulated camera for each test and takes both down again. The
 * simulator comes first, since its constructor publishes the address, and is dropped only after
 * the hub is closed and deleted. The hub, device table and current device are globals, so TearDown
 * resets the hub and the current device for the next test.
 */
#include "WifiCameraFixture.h"

#include "CameraGlobals.h"
#include "CameraHub.h"

#include <QTest>

namespace {

constexpr int kWaitMs = 20000; // only ends a test that would otherwise hang

bool findWifiCamera()
{
    g_pCameraHub->GetDevList(g_devList, &g_devCount);
    for (int i = 0; i < g_devCount; ++i)
        if (g_devList[i].nType == CAMERA_WIFI) {
            g_pCameraHub->SetDevInfo(g_devList[i]);
            return true;
        }
    return false;
}

int64_t korvexValue(ZelCamVideoProperty property)
{
    int64_t value = 0;
    g_pCameraHub->GetProperty(property, &value, nullptr);
    return value;
}

} // namespace

void WifiCameraFixture::SetUp()
{
    SettingsFixture::SetUp();
    qputenv("KORVEX_DEMO_CAMERAS", "0");
    m_sim = std::make_unique<SimulatedCamera>();
    ASSERT_TRUE(m_sim->started());
    g_pCameraHub = new CameraHub;
    g_pCameraHub->InitApi();
    g_pCameraHub->SetEventCall(&WifiCameraFixture::ignoreEvent, &WifiCameraFixture::ignoreParam, this);
    ASSERT_TRUE(QTest::qWaitFor(findWifiCamera, kWaitMs));
    g_pCameraHub->GetDevInfo(&g_curDevInfo);
    g_pCameraHub->Open(&WifiCameraFixture::ignoreFrame, this);
}

void WifiCameraFixture::TearDown()
{
    if (g_pCameraHub) {
        g_pCameraHub->Close();
        g_pCameraHub->UnInitApi();
        delete g_pCameraHub;
        g_pCameraHub = nullptr;
    }
    g_curDevInfo = CameraDeviceInfo{};
    m_sim.reset();
    qputenv("KORVEX_DEMO_CAMERAS", "1");
    SettingsFixture::TearDown();
}

void WifiCameraFixture::cameraChanges(int code, ZelCamVideoProperty property, int value)
{
    ASSERT_TRUE(m_sim->camera().set(code, value));
    // Waits for the hub's value, not the camera's: the camera has changed already, but its report
    // still has to travel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return korvexValue(property) == value; }, kWaitMs));
}
