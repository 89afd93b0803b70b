#pragma once

#include <atomic>
#include <chrono>

// The live view's two rates, over the same windows of time: frames the camera handed to
// the program (capture) and frames that reached the screen (display). While no frames
// arrive there is no rate to show.
class LiveRates {
public:
    using Clock = std::chrono::steady_clock;

    struct Reading {
        bool known = false; // false while no frames arrive
        double capture = 0.0;
        double display = 0.0;
        int arrivedFrames = 0;
        int shownFrames = 0;
        // The screen shows clearly fewer frames than arrive (more than the one frame a
        // window's edge can shift between the two counts).
        bool displayBehind() const;
    };

    // Starts counting afresh at now, with no rate known.
    void restart(Clock::time_point now);
    // Any thread.
    void frameArrived(Clock::time_point now);
    // GUI thread: a new frame was painted.
    void frameShown();
    // GUI thread: the rates of the window that ends at now once it spans a second and a
    // frame; until then the last ones, or none once frames stopped coming.
    Reading read(Clock::time_point now);

private:
    bool silentAt(Clock::time_point now) const;

    std::atomic<int> m_arrived{0};
    std::atomic<Clock::rep> m_lastArrival{0};
    int m_shown = 0;
    Clock::time_point m_windowStart{};
    Reading m_last;
};
