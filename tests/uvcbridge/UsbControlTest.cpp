// The USB control path through the real libusb, against emulated cameras:
// the exact UVC class requests of range queries and writes, channel
// selection by position, and hot-plug events.
#include "UsbTestbed.h"
#include "usb/UVCControlHandle.h"

#include <uvcbridge/ZelUVCCameraControl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using uvcbridge::UVCControlHandle;
using namespace std::chrono_literals;

// The two request types differ in bit 0x80, which the emulated device tests to tell a read from a
// write.
constexpr uint8_t kGet = 0xA1, kSet = 0x21;
constexpr uint8_t kSetCur = 0x01, kGetMin = 0x82, kGetMax = 0x83;

// Places a selector or a unit number in the high byte, leaving the low byte zero: word(0x0B) is
// 0x0B00.
uint16_t word(int selector)
{
    return static_cast<uint16_t>(selector << 8);
}

// Low byte first, as the emulated camera sends and records it. Negative values come out in two's
// complement: le16(-64) gives 0xC0, 0xFF.
std::vector<uint8_t> le16(int value)
{
    return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)};
}

// Tests add their devices to the testbed, then call open, which keeps the handle so that TearDown
// can close it. TearDown runs before the members are destroyed, so the channel and the API shut
// down while the emulated devices still exist.
class UvcUsbControlTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ZelUVCCameraControl_UnInit(handle);
        ZelUVCCameraControl_UnInitApi();
    }

    void* open(int index)
    {
        // A fatal assertion cannot be used in a function that returns a value, so callers check
        // the returned pointer instead.
        EXPECT_EQ(ZelUVCCameraControl_InitApi(), 0);
        handle = ZelUVCCameraControl_Init(index, nullptr);
        return handle;
    }

    UsbTestbed testbed;
    void* handle = nullptr;
};

// The bytes in min and max are what the camera is set to answer. expectedDef has no such bytes,
// because the query asks the camera for a minimum and a maximum but not for a default.
struct RangeCase {
    ZelCamVideoProperty property;
    int selector;
    int unit;
    std::vector<uint8_t> min, max;
    short expectedMin, expectedMax, expectedDef;
};

TEST_F(UvcUsbControlTest, RangeQueryAsksTheCameraForMinimumAndMaximum)
{
    EmulatedUsbDevice& camera = testbed.addDevice(0x0AC8, 0xE301, 2);
    ASSERT_NE(open(0), nullptr);
    const RangeCase cases[] = {
        {VideoProperty_Brightness, 0x02, 2, le16(-64), le16(64), -64, 64, -1},
        {VideoProperty_Contrast, 0x03, 2, le16(0), le16(100), 0, 100, 12},
        {VideoProperty_Hue, 0x06, 2, le16(-180), le16(180), -180, 180, 0},
        {VideoProperty_Saturation, 0x07, 2, le16(0), le16(200), 0, 200, 4},
        {VideoProperty_Sharpness, 0x08, 2, le16(1), le16(15), 1, 15, 7},
        {VideoProperty_Gamma, 0x09, 2, le16(100), le16(500), 100, 500, 160},
        {VideoProperty_Gain, 0x04, 2, le16(0), le16(255), 0, 255, 95},
        {VideoProperty_WhiteBalanceAuto, 0x0B, 2, {0}, {1}, 0, 1, 1},
        {VideoProperty_AutoExposure, 0x02, 1, {1}, {8}, 1, 8, 1},
    };
    for (const RangeCase& c : cases) {
        // The row's byte count is also the expected wLength: 2 for the le16 rows, 1 for the last
        // two.
        const auto length = static_cast<uint16_t>(c.min.size());
        // Dropping the requests of the previous row lets the comparison below demand exactly two,
        // minimum first and then maximum.
        camera.clearRequests();
        camera.setAnswer(kGetMin, word(c.selector), word(c.unit), c.min);
        camera.setAnswer(kGetMax, word(c.selector), word(c.unit), c.max);
        short min = 0, max = 0, def = 0;
        EXPECT_EQ(ZelUVCCameraGet_VideoPropertyRane(handle, c.property, &min, &max, &def), 0);
        EXPECT_EQ(min, c.expectedMin) << c.property;
        EXPECT_EQ(max, c.expectedMax) << c.property;
        EXPECT_EQ(def, c.expectedDef) << c.property;
        const std::vector<ControlRequest> expected = {
            {kGet, kGetMin, word(c.selector), word(c.unit), length, c.min},
            {kGet, kGetMax, word(c.selector), word(c.unit), length, c.max},
        };
        EXPECT_EQ(camera.requests(), expected) << c.property;
    }
}

