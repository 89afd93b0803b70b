// The camera's own regulation and events: exposure, gain, white balance, hot-plug,
// and the specimen's scale.
#include "DemoCameraSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Automatic exposure reaches the target within this many frames, or the test fails.
constexpr int kConvergenceFrames = 60;

// Takes frames one at a time, up to 60, and stops at the first whose mean raw level lies within
// the tolerance, bounds included. One hit is enough, so true doesn't say that the level stays
// there. False means that waiting for a frame failed or that no frame came close enough.
bool reachesLevel(OpenCamera& camera, double target, double tolerance) {
    for (int frame = 0; frame < kConvergenceFrames; ++frame) {
        if (!camera.waitForFrames(1)) return false;
        if (std::abs(meanRawLevel(camera.latest()) - target) <= tolerance) return true;
    }
    return false;
}

TEST(ZelcamControl, AutomaticExposureConvergesOnItsTarget) {
    DemoSdk sdk(2);
    for (int index : {0, 1}) {  // with and without automatic gain
        OpenCamera camera(index);
        ZelCamera_Set_ResolutionIndex(camera.handle(), 3);
        ZelCamera_Set_PowerFrequency(camera.handle(), 0);
        ZelCamera_Set_AeState(camera.handle(), 1);
        int64_t exposures[2] = {0, 0};
        const int targets[2] = {60, 180};
        for (int i = 0; i < 2; ++i) {
            ZelCamera_Set_AeTarget(camera.handle(), targets[i], 15);
            // The target is read back through an unsigned char, so values in this table have to
            // stay within 0 to 255.
            unsigned char readBack = 0;
            ZelCamera_Get_AeTarget(camera.handle(), &readBack);
            EXPECT_EQ(readBack, targets[i]);
            EXPECT_TRUE(reachesLevel(camera, targets[i], 15)) << "camera " << index << " target " << targets[i];
            // Read as soon as the level first falls inside the window. The windows, 45 to 75 and
            // 165 to 195, don't overlap, so the two exposures belong to clearly different
            // brightnesses.
            ZelCamera_Get_ExpoTime(camera.handle(), &exposures[i]);
        }
        // The exposure time itself has to grow. On the camera with automatic gain, reaching the
        // brighter target by gain alone would fail here.
        EXPECT_GT(exposures[1], exposures[0]) << "camera " << index;
    }
}

// Lamps flicker at twice the mains frequency: 50 Hz mains gives 100 Hz and a period of 10000 us,
// 60 Hz gives 120 Hz and 8333 us. The test doesn't switch automatic exposure on, so it relies on
// that being active once the camera is open.
TEST(ZelcamControl, AutomaticExposureKeepsWholeFlickerPeriods) {
    DemoSdk sdk(1);
    OpenCamera camera;
    ZelCamera_Set_ResolutionIndex(camera.handle(), 3);
    const struct {
        int powerFrequency;
        // Whole microseconds, with the fraction of 8333.33 dropped. The remainder check below
        // therefore accepts 16666 as two periods but not 16667.
        int64_t periodUs;
    } cases[] = {{1, 10000}, {2, 8333}};
    for (const auto& c : cases) {
        ZelCamera_Set_PowerFrequency(camera.handle(), c.powerFrequency);
        ZelCamera_Set_AeTarget(camera.handle(), 150, 15);
        // Settled: on target, and the exposure read after that frame stays in step.
        int64_t exposure = 0;
        bool settled = false;
        for (int frame = 0; frame < kConvergenceFrames && !settled; ++frame) {
            ASSERT_TRUE(camera.waitForFrames(1));
            ZelCamera_Get_ExpoTime(camera.handle(), &exposure);
            // Both conditions must hold in the same pass: a level from 135 to 165 and an exposure
            // that divides evenly by the period. A frame that meets only one of them keeps the
            // loop going.
            settled = std::abs(meanRawLevel(camera.latest()) - 150) <= 15 && exposure % c.periodUs == 0;
        }
        EXPECT_TRUE(settled) << "mains setting " << c.powerFrequency << ", exposure " << exposure;
        // An exposure of 0 also leaves no remainder, so the lower bound of one period has to be
        // checked separately.
        EXPECT_GE(exposure, c.periodUs);
    }
}

