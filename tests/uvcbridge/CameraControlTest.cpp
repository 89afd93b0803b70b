// UVCCamera's property semantics over a real control channel: the synthetic
// platform supplies the video, an emulated USB camera answers the requests.
#include "UVCCap.h"
#include "UsbTestbed.h"
#include "capture/SyntheticPlatform.h"

#include <uvcbridge/UVCCamera.h>

#include <gtest/gtest.h>
#include <linux/videodev2.h>

namespace {

// Checks what reading, writing and resetting camera properties returns, and which USB control
// requests those calls cause. attach() gives the global engine a one-camera synthetic platform,
// adds an emulated USB device with the same ids to the testbed and then opens the camera, so each
// test calls it first. The tests script replies with setAnswer, call UVCCamera, and compare either
// the numbers handed back or the list from requests(). Since g_UVCCam is shared by all tests, each
// attach() sets its platform anew.
constexpr uint8_t kGetMin = 0x82, kGetMax = 0x83;

class UvcCameraControlTest : public ::testing::Test {
protected:
    // One camera: its video for the engine and, on the same USB port, its control channel.
    void attach(uint16_t vendorId, uint16_t productId)
    {
        uvcbridge::SyntheticCamera video;
        video.vendorId = vendorId;
        video.productId = productId;
        video.name = "Scope";
        video.busPath = "1-2";
        video.formats = {{64, 48, V4L2_PIX_FMT_YUYV}};
        uvcbridge::g_UVCCam.setPlatform(std::make_unique<uvcbridge::SyntheticPlatform>(
            std::vector<uvcbridge::SyntheticCamera>{video}));
        usb = &testbed.addDevice(vendorId, productId, 2);
        // ASSERT_EQ needs a function returning void, and a failure leaves attach() but not the
        // test that called it.
        ASSERT_EQ(camera.InitializeAPI(), 0);
        ASSERT_EQ(camera.UVCCamInit(0, nullptr, nullptr), 0);
    }

    void TearDown() override
    {
        // The camera is closed before the API is shut down. ClosedChannelReportsZeros has already
        // called UVCCamUnit, so there it runs twice.
        camera.UVCCamUnit();
        camera.UnInitializeAPI();
    }

    // Members are destroyed in reverse order, so camera goes first, while the testbed that usb
    // came from still exists.
    UsbTestbed testbed;
    EmulatedUsbDevice* usb = nullptr;
    UVCCamera camera;
};

TEST_F(UvcCameraControlTest, ReadsReportTheModelDefaultNotTheCameraSetting)
{
    attach(0x0AC8, 0xE301);
    // The reply bytes are little-endian signed 16-bit numbers: C0 FF is 0xFFC0, or -64, and 40 00
    // is 64. No default or current value is scripted.
    usb->setAnswer(kGetMin, 0x0200, 0x0200, {0xC0, 0xFF});
    usb->setAnswer(kGetMax, 0x0200, 0x0200, {0x40, 0x00});
    long min = 0, max = 0, def = 0;
    EXPECT_EQ(camera.Camera_Get_VideoPropertyRane(VideoProperty_Brightness, &min, &max, &def), 0);
    EXPECT_EQ(min, -64);
    EXPECT_EQ(max, 64);
    EXPECT_EQ(def, -1);
    long value = 0;
    EXPECT_EQ(camera.Camera_Get_VideoProperty(VideoProperty_Brightness, &value, nullptr), 0);
    EXPECT_EQ(value, -1);

    // The 3000 written here does not come back: the read gives 100, and the range is 1 to 16384
    // although no reply was scripted for exposure.
    camera.Camera_Set_VideoProperty(VideoProperty_ExposureTime, 3000, true);
    EXPECT_EQ(camera.Camera_Get_VideoProperty(VideoProperty_ExposureTime, &value, nullptr), 0);
    EXPECT_EQ(value, 100);
    EXPECT_EQ(camera.Camera_Get_VideoPropertyRane(VideoProperty_ExposureTime, &min, &max, &def), 0);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 16384);
}