TEST_F(UvcUsbControlTest, ColourTemperatureRangeIsFixedWhateverTheCameraSays)
{
    EmulatedUsbDevice& camera = testbed.addDevice(0x0AC8, 0xE301, 2);
    ASSERT_NE(open(0), nullptr);
    camera.setAnswer(kGetMin, 0x0A00, 0x0200, le16(2800));
    camera.setAnswer(kGetMax, 0x0A00, 0x0200, le16(10000));
    short min = 0, max = 0, def = 0;
    ZelUVCCameraGet_VideoPropertyRane(handle, VideoProperty_ColorTemperature, &min, &max, &def);
    EXPECT_EQ(min, 2500);
    EXPECT_EQ(max, 6500);
    EXPECT_EQ(def, 6500);
    const std::vector<ControlRequest> expected = {
        {kGet, kGetMin, 0x0A00, 0x0200, 2, le16(2800)},
        {kGet, kGetMax, 0x0A00, 0x0200, 2, le16(10000)},
    };
    EXPECT_EQ(camera.requests(), expected);
}

struct WriteCase {
    ZelCamVideoProperty property;
    short value;
    ControlRequest expected;
};

TEST_F(UvcUsbControlTest, WritesSendSetCurWithTheValueBytes)
{
    EmulatedUsbDevice& camera = testbed.addDevice(0x0AC8, 0xE301, 2);
    ASSERT_NE(open(0), nullptr);
    // Signed values travel as two bytes, low byte first: -5 is 0xFFFB and goes out as FB FF, and
    // 300 is 0x012C and goes out as 2C 01. Auto exposure translates its argument instead of
    // sending it: 1 becomes 8, while 0 and 2 both become 1.
    const WriteCase cases[] = {
        {VideoProperty_Brightness, -5, {kSet, kSetCur, 0x0200, 0x0200, 2, {0xFB, 0xFF}}},
        {VideoProperty_Contrast, 300, {kSet, kSetCur, 0x0300, 0x0200, 2, {0x2C, 0x01}}},
        {VideoProperty_Hue, -90, {kSet, kSetCur, 0x0600, 0x0200, 2, le16(-90)}},
        {VideoProperty_Saturation, 64, {kSet, kSetCur, 0x0700, 0x0200, 2, {64, 0}}},
        {VideoProperty_Sharpness, 3, {kSet, kSetCur, 0x0800, 0x0200, 2, {3, 0}}},
        {VideoProperty_Gamma, 150, {kSet, kSetCur, 0x0900, 0x0200, 2, {150, 0}}},
        {VideoProperty_Gain, 40, {kSet, kSetCur, 0x0400, 0x0200, 2, {40, 0}}},
        {VideoProperty_ColorTemperature, 5000, {kSet, kSetCur, 0x0A00, 0x0200, 2, {0x88, 0x13}}},
        {VideoProperty_WhiteBalanceAuto, 1, {kSet, kSetCur, 0x0B00, 0x0200, 1, {1}}},
        {VideoProperty_AutoExposure, 1, {kSet, kSetCur, 0x0200, 0x0100, 1, {8}}},
        {VideoProperty_AutoExposure, 0, {kSet, kSetCur, 0x0200, 0x0100, 1, {1}}},
        {VideoProperty_AutoExposure, 2, {kSet, kSetCur, 0x0200, 0x0100, 1, {1}}},
    };
    for (const WriteCase& c : cases) {
        camera.clearRequests();
        EXPECT_EQ(ZelUVCCameraSet_VideoProperty(handle, c.property, c.value, true), 0);
        EXPECT_EQ(camera.requests(), std::vector<ControlRequest>{c.expected}) << c.property << " = " << c.value;
    }
}

TEST_F(UvcUsbControlTest, ExposureTimeIsFourBytesAtTheCameraTerminal)
{
    EmulatedUsbDevice& camera = testbed.addDevice(0x0AC8, 0xE301, 2);
    ASSERT_NE(open(0), nullptr);
    // 70000 is 0x00011170, too large for two bytes, so it goes out as 70 11 01 00.
    ZelUVCCameraSet_VideoPropertyExposureTime(handle, VideoProperty_ExposureTime, 70000, true);
    // Gain is not accepted by the exposure call, so the expected list holds the first write alone.
    ZelUVCCameraSet_VideoPropertyExposureTime(handle, VideoProperty_Gain, 5, true);
    const std::vector<ControlRequest> expected = {{kSet, kSetCur, 0x0400, 0x0100, 4, {0x70, 0x11, 0x01, 0x00}}};
    EXPECT_EQ(camera.requests(), expected);
    int min = 0, max = 0, def = 0;
    // No answers were set, and an unset answer reads as zeros, so the 1, 16384 and 100 do not come
    // from the camera.
    ZelUVCCameraGet_VideoPropertyExposureTimeRane(handle, VideoProperty_ExposureTime, &min, &max, &def);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 16384);
    EXPECT_EQ(def, 100);
}

