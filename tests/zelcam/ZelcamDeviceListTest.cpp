// Enumeration, device records and the identity of the demo cameras.
#include "DemoCameraSession.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace {

// Copies the bytes out instead of casting the pointer, so any offset works regardless of alignment
// and the value is read without going through the record's struct.
int32_t int32At(const unsigned char* record, size_t offset) {
    int32_t value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// Holds the listing as raw bytes, so the tests check the binary layout and not just the struct's
// member names. The fill value 0xAB reveals which bytes were left alone, and the -1 values show
// whether status and count were set.
struct ListedDevices {
    int status = -1;
    int count = -1;
    std::vector<unsigned char> bytes = std::vector<unsigned char>(ZELCAM_MAX_DEVICES * 592, 0xAB);
    const unsigned char* record(int i) const { return &bytes[size_t(i) * 592]; }
    // Reads from offset 200 up to the terminating zero, which the listing has to supply.
    std::string name(int i) const { return reinterpret_cast<const char*>(record(i) + 200); }
};

ListedDevices listDevices() {
    ListedDevices listed;
    listed.status = ZelCamera_Get_DevList(reinterpret_cast<ZelCameraDeviceRecord*>(listed.bytes.data()),
                                          &listed.count);
    return listed;
}

// Other tests here read records with literal offsets and a stride of 592. If the struct changes,
// this test names the moved member. The last field starts at 588 and takes 4 bytes, which closes
// the record at 592.
TEST(ZelcamDeviceList, RecordLayoutHasTheFixedOffsets) {
    EXPECT_EQ(sizeof(ZelCameraDeviceRecord), 592u);
    EXPECT_EQ(offsetof(ZelCameraDeviceRecord, nVendorID), 0u);
    EXPECT_EQ(offsetof(ZelCameraDeviceRecord, nProductID), 4u);
    EXPECT_EQ(offsetof(ZelCameraDeviceRecord, szName), 200u);
    EXPECT_EQ(offsetof(ZelCameraDeviceRecord, nUsbInfo2), 584u);
    EXPECT_EQ(offsetof(ZelCameraDeviceRecord, nUsbInfo1), 588u);
}

TEST(ZelcamDeviceList, PairOfCamerasHasDistinctIdentitiesAndOneInUsb2Mode) {
    DemoSdk sdk(2);
    const ListedDevices listed = listDevices();
    ASSERT_EQ(listed.status, 0);
    ASSERT_EQ(listed.count, 2);
    EXPECT_EQ(int32At(listed.record(0), 0), ZELCAM_DEMO_VENDOR_ID);
    EXPECT_EQ(int32At(listed.record(1), 0), ZELCAM_DEMO_VENDOR_ID);
    EXPECT_EQ(int32At(listed.record(0), 4), ZELCAM_DEMO_PRODUCT_ID);
    // The product number goes up by one with the position, so two demo cameras can be told apart
    // without their names.
    EXPECT_EQ(int32At(listed.record(1), 4), ZELCAM_DEMO_PRODUCT_ID + 1);
    EXPECT_EQ(listed.name(0), "Demo Microscope Camera 1");
    EXPECT_EQ(listed.name(1), "Demo Microscope Camera 2");
    // Only the second reports both link values 1 (USB 2.0 mode).
    EXPECT_EQ(int32At(listed.record(0), 584), 2);
    EXPECT_EQ(int32At(listed.record(0), 588), 2);
    EXPECT_EQ(int32At(listed.record(1), 584), 1);
    EXPECT_EQ(int32At(listed.record(1), 588), 1);
    // Nothing is written past the listed records.
    for (size_t i = 2 * 592; i < listed.bytes.size(); ++i) ASSERT_EQ(listed.bytes[i], 0xAB) << i;
}

// Text that isn't a number, an empty value and a negative one all fall back to a single camera,
// while \"0\" is honoured as none and \"1000\" is cut to the maximum.
TEST(ZelcamDeviceList, CameraCountFollowsTheEnvironment) {
    const struct {
        const char* value;
        int expected;
    } cases[] = {{"0", 0}, {"3", 3}, {"", 1}, {"two", 1}, {"-4", 1}, {"1000", ZELCAM_MAX_DEVICES}};
    for (const auto& c : cases) {
        // Has to be set before the API starts, so that the start sees the new value; the last
        // argument makes setenv replace an existing one.
        setenv("KORVEX_DEMO_CAMERAS", c.value, 1);
        ZelCamera_InitApi();
        EXPECT_EQ(listDevices().count, c.expected) << "KORVEX_DEMO_CAMERAS=" << c.value;
        ZelCamera_UnInitApi();
    }
}

TEST(ZelcamDeviceList, ListingNeedsTheApiAndTheApiRestarts) {
    ListedDevices before = listDevices();
    EXPECT_EQ(before.status, 1);
    // The count keeps its initial -1: a refused listing doesn't write to it.
    EXPECT_EQ(before.count, -1);
    for (int round = 0; round < 3; ++round) {
        // The scope of the loop body shuts everything down each round. The camera is declared
        // later, so it is closed before the SDK object goes away.
        DemoSdk sdk(1);
        const ListedDevices listed = listDevices();
        EXPECT_EQ(listed.status, 0);
        EXPECT_EQ(listed.count, 1);
        OpenCamera camera;
        EXPECT_NE(camera.handle(), nullptr);
    }
    // The DemoSdk of the last round is gone by now, so this call meets a stopped API as well as
    // null pointers.
    EXPECT_EQ(ZelCamera_Get_DevList(nullptr, nullptr), 1);
}

TEST(ZelcamDeviceList, LinkModeDecidesSpeedTypeFrameSpeedsAndAutoGain) {
    DemoSdk sdk(2);
    OpenCamera usb3(0);
    OpenCamera usb2(1);
    EXPECT_EQ(ZelCamera_Get_UsbSpeedType(usb3.handle()), ZELCAM_USB_SPEED_USB3);
    EXPECT_EQ(ZelCamera_Get_UsbSpeedType(usb2.handle()), ZELCAM_USB_SPEED_USB2);
    EXPECT_EQ(ZelCamera_Get_SupportAutoGain(usb3.handle()), 1);
    EXPECT_EQ(ZelCamera_Get_SupportAutoGain(usb2.handle()), 0);

    EXPECT_EQ(ZelCamera_Set_FrameSpeed(usb3.handle(), 3), 0);
    EXPECT_EQ(ZelCamera_Set_FrameSpeed(usb2.handle(), 2), 0);
    // The USB 2.0 camera accepts level 2 but refuses 3. The read below must still give 2, which
    // shows that a refused setting leaves the old one in place.
    EXPECT_EQ(ZelCamera_Set_FrameSpeed(usb2.handle(), 3), 1);
    int level = 0;
    ZelCamera_Get_FrameSpeed(usb3.handle(), &level);
    EXPECT_EQ(level, 3);
    ZelCamera_Get_FrameSpeed(usb2.handle(), &level);
    EXPECT_EQ(level, 2);
}

TEST(ZelcamDeviceList, ResolutionTableEndsWithTheRegionOfInterest) {
    DemoSdk sdk(1);
    OpenCamera camera;
    int count = 0, roi = 0, index = -1, still = -1;
    ASSERT_EQ(ZelCamera_Get_ResolutionNumber(camera.handle(), &count), 0);
    ASSERT_EQ(ZelCamera_IsSupportROI(camera.handle(), &roi), 0);
    // The count includes the region of interest, which is the last entry, 800 x 600, after the
    // four fixed sizes.
    EXPECT_EQ(count, 5);
    EXPECT_EQ(roi, 1);
    const int expected[5][2] = {{2592, 1944}, {1920, 1080}, {1280, 960}, {640, 480}, {800, 600}};
    for (int i = 0; i < count; ++i) {
        int width = 0, height = 0;
        ASSERT_EQ(ZelCamera_Get_ResolutionByIndex(camera.handle(), i, &width, &height), 0);
        EXPECT_EQ(width, expected[i][0]);
        EXPECT_EQ(height, expected[i][1]);
    }
    ZelCamera_Get_ResolutionIndex(camera.handle(), &index);
    ZelCamera_Get_StillResolutionIndex(camera.handle(), &still);
    EXPECT_EQ(index, ZELCAM_DEFAULT_RESOLUTION_INDEX);
    EXPECT_EQ(still, 0);
}

TEST(ZelcamDeviceList, OpeningFailsForMissingOrBusyCameras) {
    DemoSdk sdk(1);
    const auto noCallback = static_cast<ZelCameraFrameCallback>(nullptr);
    EXPECT_EQ(ZelCamera_Init(1, noCallback, nullptr), nullptr);
    EXPECT_EQ(ZelCamera_Init(-1, noCallback, nullptr), nullptr);
    ZelCameraHandle first = ZelCamera_Init(0, noCallback, nullptr);
    ASSERT_NE(first, nullptr);
    // A camera that is already open can't be opened a second time. Closing it frees the index
    // again, as the next opening shows.
    EXPECT_EQ(ZelCamera_Init(0, noCallback, nullptr), nullptr);
    EXPECT_EQ(ZelCamera_UnInit(first), 0);
    ZelCameraHandle again = ZelCamera_Init(0, noCallback, nullptr);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(ZelCamera_UnInit(again), 0);
}

}  // namespace
