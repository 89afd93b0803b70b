// Video properties as UVC class requests: ranges, writes and reads.
#include "ControlTransport.h"
#include "CurrentValue.h"
#include "UVCControlHandle.h"
#include "UsbModelTables.h"

#include <uvcbridge/ZelUVCCameraControl.h>

namespace uvcbridge {
namespace {

// A selector means something only together with its unit: 0x04 is exposure time on the camera
// terminal, but gain on the processing unit in controlFor.
constexpr int kExposureTimeSelector = 0x04;
constexpr int kAutoExposureSelector = 0x02;
constexpr int kGammaSelector = 0x09;
// The camera's mode numbers differ from the program's on/off value: the program's 1 (automatic)
// travels as 8, its 0 (manual) as 1. Every path that reads or writes auto exposure has to
// translate, because a bare 1 means opposite things on the two sides.
constexpr int kAperturePriorityMode = 8;
constexpr int kManualExposureMode = 1;

// The length also settles the sign: two-byte values come back sign-extended from the transport,
// while one-byte values are masked to 0..255 before a write.
struct UnitControl {
    int selector;
    int length;
    bool cameraTerminal;
};

// The UVC control behind a property; selector 0 for properties without one.
UnitControl controlFor(ZelCamVideoProperty property)
{
    switch (property) {
    case VideoProperty_Brightness: return {0x02, 2, false};
    case VideoProperty_Contrast: return {0x03, 2, false};
    case VideoProperty_Hue: return {0x06, 2, false};
    case VideoProperty_Saturation: return {0x07, 2, false};
    case VideoProperty_Sharpness: return {0x08, 2, false};
    case VideoProperty_Gamma: return {kGammaSelector, 2, false};
    case VideoProperty_WhiteBalanceAuto: return {0x0B, 1, false};
    case VideoProperty_Gain: return {0x04, 2, false};
    case VideoProperty_ColorTemperature: return {0x0A, 2, false};
    case VideoProperty_PowerFrequency: return {0x05, 1, false};
    case VideoProperty_AutoExposure: return {kAutoExposureSelector, 1, true};
    // Exposure time lands here too. It is four bytes wide and goes through its own functions, so
    // callers that test for selector 0 turn it away.
    default: return {0, 0, false};
    }
}

// Gamma sits on unit 2 for every model; the other processing-unit controls
// of the one unit-3 model sit on unit 3.
int unitFor(const UVCControlHandle& handle, ZelCamVideoProperty property, const UnitControl& control)
{
    // Tested first, so that auto exposure stays on the camera terminal for the unit-3 model as
    // well.
    if (control.cameraTerminal)
        return kCameraTerminalId;
    if (property != VideoProperty_Gamma && isUnit3Model(handle.wVendorID, handle.wProductID))
        return 3;
    return kProcessingUnitId;
}

// The unit-3 model answers with ranges that do not match its picture; these do.
void applyUnit3Overrides(ZelCamVideoProperty property, short* min, short* max, short* def)
{
    // Runs on ranges that are already filled in: the first group keeps the default the caller
    // stored, and properties not listed keep all three values.
    switch (property) {
    case VideoProperty_Brightness: case VideoProperty_Contrast: case VideoProperty_Saturation:
        *min = 0;
        *max = 100;
        break;
    case VideoProperty_Hue: case VideoProperty_Sharpness: case VideoProperty_Gamma:
    case VideoProperty_ColorTemperature:
        *min = *max = *def = 0;
        break;
    default:
        break;
    }
}

// Cameras outside the USB table report their own defaults and ranges.
bool isTableModel(const UVCControlHandle& handle)
{
    return findUsbModel(handle.wVendorID, handle.wProductID) != nullptr;
}

// Asks the camera itself for its default. Gives -1 when the property has no control or the camera
// does not answer, the same value the model table uses for an unknown default.
int cameraDefault(UVCControlHandle* handle, ZelCamVideoProperty property)
{
    const UnitControl control = controlFor(property);
    int32_t value = 0;
    if (control.selector == 0 ||
        !readControlIfPresent(handle, GET_DEF, control.selector, unitFor(*handle, property, control), control.length,
                              kGetTimeoutMs, &value))
        return -1;
    // Manual mode (1) becomes 0 and any other mode counts as automatic, so 8 gives 1.
    if (property == VideoProperty_AutoExposure)
        return value == kManualExposureMode ? 0 : 1;
    return value;
}

}  // namespace
}  // namespace uvcbridge

