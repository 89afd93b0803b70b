#pragma once

#include <cstdint>
#include <sys/time.h>

// Frames per second, published at most once a second over all frames since the last publication.
struct FrameRateCounter {
    timeval startTime{};
    int32_t frameCount = 0;
};

void frameRateStart(FrameRateCounter* counter);
void frameRateTick(FrameRateCounter* counter, float* rate);
