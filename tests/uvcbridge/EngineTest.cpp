// The capture engine on the synthetic platform.
#include "capture/CUVCCAM.h"
#include "capture/SyntheticPlatform.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

using namespace uvcbridge;
using namespace std::chrono_literals;

namespace {

SyntheticCamera camera(int productId, std::vector<FrameFormat> formats, std::string name = "Scope")
{
    SyntheticCamera result;
    result.vendorId = 0x0AC8;
    result.productId = productId;
    result.name = std::move(name);
    result.formats = std::move(formats);
    return result;
}

// 64x48 occurs twice, in different pixel formats, so these four formats make three distinct sizes:
// index 0 is 64x48, 1 is 32x24 and 2 is 96x72. Several tests below rely on those indices, and on
// the largest size coming last.
const std::vector<FrameFormat> kSizes = {{64, 48, V4L2_PIX_FMT_MJPEG},
                                         {32, 24, V4L2_PIX_FMT_MJPEG},
                                         {64, 48, V4L2_PIX_FMT_YUYV},
                                         {96, 72, V4L2_PIX_FMT_YUYV}};

// Collects what the engine hands to the frame callback.
struct FrameLog {
    std::mutex mutex;
    std::condition_variable arrived;
    int frames = 0;
    int cameraIndex = -1;
    BITMAPINFOHEADER header{};
    std::vector<uint8_t> firstRow;
    // Read by the callback without the mutex, so set it before capture starts.
    std::chrono::milliseconds callbackDelay{0};
    // Atomic because tests poll these two flags without taking the mutex, while a callback may be
    // running.
    std::atomic<bool> inCallback{false};
    std::atomic<int> finishedCallbacks{0};

    // Static, so it fits a plain function pointer; the log travels as the context argument. The
    // delay is slept before locking, which keeps count() and waitFor() responsive while a slow
    // callback is in flight.
    static int callback(int index, unsigned char* pixels, BITMAPINFOHEADER* header, void* context)
    {
        auto* log = static_cast<FrameLog*>(context);
        log->inCallback = true;
        std::this_thread::sleep_for(log->callbackDelay);
        // Writing the buffer is allowed; it must still be ours while the callback runs.
        pixels[header->biSizeImage - 1] = 0x7F;
        {
            std::lock_guard<std::mutex> lock(log->mutex);
            ++log->frames;
            log->cameraIndex = index;
            log->header = *header;
            // Four bytes per pixel: a 64 pixel wide frame stores 256 bytes. The copy is needed
            // because the pixels belong to the engine and are looked at after the callback has
            // returned.
            log->firstRow.assign(pixels, pixels + header->biWidth * 4);
        }
        log->inCallback = false;
        ++log->finishedCallbacks;
        log->arrived.notify_all();
        return 0;
    }

    // The condition runs with the mutex held, so it may read the fields directly but must not call
    // count(), which would lock the same mutex again. It is checked before waiting, so a frame
    // that has already arrived returns at once; a timeout returns false.
    bool waitFor(const std::function<bool()>& condition, std::chrono::seconds timeout = 10s)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, timeout, condition);
    }

    int count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return frames;
    }
};

class UvcEngineTest : public ::testing::Test {
protected:
    // The engine takes ownership. The raw pointer lets a test steer the platform afterwards and is
    // usable just as long as the engine keeps that platform.
    SyntheticPlatform* usePlatform(std::vector<SyntheticCamera> cameras, std::chrono::milliseconds interval = 5ms)
    {
        auto platform = std::make_unique<SyntheticPlatform>(std::move(cameras), interval);
        SyntheticPlatform* raw = platform.get();
        engine.setPlatform(std::move(platform));
        return raw;
    }

    CUVCCAM engine{-1};
    FrameLog log;
};

TEST_F(UvcEngineTest, KeepsTheFirstFormatOfEachSizeInPlatformOrder)
{
    usePlatform({camera(0xE301, kSizes)});
    // CamInit and the resolution calls report success as 0, whereas startCaptureDevice gives 1 for
    // a normal start.
    ASSERT_EQ(engine.CamInit(&FrameLog::callback, &log, 0), 0);
    int count = 0;
    engine.Camera_Get_ResolutionNumber(&count);
    ASSERT_EQ(count, 3);
    // The YUYV 64x48 entry repeats a size already listed and is dropped, which moves 96x72 from
    // position 3 to index 2.
    const int expected[3][2] = {{64, 48}, {32, 24}, {96, 72}};
    for (int i = 0; i < 3; ++i) {
        int width = 0;
        int height = 0;
        EXPECT_EQ(engine.Camera_Get_ResolutionByIndex(i, &width, &height), 0);
        EXPECT_EQ(width, expected[i][0]);
        EXPECT_EQ(height, expected[i][1]);
    }
    // Starts at a value that is no valid index, so reading 0 shows that the engine wrote it.
    int index = -5;
    engine.Camera_Get_ResolutionIndex(&index);
    EXPECT_EQ(index, 0);
    int maxWidth = 0;
    int maxHeight = 0;
    engine.GetMaxSize(&maxWidth, &maxHeight);
    EXPECT_EQ(maxWidth, 96);
    EXPECT_EQ(maxHeight, 72);
}

