/*
 * Keeps the simulated bus, hands out camera handles and delivers device events on a thread of its
 * own. One mutex guards the camera list, the open devices, the callback and the event queue.
 * Stopping a device, joining the event thread and running the event callback happen with that
 * mutex released, because application callbacks may call back in here. initApi has to come first;
 * until then listing, opening, attaching and detaching are refused.
 */
#include "DeviceRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zelcam {
namespace {

constexpr int kDefaultDemoCameras = 1;

// Unset, empty, negative or partly numeric text such as "3x" gives the default. A plain 0 is
// accepted and starts with an empty bus; large values are capped at ZELCAM_MAX_DEVICES.
int demoCameraCount() {
    const char* text = std::getenv("KORVEX_DEMO_CAMERAS");
    if (!text || !*text) return kDefaultDemoCameras;
    char* end = nullptr;
    const long count = std::strtol(text, &end, 10);
    if (*end != '\0' || count < 0) return kDefaultDemoCameras;
    return int(std::min<long>(count, ZELCAM_MAX_DEVICES));
}

void fillRecord(const DemoCamera& camera, ZelCameraDeviceRecord& record) {
    std::memset(&record, 0, sizeof record);
    record.nVendorID = camera.vendorId;
    record.nProductID = camera.productId;
    // Copying one byte less than the field holds leaves the last zero from memset in place, so a
    // long name is cut but still terminated.
    std::strncpy(record.szName, camera.name.c_str(), sizeof record.szName - 1);
    const int link = camera.usb2Mode ? ZELCAM_USB_SPEED_USB2 : ZELCAM_USB_SPEED_USB3;
    record.nUsbInfo1 = link;
    record.nUsbInfo2 = link;
}

}  // namespace

DeviceRegistry& DeviceRegistry::instance() {
    static DeviceRegistry registry;
    return registry;
}

DeviceRegistry::~DeviceRegistry() { unInitApi(); }

// Call with m_mutex held. Odd numbers get a USB 3 camera with automatic gain, even numbers a USB 2
// camera without it. The counter restarts only in initApi, so a camera attached after a removal
// gets a fresh number.
std::shared_ptr<DemoCamera> DeviceRegistry::newDemoCamera() {
    const int number = ++m_camerasCreated;
    const bool secondOfPair = number % 2 == 0;
    return std::make_shared<DemoCamera>(ZELCAM_DEMO_VENDOR_ID, ZELCAM_DEMO_PRODUCT_ID + number - 1,
                                        "Demo Microscope Camera " + std::to_string(number),
                                        secondOfPair, !secondOfPair, uint32_t(number));
}

int DeviceRegistry::initApi() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_initialised) return 0;
    m_camerasCreated = 0;
    m_cameras.clear();
    const int count = demoCameraCount();
    for (int i = 0; i < count; ++i) m_cameras.push_back(newDemoCamera());
    m_events.clear();
    // Reset before the thread starts, since a flag left from an earlier shutdown would end the new
    // event loop at once.
    m_eventThreadStop = false;
    m_eventThread = std::thread(&DeviceRegistry::eventLoop, this);
    m_initialised = true;
    return 0;
}

// Call with m_mutex held. Moving the devices out lets the caller stop them after releasing the
// lock.
std::vector<std::shared_ptr<ZelCameraDevice>> DeviceRegistry::takeOpenDevices() {
    std::vector<std::shared_ptr<ZelCameraDevice>> devices;
    for (auto& entry : m_open) devices.push_back(std::move(entry.second));
    m_open.clear();
    for (auto& camera : m_cameras) camera->open = false;
    return devices;
}

// Returns 0 when there is nothing to shut down and 1 when called from an event or frame thread.
int DeviceRegistry::unInitApi() {
    std::vector<std::shared_ptr<ZelCameraDevice>> devices;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_initialised) return 0;
        if (calledFromCallbackLocked()) return 1;
        // Cleared before the lock is released, so calls arriving during the shutdown find the
        // library closed.
        m_initialised = false;
        devices = takeOpenDevices();
        m_cameras.clear();
        // Events still queued are then drained without reaching the application.
        m_eventCallback = nullptr;
        m_eventUser = nullptr;
    }
    // Outside the lock: frame and event callbacks may still be calling in.
    for (auto& device : devices) device->stop();
    devices.clear();
    stopEventThread();
    return 0;
}

