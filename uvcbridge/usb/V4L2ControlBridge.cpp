#include "V4L2ControlBridge.h"

#include "ControlTransport.h"
#include "capture/V4L2Device.h"

#include <libusb.h>
#include <linux/videodev2.h>

namespace uvcbridge {
namespace {

// An id of 0 marks a selector without a V4L2 counterpart. The sign flag affects only two-byte
// values being written.
struct ControlMapping {
    uint32_t id = 0;
    bool isSigned = false;
    bool isExposureMode = false;
};

ControlMapping cameraTerminalControl(int selector)
{
    switch (selector) {
    case 0x02: return {V4L2_CID_EXPOSURE_AUTO, false, true};
    case 0x04: return {V4L2_CID_EXPOSURE_ABSOLUTE, false, false};
    case 0x08: return {V4L2_CID_FOCUS_AUTO, false, false};
    default: return {};
    }
}

ControlMapping processingUnitControl(int selector)
{
    switch (selector) {
    case 0x02: return {V4L2_CID_BRIGHTNESS, true, false};
    case 0x03: return {V4L2_CID_CONTRAST, false, false};
    case 0x04: return {V4L2_CID_GAIN, false, false};
    case 0x05: return {V4L2_CID_POWER_LINE_FREQUENCY, false, false};
    case 0x06: return {V4L2_CID_HUE, true, false};
    case 0x07: return {V4L2_CID_SATURATION, false, false};
    case 0x08: return {V4L2_CID_SHARPNESS, false, false};
    case 0x09: return {V4L2_CID_GAMMA, false, false};
    case 0x0A: return {V4L2_CID_WHITE_BALANCE_TEMPERATURE, false, false};
    case 0x0B: return {V4L2_CID_AUTO_WHITE_BALANCE, false, false};
    default: return {};
    }
}

// UVC exposure modes are bits (1 manual, 2 auto, 4 shutter priority,
// 8 aperture priority); V4L2 numbers the same modes 1, 0, 2, 3.
int32_t uvcModeToV4L2(int32_t mode)
{
    switch (mode) {
    case 1: return V4L2_EXPOSURE_MANUAL;
    case 2: return V4L2_EXPOSURE_AUTO;
    case 4: return V4L2_EXPOSURE_SHUTTER_PRIORITY;
    case 8: return V4L2_EXPOSURE_APERTURE_PRIORITY;
    // The failure value cannot be 0, because that is V4L2's automatic mode. Combined bits such as
    // 3 are refused here too.
    default: return -1;
    }
}

int32_t v4l2ModeToUvc(int32_t mode)
{
    switch (mode) {
    case V4L2_EXPOSURE_MANUAL: return 1;
    case V4L2_EXPOSURE_AUTO: return 2;
    case V4L2_EXPOSURE_SHUTTER_PRIORITY: return 4;
    case V4L2_EXPOSURE_APERTURE_PRIORITY: return 8;
    default: return 0;
    }
}

// One byte is read as unsigned whatever the flag says. Any length other than 1 or 2 is read as
// four bytes, so the caller must have checked the length.
int32_t unpack(const unsigned char* data, uint16_t length, bool isSigned)
{
    if (length == 1)
        return data[0];
    if (length == 2) {
        const auto raw = static_cast<uint16_t>(data[0] | (data[1] << 8));
        return isSigned ? static_cast<int16_t>(raw) : raw;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8) |
                                (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24));
}

// Writes the least significant byte first and drops what does not fit: 300 packed into one byte
// becomes 2C.
void pack(int32_t value, unsigned char* data, uint16_t length)
{
    for (uint16_t i = 0; i < length; ++i)
        data[i] = static_cast<unsigned char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

bool readControlValue(int fd, uint8_t request, uint32_t id, int32_t* value)
{
    if (request == GET_CUR) {
        v4l2_control control{id, 0};
        if (xioctl(fd, VIDIOC_G_CTRL, &control) < 0)
            return false;
        *value = control.value;
        return true;
    }
    // Limits and default come from one query. Any request other than GET_MIN and GET_MAX yields
    // the default, so getRequest has to filter out other codes first.
    v4l2_queryctrl query{};
    query.id = id;
    if (xioctl(fd, VIDIOC_QUERYCTRL, &query) < 0)
        return false;
    *value = request == GET_MIN ? query.minimum : request == GET_MAX ? query.maximum : query.default_value;
    return true;
}

int getRequest(int fd, uint8_t request, const ControlMapping& mapping, unsigned char* data, uint16_t length)
{
    if (request != GET_CUR && request != GET_MIN && request != GET_MAX && request != GET_DEF)
        return LIBUSB_ERROR_NOT_SUPPORTED;
    int32_t value = 0;
    if (!readControlValue(fd, request, mapping.id, &value))
        return LIBUSB_ERROR_IO;
    // Limits of the exposure mode are translated as well, so a V4L2 range of 0 to 3 is reported as
    // 2 and 8.
    pack(mapping.isExposureMode ? v4l2ModeToUvc(value) : value, data, length);
    return length;
}

int setRequest(int fd, const ControlMapping& mapping, const unsigned char* data, uint16_t length)
{
    int32_t value = unpack(data, length, mapping.isSigned);
    if (mapping.isExposureMode)
        value = uvcModeToV4L2(value);
    // Only exposure modes use a negative value as an error; for brightness or hue it is a valid
    // setting.
    if (value < 0 && mapping.isExposureMode)
        return LIBUSB_ERROR_INVALID_PARAM;
    v4l2_control control{mapping.id, value};
    if (xioctl(fd, VIDIOC_S_CTRL, &control) < 0)
        return LIBUSB_ERROR_IO;
    return length;
}

}  // namespace

int v4l2ClassRequest(const std::string& videoNode, uint8_t request, uint16_t wValue, uint16_t wIndex,
                     unsigned char* data, uint16_t length)
{
    const int selector = wValue >> 8;
    const int unit = wIndex >> 8;
    // Any unit other than the camera terminal is treated as the processing unit, so requests to
    // unit 2 and unit 3 reach the same V4L2 controls.
    const ControlMapping mapping = unit == kCameraTerminalId ? cameraTerminalControl(selector)
                                                             : processingUnitControl(selector);
    // Checking before the node is opened means an unsupported request does not touch the device.
    // It also guarantees the lengths that unpack relies on.
    if (mapping.id == 0 || !data || (length != 1 && length != 2 && length != 4))
        return LIBUSB_ERROR_NOT_SUPPORTED;
    UniqueFd fd = openVideoNode(videoNode);
    if (!fd.valid())
        return LIBUSB_ERROR_ACCESS;
    if (request == SET_CUR)
        return setRequest(fd.get(), mapping, data, length);
    return getRequest(fd.get(), request, mapping, data, length);
}

}  // namespace uvcbridge
