// With KORVEX_V4L2_EMULATION_LOG=<file>, one line per frame made ready: its number (the one
// the picture stamps) and the CLOCK_MONOTONIC time it became ready, in nanoseconds. Latency
// measurements join these lines with the moment the number shows on screen.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace korvex_v4l2 {

class FrameLog {
public:
    // The log of this process; writes nothing when the variable is not set.
    static FrameLog& instance();
    void frameReady(uint32_t frameNumber, const timespec& ready);

private:
    FrameLog();
    std::mutex m_mutex;
    std::FILE* m_file = nullptr;
};

}  // namespace korvex_v4l2
