// Tells the program when a UVC camera is plugged in (event 1) or
// removed (event 2). Cameras are told apart by model and USB port, never by
// their video node, whose number changes when a camera is replugged.
#pragma once

#include "CapturePlatform.h"

#include <uvcbridge/UVCCamera.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace uvcbridge {

class DeviceWatcher {
public:
    // Starts from the cameras attached now; only later changes are reported.
    DeviceWatcher(CapturePlatform& platform, UVCDeviceEventCallback callback, void* context);
    ~DeviceWatcher();
    DeviceWatcher(const DeviceWatcher&) = delete;
    DeviceWatcher& operator=(const DeviceWatcher&) = delete;

    // Compares the attached cameras with the last known ones and reports each difference once.
    void rescan();

private:
    std::set<std::string> supportedCameras();

    CapturePlatform& m_platform;
    UVCDeviceEventCallback m_callback;
    void* m_context;
    std::mutex m_mutex;
    std::set<std::string> m_known;
    std::unique_ptr<DeviceChangeWatch> m_watch;
};

}  // namespace uvcbridge
