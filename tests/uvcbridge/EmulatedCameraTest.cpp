// libuvcbridge on emulated uvcvideo cameras: the V4L2 platform, the capture
// engine and the control path run their real code; only the kernel is emulated.
#include "FrameStamp.h"
#include "capture/CUVCCAM.h"
#include "capture/FormatChoice.h"
#include "capture/V4L2Device.h"
#include "capture/V4L2Platform.h"

#include <uvcbridge/ZelUVCCameraControl.h>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <linux/videodev2.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

using namespace uvcbridge;
using namespace std::chrono_literals;

namespace {

// Runs the engine against emulated V4L2 cameras described by JSON fixtures, checking listing,
// format choice, streaming, controls and faults. main() restarts the program with the emulation
// library preloaded, and this function finds the library's load entry by name and hands it a
// fixture. Tests load a fixture first, then start a camera through the engine, whose callback
// records stamped frame numbers in Frames. Tests wait on that record, since frames arrive on
// another thread, and then check that the numbers are readable and rising.
void loadCameras(const std::string& fixture)
{
    using Load = int (*)(const char*);
    auto load = reinterpret_cast<Load>(dlsym(RTLD_DEFAULT, "korvex_v4l2_emulation_load"));
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(load((std::string(KORVEX_FIXTURES_DIR) + "/v4l2-emulation/" + fixture).c_str()), 0);
}

// Frames as the program's callback sees them: size and the stamped frame number.
struct Frames {
    // Guards the fields below, which the callback writes on the capture thread while the test
    // waits or reads.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<long> numbers;
    int width = 0;
    int height = 0;

    static int callback(int, unsigned char* pixels, BITMAPINFOHEADER* header, void* context)
    {
        auto* frames = static_cast<Frames*>(context);
        // The stamp is read before taking the lock, so a waiting test is not held up by the pixel
        // work. Rows are taken as width times 4 bytes with no padding, for example 2560 bytes at
        // 640 pixels.
        const long number = korvex_v4l2::readStampFromBgra(pixels, header->biWidth, header->biHeight,
                                                           static_cast<size_t>(header->biWidth) * 4);
        std::lock_guard<std::mutex> lock(frames->mutex);
        frames->numbers.push_back(number);
        frames->width = header->biWidth;
        frames->height = header->biHeight;
        frames->arrived.notify_all();
        return 0;
    }

    // The count is the total since numbers was last emptied, not the number of frames arriving
    // after the call. To wait for new frames, add to count() first.
    bool waitForCount(size_t count, std::chrono::seconds timeout = 10s)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, timeout, [&] { return numbers.size() >= count; });
    }

    size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return numbers.size();
    }

    // Every frame read back and later than the one before: whole and in order.
    void expectWholeAndInOrder()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A negative number marks a frame whose stamp could not be read. Gaps are allowed: 3, 4, 7
        // passes, while 3, 3 or 4, 3 fails, so a dropped frame is accepted but a repeated or late
        // one is not.
        for (size_t i = 0; i < numbers.size(); ++i) {
            EXPECT_GE(numbers[i], 0) << "frame " << i;
            if (i > 0)
                EXPECT_GT(numbers[i], numbers[i - 1]) << "frame " << i;
        }
    }
};

// Reads the control through a descriptor of its own, so the result shows what the emulated camera
// holds and not what the engine remembers. If the request fails, the test is marked failed and the
// initial 0 is returned.
int controlValue(const char* node, uint32_t id)
{
    UniqueFd fd = openVideoNode(node);
    v4l2_control control{id, 0};
    EXPECT_EQ(xioctl(fd.get(), VIDIOC_G_CTRL, &control), 0) << node;
    return control.value;
}

// Adds user and system time over all threads of the process, so a busy capture thread shows up
// even while the test thread sleeps. 1 s plus 250000 microseconds gives 1.25.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class UvcEmulatedCameraTest : public ::testing::Test {
protected:
    // The platform is installed before the test body loads its fixture, so cameras must be looked
    // up after loadCameras.
    void SetUp() override { engine.setPlatform(std::make_unique<V4L2Platform>()); }
    // Capture stops before the camera is released. This also runs after tests that have already
    // stopped or released it themselves.
    void TearDown() override
    {
        engine.stopCaptureDevice();
        engine.CamUnInit();
    }

    int listedCount()
    {
        _tag_UVCCameraInformation list[32];
        // Starting at -1 lets a call that leaves count unset be told apart from an empty list.
        int count = -1;
        engine.GetUVCDeviceList(list, &count);
        return count;
    }

    // Starts camera index at size position and waits for a few frames.
    void startAt(int index, int sizePosition)
    {
        // The camera is opened, given a size and only then started. The first two calls return 0
        // on success, whereas startCaptureDevice returns 1. A failed assertion leaves this helper,
        // not the calling test.
        ASSERT_EQ(engine.CamInit(&Frames::callback, &frames, index), 0);
        ASSERT_EQ(engine.Camera_Set_ResolutionIndex(sizePosition), 0);
        ASSERT_EQ(engine.startCaptureDevice(index), 1);
    }

    // The camera of faults.json with that name, streaming its only size.
    void startFaultCamera(const char* name);

    // frames is destroyed before engine because it is declared later, so TearDown must have ended
    // capture by then or the callback would write into a dead object.
    CUVCCAM engine{-1};
    Frames frames;
};