TEST(ZelcamControl, ManualExposureStaysWhereItIsSet) {
    DemoSdk sdk(1);
    OpenCamera camera;
    ZelCamera_Set_ResolutionIndex(camera.handle(), 3);
    // 12345 is no multiple of 10000 or 8333, so an exposure rounded to a flicker period would show
    // up in the comparison below.
    fixExposure(camera.handle(), 12345, 250);
    ASSERT_TRUE(camera.waitForFrames(5));
    int64_t exposure = 0;
    // The -1 can't be mistaken for the expected 0, so a getter that writes nothing fails the test.
    int gain = 0, ae = -1;
    ZelCamera_Get_ExpoTime(camera.handle(), &exposure);
    ZelCamera_Get_AnalogGain(camera.handle(), &gain);
    ZelCamera_Get_AeState(camera.handle(), &ae);
    EXPECT_EQ(exposure, 12345);
    EXPECT_EQ(gain, 250);
    EXPECT_EQ(ae, 0);
}

// Per row, this frame's mean over the reference frame's: flat unless the light varied
// from row to row. Returns the spread (standard deviation over mean) of those ratios.
double rowRatioSpread(const RawFrame& frame, const RawFrame& reference) {
    std::vector<double> ratios;
    for (int y = 0; y < frame.height(); ++y) {
        double sum = 0, referenceSum = 0;
        for (int x = 0; x < frame.width(); ++x) {
            sum += frame.pixels[size_t(y) * frame.width() + x];
            referenceSum += reference.pixels[size_t(y) * frame.width() + x];
        }
        ratios.push_back(sum / referenceSum);
    }
    double mean = 0, squares = 0;
    for (double r : ratios) mean += r / double(ratios.size());
    for (double r : ratios) squares += (r - mean) * (r - mean) / double(ratios.size());
    // Dividing by the mean takes out overall brightness: a frame exactly twice as bright in every
    // row still gives 0.
    return std::sqrt(squares) / mean;
}

TEST(ZelcamControl, ExposureTimeScalesTheLightAndShortExposuresShowLampFlicker) {
    DemoSdk sdk(1);
    OpenCamera camera;
    ZelCamera_Set_ResolutionIndex(camera.handle(), 3);
    // The reference lasts one full period of the 100 Hz flicker, so its own rows are evenly lit
    // and any unevenness in a ratio comes from the other frame.
    fixExposure(camera.handle(), 10000, 100);
    const RawFrame reference = camera.freshFrame();
    fixExposure(camera.handle(), 20000, 100);
    const RawFrame doubled = camera.freshFrame();
    EXPECT_NEAR(meanRawLevel(doubled) / meanRawLevel(reference), 2.0, 0.2);
    // Whole periods of the 100 Hz flicker light every row alike; 2.5 ms does not.
    EXPECT_LT(rowRatioSpread(doubled, reference), 0.03);
    // A quarter of the exposure goes with four times the gain setting, 2500 x 400 = 10000 x 100,
    // which keeps the level comparable to the reference while the exposure covers only a quarter
    // of a period.
    fixExposure(camera.handle(), 2500, 400);
    const RawFrame flickering = camera.freshFrame();
    EXPECT_GT(rowRatioSpread(flickering, reference), 0.06);
}

// Mean difference between neighbouring sites of the same colour: scene detail plus noise.
double siteToSiteDifference(const RawFrame& raw) {
    double sum = 0;
    for (int y = 0; y < raw.height(); ++y) {
        const unsigned char* row = &raw.pixels[size_t(y) * raw.width()];
        for (int x = 0; x + 2 < raw.width(); ++x) sum += std::abs(row[x] - row[x + 2]);
    }
    return sum / double(raw.height() * (raw.width() - 2));
}

