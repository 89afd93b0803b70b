/*
 * Checks the camera facade against simulated cameras, along with the helpers that build settings
 * keys and display names. Facade tests first choose how many demo cameras exist, then list, select
 * and open one before they play it or use its properties; the teardown closes whatever a test left
 * open. Outputs are mostly preset to values the call should not produce, so that an untouched
 * output can be told from a written one. The key and name tests need no camera and run through
 * tables of inputs and expected texts.
 */
#include "CameraGlobals.h"
#include "CameraHub.h"
#include "CameraIdentity.h"
#include <zelcam.h>

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

namespace {

// A facade over a given number of demo cameras (no UVC camera and no WiFi camera here).
class CameraHubTest : public ::testing::Test {
protected:
    void startWith(int demoCameras)
    {
        // Set before the facade is created and initialised, so the count is in place whenever
        // either step looks for cameras.
        qputenv("KORVEX_DEMO_CAMERAS", QByteArray::number(demoCameras));
        m_hub = std::make_unique<CameraHub>();
        m_hub->InitApi();
    }
    void TearDown() override
    {
        // Stream, device and API are shut down in that order. Tests that never opened a camera
        // pass through here too, so Stop() and Close() must cope with nothing being open.
        if (m_hub) {
            m_hub->Stop();
            m_hub->Close();
            m_hub->UnInitApi();
        }
    }
    void openFirst()
    {
        int count = 0;
        m_hub->GetDevList(m_list, &count);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_GE(count, 1);
        m_hub->SetDevInfo(m_list[0]);
        m_hub->Open(&ignoreFrame, nullptr);
    }
    static int ignoreFrame(int, unsigned char*, BITMAPINFOHEADER*, void*) { return 1; }

    std::unique_ptr<CameraHub> m_hub;
    // One entry more than the facade may fill; the spare one shows a write past the end.
    CameraDeviceInfo m_list[kMaxCameraDevices + 1] = {};
};

} // namespace

TEST_F(CameraHubTest, MergesTwoSdkCamerasWithUsb2Naming)
{
    startWith(2);
    int count = -1;
    m_hub->GetDevList(m_list, &count);
    ASSERT_EQ(count, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(m_list[i].nType, CAMERA_ZEL);
        EXPECT_EQ(m_list[i].nIndex, i);
        EXPECT_EQ(m_list[i].nDevIndex, i);
        EXPECT_EQ(m_list[i].nVendorID, ZELCAM_DEMO_VENDOR_ID);
        // The demo cameras have consecutive product ids, which tells the two entries apart.
        EXPECT_EQ(m_list[i].nProductID, ZELCAM_DEMO_PRODUCT_ID + i);
    }
    EXPECT_STREQ(m_list[0].szName, "Demo Microscope Camera 1");
    // The second camera reports USB 2 mode, and the merged list must show that both in the flags
    // and as a suffix to the name.
    EXPECT_EQ(m_list[1].nUsbInfo1, 1);
    EXPECT_EQ(m_list[1].nUsbInfo2, 1);
    EXPECT_STREQ(m_list[1].szName, "Demo Microscope Camera 2(USB2.0 mode)");
}

TEST_F(CameraHubTest, NeverWritesPastTheProgramsList)
{
    startWith(20);
    // Four bytes of 0x5a read back as the int 0x5a5a5a5a, so any write to the spare entry's type
    // would show.
    std::memset(&m_list[kMaxCameraDevices], 0x5a, sizeof(CameraDeviceInfo));
    int count = 0;
    m_hub->GetDevList(m_list, &count);
    EXPECT_EQ(count, kMaxCameraDevices);
    EXPECT_EQ(m_list[kMaxCameraDevices].nType, 0x5a5a5a5a);
    // The last permitted entry must be filled as well, so the list is cut exactly at its limit and
    // not earlier.
    EXPECT_EQ(m_list[kMaxCameraDevices - 1].nIndex, kMaxCameraDevices - 1);
}

TEST_F(CameraHubTest, NoCamerasGiveEmptyList)
{
    startWith(0);
    // Starts at -1 because an untouched 0 would pass for an empty list.
    int count = -1;
    m_hub->GetDevList(m_list, &count);
    EXPECT_EQ(count, 0);
}

TEST_F(CameraHubTest, StreamFlagFollowsPlayStopAndClose)
{
    startWith(1);
    EXPECT_TRUE(m_hub->isStopped());
    m_hub->Stop(); // right after construction: nothing to stop
    EXPECT_TRUE(m_hub->isStopped());
    // The type is already defined before any camera has been selected.
    EXPECT_EQ(m_hub->currentType(), CAMERA_ZEL);
    openFirst();
    m_hub->Play();
    // A repeated Play() must leave the stream running.
    m_hub->Play();
    EXPECT_FALSE(m_hub->isStopped());
    // Closed without a Stop() first: closing alone has to end the stream, and the camera must then
    // open and play again.
    m_hub->Close();
    EXPECT_TRUE(m_hub->isStopped());
    m_hub->SetDevInfo(m_list[0]);
    m_hub->Open(&ignoreFrame, nullptr);
    m_hub->Play();
    EXPECT_FALSE(m_hub->isStopped());
}