using namespace uvcbridge;

// Writes *value only on success, so after false the caller still holds what it had before.
bool uvcbridge::readCurrentValue(void* handle, ZelCamVideoProperty property, long* value)
{
    UVCControlHandle* channel = toHandle(handle);
    if (!channel || !value)
        return false;
    int32_t current = 0;
    // Must come before the controlFor lookup, which has no entry for exposure time. The value is
    // handed on at full width; the general path below narrows to a short.
    if (property == VideoProperty_ExposureTime) {
        if (!readControlIfPresent(channel, GET_CUR, kExposureTimeSelector, kCameraTerminalId, 4, kDefaultTimeoutMs,
                                  &current))
            return false;
        *value = current;
        return true;
    }
    const UnitControl control = controlFor(property);
    if (control.selector == 0)
        return false;
    if (property == VideoProperty_AutoExposure) {
        if (!readControlIfPresent(channel, GET_CUR, kAutoExposureSelector, kCameraTerminalId, 1, kGetTimeoutMs,
                                  &current))
            return false;
        // Only the two modes the program sets are a value; any other leaves the caller's.
        if (current != kAperturePriorityMode && current != kManualExposureMode)
            return false;
        *value = current == kAperturePriorityMode ? 1 : 0;
        return true;
    }
    if (!readControlIfPresent(channel, GET_CUR, control.selector, kProcessingUnitId, control.length, kGetTimeoutMs,
                              &current))
        return false;
    *value = static_cast<short>(current);
    return true;
}

