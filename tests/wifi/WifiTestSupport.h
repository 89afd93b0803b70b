#pragma once

#include <chrono>
#include <thread>

// Polls a condition that another thread makes true; the limit only ends a test that
// would otherwise hang.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

inline const char* kCameraName = "WiFi Microscope";
