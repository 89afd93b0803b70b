// The C entry points: a process-wide monitor and the set of open camera handles. Every
// handle is checked against that set, so a stale or foreign pointer is refused instead
// of followed, and no lock is held while a worker thread is being joined.
#include <tavrawcam.h>

#include "CameraSession.h"
#include "DeviceMonitor.h"
#include "Log.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>

// What a handle points to. The struct's address is its key in Library::cameras; the session is
// shared so that a call in progress keeps it alive after another thread removes the handle.
struct TavraWCamCamera {
    std::shared_ptr<tavrawcam::CameraSession> session;
};

namespace {

using tavrawcam::CameraSession;
using tavrawcam::DeviceMonitor;

// The mutex guards both members. currentMonitor and sessionOf copy a shared_ptr under it, so that
// their callers can do slow work unlocked.
struct Library {
    std::mutex mutex;
    std::shared_ptr<DeviceMonitor> monitor;
    std::map<TavraWCamCamera*, std::unique_ptr<TavraWCamCamera>> cameras;
};

Library& library()
{
    static Library instance;
    return instance;
}

std::shared_ptr<DeviceMonitor> currentMonitor()
{
    std::lock_guard<std::mutex> lock(library().mutex);
    return library().monitor;
}

// The pointer is just compared with the keys, not followed, so null or an unknown pointer gives a
// null session.
std::shared_ptr<CameraSession> sessionOf(TavraWCamCamera* camera)
{
    std::lock_guard<std::mutex> lock(library().mutex);
    const auto it = library().cameras.find(camera);
    return it == library().cameras.end() ? nullptr : it->second->session;
}

void fillRecord(const tavrawcam::DeviceDescription& device, TavraWCamDeviceInfo* record)
{
    // Zeroing first supplies the NUL after the name, as memcpy copies the name's bytes alone.
    std::memset(record, 0, sizeof(*record));
    std::memcpy(record->szName, device.name.data(), device.name.size()); // at most 255 bytes
    for (int k = 0; k < TAVRAWCAM_PARAM_COUNT; ++k)
        record->params[k] = device.params[static_cast<std::size_t>(k)];
}

} // namespace

extern "C" {

int TavraWCam_InitCameraDeviceMonitorByIp(TavraWCamDeviceEventCallback eventCallback,
                                          TavraWCamParamCallback paramCallback, void* context,
                                          const char* address)
{
    if (!address)
        return -1;
    const auto endpoint = tavrawcam::parseEndpoint(address);
    if (!endpoint) {
        tavrawcam::logLine(std::string("unusable camera address \"") + address + "\"");
        return -1;
    }
    try {
        // The lock is held from the check to the assignment, so two simultaneous calls cannot both
        // start a monitor. The monitor is stored after start has returned; if start throws, the
        // library stays without one and a later call can try again.
        std::lock_guard<std::mutex> lock(library().mutex);
        if (library().monitor)
            return -1;
        auto monitor = std::make_shared<DeviceMonitor>(
            *endpoint, DeviceMonitor::Callbacks{eventCallback, paramCallback, context});
        monitor->start();
        library().monitor = std::move(monitor);
        return 0;
    } catch (const std::exception& error) {
        tavrawcam::logLine(std::string("monitor not started: ") + error.what());
        return -1;
    }
}

int TavraWCam_UninitCameraDeviceMonitor(void* context)
{
    std::shared_ptr<DeviceMonitor> monitor;
    {
        std::lock_guard<std::mutex> lock(library().mutex);
        // A monitor cannot wait for its own thread to end.
        if (!library().monitor || library().monitor->context() != context
            || library().monitor->isOwnThread())
            return -1;
        monitor = std::move(library().monitor);
    }
    // Runs unlocked: a callback on the monitor's thread may call into this library and need the
    // mutex, and waiting for that thread with the mutex held would deadlock. The library's pointer
    // is already empty, so other calls see no monitor.
    monitor->stop();
    return 0;
}

// table needs room for TAVRAWCAM_MAX_DEVICES records. count is raised after each filled record, so
// it still gives the number of filled ones if memory runs out midway.
int TavraWCam_GetCameraDeviceList(TavraWCamDeviceInfo* table, int* count)
{
    if (!table || !count)
        return -1;
    *count = 0;
    const auto monitor = currentMonitor();
    if (!monitor)
        return -1;
    try {
        const auto devices = monitor->devices();
        for (const auto& device : devices) {
            if (*count == TAVRAWCAM_MAX_DEVICES)
                break;
            fillRecord(device, &table[*count]);
            ++*count;
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

TavraWCamCamera* TavraWCam_Init(const char* deviceName, TavraWCamFrameCallback frameCallback,
                                void* context)
{
    if (!deviceName)
        return nullptr;
    try {
        const std::string name(deviceName);
        const auto monitor = currentMonitor();
        if (!monitor || !monitor->isListed(name)) {
            tavrawcam::logLine("no listed camera \"" + name + "\"");
            return nullptr;
        }
        auto camera = std::make_unique<TavraWCamCamera>();
        camera->session = std::make_shared<CameraSession>(monitor->endpoint(), name,
                                                          frameCallback, context);
        // Taken before the move below empties camera. The session is built before locking, so the
        // mutex covers just the insertion.
        TavraWCamCamera* handle = camera.get();
        std::lock_guard<std::mutex> lock(library().mutex);
        library().cameras.emplace(handle, std::move(camera));
        return handle;
    } catch (const std::exception& error) {
        tavrawcam::logLine(std::string("camera not opened: ") + error.what());
        return nullptr;
    }
}

int TavraWCam_Play(TavraWCamCamera* camera, int /*mode*/)
{
    const auto session = sessionOf(camera);
    try {
        return session ? session->play() : -1;
    } catch (const std::system_error&) {
        return -1; // no thread could be started
    }
}

// Refused on the session's own thread, which would have to wait for itself.
int TavraWCam_Stop(TavraWCamCamera* camera)
{
    const auto session = sessionOf(camera);
    return session && !session->isOwnThread() ? session->stop() : -1;
}

// Once the handle is erased under the lock, a second Uninit of it gets -1. Calls that already hold
// the session keep it alive until they return, and the stopping runs unlocked so that calls on
// other cameras are not held up.
int TavraWCam_Uninit(TavraWCamCamera* camera)
{
    std::unique_ptr<TavraWCamCamera> owned;
    {
        std::lock_guard<std::mutex> lock(library().mutex);
        const auto it = library().cameras.find(camera);
        if (it == library().cameras.end() || it->second->session->isOwnThread())
            return -1;
        owned = std::move(it->second);
        library().cameras.erase(it);
    }
    owned->session->abortRequests();
    owned->session->stop();
    return 0;
}

int TavraWCam_SetPara(TavraWCamCamera* camera, int code, int value, unsigned char flag)
{
    const auto session = sessionOf(camera);
    try {
        // Exceptions must not cross into C callers, so they end here as -1, the same answer as for
        // an unknown handle.
        return session ? session->setParameter(code, value, flag) : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TavraWCam_GetResolution(TavraWCamCamera* camera, TavraWCamResolution* info)
{
    if (!info)
        return -1;
    // Cleared before the handle is looked up, so with an unknown handle the caller finds a count
    // of 0 beside the -1.
    std::memset(info, 0, sizeof(*info));
    const auto session = sessionOf(camera);
    try {
        return session ? session->getResolution(info) : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

} // extern "C"
