// The control channel to one camera, handed to callers as an untyped pointer.
#pragma once

#include <libusb.h>

#include <cstdint>
#include <string>

namespace uvcbridge {

struct UVCControlHandle {
    uint16_t wVendorID = 0;
    uint16_t wProductID = 0;
    libusb_context* pContext = nullptr;
    libusb_device_handle* pDevHandle = nullptr;  // owned; null when only the video node is usable
    int32_t nIndex = 0;
    // Where the camera sits on the bus, to find its video node when the
    // video driver holds the control interface.
    uint8_t nBusNumber = 0;
    uint8_t nDeviceAddress = 0;
    std::string videoNode;  // cached /dev/videoN of this camera, empty until needed
};

inline UVCControlHandle* toHandle(void* handle)
{
    return static_cast<UVCControlHandle*>(handle);
}

}  // namespace uvcbridge
