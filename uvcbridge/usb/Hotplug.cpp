// Watches for supported cameras being plugged in and out.
#include "Log.h"
#include "UsbControlState.h"
#include "UsbModelTables.h"

#include <uvcbridge/ZelUVCCameraControl.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace uvcbridge {
namespace {

constexpr auto kArrivalSettle = std::chrono::milliseconds(1200);
constexpr auto kLongDepartureSettle = std::chrono::milliseconds(600);
constexpr auto kShortDepartureSettle = std::chrono::milliseconds(100);

// Guards the callback together with its context, so that a notification can't pair a new function
// with an old context.
std::mutex g_callbackMutex;
UVCEventCallback pEventCallBack = nullptr;
void* pEventCallBackCtx = nullptr;
std::thread hotplug_tid;
libusb_hotplug_callback_handle g_arrivalHandle = 0;
libusb_hotplug_callback_handle g_departureHandle = 0;
bool g_registered = false;

void notify(unsigned int event)
{
    // The lock is held during the call, so once a replacement has been set the former callback is
    // no longer running. The callback itself must not set another one, as this mutex is not
    // recursive.
    std::lock_guard<std::mutex> lock(g_callbackMutex);
    if (pEventCallBack)
        pEventCallBack(event, pEventCallBackCtx);
}

bool hasCallback()
{
    std::lock_guard<std::mutex> lock(g_callbackMutex);
    return pEventCallBack != nullptr;
}

// Null both for a model missing from the table and for a device whose descriptor can't be read.
const UsbModel* supportedModel(libusb_device* device)
{
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(device, &descriptor) != 0) {
        logMessage("uvcbridge: cannot read the descriptor of a USB device that came or went");
        return nullptr;
    }
    return findUsbModel(descriptor.idVendor, descriptor.idProduct);
}

// Runs inside libusb's event handling, so the sleep also holds back the events behind it.
// Returning 0 keeps the callback registered; 1 would remove it.
int LIBUSB_CALL onArrival(libusb_context*, libusb_device* device, libusb_hotplug_event, void*)
{
    if (supportedModel(device) && hasCallback()) {
        // Give the system time to bind the camera's drivers before the program looks at it.
        std::this_thread::sleep_for(kArrivalSettle);
        notify(1);
    }
    return 0;
}

int LIBUSB_CALL onDeparture(libusb_context*, libusb_device* device, libusb_hotplug_event, void*)
{
    const UsbModel* model = supportedModel(device);
    if (model && hasCallback()) {
        // Models with a nonzero wSettle get 600 ms before the program is told, the others 100 ms.
        std::this_thread::sleep_for(model->wSettle ? kLongDepartureSettle : kShortDepartureSettle);
        notify(2);
    }
    return 0;
}

void watchEvents()
{
    // The flag is looked at again only after libusb_handle_events returns, which is why stopping
    // has to interrupt the wait.
    while (g_bhotplug)
        libusb_handle_events(g_libusb_uvcctx);
}

bool registerCallbacks()
{
    // Every device matches here and supportedModel filters later. Without the enumerate flag,
    // cameras already plugged in are not reported.
    if (libusb_hotplug_register_callback(g_libusb_uvcctx, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, LIBUSB_HOTPLUG_NO_FLAGS,
                                         LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                                         onArrival, nullptr, &g_arrivalHandle) != LIBUSB_SUCCESS) {
        logMessage("uvcbridge: cannot watch for USB cameras being plugged in");
        return false;
    }
    if (libusb_hotplug_register_callback(g_libusb_uvcctx, LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, LIBUSB_HOTPLUG_NO_FLAGS,
                                         LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                                         onDeparture, nullptr, &g_departureHandle) != LIBUSB_SUCCESS) {
        logMessage("uvcbridge: cannot watch for USB cameras being unplugged");
        // Both callbacks are registered or neither, so a later call can start over from a clean
        // state.
        libusb_hotplug_deregister_callback(g_libusb_uvcctx, g_arrivalHandle);
        return false;
    }
    g_registered = true;
    return true;
}

}  // namespace

void stopHotplugWatcher()
{
    // The flag must fall before the interrupt, or the thread could wake, still see it set and wait
    // again. The join comes before deregistering, and the caller ends the context only after this
    // function returns.
    g_bhotplug = 0;
    if (g_libusb_uvcctx)
        libusb_interrupt_event_handler(g_libusb_uvcctx);
    if (hotplug_tid.joinable())
        hotplug_tid.join();
    if (g_registered && g_libusb_uvcctx) {
        libusb_hotplug_deregister_callback(g_libusb_uvcctx, g_arrivalHandle);
        libusb_hotplug_deregister_callback(g_libusb_uvcctx, g_departureHandle);
    }
    g_registered = false;
}

}  // namespace uvcbridge

using namespace uvcbridge;

extern "C" int ZelUVCCameraControl_Set_EventCall(UVCEventCallback callback, void* context)
{
    {
        // Replaces the pair even while watching is under way. A null callback silences
        // notifications but leaves the watcher running.
        std::lock_guard<std::mutex> lock(g_callbackMutex);
        pEventCallBack = callback;
        pEventCallBackCtx = context;
    }
    // Without a context the callback is merely stored; watching needs another call after
    // ZelUVCCameraControl_InitApi. An existing registration is reused, so no second thread starts.
    if (!g_libusb_uvcctx || g_registered)
        return 0;
    if (!libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) {
        logMessage("uvcbridge: this system cannot report USB cameras being plugged in or out");
        return 0;
    }
    if (!registerCallbacks())
        return 0;
    if (g_bhotplug)
        hotplug_tid = std::thread(watchEvents);
    return 0;
}
