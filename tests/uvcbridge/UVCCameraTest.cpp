// The public UVCCamera interface of libuvcbridge, with the synthetic camera.
#include <uvcbridge/UVCCamera.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Collects what the stream callback reports. The members are atomic because the callback runs on
// another thread while the test thread polls them.
struct Frames {
    std::atomic<int> count{0};
    std::atomic<int> width{0};
    std::atomic<int> bitCount{0};

    static int callback(int, unsigned char*, BITMAPINFOHEADER* header, void* context)
    {
        auto* frames = static_cast<Frames*>(context);
        frames->width = header->biWidth;
        frames->bitCount = header->biBitCount;
        // Raised last, after width and bitCount are stored, so a test that sees the count reach n
        // reads the format of a frame that has arrived.
        ++frames->count;
        return 0;
    }

    bool waitForFrames(int atLeast)
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (count < atLeast && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        return count >= atLeast;
    }
};

class UvcCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last argument replaces a value inherited from the environment, and the call comes
        // before InitializeAPI so that the choice is in place when the API starts.
        setenv("KORVEX_UVC_PLATFORM", "synthetic", 1);
        ASSERT_EQ(camera.InitializeAPI(), 0);
    }
    void TearDown() override { camera.UnInitializeAPI(); }

    UVCCamera camera;
    Frames frames;
};

TEST_F(UvcCameraTest, BeforeAnyCameraPropertiesReportNoCamera)
{
    EXPECT_EQ(camera.Camera_GetBitCount(), 32);
    // Three different start values show that a refused query leaves its outputs alone. The
    // resolution index below behaves differently: 5 becomes -1 when there is no camera.
    long min = 7;
    long max = 8;
    long def = 9;
    EXPECT_EQ(camera.Camera_Get_VideoPropertyRane(VideoProperty_Brightness, &min, &max, &def), 1);
    EXPECT_EQ(min, 7);
    EXPECT_EQ(max, 8);
    EXPECT_EQ(def, 9);
    EXPECT_EQ(camera.Camera_Set_VideoProperty(VideoProperty_Brightness, 3, true), 1);
    int index = 5;
    camera.Camera_Get_ResolutionIndex(&index);
    EXPECT_EQ(index, -1);
    int width = 1;
    int height = 2;
    EXPECT_EQ(camera.UVCGetPreviewSize(&width, &height), 1);
    EXPECT_EQ(width, 1);
}

TEST_F(UvcCameraTest, ListsTheSyntheticCamera)
{
    _tag_UVCCameraInformation list[32];
    int count = 0;
    EXPECT_EQ(camera.UVCCam_Get_DevList(list, &count), 0);
    // Fatal, because with an empty list the checks below would read an entry that was not filled
    // in.
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0].nIndex, 0);
    EXPECT_EQ(list[0].nVendorID, 0x0AC8);
    EXPECT_EQ(list[0].nProductID, 0xE301);
    EXPECT_STRNE(list[0].szName, "");
}

