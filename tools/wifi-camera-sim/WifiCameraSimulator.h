#pragma once

#include "SimCamera.h"

#include <httplib.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SimulatorOptions {
    std::string host = "127.0.0.1";
    int port = 0;            // 0: any free port
    int framesPerSecond = 20;
};

// A WiFi camera on the network, serving the camera protocol of docs/wifi-camera-protocol.md
// for any number of simulated cameras: the device list, the event stream, parameters,
// resolutions and an MJPEG picture stream per camera.
class WifiCameraSimulator {
public:
    struct ParamRequest {
        std::string device;
        int code;
        int value;
        int flag;
    };

    explicit WifiCameraSimulator(SimulatorOptions options = {});
    ~WifiCameraSimulator();
    WifiCameraSimulator(const WifiCameraSimulator&) = delete;
    WifiCameraSimulator& operator=(const WifiCameraSimulator&) = delete;

    // Adds a camera; once serving, clients are told the set changed (device event 0).
    std::shared_ptr<SimCamera> addCamera(const std::string& name);
    // Removes a camera and ends its picture streams (device event 3).
    void removeCamera(const std::string& name);
    std::shared_ptr<SimCamera> camera(const std::string& name) const;

    // Binds and serves on a thread of its own; false when the address cannot be bound.
    bool start();
    // Ends every stream and stops serving; clients see the camera vanish.
    void stop();
    int port() const { return m_port; }

    // Sends a device event to every event-stream client.
    void sendDeviceEvent(int event, std::array<int, 4> values = {});
    // Reports a parameter change of a camera to every event-stream client, as the camera
    // itself would.
    void sendParamEvent(const std::string& device, int code, int value);
    // Every parameter request received so far, in order.
    std::vector<ParamRequest> paramRequests() const;

private:
    struct Subscriber;

    void installRoutes();
    void serveDevices(httplib::Response& response) const;
    void serveEvents(httplib::Response& response);
    void serveResolution(const httplib::Request& request, httplib::Response& response) const;
    void serveParam(const httplib::Request& request, httplib::Response& response);
    void serveStream(const httplib::Request& request, httplib::Response& response);
    void publish(const std::string& event, const std::string& data);
    void publishParam(const std::string& device, int code, int value);
    bool waitFor(std::chrono::milliseconds delay);

    const SimulatorOptions m_options;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<bool> m_serving{false};
    std::atomic<bool> m_listenReturned{false};

    mutable std::mutex m_mutex;
    std::condition_variable m_wake; // stop and new events
    bool m_stopping = false;
    std::vector<std::shared_ptr<SimCamera>> m_cameras;
    std::vector<std::shared_ptr<Subscriber>> m_subscribers;
    std::vector<ParamRequest> m_paramRequests;
};
