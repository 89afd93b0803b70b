// The WiFi route of the camera facade, end to end against the simulated camera.
#include "CameraHub.h"
#include "WifiCameraSimulator.h"
#include "WifiTestSupport.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

// Collects what the camera facade reports, for tests that run the WiFi route from CameraHub down
// to a simulated camera. The fixture starts the simulator, hooks these callbacks into the hub,
// waits for the list event and picks the WiFi camera out of the device list; openAndPlay then
// selects, opens and starts it. The fields are atomic because callbacks write them on other
// threads while the tests poll them through waitUntil.
struct Window {
    std::atomic<int> listEvents{0};
    std::atomic<int> paramReports{0};
    std::atomic<int> frames{0};
    std::atomic<int> bitCount{0};
    std::atomic<int> width{0};

    static int onEvent(int event, void* context)
    {
        if (event == 1)
            ++static_cast<Window*>(context)->listEvents;
        return 0;
    }
    static int onParam(void* context, int, int, int, int, int)
    {
        ++static_cast<Window*>(context)->paramReports;
        return 0;
    }
    static int onFrame(int, unsigned char*, BITMAPINFOHEADER* header, void* context)
    {
        auto* self = static_cast<Window*>(context);
        self->bitCount = header->biBitCount;
        self->width = header->biWidth;
        // Counted last, so whoever sees the new count also sees the bit count and width of a
        // frame.
        ++self->frames;
        return 0;
    }
};

class WifiCameraHubTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_simulator.addCamera(kCameraName);
        ASSERT_TRUE(m_simulator.start());
        // Set before the hub starts to watch for cameras, and only after start, when the port is
        // known.
        qputenv("KORVEX_WIFI_ADDRESS", ("127.0.0.1:" + std::to_string(m_simulator.port())).c_str());
        m_hub.InitApi();
        m_hub.SetEventCall(&Window::onEvent, &Window::onParam, &m_window);
        ASSERT_TRUE(waitUntil([&] { return m_window.listEvents > 0; }));
        int count = 0;
        m_hub.GetDevList(m_list, &count);
        // The list can hold cameras of other types attached to the machine, so the WiFi one is
        // found by type, not by position.
        for (int i = 0; i < count; ++i) {
            if (m_list[i].nType == CAMERA_WIFI)
                m_wifi = m_list[i];
        }
        ASSERT_EQ(m_wifi.nType, CAMERA_WIFI);
        m_count = count;
    }
    void TearDown() override
    {
        m_hub.Stop();
        m_hub.Close();
        m_hub.UnInitApi();
        m_simulator.stop();
        qputenv("KORVEX_WIFI_ADDRESS", "127.0.0.1");
    }
    void openAndPlay()
    {
        // Open takes no device, so the choice has to be made here first.
        m_hub.SetDevInfo(m_wifi);
        m_hub.Open(&Window::onFrame, &m_window);
        m_hub.Play();
        ASSERT_TRUE(waitUntil([&] { return m_window.frames >= 2; }));
    }

    WifiCameraSimulator m_simulator;
    CameraHub m_hub;
    Window m_window;
    // GetDevList gets no array size, so the array must have room for kMaxCameraDevices entries.
    CameraDeviceInfo m_list[kMaxCameraDevices] = {};
    CameraDeviceInfo m_wifi{};
    int m_count = 0;
};

} // namespace

TEST_F(WifiCameraHubTest, TheWifiCameraIsListedLastWithoutUsbIdentity)
{
    // nIndex counts through the whole list, nDevIndex only through the WiFi cameras: behind two
    // other cameras they would be 2 and 0.
    EXPECT_EQ(m_wifi.nIndex, m_count - 1);
    EXPECT_EQ(m_wifi.nDevIndex, 0);
    EXPECT_EQ(m_wifi.nVendorID, 0);
    EXPECT_EQ(m_wifi.nProductID, 0);
    EXPECT_EQ(m_wifi.nUsbInfo1, 0);
    EXPECT_EQ(m_wifi.nUsbInfo2, 0);
    EXPECT_STREQ(m_wifi.szName, kCameraName);
}

TEST_F(WifiCameraHubTest, StreamsRgbFramesAndMeasuresTheRate)
{
    openAndPlay();
    EXPECT_EQ(m_hub.currentType(), CAMERA_WIFI);
    EXPECT_EQ(m_window.bitCount, 24);
    EXPECT_EQ(m_window.width, 640);
    ASSERT_TRUE(waitUntil([&] { return m_hub.GetCaptureFrameRate() > 0.0f; }));
    EXPECT_EQ(m_hub.GetDisplayFrameRate(), m_hub.GetCaptureFrameRate());
}

TEST_F(WifiCameraHubTest, PropertiesTravelToTheCameraAndBack)
{
    openAndPlay();
    ASSERT_EQ(m_hub.SetProperty(VideoProperty_AutoExposure, 0, true), 0);
    ASSERT_EQ(m_hub.SetProperty(VideoProperty_ExposureTime, 15000, true), 0);
    int64_t exposure = 0;
    ASSERT_TRUE(waitUntil([&] {
        m_hub.GetProperty(VideoProperty_ExposureTime, &exposure, nullptr);
        return exposure == 15000;
    }));
    int64_t min = 0, max = 0, second = 0;
    m_hub.GetPropertyRange(VideoProperty_ExposureTarget, &min, &max, &second);
    EXPECT_EQ(min, 16);
    EXPECT_EQ(max, 235);
    EXPECT_EQ(second, 120);

    // -5 marks an untouched output: the WiFi route leaves both queries unanswered.
    int still = -5, speed = -5;
    m_hub.GetStillResolutionIndex(&still);
    m_hub.GetFrameSpeed(&speed);
    EXPECT_EQ(still, -5);
    EXPECT_EQ(speed, -5);
    EXPECT_GT(m_window.paramReports, 0);
}

TEST_F(WifiCameraHubTest, ResolutionsComeFromTheCamera)
{
    openAndPlay();
    int count = 0, width = 0, height = 0;
    // The list arrives from the camera on the camera's own thread.
    EXPECT_TRUE(waitUntil([&] {
        m_hub.GetResolutionCount(&count);
        return count == 4;
    }));
    m_hub.GetResolutionByIndex(count - 1, &width, &height);
    EXPECT_EQ(width, 2592);
    EXPECT_EQ(height, 1944);
    m_hub.SetResolutionIndex(1);
    int index = -1;
    m_hub.GetResolutionIndex(&index);
    EXPECT_EQ(index, 1);
    // Waited for, as frames of the old 640 width can still arrive after the index has changed.
    EXPECT_TRUE(waitUntil([&] { return m_window.width == 1280; }));
}
