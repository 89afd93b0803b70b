/*
 * Reads and sets camera controls such as exposure, gain and white balance over UVC. A factory call
 * finds the device by location or by ids and keeps its video-control interface; without one,
 * requests fail. Each setter and getter looks up its row in uvc_controls and goes through setData
 * or getDataFor to sendControlRequest, which opens the interface, sends one request and closes it
 * again. The object owns its libusb context, which must outlive the interface.
 */
#include <uvcbridge/UVCCameraControl.h>

#include "ControlTransport.h"
#include "Log.h"
#include "UVCControlInterface.h"

#include <libusb.h>

#include <cstdio>
#include <cstdlib>

using uvcbridge::UVCControlInterface;

// Each row holds unit, selector and size in bytes. The rows are matched to the table's members by
// position, so their order must follow the declaration of UVCControlTable.
const UVCControlTable uvc_controls = {
    {1, 0x02, 1},  // automatic exposure mode
    {1, 0x04, 4},  // exposure time, absolute
    {2, 0x02, 2},  // brightness
    {2, 0x03, 2},  // contrast
    {2, 0x04, 2},  // gain
    {2, 0x06, 2},  // hue
    {2, 0x07, 2},  // saturation
    {2, 0x08, 2},  // sharpness
    {2, 0x09, 2},  // gamma
    {2, 0x0A, 2},  // white-balance temperature
    {2, 0x0B, 1},  // automatic white balance
    {1, 0x08, 1},  // automatic focus
};

namespace {

constexpr uint8_t kVideoClass = 14;
constexpr uint8_t kVideoControlSubclass = 1;
// Size of the buffers in setData and getDataFor, and so the longest value they accept.
constexpr int kMaxValueBytes = 8;
// Auto-exposure modes are single bits in UVC, not a running count: 1 is manual, 8 is aperture
// priority, where the camera picks the exposure time.
constexpr long kModeManual = 1;
constexpr long kModeAperturePriority = 8;
// Six nibbles fill the 24 bits left below the bus byte.
constexpr int kLocationPortNibbles = 6;

// Bus number in the top byte, then one nibble per port from the root hub
// down; false when the path does not fit that layout.
bool locationIdOf(libusb_device* device, uint32_t* location)
{
    // USB allows at most seven ports in a path, so even the deepest one can be read before the
    // depth check turns it down.
    uint8_t ports[7];
    const int depth = libusb_get_port_numbers(device, ports, sizeof ports);
    if (depth < 0 || depth > kLocationPortNibbles)
        return false;
    *location = static_cast<uint32_t>(libusb_get_bus_number(device)) << 24;
    // Bus 1 with ports 2 and 3 gives 0x01000000 | 0x00200000 | 0x00030000 = 0x01230000. A port
    // above 15 would spill into its neighbour's nibble, so it is refused.
    for (int i = 0; i < depth; ++i) {
        if (ports[i] > 0xF)
            return false;
        *location |= static_cast<uint32_t>(ports[i]) << (20 - 4 * i);
    }
    return true;
}

// The ids are compared as long without narrowing, so an argument outside 16 bits matches no
// device.
bool hasIds(libusb_device* device, long vendorId, long productId)
{
    libusb_device_descriptor descriptor{};
    return libusb_get_device_descriptor(device, &descriptor) == 0 && descriptor.idVendor == vendorId &&
           descriptor.idProduct == productId;
}

// The number of the first video-control interface in any alternate setting, or -1.
int videoControlInterfaceNumber(const libusb_config_descriptor& config)
{
    for (int i = 0; i < config.bNumInterfaces; ++i) {
        const libusb_interface& candidate = config.interface[i];
        for (int alt = 0; alt < candidate.num_altsetting; ++alt) {
            const libusb_interface_descriptor& setting = candidate.altsetting[alt];
            if (setting.bInterfaceClass == kVideoClass && setting.bInterfaceSubClass == kVideoControlSubclass)
                return setting.bInterfaceNumber;
        }
    }
    return -1;
}

// UVC expects the control selector in the high byte of wValue: 0x0A becomes 0x0A00.
uint16_t selectorValue(int selector)
{
    return static_cast<uint16_t>((selector & 0xFF) << 8);
}

void logOpenFailure(int code)
{
    // Negative libusb codes appear in two's complement: LIBUSB_ERROR_ACCESS, -3, prints as
    // fffffffd.
    char text[64];
    std::snprintf(text, sizeof text, "CameraControl Error: Unable to open interface (%08x)",
                  static_cast<unsigned>(code));
    uvcbridge::logMessage(text);
}

}  // namespace

