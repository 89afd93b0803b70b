// The exported C functions: argument checks, then the registry or the open camera.
#include "DeviceRegistry.h"
#include "MicroscopeOptics.h"
#include "SensorModes.h"
#include "ZelCameraDevice.h"

#include <zelcam.h>

using zelcam::CaptureSettings;
using zelcam::DeviceRegistry;
using zelcam::ExposureSettings;
using zelcam::ImageSettings;
using zelcam::StageSettings;

namespace {

// Setters and getters answer 0 for success, so a caller that reads a nonzero result as "done" has
// it backwards. ZelCamera_Get_SupportAutoGain and ZelCamera_Get_UsbSpeedType return a value
// instead of these codes.
constexpr int kFailure = 1;
constexpr int kSuccess = 0;

// Hands back a shared pointer, so the caller's local copy keeps the camera object alive to the end
// of the call even if the handle is closed meanwhile. The pointer can be empty, and callers test
// it before use.
std::shared_ptr<ZelCameraDevice> lookUp(ZelCameraHandle handle) {
    return DeviceRegistry::instance().find(handle);
}

// Both ends belong to the range. The arguments are 64 bits wide so that plain ints and microsecond
// exposure times pass through one check without being cut short first.
bool inRange(int64_t value, int64_t low, int64_t high) { return value >= low && value <= high; }

// Maps a settings type to the camera getter that returns it, so getField can work from the type
// alone. The general template has no body; a new settings struct needs its own specialisation here
// and a matching change overload below. The result is a copy, and writing to it does not alter the
// camera.
template <typename Settings>
Settings read(const ZelCameraDevice& camera);
template <>
ImageSettings read<ImageSettings>(const ZelCameraDevice& camera) { return camera.image(); }
template <>
ExposureSettings read<ExposureSettings>(const ZelCameraDevice& camera) { return camera.exposure(); }
template <>
CaptureSettings read<CaptureSettings>(const ZelCameraDevice& camera) { return camera.capture(); }
template <>
StageSettings read<StageSettings>(const ZelCameraDevice& camera) { return camera.stage(); }

// The unnamed pointer is never dereferenced; its type alone selects the overload. Function
// templates cannot be partially specialised, so with Change left open for each caller's lambda,
// the settings type has to be picked by overloading instead.
template <typename Change>
void change(ZelCameraDevice& camera, ImageSettings*, Change c) { camera.changeImage(c); }
template <typename Change>
void change(ZelCameraDevice& camera, ExposureSettings*, Change c) { camera.changeExposure(c); }
template <typename Change>
void change(ZelCameraDevice& camera, CaptureSettings*, Change c) { camera.changeCapture(c); }
template <typename Change>
void change(ZelCameraDevice& camera, StageSettings*, Change c) { camera.changeStage(c); }

// The member pointer supplies both template arguments: &ExposureSettings::exposureUs makes
// Settings ExposureSettings and Value int64_t. Value is deduced from out as well, so a pointer of
// another type than the field does not compile. On failure *out keeps what it held.
template <typename Settings, typename Value>
int getField(ZelCameraHandle handle, Value Settings::*field, Value* out) {
    const auto camera = lookUp(handle);
    if (!camera || !out) return kFailure;
    *out = read<Settings>(*camera).*field;
    return kSuccess;
}

// Stores one field if the value lies from low to high inclusive; anything else is refused, not
// clamped, and the old setting stays. The caller must choose limits that fit the field's type,
// because the value is narrowed to it afterwards.
template <typename Settings, typename Value>
int setField(ZelCameraHandle handle, Value Settings::*field, int64_t value, int64_t low,
             int64_t high) {
    const auto camera = lookUp(handle);
    if (!camera || !inRange(value, low, high)) return kFailure;
    // The null pointer only carries the type for overload selection. The lambda refers to this
    // call's locals, so it has to run before change returns and must not be kept for later.
    change(*camera, static_cast<Settings*>(nullptr),
           [&](Settings& settings) { settings.*field = Value(value); });
    return kSuccess;
}

// Switch fields are ints that hold 0 or 1. Other nonzero values, such as 2, are refused and not
// taken as "on".
int setSwitch(ZelCameraHandle handle, int ImageSettings::*field, int value) {
    return setField(handle, field, value, 0, 1);
}

// Common body of the two still exports, which differ only in the optics they ask for. The buffer
// arrives without a length, so the caller has to provide one large enough for the still; only null
// is detected here.
int captureStill(ZelCameraHandle handle, unsigned char* raw, BITMAPINFOHEADER* header,
                 ZelCameraDevice::Optics optics) {
    const auto camera = lookUp(handle);
    if (!camera || !raw || !header) return kFailure;
    camera->captureAllInFocus(raw, header, optics);
    return kSuccess;
}

}  // namespace

