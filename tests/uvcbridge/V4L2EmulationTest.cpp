// The V4L2 side on an emulated video node: listing a camera with its sizes,
// and controls going through V4L2 while the video driver holds the camera.
#include "EmulatedVideoNode.h"
#include "UsbTestbed.h"
#include "capture/V4L2Platform.h"

#include <uvcbridge/ZelUVCCameraControl.h>

#include <gtest/gtest.h>
#include <linux/videodev2.h>

namespace {

using uvcbridge::CaptureDevice;
using uvcbridge::FrameFormat;

// Drives the camera library against an emulated USB camera with an emulated video node hung on it
// as /dev/video0. One test lists devices through V4L2Platform; the other two open the camera
// through the C interface, InitApi first and then Init, and set controls. The same camera keeps
// two logs, node.writes() for V4L2 and camera->requests() for usbfs, so a test can tell which way
// a control went by finding it in one log and the other empty.
EmulatedVideoNode makeNode()
{
    // The H264 size is here to be left out: the listing test expects the MJPEG and YUYV sizes
    // without 1920x1080.
    return EmulatedVideoNode(
        {{V4L2_PIX_FMT_MJPEG, {{1280, 720}, {640, 480}}},
         {V4L2_PIX_FMT_H264, {{1920, 1080}}},
         {V4L2_PIX_FMT_YUYV, {{640, 480}, {320, 240}}}},
        {{V4L2_CID_BRIGHTNESS, {-64, 64, 0}},
         {V4L2_CID_EXPOSURE_AUTO, {0, 3, V4L2_EXPOSURE_APERTURE_PRIORITY}},
         {V4L2_CID_EXPOSURE_ABSOLUTE, {1, 5000, 100}},
         {V4L2_CID_WHITE_BALANCE_TEMPERATURE, {2800, 6500, 4600}}});
}

class UvcV4L2EmulationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In decimal these ids are 2760 and 58113, the numbers that the listing test expects in
        // modelId.
        camera = &testbed.addDevice(0x0AC8, 0xE301, 2);
        testbed.addVideoNode(*camera, 0, node.handler());
    }
    void TearDown() override
    {
        // The handle goes before the API it was opened from. In the listing test it is still null
        // here and InitApi has not run.
        ZelUVCCameraControl_UnInit(handle);
        ZelUVCCameraControl_UnInitApi();
    }

    UsbTestbed testbed;
    EmulatedVideoNode node = makeNode();
    EmulatedUsbDevice* camera = nullptr;
    void* handle = nullptr;
};

TEST_F(UvcV4L2EmulationTest, ListsTheCameraWithItsConvertibleSizesInDriverOrder)
{
    uvcbridge::V4L2Platform platform;
    const std::vector<CaptureDevice> devices = platform.devices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].modelId, "UVC Camera VendorID_2760 ProductID_58113");
    EXPECT_EQ(devices[0].name, "Emulated Microscope");
    EXPECT_EQ(devices[0].location, "/dev/video0");
    // 640x480 stands twice because two formats offer it, so sizes are not merged across formats.
    // Index 2 is therefore the first YUYV entry, after the two MJPEG ones.
    const std::vector<std::pair<int, int>> expected = {{1280, 720}, {640, 480}, {640, 480}, {320, 240}};
    ASSERT_EQ(devices[0].formats.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(devices[0].formats[i].width, expected[i].first) << i;
        EXPECT_EQ(devices[0].formats[i].height, expected[i].second) << i;
    }
    EXPECT_EQ(devices[0].formats[2].fourcc, static_cast<uint32_t>(V4L2_PIX_FMT_YUYV));
}

TEST_F(UvcV4L2EmulationTest, ControlsGoThroughV4L2WhileTheDriverHoldsTheCamera)
{
    // The driver is bound before the camera is opened, so the interface is already held when the
    // library first looks at it.
    camera->bindDriver("uvcvideo");
    ASSERT_EQ(ZelUVCCameraControl_InitApi(), 0);
    handle = ZelUVCCameraControl_Init(0, nullptr);
    ASSERT_NE(handle, nullptr);

    short min = 0, max = 0, def = 0;
    ZelUVCCameraGet_VideoPropertyRane(handle, VideoProperty_Brightness, &min, &max, &def);
    EXPECT_EQ(min, -64);
    EXPECT_EQ(max, 64);
    // The limits are the node's own -64 and 64, while the default comes back as -1.
    EXPECT_EQ(def, -1);

    ZelUVCCameraSet_VideoProperty(handle, VideoProperty_Brightness, -5, true);
    ZelUVCCameraSet_VideoProperty(handle, VideoProperty_AutoExposure, 0, true);
    ZelUVCCameraSet_VideoPropertyExposureTime(handle, VideoProperty_ExposureTime, 300, true);
    ZelUVCCameraSet_VideoProperty(handle, VideoProperty_AutoExposure, 1, true);
    ZelUVCCameraSet_VideoProperty(handle, VideoProperty_ColorTemperature, 5000, true);
    // The log is compared in order: switching automatic exposure off must reach the node as manual
    // mode before the time of 300 is written, and switching it on again as aperture priority.
    const std::vector<std::pair<uint32_t, int32_t>> expected = {
        {V4L2_CID_BRIGHTNESS, -5},
        {V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL},
        {V4L2_CID_EXPOSURE_ABSOLUTE, 300},
        {V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_APERTURE_PRIORITY},
        {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 5000},
    };
    EXPECT_EQ(node.writes(), expected);

    // Starts at a value that is neither on nor off, so a call that wrote nothing would fail the
    // check.
    short autoExposure = -1;
    ZelUVCCameraGet_VideoProperty(handle, VideoProperty_AutoExposure, &autoExposure, nullptr);
    EXPECT_EQ(autoExposure, 1) << "aperture priority reads as automatic exposure on";
    EXPECT_TRUE(camera->requests().empty()) << "nothing went over usbfs";
}

TEST_F(UvcV4L2EmulationTest, ControlsUseUsbfsWhileTheInterfaceIsFree)
{
    ASSERT_EQ(ZelUVCCameraControl_InitApi(), 0);
    handle = ZelUVCCameraControl_Init(0, nullptr);
    ASSERT_NE(handle, nullptr);
    ZelUVCCameraSet_VideoProperty(handle, VideoProperty_Brightness, -5, true);
    // The log was not cleared after opening, so this one request covers both Init and the
    // brightness write.
    EXPECT_EQ(camera->requests().size(), 1u);
    EXPECT_TRUE(node.writes().empty());
}

}  // namespace