// The exposure steps roughly double. In the 100 µs units of UVC's absolute exposure time they run
// from 0.1 ms to 1 s.
UVCCameraControl::UVCCameraControl()
    : _discreteExposureValues{1, 2, 5, 10, 20, 39, 78, 156, 312, 625, 1250, 2500, 5000, 10000}
{
}

UVCCameraControl::~UVCCameraControl()
{
    // Members are destroyed after this body, so the interface has to be dropped by hand here; its
    // device reference must go before the context ends.
    interface.reset();
    if (m_pContext)
        libusb_exit(m_pContext);
}

// Takes the first device that matches accepts and leaves the object in one of two states:
// interface and context both set, or both null.
template <typename Matches>
void UVCCameraControl::attachFirstDevice(Matches matches)
{
    if (libusb_init(&m_pContext) != 0) {
        m_pContext = nullptr;
        return;
    }
    libusb_device** devices = nullptr;
    const ssize_t count = libusb_get_device_list(m_pContext, &devices);
    for (ssize_t i = 0; i < count; ++i) {
        if (matches(devices[i])) {
            // The search ends at the first match even if that device yields no interface; a second
            // camera with the same ids is not tried.
            interface = getControlInferaceWithDeviceInterface(devices[i]);
            break;
        }
    }
    // Drops the list's reference to each device. The chosen one survives because
    // UVCControlInterface took its own.
    if (count >= 0)
        libusb_free_device_list(devices, 1);
    // With no interface there is nothing left to use the context for, so it ends here and the
    // destructor skips it.
    if (!interface) {
        libusb_exit(m_pContext);
        m_pContext = nullptr;
    }
}

std::unique_ptr<UVCCameraControl> UVCCameraControl::initWithLocationID(uint32_t locationId)
{
    // The result is non-null even when no device matched; callers learn that from hasInterface.
    auto control = std::make_unique<UVCCameraControl>();
    control->attachFirstDevice([locationId](libusb_device* device) {
        uint32_t location = 0;
        return locationIdOf(device, &location) && location == locationId;
    });
    return control;
}

std::unique_ptr<UVCCameraControl> UVCCameraControl::initWithVendorID(long vendorId, long productId)
{
    auto control = std::make_unique<UVCCameraControl>();
    control->attachFirstDevice(
        [vendorId, productId](libusb_device* device) { return hasIds(device, vendorId, productId); });
    return control;
}

std::unique_ptr<UVCControlInterface> UVCCameraControl::getControlInferaceWithDeviceInterface(libusb_device* device)
{
    libusb_config_descriptor* config = nullptr;
    // Null when the device has no readable active configuration, for instance because it is
    // unconfigured, or when no video-control interface is in it.
    if (libusb_get_active_config_descriptor(device, &config) != 0)
        return nullptr;
    const int number = videoControlInterfaceNumber(*config);
    // The number has been copied out, so the descriptor can be freed before the result is judged.
    libusb_free_config_descriptor(config);
    if (number < 0)
        return nullptr;
    return std::make_unique<UVCControlInterface>(device, static_cast<uint8_t>(number));
}

bool UVCCameraControl::hasInterface() const
{
    return interface != nullptr;
}

const std::vector<int>& UVCCameraControl::discreteExposureValues() const
{
    return _discreteExposureValues;
}

// Class requests address the unit in the high byte and the interface in the low one.
uint16_t UVCCameraControl::requestIndex(int unit) const
{
    // Unit 2 on interface 1 gives 0x0201. The 0 used without an interface never reaches a device,
    // since sendControlRequest refuses first.
    const int number = interface ? interface->number() : 0;
    return static_cast<uint16_t>(((unit & 0xFF) << 8) | number);
}

// Claims the interface for one request at a time, leaving it free for others in between. On every
// failure bytesTransferred stays 0.
bool UVCCameraControl::sendControlRequest(UVCDeviceRequest& request)
{
    request.bytesTransferred = 0;
    if (!interface) {
        uvcbridge::logMessage("CameraControl Error: No interface to send request");
        return false;
    }
    // A request that announces data but has no buffer is stopped before the device is opened.
    if (request.wLength > 0 && !request.data)
        return false;
    const int opened = interface->open();
    if (opened != 0) {
        logOpenFailure(opened);
        return false;
    }
    const int result = interface->deviceRequest(request.bmRequestType, request.bRequest, request.wValue,
                                                request.wIndex, static_cast<unsigned char*>(request.data),
                                                request.wLength);
    // Closes before the result is checked, so a failed request doesn't keep the interface claimed.
    interface->close();
    if (result < 0)
        return false;
    request.bytesTransferred = static_cast<uint32_t>(result);
    return true;
}