TEST_F(CameraHubTest, PropertiesBeforeAnyCameraFailWithoutTouchingOutputs)
{
    startWith(1);
    // Three different values, so that an overwritten or swapped output is noticed.
    int64_t min = 7, max = 8, current = 9;
    EXPECT_EQ(m_hub->GetPropertyRange(VideoProperty_Hue, &min, &max, &current), 1);
    EXPECT_EQ(min, 7);
    EXPECT_EQ(max, 8);
    EXPECT_EQ(current, 9);
}

TEST_F(CameraHubTest, ChannelGainIsWrittenTogetherWithTheOtherTwo)
{
    startWith(1);
    openFirst();
    ASSERT_EQ(m_hub->SetProperty(VideoProperty_RedGain, 100, true), 0);
    m_hub->SetProperty(VideoProperty_GreenGain, 120, true);
    m_hub->SetProperty(VideoProperty_BlueGain, 140, true);
    // Red changes last, once green and blue have values of their own. If the facade sent stale or
    // default values for the other two, 120 and 140 would be lost here.
    m_hub->SetProperty(VideoProperty_RedGain, 200, true);
    int64_t red = 0, green = 0, blue = 0;
    m_hub->GetProperty(VideoProperty_RedGain, &red, nullptr);
    m_hub->GetProperty(VideoProperty_GreenGain, &green, nullptr);
    m_hub->GetProperty(VideoProperty_BlueGain, &blue, nullptr);
    EXPECT_EQ(red, 200);
    EXPECT_EQ(green, 120);
    EXPECT_EQ(blue, 140);
}

TEST_F(CameraHubTest, ExposureTargetIsSentAsLowByte)
{
    startWith(1);
    openFirst();
    // Only the low byte survives: 300 - 256 = 44.
    m_hub->SetProperty(VideoProperty_ExposureTarget, 300, true);
    int64_t target = 0;
    m_hub->GetProperty(VideoProperty_ExposureTarget, &target, nullptr);
    EXPECT_EQ(target, 44);
}

TEST_F(CameraHubTest, FrameSpeedLevelsAreOffsetByOne)
{
    startWith(1);
    openFirst();
    m_hub->SetFrameSpeed(0);
    int level = -1;
    m_hub->GetFrameSpeed(&level);
    EXPECT_EQ(level, 0);
    // Levels 0 and 2 must both come back as given, so the offset added on writing has to be taken
    // off again on reading.
    m_hub->SetFrameSpeed(2);
    m_hub->GetFrameSpeed(&level);
    EXPECT_EQ(level, 2);
}

TEST_F(CameraHubTest, RegionOfInterestIsNotOfferedAsResolution)
{
    startWith(1);
    openFirst();
    int count = 0;
    m_hub->GetResolutionCount(&count);
    // The SDK's count includes the region of interest, hence one less; index 0 must still be the
    // full 2592 x 1944.
    EXPECT_EQ(count, ZELCAM_RESOLUTION_COUNT - 1);
    int width = 0, height = 0;
    m_hub->GetResolutionByIndex(0, &width, &height);
    EXPECT_EQ(width, 2592);
    EXPECT_EQ(height, 1944);
}

TEST_F(CameraHubTest, UnsupportedPropertiesReportFailureAndKeepOutputs)
{
    startWith(1);
    openFirst();
    // Reading the range must return 1, the failure code, and leave all three outputs as they were.
    for (ZelCamVideoProperty property : {VideoProperty_Reserved6, VideoProperty_Reserved8,
                                         VideoProperty_OnePushWhiteBalance, ZelCamVideoProperty(22)}) {
        int64_t min = 1, max = 2, current = 3;
        EXPECT_EQ(m_hub->GetPropertyRange(property, &min, &max, &current), 1) << property;
        EXPECT_EQ(min, 1);
        EXPECT_EQ(max, 2);
        EXPECT_EQ(current, 3);
    }
    EXPECT_EQ(m_hub->SetProperty(VideoProperty_Reserved6, 1, true), 1);
}