// Shutting down waits for the SDK's threads, so it cannot run on one of them.
bool DeviceRegistry::calledFromCallbackLocked() const {
    if (m_eventThread.get_id() == std::this_thread::get_id()) return true;
    return std::any_of(m_open.begin(), m_open.end(),
                       [](const auto& entry) { return entry.second->isFrameThread(); });
}

int DeviceRegistry::setEventCallback(ZelCameraEventCallback callback, void* user) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_eventCallback = callback;
    m_eventUser = user;
    return 0;
}

// The incoming count is not read, so the list must have room for ZELCAM_MAX_DEVICES records.
int DeviceRegistry::deviceList(ZelCameraDeviceRecord* list, int* count) {
    if (!list || !count) return 1;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_initialised) return 1;
    const int listed = std::min<int>(int(m_cameras.size()), ZELCAM_MAX_DEVICES);
    for (int i = 0; i < listed; ++i) fillRecord(*m_cameras[size_t(i)], list[i]);
    *count = listed;
    return 0;
}

ZelCameraHandle DeviceRegistry::open(int index, ZelCameraFrameCallback callback, void* user) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_initialised || index < 0 || index >= int(m_cameras.size())) return nullptr;
    const auto& camera = m_cameras[size_t(index)];
    if (camera->open) return nullptr;  // one handle per camera, as with a real device
    auto device = std::make_shared<ZelCameraDevice>(camera, index, callback, user);
    camera->open = true;
    // The handle is the device's own address and the key in m_open, which keeps ownership. It is
    // read before the move empties the pointer.
    ZelCameraHandle handle = device.get();
    m_open.emplace(handle, std::move(device));
    return handle;
}

int DeviceRegistry::close(ZelCameraHandle handle) {
    std::shared_ptr<ZelCameraDevice> device;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_open.find(handle);
        if (found == m_open.end()) return 1;
        // Its own frame thread cannot wait for itself to end.
        if (found->second->isFrameThread()) return 1;
        // Taken out of the map under the lock, so a second close of the same handle returns 1,
        // while the wait in stop happens outside it.
        device = std::move(found->second);
        m_open.erase(found);
        for (auto& camera : m_cameras)
            if (&device->camera() == camera.get()) camera->open = false;
    }
    device->stop();
    return 0;
}

std::shared_ptr<ZelCameraDevice> DeviceRegistry::find(ZelCameraHandle handle) {
    if (!handle) return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_open.find(handle);
    return found == m_open.end() ? nullptr : found->second;
}

int DeviceRegistry::attachDemoCamera() {
    int index = -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_initialised || m_cameras.size() >= ZELCAM_MAX_DEVICES) return -1;
        m_cameras.push_back(newDemoCamera());
        index = int(m_cameras.size()) - 1;
    }
    // postEvent takes m_mutex itself, and a std::mutex cannot be locked twice by one thread, so
    // the scope above must end first.
    postEvent(ZELCAM_EVENT_ARRIVED);
    return index;
}

int DeviceRegistry::detachDemoCamera(int index) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_initialised || index < 0 || index >= int(m_cameras.size())) return 1;
        // An open device stays in m_open until it is closed; only the bus entry goes. Later
        // cameras move down one place: after removing index 0 of three, the old 1 and 2 become 0
        // and 1.
        m_cameras[size_t(index)]->attached = false;
        m_cameras.erase(m_cameras.begin() + index);
    }
    postEvent(ZELCAM_EVENT_REMOVED);
    return 0;
}

void DeviceRegistry::postEvent(int event) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(event);
    }
    m_eventWake.notify_one();
}

// Device events reach the application on this thread, as they would from the USB stack.
void DeviceRegistry::eventLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_eventWake.wait(lock, [this] { return m_eventThreadStop || !m_events.empty(); });
        // An empty queue here means the stop flag ended the wait. Pending events are thus handled
        // before the thread exits.
        if (m_events.empty()) return;
        const int event = m_events.front();
        m_events.pop_front();
        const ZelCameraEventCallback callback = m_eventCallback;
        void* const user = m_eventUser;
        // The callback and its user pointer were copied under the lock, so the callback can use
        // the registry without deadlock.
        lock.unlock();
        if (callback) callback(event, user);
        lock.lock();
    }
}

void DeviceRegistry::stopEventThread() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_eventThreadStop = true;
    }
    m_eventWake.notify_one();
    // Joined without the lock, which the event loop needs to wake up and see the flag.
    if (m_eventThread.joinable()) m_eventThread.join();
}

}  // namespace zelcam
