// The demo camera recorded as Korvex does it: frames through the camera's image
// pipeline on its own thread, straight into the recorder.
#include "Record.h"

#include "MovieReader.h"
#include "RecordFixture.h"

#include <zelcam.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// Shared between the test's thread and the callback that delivers frames. The handle is atomic and
// starts null because the callback is registered in the same ZelCamera_Init call that returns the
// handle.
struct DemoFeed {
    std::atomic<ZelCameraHandle> camera{nullptr};
    Record record;
    std::atomic<int> taken{0};
    std::mutex lastTakenMutex;
    std::vector<uint8_t> lastTaken;
};

int OnRawFrame(int, unsigned char* rawFrame, BITMAPINFOHEADER* header, void* user)
{
    auto* feed = static_cast<DemoFeed*>(user);
    ZelCameraHandle camera = feed->camera.load();
    unsigned char* bgra = camera ? ZelCameraISP(camera, rawFrame, header) : nullptr;
    // Only a frame that the recorder accepted with 0 goes on to be counted, so `taken` can be
    // compared with the movie's packet count.
    if (!bgra || feed->record.AddDataToRecord(reinterpret_cast<char*>(bgra), header->biWidth,
                                              header->biHeight) != 0)
        return 0;
    std::lock_guard<std::mutex> lock(feed->lastTakenMutex);
    // Four bytes a pixel: 640 x 480 makes 1,228,800 bytes. The count rises after the copy, so
    // `lastTaken` is the picture of frame number `taken`.
    feed->lastTaken.assign(bgra, bgra + static_cast<size_t>(header->biWidth) * header->biHeight * 4);
    ++feed->taken;
    return 0;
}

// Averages over the colour bytes only: {10, 20, 30, 0} against {13, 20, 27, 255} gives (3 + 0 + 3)
// / 3 = 2. Both pictures must have the same size and not be empty.
double MeanAbsoluteDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    double sum = 0.0;
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (i % 4 == 3)
            continue;  // the spare byte
        sum += std::abs(int(a[i]) - int(b[i]));
        ++count;
    }
    return sum / static_cast<double>(count);
}

class DemoCameraRecordTest : public RecordFixture {
protected:
    void SetUp() override
    {
        RecordFixture::SetUp();
        ASSERT_EQ(ZelCamera_InitApi(), 0);
    }
    void TearDown() override
    {
        ZelCamera_UnInitApi();
        RecordFixture::TearDown();
    }
};

TEST_F(DemoCameraRecordTest, MovieHoldsTheCameraPictures)
{
    constexpr int kResolution = 3;  // 640 x 480
    DemoFeed feed;
    ZelCameraHandle camera = ZelCamera_Init(0, OnRawFrame, &feed);
    ASSERT_NE(camera, nullptr);
    int width = 0;
    int height = 0;
    ASSERT_EQ(ZelCamera_Set_ResolutionIndex(camera, kResolution), 0);
    ASSERT_EQ(ZelCamera_Get_ResolutionByIndex(camera, kResolution, &width, &height), 0);
    // Set before ZelCamera_Play, since the callback drops frames as long as it reads a null
    // handle.
    feed.camera = camera;

    std::string path = PathOf("demo.mp4");
    ASSERT_EQ(feed.record.StartRecord(path.data(), width, height, 30.0f), 0);
    ASSERT_EQ(ZelCamera_Play(camera), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Ends at 30 accepted frames or after 20 seconds; the assertion on `taken` below tells the two
    // apart.
    while (feed.taken.load() < 30 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ZelCamera_Stop(camera);
    const int stopResult = feed.record.StopRecord();
    ZelCamera_UnInit(camera);

    ASSERT_GE(feed.taken.load(), 30);
    EXPECT_EQ(stopResult, 0);
    const MovieInfo movie = ReadMovie(path);
    EXPECT_EQ(movie.codecName, "h264");
    EXPECT_EQ(movie.width, width);
    EXPECT_EQ(movie.height, height);
    EXPECT_EQ(movie.packetCount, feed.taken.load());
    EXPECT_EQ(movie.decodeErrors, 0);

    // Picture indexes start at 0, so 30 accepted frames make the last one 29. H.264 and the colour
    // conversion lose detail, hence a mean difference below 6 of 255 instead of equality.
    const auto lastPicture = DecodePictureBgra(path, feed.taken.load() - 1);
    ASSERT_EQ(lastPicture.size(), feed.lastTaken.size());
    EXPECT_LT(MeanAbsoluteDifference(lastPicture, feed.lastTaken), 6.0);
}

}  // namespace