extern "C" {

ZELCAM_API int ZelCamera_InitApi(void) { return DeviceRegistry::instance().initApi(); }

ZELCAM_API int ZelCamera_UnInitApi(void) { return DeviceRegistry::instance().unInitApi(); }

ZELCAM_API int ZelCamera_Set_EventCall(ZelCameraEventCallback callback, void* user) {
    return DeviceRegistry::instance().setEventCallback(callback, user);
}

ZELCAM_API int ZelCamera_Get_DevList(ZelCameraDeviceRecord* list, int* count) {
    return DeviceRegistry::instance().deviceList(list, count);
}

// The handle returned here is what the per-camera functions look up. The index serves only to
// choose the device at opening.
ZELCAM_API ZelCameraHandle ZelCamera_Init(int index, ZelCameraFrameCallback callback, void* user) {
    return DeviceRegistry::instance().open(index, callback, user);
}

ZELCAM_API int ZelCamera_Play(ZelCameraHandle handle) {
    const auto camera = lookUp(handle);
    return camera ? camera->play() : kFailure;
}

// The camera's own result is passed through, so a failure here can come from the camera as well as
// from an unknown handle.
ZELCAM_API int ZelCamera_Stop(ZelCameraHandle handle) {
    const auto camera = lookUp(handle);
    return camera ? camera->stop() : kFailure;
}

// Goes to the registry and not to the camera, since the registry is what resolves handles. A call
// on another thread that has already looked the camera up still holds its own pointer to it.
ZELCAM_API int ZelCamera_UnInit(ZelCameraHandle handle) {
    return DeviceRegistry::instance().close(handle);
}

// Failure is a null pointer here, not a status code, so callers must test the result before
// reading pixels from it.
ZELCAM_API unsigned char* ZelCameraISP(ZelCameraHandle handle, unsigned char* rawFrame,
                                       BITMAPINFOHEADER* header) {
    const auto camera = lookUp(handle);
    if (!camera || !rawFrame || !header) return nullptr;
    return camera->process(rawFrame, header);
}

// Pattern for the single-value image settings that follow: the setter gives setField the public
// limits, and the getter copies the same field back through getField.
ZELCAM_API int ZelCamera_Set_Brightness(ZelCameraHandle h, int value) {
    return setField(h, &ImageSettings::brightness, value, ZELCAM_BRIGHTNESS_MIN, ZELCAM_BRIGHTNESS_MAX);
}
ZELCAM_API int ZelCamera_Get_Brightness(ZelCameraHandle h, int* value) {
    return getField(h, &ImageSettings::brightness, value);
}
ZELCAM_API int ZelCamera_Set_Contrast(ZelCameraHandle h, int value) {
    return setField(h, &ImageSettings::contrast, value, ZELCAM_CONTRAST_MIN, ZELCAM_CONTRAST_MAX);
}
ZELCAM_API int ZelCamera_Get_Contrast(ZelCameraHandle h, int* value) {
    return getField(h, &ImageSettings::contrast, value);
}
ZELCAM_API int ZelCamera_Set_Hue(ZelCameraHandle h, int value) {
    return setField(h, &ImageSettings::hue, value, ZELCAM_HUE_MIN, ZELCAM_HUE_MAX);
}
ZELCAM_API int ZelCamera_Get_Hue(ZelCameraHandle h, int* value) {
    return getField(h, &ImageSettings::hue, value);
}
ZELCAM_API int ZelCamera_Set_Saturation(ZelCameraHandle h, int value) {
    return setField(h, &ImageSettings::saturation, value, ZELCAM_SATURATION_MIN, ZELCAM_SATURATION_MAX);
}
ZELCAM_API int ZelCamera_Get_Saturation(ZelCameraHandle h, int* value) {
    return getField(h, &ImageSettings::saturation, value);
}
ZELCAM_API int ZelCamera_Set_Gamma(ZelCameraHandle h, int value) {
    return setField(h, &ImageSettings::gamma, value, ZELCAM_GAMMA_MIN, ZELCAM_GAMMA_MAX);
}
ZELCAM_API int ZelCamera_Get_Gamma(ZelCameraHandle h, int* value) {
    return getField(h, &ImageSettings::gamma, value);
}
ZELCAM_API int ZelCamera_Set_Monochrome(ZelCameraHandle h, int value) {
    return setSwitch(h, &ImageSettings::monochrome, value);
}
ZELCAM_API int ZelCamera_Get_Monochrome(ZelCameraHandle h, int* value) {
    return getField(h, &ImageSettings::monochrome, value);
}
ZELCAM_API int ZelCamera_Set_HFlip(ZelCameraHandle h, int value) {
    return setSwitch(h, &ImageSettings::hFlip, value);
}
ZELCAM_API int ZelCamera_Get_HFlip(ZelCameraHandle h, int* value) {
    return getField(h, &ImageSettings::hFlip, value);
}
ZELCAM_API int ZelCamera_Set_VFlip(ZelCameraHandle h, int value) {
    return setSwitch(h, &ImageSettings::vFlip, value);
}
ZELCAM_API int ZelCamera_Get_VFlip(ZelCameraHandle h, int* value) {
    return getField(h, &ImageSettings::vFlip, value);
}

// The level is checked even when enable is 0, so switching sharpening off with a level outside the
// limits fails and changes nothing.
ZELCAM_API int ZelCamera_Set_Sharpen(ZelCameraHandle h, int enable, int level) {
    const auto camera = lookUp(h);
    if (!camera || !inRange(enable, 0, 1) ||
        !inRange(level, ZELCAM_SHARPEN_LEVEL_MIN, ZELCAM_SHARPEN_LEVEL_MAX))
        return kFailure;
    // Both fields go in through one change. With two separate changes, a reader between them could
    // see the new switch with the old level.
    camera->changeImage([&](ImageSettings& s) {
        s.sharpenEnable = enable;
        s.sharpenLevel = level;
    });
    return kSuccess;
}
ZELCAM_API int ZelCamera_Get_Sharpen(ZelCameraHandle h, int* enable, int* level) {
    const auto camera = lookUp(h);
    if (!camera || !enable || !level) return kFailure;
    // One copy serves both outputs, so the pair comes from a single read of the settings and not
    // from two reads with a change in between.
    const ImageSettings s = camera->image();
    *enable = s.sharpenEnable;
    *level = s.sharpenLevel;
    return kSuccess;
}

ZELCAM_API int ZelCamera_Set_Gain(ZelCameraHandle h, int red, int green, int blue) {
    const auto camera = lookUp(h);
    // All three gains are checked before any is stored: a valid red and green with a blue beyond
    // the limit leaves the three old gains in place.
    for (int gain : {red, green, blue})
        if (!inRange(gain, ZELCAM_CHANNEL_GAIN_MIN, ZELCAM_CHANNEL_GAIN_MAX)) return kFailure;
    if (!camera) return kFailure;
    camera->changeImage([&](ImageSettings& s) {
        s.redGain = red;
        s.greenGain = green;
        s.blueGain = blue;
    });
    return kSuccess;
}
ZELCAM_API int ZelCamera_Get_Gain(ZelCameraHandle h, int* red, int* green, int* blue) {
    const auto camera = lookUp(h);
    if (!camera || !red || !green || !blue) return kFailure;
    // Taking one copy keeps the three gains together; separate reads could mix gains from before
    // and after a change.
    const ImageSettings s = camera->image();
    *red = s.redGain;
    *green = s.greenGain;
    *blue = s.blueGain;
    return kSuccess;
}
ZELCAM_API int ZelCamera_Set_ColorTemperature(ZelCameraHandle h, int kelvin) {
    return setField(h, &ImageSettings::colorTemperature, kelvin, ZELCAM_COLOR_TEMPERATURE_MIN,
                    ZELCAM_COLOR_TEMPERATURE_MAX);
}
ZELCAM_API int ZelCamera_Get_ColorTemperature(ZelCameraHandle h, int* kelvin) {
    return getField(h, &ImageSettings::colorTemperature, kelvin);
}
// 1 requests a one-shot balance and 0 passes false for the same request. This is a request to the
// camera, not a field of ImageSettings, hence no setField.
ZELCAM_API int ZelCamera_Set_OnceWB(ZelCameraHandle h, int value) {
    const auto camera = lookUp(h);
    if (!camera || !inRange(value, 0, 1)) return kFailure;
    camera->setOneShotWhiteBalance(value == 1);
    return kSuccess;
}
// Reports whether a one-shot request is still pending, so it can read 0 after a successful set to
// 1 once the request is no longer waiting.
ZELCAM_API int ZelCamera_Get_OnceWB(ZelCameraHandle h, int* value) {
    const auto camera = lookUp(h);
    if (!camera || !value) return kFailure;
    *value = camera->oneShotWhiteBalancePending() ? 1 : 0;
    return kSuccess;
}
// Only the handle is checked; the callback and its user pointer are handed on as given, null
// included.
ZELCAM_API int ZelCamera_Set_WhiteBlanceCallback(ZelCameraHandle h,
                                                 ZelCameraWhiteBalanceCallback callback,
                                                 void* user) {
    const auto camera = lookUp(h);
    if (!camera) return kFailure;
    camera->setWhiteBalanceCallback(callback, user);
    return kSuccess;
}

ZELCAM_API int ZelCamera_Set_AeState(ZelCameraHandle h, int value) {
    return setField(h, &ExposureSettings::autoExposure, value, 0, 1);
}
ZELCAM_API int ZelCamera_Get_AeState(ZelCameraHandle h, int* value) {
    return getField(h, &ExposureSettings::autoExposure, value);
}
// The target starts at 1 while the tolerance may be 0. Both are stored in one change so that a
// target is not seen with the previous tolerance.
ZELCAM_API int ZelCamera_Set_AeTarget(ZelCameraHandle h, int target, int tolerance) {
    const auto camera = lookUp(h);
    if (!camera || !inRange(target, 1, 255) || !inRange(tolerance, 0, 255)) return kFailure;
    camera->changeExposure([&](ExposureSettings& s) {
        s.aeTarget = target;
        s.aeTolerance = tolerance;
    });
    return kSuccess;
}
// Returns the target alone, without the tolerance. Targets accepted by ZelCamera_Set_AeTarget lie
// from 1 to 255, so the narrowing to unsigned char loses nothing of them.
ZELCAM_API int ZelCamera_Get_AeTarget(ZelCameraHandle h, unsigned char* target) {
    const auto camera = lookUp(h);
    if (!camera || !target) return kFailure;
    *target = static_cast<unsigned char>(camera->exposure().aeTarget);
    return kSuccess;
}
// The time stays 64 bits wide from the argument to the field, so it is compared with the limits in
// full.
ZELCAM_API int ZelCamera_Set_ExpoTime(ZelCameraHandle h, int64_t microseconds) {
    return setField(h, &ExposureSettings::exposureUs, microseconds, ZELCAM_EXPOSURE_MIN_US,
                    ZELCAM_EXPOSURE_MAX_US);
}
ZELCAM_API int ZelCamera_Get_ExpoTime(ZelCameraHandle h, int64_t* microseconds) {
    return getField(h, &ExposureSettings::exposureUs, microseconds);
}
// The limits are constants, the same for every camera and mode, yet a valid handle is still
// required.
ZELCAM_API int ZelCamera_Get_ExpoTimeRange(ZelCameraHandle h, int64_t* minimum, int64_t* maximum) {
    if (!lookUp(h) || !minimum || !maximum) return kFailure;
    *minimum = ZELCAM_EXPOSURE_MIN_US;
    *maximum = ZELCAM_EXPOSURE_MAX_US;
    return kSuccess;
}
ZELCAM_API int ZelCamera_Set_AnalogGain(ZelCameraHandle h, int value) {
    return setField(h, &ExposureSettings::analogGain, value, ZELCAM_ANALOG_GAIN_MIN,
                    ZELCAM_ANALOG_GAIN_MAX);
}
ZELCAM_API int ZelCamera_Get_AnalogGain(ZelCameraHandle h, int* value) {
    return getField(h, &ExposureSettings::analogGain, value);
}
ZELCAM_API int ZelCamera_Get_AnalogGainRange(ZelCameraHandle h, int* minimum, int* maximum) {
    if (!lookUp(h) || !minimum || !maximum) return kFailure;
    *minimum = ZELCAM_ANALOG_GAIN_MIN;
    *maximum = ZELCAM_ANALOG_GAIN_MAX;
    return kSuccess;
}
// A yes or no answer, not a status: 0 means either no automatic gain or an unknown handle. The
// condition groups as (camera && autoGain) ? 1 : 0, so an empty pointer is not dereferenced.
ZELCAM_API int ZelCamera_Get_SupportAutoGain(ZelCameraHandle h) {
    const auto camera = lookUp(h);
    return camera && camera->camera().autoGain ? 1 : 0;
}
ZELCAM_API int ZelCamera_Set_PowerFrequency(ZelCameraHandle h, int value) {
    return setField(h, &ExposureSettings::powerFrequency, value, 0, 2);
}
ZELCAM_API int ZelCamera_Get_PowerFrequency(ZelCameraHandle h, int* value) {
    return getField(h, &ExposureSettings::powerFrequency, value);
}

// Indices count from 0, so the last valid one is one less than the number of resolutions.
ZELCAM_API int ZelCamera_Set_ResolutionIndex(ZelCameraHandle h, int index) {
    return setField(h, &CaptureSettings::resolutionIndex, index, 0, ZELCAM_RESOLUTION_COUNT - 1);
}
ZELCAM_API int ZelCamera_Get_ResolutionIndex(ZelCameraHandle h, int* index) {
    return getField(h, &CaptureSettings::resolutionIndex, index);
}
// Stills report index 0 whatever resolution index is currently set for capture.
ZELCAM_API int ZelCamera_Get_StillResolutionIndex(ZelCameraHandle h, int* index) {
    if (!lookUp(h) || !index) return kFailure;
    *index = 0;
    return kSuccess;
}
ZELCAM_API int ZelCamera_Get_ResolutionNumber(ZelCameraHandle h, int* count) {
    if (!lookUp(h) || !count) return kFailure;
    *count = ZELCAM_RESOLUTION_COUNT;
    return kSuccess;
}
// The index must pass isValidModeIndex before the cast: -1 turned into size_t would be a huge
// number, far beyond the mode table.
ZELCAM_API int ZelCamera_Get_ResolutionByIndex(ZelCameraHandle h, int index, int* width, int* height) {
    if (!lookUp(h) || !width || !height || !zelcam::isValidModeIndex(index)) return kFailure;
    *width = zelcam::kSensorModes[size_t(index)].width;
    *height = zelcam::kSensorModes[size_t(index)].height;
    return kSuccess;
}
ZELCAM_API int ZelCamera_IsSupportROI(ZelCameraHandle h, int* supported) {
    if (!lookUp(h) || !supported) return kFailure;
    *supported = 1;
    return kSuccess;
}
// The upper limit depends on the connection, so a level above ZELCAM_FRAME_SPEED_HIGH is refused
// in USB 2 mode even if a USB 3 camera takes it. setField looks the handle up again, and fails
// there if the camera was closed in between.
ZELCAM_API int ZelCamera_Set_FrameSpeed(ZelCameraHandle h, int level) {
    const auto camera = lookUp(h);
    if (!camera) return kFailure;
    const int fastest = camera->camera().usb2Mode ? ZELCAM_FRAME_SPEED_HIGH : ZELCAM_FRAME_SPEED_SUPER;
    return setField(h, &CaptureSettings::frameSpeed, level, ZELCAM_FRAME_SPEED_NORMAL, fastest);
}
ZELCAM_API int ZelCamera_Get_FrameSpeed(ZelCameraHandle h, int* level) {
    return getField(h, &CaptureSettings::frameSpeed, level);
}
// A negative rate marks an unknown handle, which keeps it distinct from a camera that delivers no
// frames.
ZELCAM_API float ZelCamera_Get_CaptureFrameRate(ZelCameraHandle h) {
    const auto camera = lookUp(h);
    return camera ? camera->captureFrameRate() : -1.0f;
}
ZELCAM_API float ZelCamera_Get_DisplayFrameRate(ZelCameraHandle h) {
    const auto camera = lookUp(h);
    return camera ? camera->displayFrameRate() : -1.0f;
}
// An unknown handle gives 0 here, unlike the status functions, where 0 is success.
ZELCAM_API int ZelCamera_Get_UsbSpeedType(ZelCameraHandle h) {
    const auto camera = lookUp(h);
    if (!camera) return 0;
    return camera->camera().usb2Mode ? ZELCAM_USB_SPEED_USB2 : ZELCAM_USB_SPEED_USB3;
}

ZELCAM_API int ZelCamera_AttachDemoCamera(void) {
    return DeviceRegistry::instance().attachDemoCamera();
}
// Takes a device index, not a handle, so it can be called without opening the camera.
ZELCAM_API int ZelCamera_DetachDemoCamera(int index) {
    return DeviceRegistry::instance().detachDemoCamera(index);
}

ZELCAM_API int ZelCamera_Demo_SetFocus(ZelCameraHandle h, int focus) {
    return setField(h, &StageSettings::focus, focus, ZELCAM_DEMO_FOCUS_MIN, ZELCAM_DEMO_FOCUS_MAX);
}
ZELCAM_API int ZelCamera_Demo_GetFocus(ZelCameraHandle h, int* focus) {
    return getField(h, &StageSettings::focus, focus);
}
ZELCAM_API int ZelCamera_Demo_SetStageDrift(ZelCameraHandle h, int drift) {
    return setField(h, &StageSettings::drift, drift, 0, 1);
}
// Uses the optics as mounted; ZelCamera_Demo_TrueSpecimen takes the same path with ideal optics,
// so the two stills can be compared.
ZELCAM_API int ZelCamera_Demo_AllInFocus(ZelCameraHandle h, unsigned char* raw, BITMAPINFOHEADER* header) {
    return captureStill(h, raw, header, ZelCameraDevice::Optics::AsMounted);
}
ZELCAM_API int ZelCamera_Demo_TrueSpecimen(ZelCameraHandle h, unsigned char* raw, BITMAPINFOHEADER* header) {
    return captureStill(h, raw, header, ZelCameraDevice::Optics::Ideal);
}

// Valid magnifications are a set and not a range, so isObjective decides. The value then serves as
// both limits: if 10 is accepted, setField checks 10 against 10 to 10, which always passes, and
// only the handle can still fail.
ZELCAM_API int ZelCamera_Demo_SetObjective(ZelCameraHandle h, int magnification) {
    if (!zelcam::isObjective(magnification)) return kFailure;
    return setField(h, &StageSettings::objective, magnification, magnification, magnification);
}
ZELCAM_API int ZelCamera_Demo_GetObjective(ZelCameraHandle h, int* magnification) {
    return getField(h, &StageSettings::objective, magnification);
}
ZELCAM_API int ZelCamera_Demo_SetBlankSlide(ZelCameraHandle h, int blank) {
    return setField(h, &StageSettings::blankSlide, blank, 0, 1);
}
ZELCAM_API int ZelCamera_Demo_GetBlankSlide(ZelCameraHandle h, int* blank) {
    return getField(h, &StageSettings::blankSlide, blank);
}
ZELCAM_API int ZelCamera_Demo_SetLightOff(ZelCameraHandle h, int off) {
    return setField(h, &StageSettings::lightOff, off, 0, 1);
}
ZELCAM_API int ZelCamera_Demo_GetLightOff(ZelCameraHandle h, int* off) {
    return getField(h, &StageSettings::lightOff, off);
}

// Positions outside the travel, and NaN, are refused and not clamped. The velocity is left alone,
// so a moving stage carries on from the new place; stopping it takes a separate call with velocity
// 0, 0.
ZELCAM_API int ZelCamera_Demo_SetStagePosition(ZelCameraHandle h, double xUm, double yUm) {
    const auto camera = lookUp(h);
    if (!camera || !zelcam::isStagePosition(xUm, yUm)) return kFailure;
    // The time is taken before entering changeStage, so any wait there counts as travel time from
    // the moment of the call.
    const auto now = zelcam::StageTravel::Clock::now();
    camera->changeStage([&](StageSettings& stage) { stage.travel.moveTo({xUm, yUm}, now); });
    return kSuccess;
}
// The position is worked out from the clock at each call, so it changes between calls while the
// stage has a velocity, until an end of the travel holds it. Both coordinates belong to the same
// instant.
ZELCAM_API int ZelCamera_Demo_GetStagePosition(ZelCameraHandle h, double* xUm, double* yUm) {
    const auto camera = lookUp(h);
    if (!camera || !xUm || !yUm) return kFailure;
    const zelcam::StagePoint place = camera->stage().travel.positionAt(zelcam::StageTravel::Clock::now());
    *xUm = place.xUm;
    *yUm = place.yUm;
    return kSuccess;
}
// Speeds are signed, and 0, 0 stops the stage where it is. Each axis is checked on its own against
// the same limit, and NaN fails the check.
ZELCAM_API int ZelCamera_Demo_SetStageVelocity(ZelCameraHandle h, double xUmPerSecond, double yUmPerSecond) {
    const auto camera = lookUp(h);
    if (!camera || !zelcam::isStageSpeed(xUmPerSecond) || !zelcam::isStageSpeed(yUmPerSecond)) return kFailure;
    const auto now = zelcam::StageTravel::Clock::now();
    // setVelocity first makes the present position the new starting point, so the stage does not
    // jump. Within the travel, 3 s at 10 um/s from 0 gives 30; a change to -10 then continues from
    // 30, whereas applying it to the old start would give -30.
    camera->changeStage([&](StageSettings& stage) { stage.travel.setVelocity({xUmPerSecond, yUmPerSecond}, now); });
    return kSuccess;
}

}  // extern "C"