TEST_F(UvcEmulatedCameraTest, ListsEveryUvcCameraWithItsIdsButNoMetadataOrH264OnlyNode)
{
    loadCameras("two-cameras.json");
    _tag_UVCCameraInformation list[32];
    int count = 0;
    engine.GetUVCDeviceList(list, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(list[0].nVendorID, 0x0AC8);
    EXPECT_EQ(list[0].nProductID, 0xE301);
    EXPECT_STREQ(list[0].szName, "Emulated Microscope E301");
    EXPECT_EQ(list[1].nVendorID, 0x0AC8);
    EXPECT_EQ(list[1].nProductID, 0x3420) << "a camera outside the model table";
    EXPECT_STREQ(list[1].szName, "USB2.0 Camera");
    // Which of identical cameras is which: the serial number where it has one, the port always.
    EXPECT_STREQ(list[0].szPort, "1-2");
    EXPECT_STREQ(list[0].szSerial, "E301-0042");
    EXPECT_STREQ(list[1].szPort, "1-3.1");
    EXPECT_STREQ(list[1].szSerial, "") << "no serial number";
}

TEST_F(UvcEmulatedCameraTest, EachSizeUsesItsFastestFormatAtItsHighestRate)
{
    loadCameras("two-cameras.json");
    V4L2Platform platform;
    const std::vector<CaptureDevice> devices = platform.devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[1].busPath, "1-3.1");
    // One row per size, in the order in which bestFormatPerSize is expected to return that
    // camera's sizes.
    struct Expected {
        size_t camera;
        int width, height;
        uint32_t fourcc, fps;
    };
    const std::vector<Expected> expected = {
        {0, 640, 480, V4L2_PIX_FMT_YUYV, 30},    // YUYV at 30 beats MJPEG at 15
        {0, 1280, 720, V4L2_PIX_FMT_MJPEG, 30},  // listed first as YUYV at 10
        {0, 320, 240, V4L2_PIX_FMT_NV12, 30},
        {1, 1600, 1200, V4L2_PIX_FMT_MJPEG, 15},
        {1, 800, 600, V4L2_PIX_FMT_MJPEG, 30},   // a tie goes to MJPEG
    };
    std::vector<std::vector<FrameFormat>> chosen = {bestFormatPerSize(devices[0].formats),
                                                    bestFormatPerSize(devices[1].formats)};
    ASSERT_EQ(chosen[0].size(), 3u);
    ASSERT_EQ(chosen[1].size(), 2u);
    // Each camera has its own running position. The first three rows read chosen[0] at 0, 1 and 2,
    // and the next two read chosen[1] at 0 and 1, so the rows of one camera must keep their order.
    size_t position[2] = {0, 0};
    for (const Expected& e : expected) {
        const FrameFormat& format = chosen[e.camera][position[e.camera]++];
        EXPECT_EQ(format.width, e.width);
        EXPECT_EQ(format.height, e.height);
        EXPECT_EQ(format.fourcc, e.fourcc) << e.width << "x" << e.height;
        EXPECT_EQ(format.fps, e.fps) << e.width << "x" << e.height;
    }
}

// YUYV with row padding, MJPEG, and NV12 with row padding.
TEST_F(UvcEmulatedCameraTest, EveryFormatStreamsWholeFramesInOrder)
{
    loadCameras("two-cameras.json");
    const struct {
        int sizePosition, width, height;
    } cases[] = {{0, 640, 480}, {1, 1280, 720}, {2, 320, 240}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Frames fresh;
        // Drops the numbers of the previous size. Otherwise waitForCount(15) would be met at once
        // by old frames, and the order check would compare across two separate captures. No lock
        // is needed, as capture is stopped at this point.
        std::swap(frames.numbers, fresh.numbers);
        startAt(0, c.sizePosition);
        ASSERT_TRUE(frames.waitForCount(15));
        // Capture ends before width and height are read, because those reads take no lock.
        engine.stopCaptureDevice();
        EXPECT_EQ(frames.width, c.width);
        EXPECT_EQ(frames.height, c.height);
        frames.expectWholeAndInOrder();
    }
}

