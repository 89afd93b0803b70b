#pragma once

#include "WifiCameraSimulator.h"

#include <cstddef>
#include <memory>
#include <vector>

// One simulated WiFi camera on an ephemeral loopback port, with Korvex pointed at it for
// as long as this object lives.
class SimulatedCamera {
public:
    static constexpr const char* kName = "WiFi Microscope";
    using Request = WifiCameraSimulator::ParamRequest;

    SimulatedCamera();
    ~SimulatedCamera();
    SimulatedCamera(const SimulatedCamera&) = delete;
    SimulatedCamera& operator=(const SimulatedCamera&) = delete;

    bool started() const { return m_started; }
    // The camera itself, to change its parameters as its own controls would.
    SimCamera& camera() { return *m_camera; }
    std::size_t requestCount() const;
    // The parameter requests received after the first `first` ones.
    std::vector<Request> requestsSince(std::size_t first) const;

private:
    WifiCameraSimulator m_simulator;
    std::shared_ptr<SimCamera> m_camera;
    bool m_started = false;
};
