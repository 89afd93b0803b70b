// UVCCameraControl as a program outside the library sees it (linked against
// the shared library): camera lookup by ids and by location, the exact
// class requests of its setters and getters on emulated cameras, and the
// V4L2 route while the video driver holds the camera.
#include "EmulatedVideoNode.h"
#include "UsbTestbed.h"

#include <uvcbridge/UVCCameraControl.h>

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <functional>

namespace {

// Request types for a class request to an interface: the top bit of 0xA1 means device to host, and
// 0x21 is the opposite direction.
constexpr uint8_t kGet = 0xA1, kSet = 0x21;
constexpr uint8_t kSetCur = 0x01, kGetCur = 0x81, kGetMin = 0x82, kGetMax = 0x83;

struct NearestCase {
    int value;
    int expected;
};

TEST(UvcControlClassValues, NearestDiscreteValuePrefersTheEarlierOnATie)
{
    const UVCCameraControl control;
    // Values outside the table end at its outermost entries: 0 and -8 give 1, and 50000 gives
    // 10000.
    const NearestCase cases[] = {{15, 10}, {30, 39}, {0, 1}, {3, 2}, {7000, 5000}, {50000, 10000}, {-8, 1}};
    for (const NearestCase& c : cases)
        EXPECT_EQ(UVCCameraControl::nearestDiscreteValueFor(c.value, &control.discreteExposureValues()), c.expected)
            << c.value;
    const std::vector<int> empty;
    // Without a table to choose from, empty or null, the value comes back unchanged.
    EXPECT_EQ(UVCCameraControl::nearestDiscreteValueFor(15, &empty), 15);
    EXPECT_EQ(UVCCameraControl::nearestDiscreteValueFor(15, nullptr), 15);
}

TEST(UvcControlClassValues, MapValueScalesLinearlyBetweenRanges)
{
    EXPECT_FLOAT_EQ(UVCCameraControl::mapValue(5, 0, 10, 0, 100), 50);
    // The position within the source range is carried over: 0 lies halfway from -10 to 10, so it
    // becomes 150. A target range may also run downwards, as in the next check, where 2 of 4 gives
    // 5.
    EXPECT_FLOAT_EQ(UVCCameraControl::mapValue(0, -10, 10, 100, 200), 150);
    EXPECT_FLOAT_EQ(UVCCameraControl::mapValue(2, 0, 4, 10, 0), 5);
}

// GoogleTest builds a new fixture for each test, so devices and recorded requests do not carry
// over.
class UvcControlClassTest : public ::testing::Test {
protected:
    UsbTestbed testbed;
};

struct WriteCase {
    const char* name;
    std::function<bool(UVCCameraControl&)> write;
    ControlRequest expected;
};

TEST_F(UvcControlClassTest, SettersSendSetCurToTheirControl)
{
    EmulatedUsbDevice& camera = testbed.addDevice(0x0AC8, 0xE301, 2);
    const std::unique_ptr<UVCCameraControl> control = UVCCameraControl::initWithVendorID(0x0AC8, 0xE301);
    ASSERT_TRUE(control->hasInterface());
    // Expected requests read as type, request, value, index, length and data. The control selector
    // sits in the high byte of value and the unit in the high byte of index, as the generic write
    // shows: 0x11 and 0x05 become 0x1100 and 0x0500. Data is little-endian: 70000 is 0x00011170
    // and is sent as 70 11 01 00, while -5 in two bytes is FB FF.
    const WriteCase cases[] = {
        {"auto exposure on", [](UVCCameraControl& c) { return c.setAutoExposure(true); },
         {kSet, kSetCur, 0x0200, 0x0100, 1, {8}}},
        {"auto exposure off", [](UVCCameraControl& c) { return c.setAutoExposure(false); },
         {kSet, kSetCur, 0x0200, 0x0100, 1, {1}}},
        {"exposure", [](UVCCameraControl& c) { return c.setExposure(70000); },
         {kSet, kSetCur, 0x0400, 0x0100, 4, {0x70, 0x11, 0x01, 0x00}}},
        {"brightness", [](UVCCameraControl& c) { return c.setBrightness(-5); },
         {kSet, kSetCur, 0x0200, 0x0200, 2, {0xFB, 0xFF}}},
        {"contrast", [](UVCCameraControl& c) { return c.setContrast(300); },
         {kSet, kSetCur, 0x0300, 0x0200, 2, {0x2C, 0x01}}},
        {"gain", [](UVCCameraControl& c) { return c.setGain(40); }, {kSet, kSetCur, 0x0400, 0x0200, 2, {40, 0}}},
        {"hue", [](UVCCameraControl& c) { return c.setHue(-90); }, {kSet, kSetCur, 0x0600, 0x0200, 2, {0xA6, 0xFF}}},
        {"saturation", [](UVCCameraControl& c) { return c.setSaturation(64); },
         {kSet, kSetCur, 0x0700, 0x0200, 2, {64, 0}}},
        {"sharpness", [](UVCCameraControl& c) { return c.setSharpness(3); },
         {kSet, kSetCur, 0x0800, 0x0200, 2, {3, 0}}},
        {"gamma", [](UVCCameraControl& c) { return c.setGamma(150); }, {kSet, kSetCur, 0x0900, 0x0200, 2, {150, 0}}},
        {"white balance", [](UVCCameraControl& c) { return c.setWhiteBalance(5000); },
         {kSet, kSetCur, 0x0A00, 0x0200, 2, {0x88, 0x13}}},
        {"auto white balance", [](UVCCameraControl& c) { return c.setAutoWhiteBalance(true); },
         {kSet, kSetCur, 0x0B00, 0x0200, 1, {1}}},
        {"auto focus off", [](UVCCameraControl& c) { return c.setAutoFocus(false); },
         {kSet, kSetCur, 0x0800, 0x0100, 1, {0}}},
        {"value truncated toward zero", [](UVCCameraControl& c) { return c.setValue(-2.7f, uvc_controls.gain); },
         {kSet, kSetCur, 0x0400, 0x0200, 2, {0xFE, 0xFF}}},
        {"generic write", [](UVCCameraControl& c) { return c.setData(0x0102030405060708L, 8, 0x11, 0x05); },
         {kSet, kSetCur, 0x1100, 0x0500, 8, {8, 7, 6, 5, 4, 3, 2, 1}}},
    };
    for (const WriteCase& c : cases) {
        camera.clearRequests();
        EXPECT_TRUE(c.write(*control)) << c.name;
        // Comparing the whole list also proves that a setter sends nothing else, such as a read
        // beforehand.
        EXPECT_EQ(camera.requests(), std::vector<ControlRequest>{c.expected}) << c.name;
    }
}

TEST_F(UvcControlClassTest, InterfaceIsClaimedOnlyAroundEachRequest)
{
    EmulatedUsbDevice& camera = testbed.addDevice(0x0AC8, 0xE301, 2);
    const std::unique_ptr<UVCCameraControl> control = UVCCameraControl::initWithVendorID(0x0AC8, 0xE301);
    EXPECT_EQ(camera.claimCount(), 0);
    control->setGain(1);
    control->getAutoFocus();
    // One claim per request and none for the lookup. An empty list afterwards shows that each
    // claim was released, leaving the interface free for others between calls.
    EXPECT_EQ(camera.claimCount(), 2);
    EXPECT_TRUE(camera.claimedInterfaces().empty());
}

TEST_F(UvcControlClassTest, GettersReadMinimumMaximumAndCurrent)
{
    EmulatedUsbDevice& camera = testbed.addDevice(0x0AC8, 0xE301, 2);
    // Answers are raw little-endian bytes: C0 FF is 0xFFC0, or -64 as a signed 16-bit value.
    camera.setAnswer(kGetMin, 0x0200, 0x0200, {0xC0, 0xFF});
    camera.setAnswer(kGetMax, 0x0200, 0x0200, {0x40, 0x00});
    camera.setAnswer(kGetCur, 0x0200, 0x0200, {0xFB, 0xFF});
    camera.setAnswer(kGetMax, 0x0400, 0x0100, {0x70, 0x11, 0x01, 0x00});
    const std::unique_ptr<UVCCameraControl> control = UVCCameraControl::initWithVendorID(0x0AC8, 0xE301);

    short min = 0, max = 0, cur = 0;
    // Despite its name, this getter fills the minimum, maximum and current value, with one request
    // for each in that order.
    control->getBrightnessMin(&min, &max, &cur);
    EXPECT_EQ(min, -64);
    EXPECT_EQ(max, 64);
    EXPECT_EQ(cur, -5);
    const std::vector<ControlRequest> expected = {
        {kGet, kGetMin, 0x0200, 0x0200, 2, {0xC0, 0xFF}},
        {kGet, kGetMax, 0x0200, 0x0200, 2, {0x40, 0x00}},
        {kGet, kGetCur, 0x0200, 0x0200, 2, {0xFB, 0xFF}},
    };
    EXPECT_EQ(camera.requests(), expected);

    // Just the maximum has a scripted answer, so it alone is checked. The camera sends four bytes
    // for 70000, of which a short keeps the low two, giving 4464.
    control->getExposureMin(&min, &max, &cur);
    EXPECT_EQ(max, 0x1170) << "exposure is cut to 16 bits";
    const UVCControlRange range = control->getRangeForControl(uvc_controls.brightness);
    EXPECT_EQ(range.min, -64);
    EXPECT_EQ(range.max, 64);
    // The same bytes read as -5 through the brightness getter; here they stay 65531 because the
    // sign is not extended.
    EXPECT_EQ(control->getDataFor(kGetCur, 2, 0x02, 2), 0xFFFB) << "zero-extended";
}

struct FlagCase {
    const char* name;
    uint16_t value;
    uint16_t index;
    uint8_t answer;
    std::function<bool(UVCCameraControl&)> read;
    bool expected;
};

TEST_F(UvcControlClassTest, FlagsReadTheCurrentByte)
{
    EmulatedUsbDevice& camera = testbed.addDevice(0x0AC8, 0xE301, 2);
    const std::unique_ptr<UVCCameraControl> control = UVCCameraControl::initWithVendorID(0x0AC8, 0xE301);
    const auto autoExposure = [](UVCCameraControl& c) { return c.getAutoExposure(); };
    const auto autoWhiteBalance = [](UVCCameraControl& c) { return c.getAutoWhiteBalance(); };
    const auto autoFocus = [](UVCCameraControl& c) { return c.getAutoFocus(); };
    // The three flags do not share a simple nonzero rule: 4 is false for exposure and 2 is false
    // for focus, yet 2 is true for white balance.
    const FlagCase cases[] = {
        {"aperture priority", 0x0200, 0x0100, 8, autoExposure, true},
        {"shutter priority", 0x0200, 0x0100, 4, autoExposure, false},
        {"white balance 2", 0x0B00, 0x0200, 2, autoWhiteBalance, true},
        {"white balance 0", 0x0B00, 0x0200, 0, autoWhiteBalance, false},
        {"focus 1", 0x0800, 0x0100, 1, autoFocus, true},
        {"focus 2", 0x0800, 0x0100, 2, autoFocus, false},
    };
    for (const FlagCase& c : cases) {
        camera.clearRequests();
        // Replaces the answer left by the previous case, which may have used the same control.
        camera.setAnswer(kGetCur, c.value, c.index, {c.answer});
        EXPECT_EQ(c.read(*control), c.expected) << c.name;
        EXPECT_EQ(camera.requests(), (std::vector<ControlRequest>{{kGet, kGetCur, c.value, c.index, 1, {c.answer}}}))
            << c.name;
    }
}

TEST_F(UvcControlClassTest, RawRequestReportsTheBytesTransferred)
{
    EmulatedUsbDevice& camera = testbed.addDevice(0x0AC8, 0xE301, 2);
    camera.setAnswer(kGetCur, 0x0300, 0x0200, {0x34, 0x12});
    const std::unique_ptr<UVCCameraControl> control = UVCCameraControl::initWithVendorID(0x0AC8, 0xE301);
    uint8_t bytes[2] = {0, 0};
    // The request points at the caller's array, so the answer lands there in wire order, without
    // conversion to a number. The last field starts at 0 and is filled in with the transferred
    // length.
    UVCDeviceRequest request{kGet, kGetCur, 0x0300, 0x0200, 2, bytes, 0};
    ASSERT_TRUE(control->sendControlRequest(request));
    EXPECT_EQ(request.bytesTransferred, 2u);
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[1], 0x12);
}

