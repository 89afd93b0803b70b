#pragma once

#include <tavrawcam.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The requests to one open WiFi camera, sent from a thread of their own so that no
// caller ever waits on the network. A parameter value still waiting is replaced by a
// newer value of the same code (the camera only needs the latest); after a resolution
// is selected the camera's resolution list is fetched again and handed to the handler.
class WifiCommandQueue {
public:
    using ResolutionHandler = std::function<void(const TavraWCamResolution&)>;

    WifiCommandQueue(TavraWCamCamera* camera, ResolutionHandler onResolution);
    // Drops what waits and ends the thread; closing the camera first cuts a request in flight.
    ~WifiCommandQueue();
    WifiCommandQueue(const WifiCommandQueue&) = delete;
    WifiCommandQueue& operator=(const WifiCommandQueue&) = delete;

    void setParameter(int code, int32_t value, unsigned char flag);
    void fetchResolution();

private:
    struct Command {
        int code;
        int32_t value;
        unsigned char flag;
    };

    void run();
    void send(const Command& command);

    TavraWCamCamera* const m_camera;
    const ResolutionHandler m_onResolution;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Command> m_pending; // in order of first arrival, one per code
    bool m_resolutionWanted = false;
    bool m_stopping = false;
    std::thread m_thread;
};