TEST(ZelcamControl, AnalogGainBrightensAndAddsNoise) {
    DemoSdk sdk(1);
    OpenCamera camera;
    ZelCamera_Set_ResolutionIndex(camera.handle(), 3);
    fixExposure(camera.handle(), 5000, 100);
    const RawFrame low = camera.freshFrame();
    ZelCamera_Set_AnalogGain(camera.handle(), 800);
    const RawFrame high = camera.freshFrame();
    // The gain setting rises eightfold, so a factor of 2 leaves wide room for levels that don't
    // follow in full.
    EXPECT_GT(meanRawLevel(high), 2.0 * meanRawLevel(low));
    EXPECT_GT(meanLevel(camera.process(high)), meanLevel(camera.process(low)) + 20);

    // The same brightness by exposure time instead of gain is cleaner.
    fixExposure(camera.handle(), 40000, 100);
    const RawFrame clean = camera.freshFrame();
    EXPECT_NEAR(meanRawLevel(clean), meanRawLevel(high), 0.1 * meanRawLevel(high));
    // Both frames carry the same scene detail, so a surplus of more than 2 levels has to come from
    // noise.
    EXPECT_GT(siteToSiteDifference(high), siteToSiteDifference(clean) + 2.0);
}

// Carries one callback result from the SDK's thread to the test's. The fields are written under
// the mutex, and the waiting side passes through the same mutex, so the test may read them without
// locking once wait() has returned true.
struct WhiteBalanceResult {
    std::mutex mutex;
    std::condition_variable done;
    bool called = false;
    std::thread::id thread;
    int value = 0, red = 0, green = 0, blue = 0;

    // Static, so that it fits a plain function pointer; the object itself travels through the user
    // pointer.
    static int onResult(int value, int red, int green, int blue, void* user) {
        auto* self = static_cast<WhiteBalanceResult*>(user);
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            self->called = true;
            self->thread = std::this_thread::get_id();
            self->value = value;
            self->red = red;
            self->green = green;
            self->blue = blue;
        }
        // Notified after the lock is released, so the woken thread doesn't run straight into a
        // mutex that is still held.
        self->done.notify_all();
        return 0;
    }
    bool wait() {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers a callback that came before the wait began, as well as spurious
        // wake-ups. After 20 s without a result this returns false instead of hanging the test
        // run.
        return done.wait_for(lock, 20s, [this] { return called; });
    }
};

// Zero for a neutral grey, rising towards 1 with the tint: means of 200, 160 and 120 give 80 / 200
// = 0.4. The largest mean must not be zero.
double castOf(const ChannelMeans& m) {
    const double high = std::max({m.red, m.green, m.blue});
    const double low = std::min({m.red, m.green, m.blue});
    return (high - low) / high;
}

TEST(ZelcamControl, OneShotWhiteBalanceNeutralisesTheLampFromTheSdkThread) {
    DemoSdk sdk(1);
    OpenCamera camera;
    ZelCamera_Set_ResolutionIndex(camera.handle(), 3);
    ASSERT_TRUE(camera.waitForFrames(3));
    // The picture has to start with a clear cast, or the final check would pass without any white
    // balance at all.
    EXPECT_GT(castOf(brightAreaMeans(camera.process(camera.latest()))), 0.2);

    WhiteBalanceResult result;
    // Registered before the request is made, so the result can't arrive while nobody is listening.
    ZelCamera_Set_WhiteBlanceCallback(camera.handle(), &WhiteBalanceResult::onResult, &result);
    ZelCamera_Set_ColorTemperature(camera.handle(), 5000);
    ASSERT_EQ(ZelCamera_Set_OnceWB(camera.handle(), 1), 0);
    ASSERT_TRUE(result.wait());
    EXPECT_NE(result.thread, std::this_thread::get_id());
    EXPECT_EQ(result.value, 5000);
    // A warm lamp: less red, more blue.
    EXPECT_LT(result.red, 100);
    EXPECT_EQ(result.green, 100);
    EXPECT_GT(result.blue, 100);
    int red = 0, green = 0, blue = 0, pending = -1;
    ZelCamera_Get_Gain(camera.handle(), &red, &green, &blue);
    EXPECT_EQ(std::make_tuple(red, green, blue), std::make_tuple(result.red, result.green, result.blue));
    ZelCamera_Get_OnceWB(camera.handle(), &pending);
    EXPECT_EQ(pending, 0);

    const RawFrame after = camera.freshFrame();
    EXPECT_LT(castOf(brightAreaMeans(camera.process(after))), 0.04);
}

