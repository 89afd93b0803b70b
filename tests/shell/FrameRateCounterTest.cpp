/*
 * Checks that a frame rate is published after a full second as frames over elapsed time, shifting
 * the window's start instead of waiting.
 */
#include "FrameRateCounter.h"

#include <gtest/gtest.h>

namespace {

// Moves the window start back, as if that much time had passed since it began.
void ageWindow(FrameRateCounter& counter, int64_t microseconds)
{
    // Going through whole microseconds keeps tv_usec from turning negative: 10.2 s less 1.5 s is
    // 8700000, which splits into 8 s and 700000 us.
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
    // The tick below is the 30th frame, and 30 frames in 1.5 s make 20 per second.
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
    frameRateTick(&counter, nullptr);
    EXPECT_EQ(rate, 5.0f);
    // The counter was not started here, so this zero is its initial value.
    EXPECT_EQ(counter.frameCount, 0);
}
