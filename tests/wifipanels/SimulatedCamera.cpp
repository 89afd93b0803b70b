/*
 * Runs a simulated camera on loopback and publishes its address through an environment variable,
 * which can be set only once start() has settled the port.
 */
#include "SimulatedCamera.h"

#include <QByteArray>

#include <algorithm>

#include <string>

SimulatedCamera::SimulatedCamera() : m_camera(m_simulator.addCamera(kName))
{
    m_started = m_simulator.start();
    qputenv("KORVEX_WIFI_ADDRESS", ("127.0.0.1:" + std::to_string(m_simulator.port())).c_str());
}

SimulatedCamera::~SimulatedCamera()
{
    m_simulator.stop();
    qputenv("KORVEX_WIFI_ADDRESS", "127.0.0.1");
}

std::size_t SimulatedCamera::requestCount() const
{
    return m_simulator.paramRequests().size();
}

std::vector<SimulatedCamera::Request> SimulatedCamera::requestsSince(std::size_t first) const
{
    const std::vector<Request> all = m_simulator.paramRequests();
    // Clamped, so a first of 5 with 3 requests logged gives an empty list.
    return {all.begin() + std::ptrdiff_t(std::min(first, all.size())), all.end()};
}