TEST_F(UvcCameraTest, StreamsFramesOfTheChosenSize)
{
    ASSERT_EQ(camera.UVCCamInit(0, &Frames::callback, &frames), 0);
    int count = 0;
    camera.Camera_Get_ResolutionNumber(&count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(camera.UVCSetPreviewSize(640, 480), 0);
    // A width one pixel off is refused with 1, and the 640 seen in the frames later shows that the
    // earlier choice still holds.
    EXPECT_EQ(camera.UVCSetPreviewSize(641, 480), 1);
    EXPECT_EQ(camera.UVCCamPlay(), 0);
    // Without a frame the recorded width and bit count would still be zero, so the checks below
    // need this to be fatal.
    ASSERT_TRUE(frames.waitForFrames(2));
    EXPECT_EQ(frames.width, 640);
    EXPECT_EQ(frames.bitCount, 32);
    EXPECT_EQ(camera.UVCCamStop(), 0);
    EXPECT_EQ(camera.UVCCamUnit(), 0);
}

TEST_F(UvcCameraTest, MissingIndexStillReportsSuccessButDeliversNothing)
{
    // One camera is listed, at index 0, so index 3 names none. Init and play return 0 all the
    // same; the absence shows in the property read, which returns 1 and keeps 42, and in the empty
    // frame count.
    EXPECT_EQ(camera.UVCCamInit(3, &Frames::callback, &frames), 0);
    EXPECT_EQ(camera.UVCCamPlay(), 0);
    long value = 42;
    EXPECT_EQ(camera.Camera_Get_VideoProperty(VideoProperty_Gain, &value, nullptr), 1);
    EXPECT_EQ(value, 42);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(frames.count, 0);
    EXPECT_EQ(camera.UVCCamStop(), 0);
}

// The synthetic camera has no USB control channel: ranges read zero, writes do nothing.
TEST_F(UvcCameraTest, PropertiesWithoutControlChannel)
{
    camera.UVCCamInit(0, &Frames::callback, &frames);
    struct Case {
        ZelCamVideoProperty property;
        long min, max, def;
    };
    const Case cases[] = {
        {VideoProperty_Brightness, 0, 0, 0},
        {VideoProperty_ColorTemperature, 0, 0, 0},
        {VideoProperty_WhiteBalanceAuto, 0, 1, 0},
        {VideoProperty_AutoExposure, 0, 1, 0},
        {VideoProperty_ExposureTime, 0, 0, 0},
        {VideoProperty_RedGain, -5, -6, -7},  // not handled: outputs unchanged
    };
    for (const Case& c : cases) {
        // Fresh start values for each row: a row expecting 0, 1, 0 proves that all three outputs
        // were written, while the RedGain row expects -5, -6, -7 back.
        long min = -5;
        long max = -6;
        long def = -7;
        EXPECT_EQ(camera.Camera_Get_VideoPropertyRane(c.property, &min, &max, &def), 0) << c.property;
        EXPECT_EQ(min, c.min) << c.property;
        EXPECT_EQ(max, c.max) << c.property;
        EXPECT_EQ(def, c.def) << c.property;
        EXPECT_EQ(camera.Camera_Set_VideoProperty(c.property, 1, true), 0) << c.property;
    }
    // The synthetic model has factory values, but no channel to write them to.
    EXPECT_EQ(camera.Camera_Set_VideoDefProperty(VideoProperty_Contrast), 0);
    EXPECT_EQ(camera.Camera_Set_VideoDefProperty(VideoProperty_ColorTemperature), 1);
}

TEST_F(UvcCameraTest, OperationsWithoutWorkReturnTheirFixedResults)
{
    // No camera is opened in this test. The getters below return 0 without storing anything, so 77
    // and 1.5 must survive to the checks at the end.
    int value = 77;
    float rate = 1.5f;
    EXPECT_EQ(camera.UVCCamPause(), 0);
    EXPECT_EQ(camera.UVCPause(), 0);
    EXPECT_EQ(camera.UVCTearDownGraph(), 0);
    EXPECT_EQ(camera.UVCShowUVCProcessPropertyPages(), 1);
    EXPECT_EQ(camera.UVCShowVideoPropertyPages(), 1);
    EXPECT_EQ(camera.UVCShowCapPinPropertyPage(), 1);
    EXPECT_EQ(camera.UVCGetFrameRate(&rate), 0);
    EXPECT_EQ(camera.Camera_Get_StillResolutionNumber(&value), 0);
    EXPECT_EQ(camera.Camera_Get_StillResolutionIndex(&value), 0);
    EXPECT_EQ(camera.Camera_Set_StillResolutionIndex(0), 1);
    EXPECT_EQ(camera.Gamera_Get_MediaTypeIndex(&value), 0);
    EXPECT_EQ(camera.Camera_Set_MediaTypeByIndex(0), 1);
    EXPECT_EQ(camera.CameraCaptureToBuf(nullptr, 0, 0), 0);
    EXPECT_EQ(camera.CameraDisplayRgb(nullptr), 0);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(rate, 1.5f);
}

}  // namespace