TEST_F(UvcUsbControlTest, UnhandledPropertiesSendNothing)
{
    EmulatedUsbDevice& camera = testbed.addDevice(0x0AC8, 0xE301, 2);
    ASSERT_NE(open(0), nullptr);
    short min = 7, max = 8, def = 9;
    // VideoProperty_ExposureTime belongs in this list because the two-byte calls ignore it; the
    // exposure functions of the test above handle it. Ignored properties still return 0.
    for (ZelCamVideoProperty property : {VideoProperty_Reserved6, VideoProperty_RedGain, VideoProperty_Monochrome,
                                         VideoProperty_HorizontalFlip, VideoProperty_ExposureTime}) {
        EXPECT_EQ(ZelUVCCameraSet_VideoProperty(handle, property, 1, true), 0);
        EXPECT_EQ(ZelUVCCameraGet_VideoPropertyRane(handle, property, &min, &max, &def), 0);
    }
    EXPECT_TRUE(camera.requests().empty());
    EXPECT_EQ(min, 7);
    EXPECT_EQ(def, 9);
}

TEST_F(UvcUsbControlTest, Unit3ModelUsesUnit3ExceptForGamma)
{
    EmulatedUsbDevice& camera = testbed.addDevice(0x0AC8, 0xE207, 2);
    ASSERT_NE(open(0), nullptr);
    ZelUVCCameraSet_VideoProperty(handle, VideoProperty_Brightness, 10, true);
    ZelUVCCameraSet_VideoProperty(handle, VideoProperty_Gamma, 10, true);
    const std::vector<ControlRequest> writes = {
        {kSet, kSetCur, 0x0200, 0x0300, 2, {10, 0}},
        {kSet, kSetCur, 0x0900, 0x0200, 2, {10, 0}},
    };
    EXPECT_EQ(camera.requests(), writes);

    camera.clearRequests();
    // The camera answers 255, but the result is 0 to 100 with a default of 50, so this model's
    // range is not taken from the answer even though two requests are sent.
    camera.setAnswer(kGetMax, 0x0200, 0x0300, le16(255));
    short min = -1, max = -1, def = -1;
    ZelUVCCameraGet_VideoPropertyRane(handle, VideoProperty_Brightness, &min, &max, &def);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 100);
    EXPECT_EQ(def, 50);
    ASSERT_EQ(camera.requests().size(), 2u);
    EXPECT_EQ(camera.requests()[0].index, 0x0300);
    ZelUVCCameraGet_VideoPropertyRane(handle, VideoProperty_Hue, &min, &max, &def);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 0);
    EXPECT_EQ(def, 0);
}