TEST_F(UvcControlClassTest, ValuesWiderThanEightBytesAreRefused)
{
    EmulatedUsbDevice& camera = testbed.addDevice(0x0AC8, 0xE301, 2);
    const std::unique_ptr<UVCCameraControl> control = UVCCameraControl::initWithVendorID(0x0AC8, 0xE301);
    EXPECT_FALSE(control->setData(1, 9, 0x02, 2));
    EXPECT_FALSE(control->setData(1, -1, 0x02, 2));
    // A refused read returns 0, which looks the same as a control whose value is zero. The empty
    // request list confirms that the width is checked before anything is sent.
    EXPECT_EQ(control->getDataFor(kGetCur, 16, 0x02, 2), 0);
    EXPECT_TRUE(camera.requests().empty());
}

TEST_F(UvcControlClassTest, IdsOfNoDeviceGiveNoInterface)
{
    EmulatedUsbDevice& camera = testbed.addDevice(0x0AC8, 0xE301, 2);
    // Scripted to answer "on", so the false result below cannot be a genuine reading from this
    // camera.
    camera.setAnswer(kGetCur, 0x0800, 0x0100, {1});
    // The product id is off by one. The lookup still returns an object, which can be called but
    // has no interface, so its requests fail quietly; a default-constructed control behaves the
    // same way.
    const std::unique_ptr<UVCCameraControl> control = UVCCameraControl::initWithVendorID(0x0AC8, 0xE302);
    EXPECT_FALSE(control->hasInterface());
    EXPECT_FALSE(control->getAutoFocus());
    EXPECT_FALSE(control->setAutoExposure(true));
    EXPECT_FALSE(UVCCameraControl().setGain(1));
    EXPECT_TRUE(camera.requests().empty());
}