bool UVCCameraControl::setData(long value, int length, int selector, int unit)
{
    // Keeps the transfer inside the buffer below, and the later cast to 16 bits lossless.
    if (length < 0 || length > kMaxValueBytes)
        return false;
    unsigned char bytes[kMaxValueBytes];
    // Lowest byte first, and the device is sent the first length bytes: -2 with length 2 goes out
    // as FE FF.
    for (int i = 0; i < kMaxValueBytes; ++i)
        bytes[i] = static_cast<unsigned char>((static_cast<unsigned long>(value) >> (8 * i)) & 0xFF);
    UVCDeviceRequest request{uvcbridge::kRequestTypeSet, uvcbridge::SET_CUR, selectorValue(selector),
                             requestIndex(unit), static_cast<uint16_t>(length), bytes, 0};
    return sendControlRequest(request);
}

// Returns the value without sign extension, and 0 on failure, which callers can't tell from a real
// 0.
long UVCCameraControl::getDataFor(int request, int length, int selector, int unit)
{
    if (length < 0 || length > kMaxValueBytes)
        return 0;
    // Zeroed because all eight bytes are assembled below; those past length must add nothing.
    unsigned char bytes[kMaxValueBytes] = {};
    UVCDeviceRequest get{uvcbridge::kRequestTypeGet, static_cast<uint8_t>(request), selectorValue(selector),
                         requestIndex(unit), static_cast<uint16_t>(length), bytes, 0};
    if (!sendControlRequest(get))
        return 0;
    unsigned long value = 0;
    // Starts at the highest byte, so FE FF in the first two places becomes 0xFFFE, 65534.
    for (int i = kMaxValueBytes - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return static_cast<long>(value);
}

UVCControlRange UVCCameraControl::getRangeForControl(const UVCControlInfo& control)
{
    const long min = getDataFor(uvcbridge::GET_MIN, control.size, control.selector, control.unit);
    const long max = getDataFor(uvcbridge::GET_MAX, control.size, control.selector, control.unit);
    // The narrowing brings back the sign that getDataFor leaves out: 65534 becomes -2. A request
    // that failed shows up as 0.
    return {static_cast<int16_t>(min), static_cast<int16_t>(max)};
}

void UVCCameraControl::getValueForControl(const UVCControlInfo& control, short* min, short* max, short* cur)
{
    // All three requests are sent even when a pointer is null; null merely drops that result. A
    // failed read stores 0.
    const long minimum = getDataFor(uvcbridge::GET_MIN, control.size, control.selector, control.unit);
    const long maximum = getDataFor(uvcbridge::GET_MAX, control.size, control.selector, control.unit);
    const long current = getDataFor(uvcbridge::GET_CUR, control.size, control.selector, control.unit);
    if (min)
        *min = static_cast<short>(minimum);
    if (max)
        *max = static_cast<short>(maximum);
    if (cur)
        *cur = static_cast<short>(current);
}

// Linear and without clamping: from 0..10 to 0..100, 5 gives 50 and 12 gives 120. fromMin and
// fromMax must differ, as their difference is the divisor.
float UVCCameraControl::mapValue(float value, float fromMin, float fromMax, float toMin, float toMax)
{
    return (value - fromMin) / (fromMax - fromMin) * (toMax - toMin) + toMin;
}

int UVCCameraControl::nearestDiscreteValueFor(int value, const std::vector<int>* list)
{
    // Without a list there is nothing to snap to, so the value passes through.
    if (!list || list->empty())
        return value;
    int nearest = list->front();
    for (int candidate : *list) {
        // The strict comparison keeps the earlier entry on a tie: 15 between 10 and 20 gives 10,
        // while 30 between 20 and 39 gives 39. Widening to long long keeps the subtraction from
        // overflowing for extreme ints.
        if (std::llabs(static_cast<long long>(candidate) - value) < std::llabs(static_cast<long long>(nearest) - value))
            nearest = candidate;
    }
    return nearest;
}

bool UVCCameraControl::setDiscreteValue(int value, const UVCControlInfo& control)
{
    return setData(value, control.size, control.selector, control.unit);
}

// The fraction is cut off towards zero, so 2.9 sends 2. The int setters below pass through float,
// which holds whole numbers exactly up to 16,777,216.
bool UVCCameraControl::setValue(float value, const UVCControlInfo& control)
{
    return setDiscreteValue(static_cast<int>(value), control);
}

bool UVCCameraControl::setAutoExposure(bool enabled)
{
    const UVCControlInfo& control = uvc_controls.autoExposure;
    return setData(enabled ? kModeAperturePriority : kModeManual, control.size, control.selector, control.unit);
}

bool UVCCameraControl::getAutoExposure()
{
    const UVCControlInfo& control = uvc_controls.autoExposure;
    // Only aperture priority, the mode setAutoExposure(true) writes, counts as on. Any other mode
    // reads as off, and so does a failed request.
    return getDataFor(uvcbridge::GET_CUR, control.size, control.selector, control.unit) == kModeAperturePriority;
}

bool UVCCameraControl::setAutoWhiteBalance(bool enabled)
{
    const UVCControlInfo& control = uvc_controls.autoWhiteBalance;
    return setData(enabled ? 1 : 0, control.size, control.selector, control.unit);
}

bool UVCCameraControl::getAutoWhiteBalance()
{
    const UVCControlInfo& control = uvc_controls.autoWhiteBalance;
    // Any nonzero answer means on; a failed request reads as 0 and so as off.
    return getDataFor(uvcbridge::GET_CUR, control.size, control.selector, control.unit) != 0;
}

bool UVCCameraControl::setAutoFocus(bool enabled)
{
    const UVCControlInfo& control = uvc_controls.autoFocus;
    return setData(enabled ? 1 : 0, control.size, control.selector, control.unit);
}

bool UVCCameraControl::getAutoFocus()
{
    const UVCControlInfo& control = uvc_controls.autoFocus;
    // Stricter than the white-balance getter: only exactly 1 counts as on.
    return getDataFor(uvcbridge::GET_CUR, control.size, control.selector, control.unit) == 1;
}

// UVC has a camera refuse an exposure time while it controls that time itself, so call
// setAutoExposure(false) first.
bool UVCCameraControl::setExposure(int value)
{
    return setValue(static_cast<float>(value), uvc_controls.exposure);
}

bool UVCCameraControl::setGain(int value)
{
    return setValue(static_cast<float>(value), uvc_controls.gain);
}

bool UVCCameraControl::setGamma(int value)
{
    return setValue(static_cast<float>(value), uvc_controls.gamma);
}

bool UVCCameraControl::setBrightness(int value)
{
    return setValue(static_cast<float>(value), uvc_controls.brightness);
}

bool UVCCameraControl::setContrast(int value)
{
    return setValue(static_cast<float>(value), uvc_controls.contrast);
}

bool UVCCameraControl::setSaturation(int value)
{
    return setValue(static_cast<float>(value), uvc_controls.saturation);
}

// Hue may be negative: -10 travels as the two bytes F6 FF.
bool UVCCameraControl::setHue(int value)
{
    return setValue(static_cast<float>(value), uvc_controls.hue);
}

bool UVCCameraControl::setSharpness(int value)
{
    return setValue(static_cast<float>(value), uvc_controls.sharpness);
}

// As with exposure, switch the automatic mode off first, through setAutoWhiteBalance(false).
bool UVCCameraControl::setWhiteBalance(int value)
{
    return setValue(static_cast<float>(value), uvc_controls.whiteBalance);
}

// Like the getters after it, fills in minimum, maximum and current value at the cost of three
// separate requests; pass null for those not wanted.
void UVCCameraControl::getGainMin(short* min, short* max, short* cur)
{
    getValueForControl(uvc_controls.gain, min, max, cur);
}

void UVCCameraControl::getGammaMin(short* min, short* max, short* cur)
{
    getValueForControl(uvc_controls.gamma, min, max, cur);
}

void UVCCameraControl::getBrightnessMin(short* min, short* max, short* cur)
{
    getValueForControl(uvc_controls.brightness, min, max, cur);
}

void UVCCameraControl::getContrastMin(short* min, short* max, short* cur)
{
    getValueForControl(uvc_controls.contrast, min, max, cur);
}

void UVCCameraControl::getSaturationMin(short* min, short* max, short* cur)
{
    getValueForControl(uvc_controls.saturation, min, max, cur);
}

void UVCCameraControl::getHueMin(short* min, short* max, short* cur)
{
    getValueForControl(uvc_controls.hue, min, max, cur);
}

void UVCCameraControl::getSharpnessMin(short* min, short* max, short* cur)
{
    getValueForControl(uvc_controls.sharpness, min, max, cur);
}

void UVCCameraControl::getWhiteBalanceMin(short* min, short* max, short* cur)
{
    getValueForControl(uvc_controls.whiteBalance, min, max, cur);
}

void UVCCameraControl::getExposureMin(short* min, short* max, short* cur)
{
    getValueForControl(uvc_controls.exposure, min, max, cur);
}