TEST_F(UvcCameraControlTest, SwitchesRangeZeroToOneButStillAskTheCamera)
{
    attach(0x0AC8, 0xE301);
    // The scripted maximum of 8 must not show up as max, which is 1. The -1 start values prove
    // that all three outputs were written.
    usb->setAnswer(kGetMax, 0x0200, 0x0100, {8});
    long min = -1, max = -1, def = -1;
    camera.Camera_Get_VideoPropertyRane(VideoProperty_AutoExposure, &min, &max, &def);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 1);
    EXPECT_EQ(def, 1);
    ASSERT_EQ(usb->requests().size(), 2u);
    EXPECT_EQ(usb->requests()[1].index, 0x0100);
}

TEST_F(UvcCameraControlTest, WritesReachTheCameraAndUnhandledCodesDoNot)
{
    attach(0x0AC8, 0xE301);
    // The switch value 1 goes out as the single byte 8. 70000 is 0x11170, whose low 16 bits 0x1170
    // are sent as 70 11. RedGain and OnePushWhiteBalance also return 0 but add no request, so 0
    // does not mean that something was sent.
    EXPECT_EQ(camera.Camera_Set_VideoProperty(VideoProperty_AutoExposure, 1, true), 0);
    EXPECT_EQ(camera.Camera_Set_VideoProperty(VideoProperty_Brightness, 70000, true), 0);
    EXPECT_EQ(camera.Camera_Set_VideoProperty(VideoProperty_RedGain, 5, true), 0);
    EXPECT_EQ(camera.Camera_Set_VideoProperty(VideoProperty_OnePushWhiteBalance, 1, true), 0);
    const std::vector<ControlRequest> expected = {
        {0x21, 0x01, 0x0200, 0x0100, 1, {8}},
        {0x21, 0x01, 0x0200, 0x0200, 2, {0x70, 0x11}},  // 70000 cut to 16 bits
    };
    EXPECT_EQ(usb->requests(), expected);
}

TEST_F(UvcCameraControlTest, ModelWithoutDefaultsReadsMinusOne)
{
    attach(0x2861, 0xEB1A);
    long value = 0;
    camera.Camera_Get_VideoProperty(VideoProperty_Brightness, &value, nullptr);
    EXPECT_EQ(value, -1);
    // Starting from 5 shows that the call overwrites the outputs with zeros and does not leave
    // them alone.
    long min = 5, max = 5, def = 5;
    camera.Camera_Get_VideoPropertyRane(VideoProperty_ExposureTime, &min, &max, &def);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 0);
    EXPECT_EQ(def, 0);
}

TEST_F(UvcCameraControlTest, FactoryValuesAreWrittenOnlyForModelsThatHaveThem)
{
    attach(0x0AC8, 0xE301);
    // Contrast writes 12 as two bytes. Reserved8 returns 0 and ColorTemperature returns 1, yet
    // neither sends a request.
    EXPECT_EQ(camera.Camera_Set_VideoDefProperty(VideoProperty_Contrast), 0);
    EXPECT_EQ(camera.Camera_Set_VideoDefProperty(VideoProperty_Reserved8), 0);
    EXPECT_EQ(camera.Camera_Set_VideoDefProperty(VideoProperty_ColorTemperature), 1);
    const std::vector<ControlRequest> expected = {{0x21, 0x01, 0x0300, 0x0200, 2, {12, 0}}};
    EXPECT_EQ(usb->requests(), expected);
}

TEST_F(UvcCameraControlTest, ModelWithDefaultsButNoFactoryValuesRefuses)
{
    attach(0x1BCF, 0xE230);
    EXPECT_EQ(camera.Camera_Set_VideoDefProperty(VideoProperty_Hue), 1);
    EXPECT_TRUE(usb->requests().empty());
}

TEST_F(UvcCameraControlTest, ClosedChannelReportsZeros)
{
    attach(0x0AC8, 0xE301);
    // After closing, the range call still returns 0 but zeroes its outputs, and the later write
    // sends nothing. The empty list also shows that attach() itself causes no requests.
    camera.UVCCamUnit();
    long min = 3, max = 3, def = 3;
    EXPECT_EQ(camera.Camera_Get_VideoPropertyRane(VideoProperty_Gain, &min, &max, &def), 0);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 0);
    EXPECT_EQ(def, 0);
    camera.Camera_Set_VideoProperty(VideoProperty_Gain, 9, true);
    EXPECT_TRUE(usb->requests().empty());
}

}  // namespace