TEST(ZelcamControl, LampColourTemperatureRemovesTheCast) {
    DemoSdk sdk(1);
    OpenCamera camera;
    ZelCamera_Set_ResolutionIndex(camera.handle(), 3);
    // Here the temperature is set directly and no one-shot measurement runs, yet the cast has to
    // fall below the same limit as in the test before.
    ZelCamera_Set_ColorTemperature(camera.handle(), ZELCAM_LAMP_COLOR_TEMPERATURE);
    const RawFrame frame = camera.freshFrame();
    EXPECT_LT(castOf(brightAreaMeans(camera.process(frame))), 0.04);
}

struct EventLog {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::pair<int, std::thread::id>> events;

    static int onEvent(int event, void* user) {
        auto* self = static_cast<EventLog*>(user);
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            self->events.emplace_back(event, std::this_thread::get_id());
        }
        self->arrived.notify_all();
        return 0;
    }
    // The count is the total since the log was created, not the number of new events, so callers
    // pass 1, then 2, and so on.
    bool waitFor(size_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, 10s, [&] { return events.size() >= count; });
    }
};

std::vector<std::string> deviceNames() {
    // The listing call is given no buffer size, so the buffer must hold the maximum number of
    // devices.
    std::vector<ZelCameraDeviceRecord> records(ZELCAM_MAX_DEVICES);
    int count = 0;
    ZelCamera_Get_DevList(records.data(), &count);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.emplace_back(records[size_t(i)].szName);
    return names;
}

TEST(ZelcamControl, HotPlugChangesTheListAndReportsFromAnSdkThread) {
    DemoSdk sdk(1);
    EventLog log;
    ZelCamera_Set_EventCall(&EventLog::onEvent, &log);

    EXPECT_EQ(ZelCamera_AttachDemoCamera(), 1);
    ASSERT_TRUE(log.waitFor(1));
    EXPECT_EQ(deviceNames(), (std::vector<std::string>{"Demo Microscope Camera 1", "Demo Microscope Camera 2"}));

    EXPECT_EQ(ZelCamera_DetachDemoCamera(0), 0);
    ASSERT_TRUE(log.waitFor(2));
    // The remaining camera keeps its name although it is now first in the list: names don't follow
    // the position.
    EXPECT_EQ(deviceNames(), std::vector<std::string>{"Demo Microscope Camera 2"});
    EXPECT_EQ(ZelCamera_DetachDemoCamera(5), 1);

    // Events are appended from another thread, so the log is locked while it is read directly.
    std::lock_guard<std::mutex> lock(log.mutex);
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].first, ZELCAM_EVENT_ARRIVED);
    EXPECT_EQ(log.events[1].first, ZELCAM_EVENT_REMOVED);
    EXPECT_NE(log.events[0].second, std::this_thread::get_id());
}

TEST(ZelcamControl, UnpluggedOpenCameraFallsSilentButStaysUsable) {
    DemoSdk sdk(1);
    OpenCamera camera;
    ZelCamera_Set_ResolutionIndex(camera.handle(), 3);
    ASSERT_TRUE(camera.waitForFrames(2));
    ASSERT_EQ(ZelCamera_DetachDemoCamera(0), 0);
    // Gives frames already on their way time to arrive before the count is taken; otherwise a late
    // one would look like a camera still running.
    std::this_thread::sleep_for(100ms);
    const int framesAfterUnplug = camera.frames();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(camera.frames(), framesAfterUnplug);
    // Starts away from the expected 0, so the getter must really write through the pointer.
    int brightness = 99;
    EXPECT_EQ(ZelCamera_Get_Brightness(camera.handle(), &brightness), 0);
    EXPECT_EQ(brightness, 0);
    EXPECT_EQ(ZelCamera_Stop(camera.handle()), 0);
}