TEST_F(UvcEmulatedCameraTest, SizeChangeWhileStreamingKeepsFramesComing)
{
    loadCameras("two-cameras.json");
    startAt(0, 0);
    ASSERT_TRUE(frames.waitForCount(5));
    ASSERT_EQ(engine.Camera_Set_ResolutionIndex(1), 0);
    {
        // Frames of the old size may still arrive after the call returns, so the test waits for
        // the first one that is 1280 wide.
        std::unique_lock<std::mutex> lock(frames.mutex);
        ASSERT_TRUE(frames.arrived.wait_for(lock, 10s, [&] { return frames.width == 1280; }));
    }
    // Counting from here proves that frames go on after the change, not just that one frame of the
    // new size got through.
    const size_t before = frames.count();
    ASSERT_TRUE(frames.waitForCount(before + 5));
    EXPECT_EQ(frames.height, 720);
    EXPECT_TRUE(engine.isCapturing());
    EXPECT_FALSE(engine.isHeldByAnotherProgram());
    // The record holds frames from before and after the change, so the numbers must keep rising
    // across it.
    frames.expectWholeAndInOrder();
}

TEST_F(UvcEmulatedCameraTest, ControlWrittenToTheSecondCameraReachesOnlyIt)
{
    loadCameras("two-cameras.json");
    // The control API is started before a camera is opened and shut down only after CamUnInit at
    // the end.
    ASSERT_EQ(ZelUVCCameraControl_InitApi(), 0);
    // The camera is opened but never started, so the control calls below work without streaming.
    ASSERT_EQ(engine.CamInit(&Frames::callback, &frames, 1), 0);
    long min = 0, max = 0, def = 0;
    EXPECT_EQ(engine.Camera_Get_VideoPropertyRane(VideoProperty_Brightness, &min, &max, &def), 0);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 255);
    EXPECT_EQ(def, 128) << "a camera outside the tables reports its own default";
    // A return of 1 means that the camera has no such control. The outputs are then equal, which
    // callers can use to recognise an empty range.
    EXPECT_EQ(engine.Camera_Get_VideoPropertyRane(VideoProperty_Contrast, &min, &max, &def), 1)
        << "a control the camera lacks is reported missing";
    EXPECT_EQ(min, max) << "and has no range";
    EXPECT_EQ(engine.Camera_Get_VideoPropertyRane(VideoProperty_ExposureTime, &min, &max, &def), 1);

    // Index 1 in the list is /dev/video2 and index 0 is /dev/video0. Both nodes are read after
    // each write: 77 must leave video0 at 0, and the later -5 to video0 must leave video2 at 77.
    engine.Camera_Set_VideoProperty(VideoProperty_Brightness, 77, true);
    EXPECT_EQ(controlValue("/dev/video2", V4L2_CID_BRIGHTNESS), 77);
    EXPECT_EQ(controlValue("/dev/video0", V4L2_CID_BRIGHTNESS), 0);

    // Opening index 0 moves the controls over to that camera without a CamUnInit in between.
    ASSERT_EQ(engine.CamInit(&Frames::callback, &frames, 0), 0);
    engine.Camera_Set_VideoProperty(VideoProperty_Brightness, -5, true);
    EXPECT_EQ(controlValue("/dev/video0", V4L2_CID_BRIGHTNESS), -5);
    EXPECT_EQ(controlValue("/dev/video2", V4L2_CID_BRIGHTNESS), 77);
    engine.CamUnInit();
    ZelUVCCameraControl_UnInitApi();
}

// Fetches the list afresh on each call and returns the position of the first exact name match, or
// -1 if there is none. Positions can shift when a camera leaves, so an index should not be kept
// across an unplug.
int findListed(CUVCCAM& engine, const char* name)
{
    _tag_UVCCameraInformation list[32];
    int count = 0;
    engine.GetUVCDeviceList(list, &count);
    for (int i = 0; i < count; ++i) {
        if (std::string(list[i].szName) == name)
            return i;
    }
    return -1;
}

// Records device events under a lock, since they can arrive from another thread. The object has to
// stay alive until the engine's callback is cleared.
struct Events {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<int> seen;
    static int callback(int event, void* context)
    {
        auto* events = static_cast<Events*>(context);
        std::lock_guard<std::mutex> lock(events->mutex);
        events->seen.push_back(event);
        events->arrived.notify_all();
        return 0;
    }
};