TEST_F(UvcEngineTest, ResolutionByIndexRejectsIndicesOutsideTheList)
{
    usePlatform({camera(0xE301, kSizes)});
    engine.CamInit(&FrameLog::callback, &log, 0);
    // The list has three sizes, so 3 is the first index past the end. The values 11 and 22 must
    // survive, because a refused lookup leaves its outputs alone.
    for (int index : {-1, 3, 1000}) {
        int width = 11;
        int height = 22;
        EXPECT_EQ(engine.Camera_Get_ResolutionByIndex(index, &width, &height), 1) << index;
        EXPECT_EQ(width, 11);
        EXPECT_EQ(height, 22);
        EXPECT_EQ(engine.Camera_Set_ResolutionIndex(index), 1) << index;
    }
}

TEST_F(UvcEngineTest, ListsEveryCameraWithItsOwnIdsAndAtMost32)
{
    std::vector<SyntheticCamera> cameras;
    cameras.push_back(camera(0x1234, kSizes, "outside the model table"));
    // With the first camera this makes 34, two more than the array holds. That first entry shifts
    // the rest by one, so the last slot, 31, holds "camera 30".
    for (int i = 0; i < 33; ++i)
        cameras.push_back(camera(0xE301, kSizes, "camera " + std::to_string(i)));
    usePlatform(cameras);
    _tag_UVCCameraInformation list[32];
    int count = 0;
    engine.GetUVCDeviceList(list, &count);
    ASSERT_EQ(count, 32);
    EXPECT_STREQ(list[0].szName, "outside the model table");
    EXPECT_EQ(list[0].nVendorID, 0x0AC8);
    EXPECT_EQ(list[0].nProductID, 0x1234);
    EXPECT_STREQ(list[31].szName, "camera 30");
    EXPECT_EQ(list[31].nIndex, 31);
    EXPECT_EQ(list[31].nVendorID, 0x0AC8);
    EXPECT_EQ(list[31].nProductID, 0xE301);
}

TEST_F(UvcEngineTest, NoCameraGivesAnEmptyList)
{
    usePlatform({});
    _tag_UVCCameraInformation list[32];
    // Starting from -1 shows that an empty platform still writes the count.
    int count = -1;
    engine.GetUVCDeviceList(list, &count);
    EXPECT_EQ(count, 0);
}

TEST_F(UvcEngineTest, LongNamesAreCutOnACharacterBoundary)
{
    // 254 ASCII bytes and a two-byte character do not fit 255 bytes.
    const std::string name = std::string(254, 'a') + "\xC3\xA9" + "tail";
    usePlatform({camera(0xE301, kSizes, name)});
    _tag_UVCCameraInformation list[32];
    // A recognisable fill shows where writing stopped: the first byte of the second entry must
    // still be 0x55.
    std::memset(list, 0x55, sizeof list);
    int count = 0;
    engine.GetUVCDeviceList(list, &count);
    ASSERT_EQ(count, 1);
    // The two-byte character would need bytes 255 and 256 of the text. Keeping its first half
    // would give invalid UTF-8, so the name ends after the 254 letters.
    EXPECT_EQ(std::string(list[0].szName), std::string(254, 'a'));
    EXPECT_EQ(list[1].szName[0], 0x55) << "nothing written past the first entry";
}

TEST_F(UvcEngineTest, CamInitWithMissingIndexLeavesNoCamera)
{
    usePlatform({camera(0xE301, kSizes), camera(0xE501, kSizes)});
    EXPECT_TRUE(engine.hasNoCamera());
    // Index 5 does not exist among two cameras. The failed call must leave the engine without a
    // camera yet still usable, since the next call initialises it with index 1.
    EXPECT_EQ(engine.CamInit(&FrameLog::callback, &log, 5), 1);
    EXPECT_TRUE(engine.hasNoCamera());
    EXPECT_EQ(engine.CamInit(&FrameLog::callback, &log, 1), 0);
    EXPECT_FALSE(engine.hasNoCamera());
    EXPECT_EQ(engine.currentModel().pid, 0xE501u);
    // A return of 1 does not prove that frames will flow: an index without a camera gives 1 as
    // well.
    EXPECT_EQ(engine.startCaptureDevice(7), 1);
}

