/*
 * Counts frames and publishes their rate once at least a second has passed, measuring from the
 * clock reading that frameRateStart takes and frameRateTick renews.
 */
#include "FrameRateCounter.h"

void frameRateStart(FrameRateCounter* counter)
{
    if (!counter)
        return;
    counter->frameCount = 0;
    gettimeofday(&counter->startTime, nullptr);
}

void frameRateTick(FrameRateCounter* counter, float* rate)
{
    if (!counter || !rate)
        return;
    ++counter->frameCount;
    timeval now{};
    gettimeofday(&now, nullptr);
    const int64_t elapsedUs = int64_t(now.tv_sec - counter->startTime.tv_sec) * 1000000
                              + (now.tv_usec - counter->startTime.tv_usec);
    // Until then *rate keeps its last value; 30 frames over 1200000 us give 25.
    if (elapsedUs < 1000000)
        return;
    *rate = float(counter->frameCount) / float(elapsedUs) * 1000000.0f;
    counter->startTime = now;
    counter->frameCount = 0;
}