TEST_F(UvcControlClassTest, LocationIdFindsTheCameraOnThatPort)
{
    // The test bed puts each camera on bus 1, on the root port numbered like its address.
    EmulatedUsbDevice& first = testbed.addDevice(0x0AC8, 0xE301, 2);
    EmulatedUsbDevice& second = testbed.addDevice(0x0AC8, 0xE301, 3);
    // The top byte is the bus and the next hex digit the port, so 0x01300000 means bus 1, port 3.
    // The two cameras have identical ids, and location is what separates them.
    const std::unique_ptr<UVCCameraControl> control = UVCCameraControl::initWithLocationID(0x01300000);
    ASSERT_TRUE(control->hasInterface());
    EXPECT_TRUE(control->setGain(7));
    EXPECT_TRUE(first.requests().empty());
    EXPECT_EQ(second.requests(), (std::vector<ControlRequest>{{kSet, kSetCur, 0x0400, 0x0200, 2, {7, 0}}}));

    // Port 4 is empty, and bus 2 has no camera even though its port digit matches the second one.
    EXPECT_FALSE(UVCCameraControl::initWithLocationID(0x01400000)->hasInterface());
    EXPECT_FALSE(UVCCameraControl::initWithLocationID(0x02300000)->hasInterface());
}

TEST_F(UvcControlClassTest, HeldByTheVideoDriverTheControlsGoThroughV4L2)
{
    EmulatedUsbDevice& camera = testbed.addDevice(0x0AC8, 0xE301, 2);
    // Auto exposure starts as manual so that switching it on is a real change, and auto focus
    // starts at 1 so that a true reading must come from the node.
    EmulatedVideoNode node({{V4L2_PIX_FMT_YUYV, {{640, 480}}}},
                           {{V4L2_CID_EXPOSURE_AUTO, {0, 3, V4L2_EXPOSURE_MANUAL}},
                            {V4L2_CID_FOCUS_AUTO, {0, 1, 1}},
                            {V4L2_CID_GAIN, {0, 255, 32}}});
    testbed.addVideoNode(camera, 0, node.handler());
    // From here on the kernel driver owns the interface, and the node added above is the remaining
    // way to reach the controls.
    camera.bindDriver("uvcvideo");
    const std::unique_ptr<UVCCameraControl> control = UVCCameraControl::initWithVendorID(0x0AC8, 0xE301);

    EXPECT_TRUE(control->setAutoExposure(true));
    EXPECT_TRUE(control->getAutoFocus());
    short min = 0, max = 0, cur = 0;
    control->getGainMin(&min, &max, &cur);
    EXPECT_EQ(max, 255);
    EXPECT_EQ(cur, 32);
    // The setting is translated, not passed through: the USB request would carry 8, while V4L2 has
    // its own constant for aperture priority. The reads in between leave no entry in this log.
    const std::vector<std::pair<uint32_t, int32_t>> writes = {
        {V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_APERTURE_PRIORITY}};
    EXPECT_EQ(node.writes(), writes);
    EXPECT_TRUE(camera.requests().empty());
    // Using the V4L2 route must not disturb the driver, so the interface is never claimed.
    EXPECT_EQ(camera.claimCount(), 0);
}

TEST_F(UvcControlClassTest, HeldByADriverWithoutVideoNodeRequestsFail)
{
    EmulatedUsbDevice& camera = testbed.addDevice(0x0AC8, 0xE301, 2);
    camera.bindDriver("uvcvideo");
    const std::unique_ptr<UVCCameraControl> control = UVCCameraControl::initWithVendorID(0x0AC8, 0xE301);
    // The camera is found and counts as having an interface although no route is available; the
    // failure surfaces with the first request.
    ASSERT_TRUE(control->hasInterface());
    EXPECT_FALSE(control->setGain(1));
    EXPECT_EQ(control->getDataFor(kGetCur, 2, 0x04, 2), 0);
    EXPECT_TRUE(camera.requests().empty());
}

}  // namespace

int main(int argc, char** argv)
{
    // Runs before InitGoogleTest, which removes the flags it recognises from argv, so this call
    // still sees the complete command line.
    ensureMockEnvironment(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