TEST_F(UvcEngineTest, SecondCameraStreamsWhenChosen)
{
    // The second camera offers just 32x24, which differs from the first one's starting size of
    // 64x48, so the frame header reveals which camera really streamed.
    usePlatform({camera(0xE301, kSizes), camera(0xE501, {{32, 24, V4L2_PIX_FMT_MJPEG}})});
    ASSERT_EQ(engine.CamInit(&FrameLog::callback, &log, 1), 0);
    ASSERT_EQ(engine.startCaptureDevice(1), 1);
    ASSERT_TRUE(log.waitFor([&] { return log.frames > 0; }));
    // Stopping first means no callback is still writing to the log, so its fields can be read
    // below without the mutex.
    engine.stopCaptureDevice();
    EXPECT_EQ(log.cameraIndex, 1);
    EXPECT_EQ(log.header.biWidth, 32);
    EXPECT_EQ(log.header.biHeight, 24);
}

TEST_F(UvcEngineTest, SizeChosenWhileStoppedIsUsedAtTheNextStart)
{
    SyntheticPlatform* platform = usePlatform({camera(0xE301, kSizes)});
    engine.CamInit(&FrameLog::callback, &log, 0);
    ASSERT_EQ(engine.Camera_Set_ResolutionIndex(2), 0);
    int width = 0;
    int height = 0;
    ASSERT_EQ(engine.Camera_Get_Resolution(&width, &height), 0);
    EXPECT_EQ(width, 96);
    EXPECT_EQ(height, 72);
    // Choosing a size while stopped is merely remembered: the getter already reports 96x72, but
    // the platform has had no settings applied.
    EXPECT_EQ(platform->videoSettingsApplied(), 0);

    ASSERT_EQ(engine.startCaptureDevice(0), 1);
    ASSERT_TRUE(log.waitFor([&] { return log.frames > 0; }));
    engine.stopCaptureDevice();
    EXPECT_EQ(log.header.biWidth, 96);
    EXPECT_EQ(log.header.biHeight, 72);
}

TEST_F(UvcEngineTest, SizeChangedWhileCapturingTakesEffectAtOnce)
{
    usePlatform({camera(0xE301, kSizes)});
    engine.CamInit(&FrameLog::callback, &log, 0);
    ASSERT_EQ(engine.startCaptureDevice(0), 1);
    ASSERT_TRUE(log.waitFor([&] { return log.frames > 0; }));
    EXPECT_EQ(log.header.biWidth, 64);
    ASSERT_EQ(engine.Camera_Set_Resolution(32, 24), 0);
    // Frames of the old size may still arrive after the call, so this waits for a header with the
    // new size instead of checking the next frame.
    EXPECT_TRUE(log.waitFor([&] { return log.header.biWidth == 32 && log.header.biHeight == 24; }));
    engine.stopCaptureDevice();
}

TEST_F(UvcEngineTest, FramesCarryTheBitmapHeaderAndPackedBgraRows)
{
    usePlatform({camera(0xE301, kSizes)});
    engine.CamInit(&FrameLog::callback, &log, 0);
    engine.startCaptureDevice(0);
    ASSERT_TRUE(log.waitFor([&] { return log.frames > 0; }));
    engine.stopCaptureDevice();
    const BITMAPINFOHEADER& header = log.header;
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 64);
    EXPECT_EQ(header.biHeight, 48);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 32);
    EXPECT_EQ(header.biCompression, 0u);
    // 64 * 48 * 4 is 12288 bytes, which leaves no room for padding between rows.
    EXPECT_EQ(header.biSizeImage, 64u * 48 * 4);
    EXPECT_EQ(header.biXPelsPerMeter, 0);
    EXPECT_EQ(header.biClrUsed, 0u);
    EXPECT_EQ(log.cameraIndex, 0);
    ASSERT_EQ(log.firstRow.size(), 64u * 4);
    // Byte 3 is the fourth channel of the first pixel, and 255 means opaque.
    EXPECT_EQ(log.firstRow[3], 255) << "alpha of the first pixel";
}

