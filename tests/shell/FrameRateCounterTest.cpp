/*
 * Tests two frame-rate meters: a counter that publishes through a float pointer once its window
 * has lasted a second, and LiveRates, which is handed its time points by the caller. The counter
 * measures real time, so ageWindow moves the start of its window back instead of making the test
 * wait. The LiveRates test runs on computed time points and checks that the silence needed to hide
 * a rate depends on the camera's own frame interval.
 */
#include "FrameRateCounter.h"
#include "LiveRates.h"

#include <gtest/gtest.h>

namespace {

// Moves the window start back, as if that much time had passed since it began.
void ageWindow(FrameRateCounter& counter, int64_t microseconds)
{
    // Joining both fields into microseconds takes care of the borrow: 100 s and 200000 us less
    // 1500000 us becomes 98 s and 700000 us.
    int64_t start = int64_t(counter.startTime.tv_sec) * 1000000 + counter.startTime.tv_usec - microseconds;
    counter.startTime.tv_sec = time_t(start / 1000000);
    counter.startTime.tv_usec = suseconds_t(start % 1000000);
}

} // namespace

TEST(FrameRateCounter, PublishesNothingWithinFirstSecond)
{
    FrameRateCounter counter;
    frameRateStart(&counter);
    float rate = -1.0f;
    for (int i = 0; i < 100; ++i)
        frameRateTick(&counter, &rate);
    EXPECT_EQ(rate, -1.0f);
    EXPECT_EQ(counter.frameCount, 100);
}

TEST(FrameRateCounter, PublishesFramesOverElapsedTimeAndStartsNewWindow)
{
    FrameRateCounter counter;
    frameRateStart(&counter);
    // The tick below counts as frame 30, so the rate is 30 frames / 1.5 s = 20.
    counter.frameCount = 29;
    ageWindow(counter, 1500000);
    float rate = 0.0f;
    frameRateTick(&counter, &rate);
    EXPECT_NEAR(rate, 20.0f, 0.01f);
    EXPECT_EQ(counter.frameCount, 0);
    frameRateTick(&counter, &rate);
    EXPECT_NEAR(rate, 20.0f, 0.01f) << "the published rate holds until the next full second";
}

TEST(FrameRateCounter, NullArgumentsAreIgnored)
{
    FrameRateCounter counter;
    float rate = 5.0f;
    frameRateStart(nullptr);
    frameRateTick(nullptr, &rate);
    // Without a place for the rate the frame is not counted either, as the zero count below shows.
    frameRateTick(&counter, nullptr);
    EXPECT_EQ(rate, 5.0f);
    EXPECT_EQ(counter.frameCount, 0);
}

TEST(LiveRates, ShowNoRateWhileNoFramesArriveButWaitForASlowCamera)
{
    using namespace std::chrono;
    const struct {
        const char* camera;
        milliseconds interval;
        milliseconds quietFor; // after the last frame
        bool rateShown;
    } cases[] = {{"20 fps, still sending", 50ms, 100ms, true},
                 {"20 fps, gone away", 50ms, 2100ms, false},
                 {"one frame in 2 s, between two frames", 2000ms, 1900ms, true},
                 {"one frame in 2 s, gone away", 2000ms, 6100ms, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.camera);
        LiveRates rates;
        const LiveRates::Clock::time_point start = LiveRates::Clock::now();
        rates.restart(start);
        LiveRates::Clock::time_point now = start;
        // At 50 ms this makes 62 frames over 3.1 s, and at 2000 ms it makes 3 frames over 6 s.
        for (int frame = 0; frame < 3000 / c.interval.count() + 2; ++frame) { // a few windows
            now += c.interval;
            rates.frameArrived(now);
            rates.frameShown();
            rates.read(now);
        }
        const LiveRates::Reading reading = rates.read(now + c.quietFor);
        EXPECT_EQ(reading.known, c.rateShown);
        if (c.rateShown) {
            // A quarter either way is accepted: 15 to 25 for 20 fps, and 0.375 to 0.625 for one
            // frame in 2 s.
            EXPECT_NEAR(reading.capture, 1000.0 / c.interval.count(), 1000.0 / c.interval.count() * 0.25);
            EXPECT_FALSE(reading.displayBehind());
        }
    }
}
