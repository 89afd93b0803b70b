#include "CameraParameters.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "SettingsStore.h"

#include <QSettings>
#include <QStringList>

#include <limits>
#include <optional>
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

// UVC cameras: every control their panels show. Automatic white balance comes after the
// colour temperature, which a camera ignores while it balances itself.
const std::vector<Parameter> kUvcParameters = {
    {"/ResolutionIndex", Source::ResolutionIndex, kNone},
    {"/Hue", Source::Property, VideoProperty_Hue},
    {"/Saturation", Source::Property, VideoProperty_Saturation},
    {"/Brightness", Source::Property, VideoProperty_Brightness},
    {"/Gamma", Source::Property, VideoProperty_Gamma},
    {"/Contrast", Source::Property, VideoProperty_Contrast},
    {"/Sharpness", Source::Property, VideoProperty_Sharpness},
    {"/AE", Source::Property, VideoProperty_AutoExposure},
    {"/Exp_Time", Source::Property, VideoProperty_ExposureTime},
    {"/Gain", Source::Property, VideoProperty_Gain},
    {"/PowerFre", Source::Property, VideoProperty_PowerFrequency},
    {"/Color_Temp", Source::Property, VideoProperty_ColorTemperature},
    {"/AWB", Source::Property, VideoProperty_WhiteBalanceAuto},
};

CameraDeviceInfo selectedCamera()
{
    CameraDeviceInfo selected{};
    g_pCameraHub->GetDevInfo(&selected);
    return selected;
}

const std::vector<Parameter>& parametersOf(const CameraDeviceInfo& camera)
{
    return camera.nType == CAMERA_UVC ? kUvcParameters : kSdkParameters;
}

// The groups a camera's values go to: its own, and its model's when that is another, so
// the model's group holds the last settings of any camera of it.
QStringList groupsOf(const CameraDeviceInfo& camera)
{
    const QString model = cameraModelKeyPrefixFor(camera);
    if (g_cameraKeyPrefix != model && g_cameraKeyPrefix.startsWith(model))
        return {g_cameraKeyPrefix, model};
    return {g_cameraKeyPrefix};
}

// What the camera holds now; none when it cannot tell, so that a camera that has gone or
// a failed read never overwrites what was stored.
std::optional<int32_t> heldByCamera(const Parameter& parameter)
{
    int value = 0;
    switch (parameter.source) {
    case Source::FrameSpeed:
        if (g_pCameraHub->GetFrameSpeed(&value) != 0)
            return std::nullopt;
        return value;
    case Source::ResolutionIndex:
        if (g_pCameraHub->GetResolutionIndex(&value) != 0)
            return std::nullopt;
        return value;
    case Source::Property:
        if (const std::optional<int64_t> held = g_pCameraHub->HeldValue(parameter.property))
            return int32_t(*held);
        return std::nullopt;
    }
    return std::nullopt;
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

void store(QSettings& settings, const QStringList& groups, const Parameter& parameter, int32_t value)
{
    for (const QString& group : groups)
        settings.setValue(group + QLatin1String(parameter.key), value);
}

// The camera's own stored value, else its model's: a camera seen for the first time starts
// from the settings its model had last.
std::optional<int> storedValue(const QSettings& settings, const QStringList& groups, const Parameter& parameter)
{
    for (const QString& group : groups) {
        // A value that is no number counts as absent.
        if (const std::optional<int> stored = SettingsStore::storedInt(settings, group + QLatin1String(parameter.key),
                                                                       std::numeric_limits<int>::min(),
                                                                       std::numeric_limits<int>::max()))
            return stored;
    }
    return std::nullopt;
}

} // namespace

void SaveCameraParameters(QSettings& settings)
{
    if (!g_pCameraHub)
        return;
    const CameraDeviceInfo camera = selectedCamera();
    const QStringList groups = groupsOf(camera);
    for (const Parameter& parameter : parametersOf(camera)) {
        if (const std::optional<int32_t> held = heldByCamera(parameter))
            store(settings, groups, parameter, *held);
    }
}

void LoadCameraParameters(QSettings& settings)
{
    if (!g_pCameraHub)
        return;
    const CameraDeviceInfo camera = selectedCamera();
    const QStringList groups = groupsOf(camera);
    for (const Parameter& parameter : parametersOf(camera)) {
        if (const std::optional<int> stored = storedValue(settings, groups, parameter)) {
            applyToCamera(parameter, *stored);
            // A value taken from the model is this camera's own from now on.
            settings.setValue(groups.first() + QLatin1String(parameter.key), *stored);
        } else if (const std::optional<int32_t> held = heldByCamera(parameter)) {
            store(settings, groups, parameter, *held);
        }
    }
}