TEST_F(UvcEngineTest, RatesReadZeroFirstAndKeepTheirValueAfterStop)
{
    usePlatform({camera(0xE301, kSizes)});
    engine.CamInit(&FrameLog::callback, &log, 0);
    EXPECT_EQ(engine.GetCaptureRate(), 0.0f);
    engine.startCaptureDevice(0);
    // Starting does not produce a rate by itself; it stays zero until something has been measured,
    // hence the polling loop with a deadline.
    EXPECT_EQ(engine.GetCaptureRate(), 0.0f);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (engine.GetCaptureRate() == 0.0f && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    engine.stopCaptureDevice();
    const float rate = engine.GetCaptureRate();
    EXPECT_GT(rate, 0.0f);
    // The two rates need not be sampled at the same instant, so 5 percent of difference is
    // accepted.
    EXPECT_NEAR(engine.GetDisplayRate(), rate, rate * 0.05f) << "both count the same frames";
    std::this_thread::sleep_for(100ms);
    // Exact comparison is intended: after a stop the last value must stay frozen, not decay or be
    // computed again.
    EXPECT_EQ(engine.GetCaptureRate(), rate);
}

TEST_F(UvcEngineTest, StopWaitsForTheCallbackInFlight)
{
    usePlatform({camera(0xE301, kSizes)});
    // A slow callback makes it practically certain that the stop request lands while one is
    // running.
    log.callbackDelay = 200ms;
    engine.CamInit(&FrameLog::callback, &log, 0);
    engine.startCaptureDevice(0);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!log.inCallback && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(log.inCallback);
    engine.stopCaptureDevice();
    // Checked immediately after the stop, with no grace period, because stopCaptureDevice must not
    // return while the callback can still touch its context. The later count comparison catches a
    // callback that starts afterwards.
    EXPECT_FALSE(log.inCallback);
    const int finished = log.finishedCallbacks;
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(log.finishedCallbacks, finished) << "no frame after stop";
}

TEST_F(UvcEngineTest, UnpluggedCameraStopsFramesAndCannotRestart)
{
    SyntheticPlatform* platform = usePlatform({camera(0xE301, kSizes)});
    engine.CamInit(&FrameLog::callback, &log, 0);
    engine.startCaptureDevice(0);
    ASSERT_TRUE(log.waitFor([&] { return log.frames > 0; }));
    platform->unplug(0);
    // Gives a frame already under way time to finish before the count is taken. The following 100
    // ms would fit about twenty frames at the 5 ms interval, so an unchanged count means delivery
    // has ended.
    std::this_thread::sleep_for(50ms);
    const int frames = log.count();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(log.count(), frames);
    engine.stopCaptureDevice();
    engine.CamUnInit();
    EXPECT_EQ(engine.startCaptureDevice(0), 1);
}

TEST_F(UvcEngineTest, DeniedAccessSaysSoAndDoesNotCapture)
{
    SyntheticCamera denied = camera(0xE301, kSizes);
    denied.accessDenied = true;
    usePlatform({denied});
    engine.CamInit(&FrameLog::callback, &log, 0);
    testing::internal::CaptureStderr();
    // Denied access is the case that returns 0, unlike a missing camera, which returns 1. Stderr
    // is captured just around this call so the message can be tied to it.
    EXPECT_EQ(engine.startCaptureDevice(0), 0);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("camera access has been denied"), std::string::npos) << message;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(log.count(), 0);
    engine.stopCaptureDevice();
}

TEST_F(UvcEngineTest, FrameLargerThanTheBufferIsDropped)
{
    // An hour between frames keeps the platform from adding its own, so the counts reflect the two
    // frames delivered by hand.
    usePlatform({camera(0xE301, kSizes)}, std::chrono::hours(1));
    engine.CamInit(&FrameLog::callback, &log, 0);
    engine.startCaptureDevice(0);
    std::vector<uint8_t> pixels(200 * 100 * 4, 0xAB);
    // 200x100 needs 80000 bytes, while the largest listed size, 96x72, needs 27648. The frame must
    // be dropped before the callback sees it.
    engine.deliverFrame({pixels.data(), 200, 100, 200 * 4});
    EXPECT_EQ(log.count(), 0);
    // Accepted although the current size is 64x48, so the limit is not the chosen size. The source
    // stride of 800 bytes is wider than the 384 byte row, and the count is read at once because
    // the callback runs before deliverFrame returns.
    engine.deliverFrame({pixels.data(), 96, 72, 200 * 4});
    EXPECT_EQ(log.count(), 1);
    EXPECT_EQ(log.firstRow[0], 0xAB);
    engine.stopCaptureDevice();
}

}  // namespace