TEST_F(CameraHubTest, RangesFollowTheSdkTable)
{
    startWith(1);
    openFirst();
    struct Case {
        ZelCamVideoProperty property;
        int64_t min, max;
    };
    const Case cases[] = {
        {VideoProperty_Brightness, -100, 100}, {VideoProperty_Contrast, 0, 256},
        {VideoProperty_Hue, -180, 180},        {VideoProperty_Saturation, 0, 200},
        {VideoProperty_Sharpness, 30, 100},    {VideoProperty_Gamma, 1, 255},
        {VideoProperty_RedGain, 10, 400},      {VideoProperty_ExposureTarget, 1, 255},
        {VideoProperty_ColorTemperature, 1500, 15000}, {VideoProperty_PowerFrequency, 0, 1},
        {VideoProperty_Gain, ZELCAM_ANALOG_GAIN_MIN, ZELCAM_ANALOG_GAIN_MAX},
        {VideoProperty_ExposureTime, ZELCAM_EXPOSURE_MIN_US, ZELCAM_EXPOSURE_MAX_US},
    };
    for (const Case& c : cases) {
        int64_t min = 0, max = 0, current = 0;
        EXPECT_EQ(m_hub->GetPropertyRange(c.property, &min, &max, &current), 0) << c.property;
        EXPECT_EQ(min, c.min) << c.property;
        EXPECT_EQ(max, c.max) << c.property;
    }
    // Starts at 5 so that the expected 0 must really have been written.
    int64_t min = 0, max = 0, current = 5;
    m_hub->GetPropertyRange(VideoProperty_WhiteBalanceAuto, &min, &max, &current);
    EXPECT_EQ(current, 0) << "a one-shot white balance has no lasting state";
}

TEST(CameraKeyPrefix, BuiltFromProductAndVendorInLowercaseHexThenSerialElsePort)
{
    struct Case {
        int32_t type, vendor, product;
        const char* port;
        const char* serial;
        const char* prefix;
        const char* model;
    };
    // Hex digits lose their leading zeros, product first: 0x0825 and 0x046D give 825-46d. A serial
    // number wins over the port, and its slash becomes an underscore, since QSettings would take a
    // slash as a group separator. The model prefix leaves out both, so cameras of one model share
    // it. WiFi cameras use the ZEL prefix.
    const Case cases[] = {
        {CAMERA_UVC, 0x046D, 0x0825, "", "", "UVC_CAM_825-46d", "UVC_CAM_825-46d"},
        {CAMERA_UVC, 0x046D, 0x0825, "1-3.2", "", "UVC_CAM_825-46d_USB_1-3.2", "UVC_CAM_825-46d"},
        {CAMERA_UVC, 0x046D, 0x0825, "1-3.2", "A1B2C3", "UVC_CAM_825-46d_SN_A1B2C3", "UVC_CAM_825-46d"},
        {CAMERA_UVC, 0x046D, 0x0825, "1-2", "SN/01", "UVC_CAM_825-46d_SN_SN_01", "UVC_CAM_825-46d"},
        {CAMERA_ZEL, 0x5A43, 0x0500, "", "", "ZEL_CAM_500-5a43", "ZEL_CAM_500-5a43"},
        {CAMERA_WIFI, 0, 0, "", "", "ZEL_CAM_0-0", "ZEL_CAM_0-0"},
    };
    for (const Case& c : cases) {
        CameraDeviceInfo info{};
        info.nType = c.type;
        info.nVendorID = c.vendor;
        info.nProductID = c.product;
        std::snprintf(info.szPort, sizeof info.szPort, "%s", c.port);
        std::snprintf(info.szSerial, sizeof info.szSerial, "%s", c.serial);
        EXPECT_EQ(cameraKeyPrefixFor(info), QString(c.prefix));
        EXPECT_EQ(cameraModelKeyPrefixFor(info), QString(c.model));
    }
}

TEST(CameraNames, RepeatedNameIsSaidOnce)
{
    struct Case {
        const char* name;
        const char* shown;
    };
    // A name is shortened only when the texts on both sides of the colon are equal. The bare
    // separator has two empty halves and must stay, or the name would become empty.
    const Case cases[] = {
        {"HD USB CAMERA: HD USB CAMERA", "HD USB CAMERA"},
        {"USB2.0 Camera: USB2.0 Camera", "USB2.0 Camera"},
        {"Microscope: Infrared", "Microscope: Infrared"},
        {"USB2.0 Camera", "USB2.0 Camera"},
        {": ", ": "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withoutRepeatedName(c.name), c.shown) << c.name;
}

TEST(CameraNames, IdenticalCamerasAreToldApartByPortElseByNumber)
{
    struct Row {
        const char* name;
        const char* port;
        const char* shown;
    };
    // Only names that occur more than once get a suffix, so the single microscope stays plain
    // despite having a port. Without a port, the equal names are counted from 1 in list order.
    const Row rows[] = {
        {"USB2.0 Camera", "1-2", "USB2.0 Camera (USB 1-2)"},
        {"Lab Microscope", "1-4", "Lab Microscope"},
        {"USB2.0 Camera", "1-3.1", "USB2.0 Camera (USB 1-3.1)"},
        {"Demo Camera", "", "Demo Camera (1)"},
        {"Demo Camera", "", "Demo Camera (2)"},
    };
    CameraDeviceInfo list[std::size(rows)] = {};
    for (size_t i = 0; i < std::size(rows); ++i) {
        std::snprintf(list[i].szName, sizeof list[i].szName, "%s", rows[i].name);
        std::snprintf(list[i].szPort, sizeof list[i].szPort, "%s", rows[i].port);
    }
    // Rewrites the names in the list itself.
    nameCamerasApart(list, int(std::size(rows)));
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_STREQ(list[i].szName, rows[i].shown) << "row " << i;
}
