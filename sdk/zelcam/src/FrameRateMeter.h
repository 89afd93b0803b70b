// Frames per second, published once a second from ticks on one thread and read on another.
#pragma once

#include <chrono>
#include <mutex>

namespace zelcam {

class FrameRateMeter {
public:
    void tick();
    // The rate of the last full second; 0 once no frame came for two seconds.
    float rate() const;

private:
    using Clock = std::chrono::steady_clock;
    mutable std::mutex m_mutex;
    Clock::time_point m_windowStart{};
    Clock::time_point m_lastTick{};
    int m_framesInWindow = 0;
    float m_rate = 0.0f;
};

}  // namespace zelcam
