#include "LiveRates.h"

#include <algorithm>

namespace {

constexpr auto kWindow = std::chrono::seconds(1);
// Frames are missed for this long, or three of the last frame intervals if longer, before
// the rates are no longer shown: a slow exposure is not an absent camera.
constexpr auto kShortestSilence = std::chrono::seconds(2);

} // namespace

bool LiveRates::Reading::displayBehind() const
{
    return known && shownFrames + std::max(1, arrivedFrames / 10) < arrivedFrames;
}

void LiveRates::restart(Clock::time_point now)
{
    m_arrived = 0;
    m_shown = 0;
    m_lastArrival = now.time_since_epoch().count();
    m_windowStart = now;
    m_last = Reading();
}

void LiveRates::frameArrived(Clock::time_point now)
{
    m_lastArrival = now.time_since_epoch().count();
    ++m_arrived;
}

void LiveRates::frameShown()
{
    ++m_shown;
}

bool LiveRates::silentAt(Clock::time_point now) const
{
    Clock::duration longest = kShortestSilence;
    if (m_last.known && m_last.capture > 0.0)
        longest = std::max(longest, std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(3.0 / m_last.capture)));
    return now - Clock::time_point(Clock::duration(m_lastArrival.load())) > longest;
}

LiveRates::Reading LiveRates::read(Clock::time_point now)
{
    if (silentAt(now)) {
        // Counting starts again with the next frame, not with the silence.
        m_arrived = 0;
        m_shown = 0;
        m_windowStart = now;
        m_last = Reading();
        return m_last;
    }
    const Clock::duration elapsed = now - m_windowStart;
    if (elapsed < kWindow || m_arrived.load() == 0)
        return m_last;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    const int arrived = m_arrived.exchange(0);
    m_last = {true, arrived / seconds, m_shown / seconds, arrived, m_shown};
    m_shown = 0;
    m_windowStart = now;
    return m_last;
}