extern "C" {

int ZelUVCCameraGet_VideoPropertyDef(void* handle, ZelCamVideoProperty property)
{
    UVCControlHandle* channel = toHandle(handle);
    if (!channel)
        return -1;
    // Decided by the model table alone: a table model gets the table's answer, even -1, without
    // any request to the camera.
    if (!isTableModel(*channel))
        return cameraDefault(channel, property);
    return defaultPropertyValue(channel->wVendorID, channel->wProductID, property);
}

// Returns 1 only when the camera answers neither limit. A null argument or a property without a
// control returns 0 with the outputs untouched, so callers should set them beforehand.
int ZelUVCCameraGet_VideoPropertyRane(void* handle, ZelCamVideoProperty property, short* min, short* max, short* def)
{
    UVCControlHandle* channel = toHandle(handle);
    const UnitControl control = controlFor(property);
    if (!channel || control.selector == 0 || !min || !max || !def)
        return 0;
    const int unit = unitFor(*channel, property, control);
    int32_t lowest = 0;
    int32_t highest = 0;
    // Both limits are always requested. If just one is answered, the control counts as present and
    // the other limit stays 0.
    const bool answersMin =
        readControlIfPresent(channel, GET_MIN, control.selector, unit, control.length, kGetTimeoutMs, &lowest);
    const bool answersMax =
        readControlIfPresent(channel, GET_MAX, control.selector, unit, control.length, kGetTimeoutMs, &highest);
    // A camera without the control answers neither: an empty range and 1, so the panel can tell.
    const bool present = answersMin || answersMax;
    if (!present) {
        *min = *max = *def = 0;
        return 1;
    }
    // Two-byte values arrive sign-extended, so negative limits survive the narrowing: the bytes
    // for 0xFF4C give -180.
    const auto low = static_cast<short>(lowest);
    const auto high = static_cast<short>(highest);
    // The table's models report colour temperature ranges that the program's slider cannot use well.
    const bool fixedRange = property == VideoProperty_ColorTemperature && isTableModel(*channel);
    *min = fixedRange ? 2500 : low;
    *max = fixedRange ? 6500 : high;
    *def = static_cast<short>(ZelUVCCameraGet_VideoPropertyDef(handle, property));
    // Has to be last, since it replaces limits and defaults stored just above.
    if (isUnit3Model(channel->wVendorID, channel->wProductID))
        applyUnit3Overrides(property, min, max, def);
    return 0;
}

// The result is 0 whether or not the camera accepted the value, as writeControl reports no
// outcome; reading the property back is the way to find out.
int ZelUVCCameraSet_VideoProperty(void* handle, ZelCamVideoProperty property, short value, bool)
{
    UVCControlHandle* channel = toHandle(handle);
    const UnitControl control = controlFor(property);
    if (!channel || control.selector == 0)
        return 0;
    int32_t data = value;
    // Only exactly 1 selects automatic; any other value selects manual. Other one-byte controls
    // send just the low byte, so -1 goes out as 255.
    if (property == VideoProperty_AutoExposure)
        data = value == 1 ? kAperturePriorityMode : kManualExposureMode;
    else if (control.length == 1)
        data = value & 0xFF;
    writeControl(channel, control.selector, unitFor(*channel, property, control), data, control.length,
                 kDefaultTimeoutMs);
    return 0;
}

int ZelUVCCameraGet_VideoPropertyExposureTimeRane(void* handle, ZelCamVideoProperty, int* min, int* max, int* def)
{
    UVCControlHandle* channel = toHandle(handle);
    if (!channel || !min || !max || !def)
        return 0;
    // The outputs are written only when all three requests succeed; otherwise they stay as they
    // were and the result is 1.
    if (!isTableModel(*channel)) {
        int32_t low = 0;
        int32_t high = 0;
        int32_t standard = 0;
        if (readControlIfPresent(channel, GET_MIN, kExposureTimeSelector, kCameraTerminalId, 4, kGetTimeoutMs, &low) &&
            readControlIfPresent(channel, GET_MAX, kExposureTimeSelector, kCameraTerminalId, 4, kGetTimeoutMs, &high) &&
            readControlIfPresent(channel, GET_DEF, kExposureTimeSelector, kCameraTerminalId, 4, kGetTimeoutMs,
                                 &standard)) {
            *min = low;
            *max = high;
            *def = standard;
            return 0;
        }
        return 1;
    }
    // Times are in units of 100 us, so the default of 100 is 10 ms. A table model without an entry
    // returns 0 and leaves the outputs alone.
    const int longest = maxExposureTime(channel->wVendorID, channel->wProductID);
    if (longest == 0)
        return 0;
    *min = kMinExposureTime;
    *max = longest;
    *def = kDefaultExposureTime;
    return 0;
}

// The value goes out unclamped, and the exposure mode is not changed here.
int ZelUVCCameraSet_VideoPropertyExposureTime(void* handle, ZelCamVideoProperty property, int value, bool)
{
    UVCControlHandle* channel = toHandle(handle);
    if (channel && property == VideoProperty_ExposureTime)
        writeControl(channel, kExposureTimeSelector, kCameraTerminalId, value, 4, kDefaultTimeoutMs);
    return 0;
}

int ZelUVCCameraGet_VideoProperty(void* handle, ZelCamVideoProperty property, short* value, bool*)
{
    long current = 0;
    // Exposure time is refused because it may not fit a short. When auto exposure cannot be read,
    // *value is left alone, since 0 would pass for manual mode.
    if (value && property != VideoProperty_ExposureTime && readCurrentValue(handle, property, &current))
        *value = static_cast<short>(current);
    else if (value && property != VideoProperty_AutoExposure && toHandle(handle) && controlFor(property).selector != 0)
        *value = 0;  // a failed read reports 0, as it always has
    return 0;
}

int ZelUVCCameraGet_VideoPropertyExposureTime(void* handle, ZelCamVideoProperty property, int* value, bool*)
{
    long current = 0;
    // A failed read stores 0; a null channel or another property leaves *value untouched.
    if (value && property == VideoProperty_ExposureTime && toHandle(handle))
        *value = readCurrentValue(handle, property, &current) ? static_cast<int>(current) : 0;
    return 0;
}

}  // extern "C"