TEST_F(UvcEmulatedCameraTest, UnplugEndsCaptureOnceAndTheCameraLeavesTheList)
{
    loadCameras("faults.json");
    Events events;
    engine.setDeviceEventCallback(&Events::callback, &events);
    const int index = findListed(engine, "Unplugging Camera");
    ASSERT_GE(index, 0);
    // Capturing standard error starts before the camera does, so a message printed early is not
    // missed.
    testing::internal::CaptureStderr();
    startAt(index, 0);
    // Polls for the end of capture for at most 10 seconds, so a capture that never ends fails the
    // check below and does not hang the test.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (engine.isCapturing() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    // Captured output ends here, so the closing message must already be printed when isCapturing()
    // turns false.
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(engine.isCapturing());
    EXPECT_LE(frames.count(), 20u);
    EXPECT_NE(log.find("capture from \"Unplugging Camera\" ended: the camera was unplugged"), std::string::npos) << log;
    // The second search starts one character after the first hit, so finding nothing means that
    // the word occurs once.
    EXPECT_EQ(log.find("ended", log.find("ended") + 1), std::string::npos) << "one line only: " << log;
    {
        // The removal event may come later than the end of capture, so it is waited for
        // separately. Comparing the whole vector also rules out an extra event up to this moment.
        std::unique_lock<std::mutex> lock(events.mutex);
        EXPECT_TRUE(events.arrived.wait_for(lock, 10s, [&] { return !events.seen.empty(); }));
        EXPECT_EQ(events.seen, std::vector<int>{2});
    }
    EXPECT_EQ(findListed(engine, "Unplugging Camera"), -1);
    EXPECT_EQ(listedCount(), 3);
    // events is a local object while the engine lives on until the fixture is destroyed, so the
    // callback is cleared before it goes out of scope.
    engine.setDeviceEventCallback(nullptr, nullptr);
}

TEST_F(UvcEmulatedCameraTest, CameraHeldElsewhereIsNamedInTheMessage)
{
    loadCameras("faults.json");
    const int index = findListed(engine, "Busy Camera");
    ASSERT_GE(index, 0);
    // Opening a camera that is in use succeeds; only starting it fails. startAt would not do here,
    // because it asserts a successful start.
    ASSERT_EQ(engine.CamInit(&Frames::callback, &frames, index), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(engine.startCaptureDevice(index), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("\"Busy Camera\" cannot stream: the camera is in use by another program"), std::string::npos)
        << log;
    EXPECT_FALSE(engine.isCapturing());
    EXPECT_TRUE(engine.isHeldByAnotherProgram());
}

// Defined outside the class because it uses findListed, which is declared after it.
void UvcEmulatedCameraTest::startFaultCamera(const char* name)
{
    loadCameras("faults.json");
    const int index = findListed(engine, name);
    ASSERT_GE(index, 0);
    startAt(index, 0);
}

TEST_F(UvcEmulatedCameraTest, StallWaitsWithoutSpinningAndStreamingResumes)
{
    startFaultCamera("Stalling Camera");
    ASSERT_TRUE(frames.waitForCount(10));
    // The camera now sends nothing for 1.5 s.
    std::this_thread::sleep_for(200ms);
    const size_t during = frames.count();
    const double cpuBefore = processCpuSeconds();
    std::this_thread::sleep_for(1000ms);
    const double cpuUsed = processCpuSeconds() - cpuBefore;
    EXPECT_EQ(frames.count(), during) << "no frame while stalled";
    // The limit is a tenth of the one-second sleep, which leaves room for ordinary background
    // work.
    EXPECT_LT(cpuUsed, 0.1) << "a spinning capture thread would use the whole second";
    // Ten frames beyond the stalled count show that streaming resumed by itself, with no restart
    // from the test.
    ASSERT_TRUE(frames.waitForCount(during + 10));
    EXPECT_TRUE(engine.isCapturing());
    frames.expectWholeAndInOrder();
}

TEST_F(UvcEmulatedCameraTest, OneFailedTransferIsRetried)
{
    startFaultCamera("Failing Camera");
    ASSERT_TRUE(frames.waitForCount(15));
    EXPECT_TRUE(engine.isCapturing());
    // Only a rise is required, so a number lost to the failed transfer would pass, but a frame
    // that is damaged or delivered twice would not.
    frames.expectWholeAndInOrder();
}

}  // namespace

int main(int argc, char** argv)
{
    // The emulation must be in place before the program starts: run again under it.
    if (!dlsym(RTLD_DEFAULT, "korvex_v4l2_emulation_load")) {
        // The dynamic linker reads this variable only at program start, so setting it has no
        // effect on the running process and execv has to follow. In the new run dlsym finds the
        // symbol and this branch is skipped.
        setenv("LD_PRELOAD", KORVEX_V4L2_EMULATION_LIBRARY, 1);
        // Starts this same binary again with the original arguments, so test filters carry over.
        // execv returns only on failure, and then the exit code is 127.
        execv("/proc/self/exe", argv);
        return 127;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
