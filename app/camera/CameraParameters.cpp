/*
 * Saves a camera's image controls to the settings and restores them, walking a table of parameters
 * in a fixed order. Each entry pairs a key with the hub call that reads or writes it, and the
 * camera's type picks the table. SaveCameraParameters queries each entry and stores the result;
 * LoadCameraParameters applies stored values and stores the camera's own where there is none. Both
 * expect an open camera and g_cameraKeyPrefix set beforehand, since the prefix leads every key.
 */
#include "CameraParameters.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "SettingsStore.h"

#include <QSettings>

#include <limits>

#include <vector>

namespace {

// Frame speed and resolution index are not properties in the hub but have calls of their own, so
// each entry says which route to take.
enum class Source { Property, FrameSpeed, ResolutionIndex };

struct Parameter {
    const char* key;
    Source source;
    ZelCamVideoProperty property;
};

// Fills the property field of entries that take another route; queryCamera and applyToCamera don't
// read it there.
constexpr ZelCamVideoProperty kNone = VideoProperty_Reserved6;

// USB SDK and WiFi cameras: saved and loaded in this order, the resolution last so it
// changes after the image parameters.
const std::vector<Parameter> kSdkParameters = {
    {"/Hue", Source::Property, VideoProperty_Hue},
    {"/Saturation", Source::Property, VideoProperty_Saturation},
    {"/Brightness", Source::Property, VideoProperty_Brightness},
    {"/Gamma", Source::Property, VideoProperty_Gamma},
    {"/Contrast", Source::Property, VideoProperty_Contrast},
    {"/AE", Source::Property, VideoProperty_AutoExposure},
    {"/Exp_Target", Source::Property, VideoProperty_ExposureTarget},
    {"/Exp_Time", Source::Property, VideoProperty_ExposureTime},
    {"/Gain", Source::Property, VideoProperty_Gain},
    {"/Sharpness", Source::Property, VideoProperty_Sharpness},
    {"/ColorMode", Source::Property, VideoProperty_Monochrome},
    {"/FrameRate", Source::FrameSpeed, kNone},
    {"/PowerFre", Source::Property, VideoProperty_PowerFrequency},
    {"/VFlip", Source::Property, VideoProperty_VerticalFlip},
    {"/HFlip", Source::Property, VideoProperty_HorizontalFlip},
    {"/WB_R", Source::Property, VideoProperty_RedGain},
    {"/WB_B", Source::Property, VideoProperty_BlueGain},
    {"/WB_G", Source::Property, VideoProperty_GreenGain},
    {"/Color_Temp", Source::Property, VideoProperty_ColorTemperature},
    {"/ResolutionIndex", Source::ResolutionIndex, kNone},
};

const Parameter kUvcResolution = {"/ResolutionIndex", Source::ResolutionIndex, kNone};
const Parameter kUvcHue = {"/Hue", Source::Property, VideoProperty_Hue};
const Parameter kUvcSaturation = {"/Saturation", Source::Property, VideoProperty_Saturation};
const Parameter kUvcBrightness = {"/Brightness", Source::Property, VideoProperty_Brightness};
const Parameter kUvcGamma = {"/Gamma", Source::Property, VideoProperty_Gamma};
const Parameter kUvcContrast = {"/Contrast", Source::Property, VideoProperty_Contrast};
const Parameter kUvcAe = {"/AE", Source::Property, VideoProperty_AutoExposure};
const Parameter kUvcExposure = {"/Exp_Time", Source::Property, VideoProperty_ExposureTime};
const Parameter kUvcGain = {"/Gain", Source::Property, VideoProperty_Gain};
const Parameter kUvcAwb = {"/AWB", Source::Property, VideoProperty_WhiteBalanceAuto};
const Parameter kUvcColorTemp = {"/Color_Temp", Source::Property, VideoProperty_ColorTemperature};

// UVC cameras save contrast but never apply it, and apply automatic white balance last.
const std::vector<Parameter> kUvcSaveOrder = {kUvcResolution, kUvcHue, kUvcSaturation, kUvcBrightness,
                                              kUvcGamma, kUvcContrast, kUvcAe, kUvcExposure,
                                              kUvcGain, kUvcAwb, kUvcColorTemp};
// The resolution comes first here, unlike in the SDK table. Contrast is left out, so a load
// neither applies it nor fills in an absent contrast key.
const std::vector<Parameter> kUvcLoadOrder = {kUvcResolution, kUvcHue, kUvcSaturation, kUvcBrightness,
                                              kUvcGamma, kUvcAe, kUvcExposure, kUvcGain,
                                              kUvcColorTemp, kUvcAwb};

// Asks for the selected record, while the hub routes by the type stored at Open, so the selection
// must still be that of the open camera when saving or loading.
bool openCameraIsUvc()
{
    CameraDeviceInfo selected{};
    g_pCameraHub->GetDevInfo(&selected);
    return selected.nType == CAMERA_UVC;
}

// One set of outputs serves a whole walk: a query that writes nothing leaves the
// previous parameter's value, and that is what gets stored.
struct QueryState {
    // min and max are never stored; they are here because GetPropertyRange refuses null outputs.
    int64_t min = 0;
    int64_t max = 0;
    int64_t current = 0;
    int frameSpeed = 0;
    int resolutionIndex = 0;
};

int32_t queryCamera(const Parameter& parameter, QueryState& state, bool uvc)
{
    switch (parameter.source) {
    case Source::FrameSpeed:
        g_pCameraHub->GetFrameSpeed(&state.frameSpeed);
        return state.frameSpeed;
    case Source::ResolutionIndex:
        g_pCameraHub->GetResolutionIndex(&state.resolutionIndex);
        return state.resolutionIndex;
    case Source::Property:
        // A UVC camera's range reports the model default; its current value is read apart.
        if (uvc)
            g_pCameraHub->GetProperty(parameter.property, &state.current, nullptr);
        else
            g_pCameraHub->GetPropertyRange(parameter.property, &state.min, &state.max, &state.current);
        return int32_t(state.current);
    }
    return 0;
}

void applyToCamera(const Parameter& parameter, int32_t value)
{
    switch (parameter.source) {
    case Source::FrameSpeed:
        g_pCameraHub->SetFrameSpeed(value);
        break;
    case Source::ResolutionIndex:
        g_pCameraHub->SetResolutionIndex(value);
        break;
    case Source::Property:
        // The fixed true is SetProperty's flag; for an SDK camera it means that loading a
        // sharpness level also switches sharpening on.
        g_pCameraHub->SetProperty(parameter.property, value, true);
        break;
    }
}

// The keys begin with a slash, which QSettings reads as a group separator: prefix ZEL_CAM_1a2-5ab
// and /Hue give ZEL_CAM_1a2-5ab/Hue.
QString settingsKey(const Parameter& parameter)
{
    return g_cameraKeyPrefix + QLatin1String(parameter.key);
}

} // namespace

void SaveCameraParameters()
{
    // Without a hub or settings the call does nothing, and stored values remain.
    if (!g_pCameraHub || !g_pSettings)
        return;
    QueryState state;
    const bool uvc = openCameraIsUvc();
    for (const Parameter& parameter : uvc ? kUvcSaveOrder : kSdkParameters)
        g_pSettings->setValue(settingsKey(parameter), queryCamera(parameter, state, uvc));
}

void LoadCameraParameters()
{
    if (!g_pCameraHub || !g_pSettings)
        return;
    QueryState state;
    const bool uvc = openCameraIsUvc();
    for (const Parameter& parameter : uvc ? kUvcLoadOrder : kSdkParameters) {
        // A value that is no number counts as absent: the camera's own value replaces it.
        const std::optional<int> stored = SettingsStore::storedInt(
            *g_pSettings, settingsKey(parameter), std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        // Each key is decided alone. For a camera model with nothing stored, the load fills the
        // group with the camera's own values and changes nothing on the camera; later loads write
        // the stored values to it.
        if (!stored)
            g_pSettings->setValue(settingsKey(parameter), queryCamera(parameter, state, uvc));
        else
            applyToCamera(parameter, *stored);
    }
}