TEST_F(UvcUsbControlTest, ChannelsAreChosenAmongSupportedDevicesOnly)
{
    EmulatedUsbDevice& unrelated = testbed.addDevice(0x046D, 0xC52B, 2);
    EmulatedUsbDevice& first = testbed.addDevice(0x0AC8, 0xE301, 3);
    EmulatedUsbDevice& second = testbed.addDevice(0x0C45, 0xE502, 4);
    ASSERT_EQ(ZelUVCCameraControl_InitApi(), 0);
    tZelUVCCameraDevInfo list[64];
    int count = 0;
    ZelUVCCameraControl_Get_DevList(list, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(list[1].nIndex, 1);

    handle = ZelUVCCameraControl_Init(1, nullptr);
    ASSERT_NE(handle, nullptr);
    // The void pointer handed out by Init points to a UVCControlHandle, which is how the test can
    // see which device was opened.
    auto* channel = static_cast<UVCControlHandle*>(handle);
    EXPECT_EQ(channel->wVendorID, list[1].nVendorID);
    EXPECT_EQ(channel->wProductID, list[1].nProductID);
    EXPECT_EQ(channel->nIndex, 1);
    ZelUVCCameraSet_VideoProperty(handle, VideoProperty_Gain, 1, true);
    // The test does not assume in which order the two supported cameras are listed; their
    // different vendor ids tell which one sits at position 1.
    EmulatedUsbDevice& opened = list[1].nVendorID == first.vendorId ? first : second;
    EmulatedUsbDevice& other = &opened == &first ? second : first;
    EXPECT_EQ(opened.requests().size(), 1u);
    EXPECT_TRUE(other.requests().empty());
    EXPECT_TRUE(unrelated.requests().empty());

    // An index past the list opens the last supported camera, keeping the index asked for.
    ZelUVCCameraControl_UnInit(handle);
    handle = ZelUVCCameraControl_Init(5, nullptr);
    ASSERT_NE(handle, nullptr);
    channel = static_cast<UVCControlHandle*>(handle);
    EXPECT_EQ(channel->wVendorID, list[1].nVendorID);
    EXPECT_EQ(channel->nIndex, 5);
}

TEST_F(UvcUsbControlTest, NoSupportedDeviceGivesNoChannel)
{
    testbed.addDevice(0x046D, 0xC52B, 2);
    EXPECT_EQ(open(0), nullptr);
}

TEST_F(UvcUsbControlTest, GenericHelpersUseTheGivenRequestFields)
{
    EmulatedUsbDevice& camera = testbed.addDevice(0x0AC8, 0xE301, 2);
    ASSERT_NE(open(0), nullptr);
    // The key is request, wValue and wIndex; -2 is stored as FE FF and must come back with its
    // sign.
    camera.setAnswer(0x81, 0x0300, 0x0200, le16(-2));
    short value = 0;
    // Selector and unit are passed as plain bytes, and the helper moves them to the high byte:
    // 0x03 and 0x02 become wValue 0x0300 and wIndex 0x0200.
    EXPECT_EQ(ZelUVCCameraControl_GetData(handle, 0xA1, 0x81, 0x03, 0x02, &value, 2), 0);
    EXPECT_EQ(value, -2);
    EXPECT_EQ(ZelUVCCameraControl_SetData(handle, 0x21, 0x01, 0x07, 0x02, 0x1234, 2), 0);
    EXPECT_EQ(ZelUVCCameraControl_SetExposureTimeData(handle, 0x21, 0x01, 0x04, 0x01, 0x010203, 4), 0);
    // A null handle gives 1 and sends nothing, so the expected list has three entries, not four.
    EXPECT_EQ(ZelUVCCameraControl_SetData(nullptr, 0x21, 0x01, 0x07, 0x02, 1, 2), 1);
    const std::vector<ControlRequest> expected = {
        {0xA1, 0x81, 0x0300, 0x0200, 2, le16(-2)},
        {0x21, 0x01, 0x0700, 0x0200, 2, {0x34, 0x12}},
        {0x21, 0x01, 0x0400, 0x0100, 4, {0x03, 0x02, 0x01, 0x00}},
    };
    EXPECT_EQ(camera.requests(), expected);
    EXPECT_EQ(GetInterfaceIndex(nullptr, static_cast<UVCControlHandle*>(handle)->pDevHandle), 0);
    EXPECT_EQ(GetInterfaceIndex(nullptr, nullptr), 1);
    EXPECT_EQ(CheckCameraVidAndPid(0x0AC8, 0xE207), 0);
    EXPECT_EQ(CheckCameraVidAndPid(0x0AC8, 0x1234), 1);
}

struct EventLog {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<unsigned> events;

    static int callback(unsigned event, void* context)
    {
        auto* log = static_cast<EventLog*>(context);
        std::lock_guard<std::mutex> lock(log->mutex);
        log->events.push_back(event);
        log->changed.notify_all();
        return 0;
    }

    // The condition is tested before the first wait, so events that came in before the call count
    // too. The result is false if 15 seconds pass without enough of them.
    bool waitForCount(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, 15s, [&] { return events.size() >= count; });
    }
};

TEST_F(UvcUsbControlTest, HotplugReportsArrivalAndDepartureOfSupportedCameras)
{
    testbed.addDevice(0x046D, 0xC52B, 2);
    ASSERT_EQ(ZelUVCCameraControl_InitApi(), 0);
    EventLog log;
    ZelUVCCameraControl_Set_EventCall(&EventLog::callback, &log);
    // Announced before the camera, so if it produced an event the final comparison with exactly 1,
    // 2 would fail.
    testbed.addDevice(0x046D, 0xC077, 3, true);
    EmulatedUsbDevice& camera = testbed.addDevice(0x0AC8, 0xE301, 4, true);
    // Waiting for the arrival before unplugging fixes the order of the two events.
    ASSERT_TRUE(log.waitForCount(1));
    testbed.unplug(camera);
    ASSERT_TRUE(log.waitForCount(2));
    EXPECT_EQ(log.events, (std::vector<unsigned>{1, 2}));
}

}  // namespace

int main(int argc, char** argv)
{
    // Runs before InitGoogleTest, which removes the flags it recognises from argv; the restarted
    // process must receive the full command line.
    ensureMockEnvironment(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
