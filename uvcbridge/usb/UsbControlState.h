// Library-wide state of the USB control path, one set per process.
#pragma once

#include <uvcbridge/ZelUVCCameraControl.h>

#include <libusb.h>

#include <atomic>

namespace uvcbridge {

constexpr int kMaxSupportedDevices = 64;

extern libusb_context* g_libusb_uvcctx;
extern std::atomic<int> g_bhotplug;

}  // namespace uvcbridge

namespace uvcbridge {

// Ends hot-plug watching and waits for the watcher thread.
void stopHotplugWatcher();

}  // namespace uvcbridge
