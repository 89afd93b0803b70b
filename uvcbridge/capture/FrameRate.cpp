// Frames-per-second counting over windows of at least one second.
#include <uvcbridge/ZelUVCCameraControl.h>

#include <sys/time.h>

namespace {

void readClock(int64_t* seconds, int32_t* microseconds)
{
    timeval now{};
    gettimeofday(&now, nullptr);
    *seconds = now.tv_sec;
    *microseconds = static_cast<int32_t>(now.tv_usec);
}

}  // namespace

extern "C" {

void framerate_start(tZelFrameRateInfo* info)
{
    if (!info)
        return;
    info->nFrameCount = 0;
    readClock(&info->nStartSeconds, &info->nStartMicroseconds);
}

// Needs framerate_start first. The rate keeps its old value until a window is full; then 36 frames
// in 1,200,000 microseconds give 30.
void framerate_count(tZelFrameRateInfo* info, float* rate)
{
    if (!info || !rate)
        return;
    ++info->nFrameCount;
    int64_t seconds = 0;
    int32_t microseconds = 0;
    readClock(&seconds, &microseconds);
    // The microsecond part may be negative: from 10.9 s to 12.1 s the sum is 2,000,000 - 800,000 =
    // 1,200,000.
    const auto elapsed = static_cast<uint64_t>((seconds - info->nStartSeconds) * 1000000 +
                                               (microseconds - info->nStartMicroseconds));
    if (elapsed < 1000000)
        return;
    *rate = static_cast<float>(info->nFrameCount) / static_cast<float>(elapsed) * 1000000.0f;
    // The next window starts here; the frame just counted belongs to the one that ended.
    readClock(&info->nStartSeconds, &info->nStartMicroseconds);
    info->nFrameCount = 0;
}

}  // extern "C"
