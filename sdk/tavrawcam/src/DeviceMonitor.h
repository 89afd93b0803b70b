#pragma once

#include "Endpoint.h"
#include "Protocol.h"
#include "StoppableWait.h"

#include <httplib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tavrawcam {

// Watches one camera address on a thread of its own: follows its event stream, keeps
// the device list with current parameter values, and reports arrival (0), removal (3)
// and the camera's own events and parameter changes through the callbacks. A lost or
// refused connection is retried with a growing delay.
class DeviceMonitor {
public:
    struct Callbacks {
        TavraWCamDeviceEventCallback onDeviceEvent = nullptr;
        TavraWCamParamCallback onParam = nullptr;
        void* context = nullptr;
    };

    DeviceMonitor(Endpoint endpoint, Callbacks callbacks);
    ~DeviceMonitor();
    DeviceMonitor(const DeviceMonitor&) = delete;
    DeviceMonitor& operator=(const DeviceMonitor&) = delete;

    void start();
    // Ends the thread; no callback runs after it returns.
    void stop();

    // True on the monitor's own thread, that is inside one of its callbacks.
    bool isOwnThread() const { return std::this_thread::get_id() == m_threadId.load(); }
    const Endpoint& endpoint() const { return m_endpoint; }
    void* context() const { return m_callbacks.context; }
    std::vector<DeviceDescription> devices() const;
    bool isListed(const std::string& name) const;

private:
    void run();
    bool followEvents();
    bool acceptEventStream(const httplib::Response& response);
    void onEvent(const std::string& event, const std::string& data);
    void onDeviceEvent(const DeviceEventMessage& message);
    void onParamEvent(const ParamEventMessage& message);
    bool refreshDevices();
    // The camera may announce changes faster than the list is worth fetching: one
    // refresh per kMinDeviceRefreshInterval, the last announcement caught up later.
    void catchUpRefresh();
    void markGone();
    void reportDeviceEvent(int event, const std::array<int, 4>& values);

    const Endpoint m_endpoint;
    const Callbacks m_callbacks;
    StoppableWait m_wait;
    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId{};
    std::atomic<bool> m_finished{true};

    mutable std::mutex m_mutex; // guards the list and the clients below
    std::vector<DeviceDescription> m_devices;
    bool m_present = false;
    std::chrono::steady_clock::time_point m_lastRefresh{};
    std::optional<DeviceEventMessage> m_pendingChange; // monitor thread only
    std::unique_ptr<httplib::Client> m_eventClient;
    std::unique_ptr<httplib::Client> m_requestClient;
};

} // namespace tavrawcam
