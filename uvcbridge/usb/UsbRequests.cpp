// Generic request helpers and model checks of the control path.
#include "ControlTransport.h"
#include "UVCControlHandle.h"
#include "UsbModelTables.h"

#include <uvcbridge/ZelUVCCameraControl.h>

#include <cstring>

namespace uvcbridge {
namespace {

// This is also the size of the data buffers below, so the length check keeps a transfer within
// them.
constexpr int kMaxRequestLength = 8;

bool validLength(int length)
{
    return length > 0 && length <= kMaxRequestLength;
}

int transferValue(void* handle, int requestType, int request, int selector, int unit, unsigned char* data, int length,
                  unsigned timeoutMs)
{
    // UVC carries the selector in the high byte of wValue and the unit in the high byte of wIndex.
    // Selector 0x0A on unit 2 gives 0x0A00 and 0x0200; the zero low byte of wIndex addresses
    // interface 0.
    const auto wValue = static_cast<uint16_t>((selector & 0xFF) << 8);
    const auto wIndex = static_cast<uint16_t>((unit & 0xFF) << 8);
    return controlTransfer(toHandle(handle), static_cast<uint8_t>(requestType & 0xFF), static_cast<uint8_t>(request),
                           wValue, wIndex, data, static_cast<uint16_t>(length), timeoutMs);
}

// The value's bytes, least significant first, zero beyond its width.
void packValue(int64_t value, int width, unsigned char* data)
{
    // Clearing the whole buffer matters when the request is longer than the value. A short of -2
    // sent with length 4 goes out as FE FF 00 00, without sign extension.
    std::memset(data, 0, kMaxRequestLength);
    for (int i = 0; i < width; ++i)
        data[i] = static_cast<unsigned char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
}

}  // namespace
}  // namespace uvcbridge

using namespace uvcbridge;

extern "C" {

// Returns 1 only for a null handle. An unsupported length returns 0 with nothing sent, and the
// outcome of the transfer is not reported.
int ZelUVCCameraControl_SetData(void* handle, int requestType, int request, int selector, int unit, short value,
                                int length)
{
    if (!handle)
        return 1;
    if (!validLength(length))
        return 0;
    unsigned char data[kMaxRequestLength];
    packValue(value, 2, data);
    transferValue(handle, requestType, request, selector, unit, data, length, kDefaultTimeoutMs);
    return 0;
}

int ZelUVCCameraControl_GetData(void* handle, int requestType, int request, int selector, int unit, short* value,
                                int length)
{
    if (!handle)
        return 1;
    if (!validLength(length))
        return 0;
    // The buffer starts as zeros, so bytes the transfer does not fill read as 0. Only lengths 1
    // and 2 store a result: one byte gives 0 to 255, and the two bytes FE FF give -2. Other
    // accepted lengths are transferred but leave the value alone.
    unsigned char data[kMaxRequestLength] = {};
    transferValue(handle, requestType, request, selector, unit, data, length, kGetTimeoutMs);
    if (value && length == 2)
        *value = static_cast<short>(data[0] | (data[1] << 8));
    else if (value && length == 1)
        *value = data[0];
    return 0;
}

int ZelUVCCameraControl_SetExposureTimeData(void* handle, int requestType, int request, int selector, int unit,
                                            int value, int length)
{
    if (!handle)
        return 1;
    if (!validLength(length))
        return 0;
    unsigned char data[kMaxRequestLength];
    packValue(value, 4, data);
    transferValue(handle, requestType, request, selector, unit, data, length, kDefaultTimeoutMs);
    return 0;
}

int ZelUVCCameraControl_GetExposureTimeData(void* handle, int requestType, int request, int selector, int unit,
                                            int* value, int length)
{
    if (!handle)
        return 1;
    if (!validLength(length))
        return 0;
    unsigned char data[kMaxRequestLength] = {};
    transferValue(handle, requestType, request, selector, unit, data, length, kDefaultTimeoutMs);
    // Each byte is widened to unsigned before shifting, so a top byte of 0x80 or more does not
    // overflow a signed int. Lengths other than 4 store nothing.
    if (value && length == 4)
        *value = static_cast<int>(static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8) |
                                  (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24));
    return 0;
}

int CheckCameraVidAndPid(int vendorId, int productId)
{
    // The result works like an error code: 0 for a supported model, 1 for an unknown one.
    return findUsbModel(vendorId, productId) ? 0 : 1;
}

int GetInterfaceIndex(libusb_device*, libusb_device_handle* handle)
{
    if (!handle)
        return 1;
    // The first configuration is read through the handle's own device; the device argument is not
    // used. The number must be copied out before the descriptor is freed, and both counts are
    // checked before the first interface and its first setting are accessed.
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_config_descriptor(libusb_get_device(handle), 0, &config) != 0)
        return 1;
    int number = 1;
    if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0)
        number = config->interface[0].altsetting[0].bInterfaceNumber;
    libusb_free_config_descriptor(config);
    return number;
}

}  // extern "C"
