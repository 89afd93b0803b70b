// The library-wide state: the simulated bus, the open cameras and the event thread.
#pragma once

#include "DemoCamera.h"
#include "ZelCameraDevice.h"

#include <zelcam.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace zelcam {

class DeviceRegistry {
public:
    static DeviceRegistry& instance();
    ~DeviceRegistry();

    int initApi();
    int unInitApi();
    int setEventCallback(ZelCameraEventCallback callback, void* user);
    int deviceList(ZelCameraDeviceRecord* list, int* count);

    ZelCameraHandle open(int index, ZelCameraFrameCallback callback, void* user);
    int close(ZelCameraHandle handle);
    // The open camera behind a handle, kept alive for the caller; null for a handle
    // that is null, closed or unknown.
    std::shared_ptr<ZelCameraDevice> find(ZelCameraHandle handle);

    int attachDemoCamera();
    int detachDemoCamera(int index);

private:
    DeviceRegistry() = default;
    std::shared_ptr<DemoCamera> newDemoCamera();
    void postEvent(int event);
    void eventLoop();
    void stopEventThread();
    std::vector<std::shared_ptr<ZelCameraDevice>> takeOpenDevices();
    bool calledFromCallbackLocked() const;

    std::mutex m_mutex;
    bool m_initialised = false;
    int m_camerasCreated = 0;
    std::vector<std::shared_ptr<DemoCamera>> m_cameras;
    std::unordered_map<ZelCameraHandle, std::shared_ptr<ZelCameraDevice>> m_open;
    ZelCameraEventCallback m_eventCallback = nullptr;
    void* m_eventUser = nullptr;

    std::deque<int> m_events;
    std::condition_variable m_eventWake;
    bool m_eventThreadStop = false;
    std::thread m_eventThread;
};

}  // namespace zelcam
