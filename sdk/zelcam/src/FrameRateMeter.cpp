#include "FrameRateMeter.h"

namespace zelcam {

void FrameRateMeter::tick() {
    const auto now = Clock::now();
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::chrono::duration<double> idle = now - m_lastTick;
    if (m_lastTick == Clock::time_point{} || idle.count() > 2.0) {
        // A fresh start: the pause before it is no part of any rate.
        m_windowStart = now;
        m_framesInWindow = 0;
        m_rate = 0.0f;
    }
    ++m_framesInWindow;
    m_lastTick = now;
    const std::chrono::duration<double> elapsed = now - m_windowStart;
    if (elapsed.count() >= 1.0) {
        // Frames after the first in the window, over the time they spanned.
        m_rate = float((m_framesInWindow - 1) / elapsed.count());
        m_framesInWindow = 1;
        m_windowStart = now;
    }
}

float FrameRateMeter::rate() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_lastTick == Clock::time_point{}) return 0.0f;
    const std::chrono::duration<double> idle = Clock::now() - m_lastTick;
    return idle.count() > 2.0 ? 0.0f : m_rate;
}

}  // namespace zelcam
