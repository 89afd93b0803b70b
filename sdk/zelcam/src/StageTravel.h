// Where the demo stage is: set places and a steady velocity, stopped at the ends of its
// travel, so a frame can tell where the stage was at any instant of its exposure.
#pragma once

#include <zelcam.h>

#include <algorithm>
#include <chrono>

namespace zelcam {

struct StagePoint {
    double xUm = 0.0;
    double yUm = 0.0;
};

inline bool isStagePosition(double xUm, double yUm) {
    // Written so that NaN fails too.
    return xUm >= ZELCAM_DEMO_STAGE_X_MIN_UM && xUm <= ZELCAM_DEMO_STAGE_X_MAX_UM &&
           yUm >= ZELCAM_DEMO_STAGE_Y_MIN_UM && yUm <= ZELCAM_DEMO_STAGE_Y_MAX_UM;
}

inline bool isStageSpeed(double umPerSecond) {
    return umPerSecond >= -ZELCAM_DEMO_STAGE_SPEED_MAX_UM_S && umPerSecond <= ZELCAM_DEMO_STAGE_SPEED_MAX_UM_S;
}

class StageTravel {
public:
    using Clock = std::chrono::steady_clock;

    StagePoint positionAt(Clock::time_point time) const {
        const double seconds = std::chrono::duration<double>(std::max(time, m_since) - m_since).count();
        return {std::clamp(m_from.xUm + m_velocity.xUm * seconds, ZELCAM_DEMO_STAGE_X_MIN_UM, ZELCAM_DEMO_STAGE_X_MAX_UM),
                std::clamp(m_from.yUm + m_velocity.yUm * seconds, ZELCAM_DEMO_STAGE_Y_MIN_UM, ZELCAM_DEMO_STAGE_Y_MAX_UM)};
    }
    // How far the stage moved from `start` (or since it was last set, if later) to `end`.
    StagePoint motionBetween(Clock::time_point start, Clock::time_point end) const {
        const StagePoint from = positionAt(start);
        const StagePoint to = positionAt(end);
        return {to.xUm - from.xUm, to.yUm - from.yUm};
    }
    void moveTo(StagePoint place, Clock::time_point now) {
        m_from = place;
        m_since = now;
    }
    void setVelocity(StagePoint umPerSecond, Clock::time_point now) {
        moveTo(positionAt(now), now);
        m_velocity = umPerSecond;
    }

private:
    StagePoint m_from;
    StagePoint m_velocity;
    Clock::time_point m_since{};
};

}  // namespace zelcam