// No DemoSdk is created here, so both calls meet an API that hasn't been started.
TEST(ZelcamControl, HotPlugNeedsTheApi) {
    EXPECT_EQ(ZelCamera_AttachDemoCamera(), -1);
    EXPECT_EQ(ZelCamera_DetachDemoCamera(0), 1);
}

// Half the level of the clear glass: the stage micrometer's ink is darker.
int inkThreshold(const Picture& p) {
    std::vector<int> greens(p.bgra.size() / 4);
    for (size_t i = 0; i < greens.size(); ++i) greens[i] = p.bgra[i * 4 + 1];
    std::nth_element(greens.begin(), greens.begin() + long(greens.size() * 9 / 10), greens.end());
    return greens[greens.size() * 9 / 10] / 2;
}

// Centres of the dark runs along a row: the marks where the row crosses them.
std::vector<double> darkRunCentres(const Picture& p, int y, int threshold) {
    std::vector<double> centres;
    for (int x = 0; x < p.width;) {
        // The outer loop has no step of its own. A bright pixel advances x here, and a dark one is
        // consumed by the inner loop, which moves at least once, so the scan always ends.
        if (p.pixel(x, y)[1] >= threshold) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < p.width && p.pixel(x, y)[1] < threshold) ++x;
        // x is now one past the run: dark pixels 10 to 13 leave x at 14 and give (10 + 13) / 2 =
        // 11.5.
        centres.push_back((start + x - 1) / 2.0);
    }
    return centres;
}

// Every full-sensor 4:3 mode shows the same field, 256 um wide, only read out at another size:
// what calibrations made at one of these sizes rely on when they are used at another.
TEST(ZelcamControl, StageMicrometerHasItsDocumentedSpacingAndEveryModeTheSameField) {
    DemoSdk sdk(1);
    OpenCamera camera;
    constexpr double kFieldWidthUm = 256.0;
    const struct {
        int index;
        double pixelsPerDivision;
    } cases[] = {{0, ZELCAM_PIXELS_PER_DIVISION_0},
                 {2, ZELCAM_PIXELS_PER_DIVISION_2},
                 {3, ZELCAM_PIXELS_PER_DIVISION_3}};
    for (const auto& c : cases) {
        ZelCamera_Set_ResolutionIndex(camera.handle(), c.index);
        int width = 0, height = 0;
        ZelCamera_Get_ResolutionByIndex(camera.handle(), c.index, &width, &height);
        // Frames of the previous mode may still arrive after the switch, and their size would not
        // fit the positions computed below.
        ASSERT_TRUE(camera.waitForFrameSize(width, height));
        const Picture picture = camera.process(camera.freshFrame(2));
        // The scale lies 50 um below the centre; the stage drifts a few um.
        const int scaleY = height / 2 + int(5 * c.pixelsPerDivision);
        const int threshold = inkThreshold(picture);
        std::vector<double> marks;
        // Scans from one division above the expected line to half a division below and keeps the
        // row that crosses the most marks, so a small drift of the stage doesn't matter.
        for (int y = scaleY - int(c.pixelsPerDivision); y < scaleY + int(c.pixelsPerDivision / 2); ++y) {
            const auto centres = darkRunCentres(picture, y, threshold);
            if (centres.size() > marks.size()) marks = centres;
        }
        // 21 marks enclose 20 divisions of 10 um, the 200 um used below. Stopping here also keeps
        // front() and back() off an empty vector.
        ASSERT_EQ(marks.size(), 21u) << "resolution " << c.index;
        for (size_t i = 1; i < marks.size(); ++i)
            EXPECT_NEAR(marks[i] - marks[i - 1], c.pixelsPerDivision, 1.0) << "resolution " << c.index;
        // Measured over the whole 200 um scale, the field's width is good to about 0.2 %.
        const double measuredPixelsPerUm = (marks.back() - marks.front()) / 200.0;
        // With 640 pixels across and 500 between the outer marks, the scale is 2.5 pixels per um
        // and the field 640 / 2.5 = 256 um wide.
        EXPECT_NEAR(width / measuredPixelsPerUm, kFieldWidthUm, 0.5) << "resolution " << c.index;
    }
}

}  // namespace
