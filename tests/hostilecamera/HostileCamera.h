#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// A WiFi camera on 127.0.0.1 that lists itself properly and then misbehaves in one way.
// Everything it does ends when it is stopped, and at the latest kLifetime after start.
class HostileCamera {
public:
    enum class Behaviour {
        TrickledAnswers,    // parameter and resolution answers arrive a byte at a time
        NoAnswer,           // parameter and resolution requests are never answered
        HugePart,           // the picture stream announces a 2 GB part and sends junk
        EndlessJunk,        // the picture stream sends bytes that never form a part
        DeviceFlood,        // the event stream announces new cameras without pause
        EndlessEventLine,   // the event stream sends one line that never ends
        NoResolutions,      // an empty resolution list, yet 320 x 240 pictures
    };

    static constexpr const char* kName = "Hostile Camera";
    static constexpr std::chrono::seconds kLifetime{60};

    // port 0: any free port.
    explicit HostileCamera(Behaviour behaviour, int port = 0);
    ~HostileCamera();
    HostileCamera(const HostileCamera&) = delete;
    HostileCamera& operator=(const HostileCamera&) = delete;

    bool start();
    void stop();
    int port() const { return m_port; }
    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }

    int deviceListRequests() const { return m_deviceListRequests; }
    int streamConnections() const { return m_streamConnections; }

private:
    void installRoutes();
    void serveEvents(httplib::Response& response);
    void serveSlowly(httplib::Response& response, const std::string& body);
    void serveStream(httplib::Response& response);
    bool pictureStream(httplib::DataSink& sink);
    bool junkStream(httplib::DataSink& sink, bool startHugePart);
    // False once the camera stops or its lifetime is over.
    bool pause(std::chrono::milliseconds delay);

    const Behaviour m_behaviour;
    const int m_requestedPort;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::chrono::steady_clock::time_point m_end;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::atomic<int> m_deviceListRequests{0};
    std::atomic<int> m_streamConnections{0};
};
