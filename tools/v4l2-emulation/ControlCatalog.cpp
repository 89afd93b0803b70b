/*
 * Maps the control names used in description files to the id, label, type and menu entries that
 * the emulated camera reports to programs. findControlKind searches one constant table, which is
 * built on first use and shared by all callers.
 */
#include "ControlCatalog.h"

#include <linux/videodev2.h>

namespace korvex_v4l2 {
namespace {

const std::vector<std::pair<std::string, ControlKind>>& catalog()
{
    // A menu entry's position is its control value, so "50 Hz" is value 1 of power_line_frequency
    // and reordering the list would change what programs select. The key and the reported label
    // differ: "focus_absolute" is shown as "Focus, Absolute".
    static const std::vector<std::pair<std::string, ControlKind>> kinds = {
        {"brightness", {V4L2_CID_BRIGHTNESS, "Brightness", V4L2_CTRL_TYPE_INTEGER, {}}},
        {"contrast", {V4L2_CID_CONTRAST, "Contrast", V4L2_CTRL_TYPE_INTEGER, {}}},
        {"saturation", {V4L2_CID_SATURATION, "Saturation", V4L2_CTRL_TYPE_INTEGER, {}}},
        {"hue", {V4L2_CID_HUE, "Hue", V4L2_CTRL_TYPE_INTEGER, {}}},
        {"white_balance_automatic", {V4L2_CID_AUTO_WHITE_BALANCE, "White Balance, Automatic", V4L2_CTRL_TYPE_BOOLEAN, {}}},
        {"gamma", {V4L2_CID_GAMMA, "Gamma", V4L2_CTRL_TYPE_INTEGER, {}}},
        {"gain", {V4L2_CID_GAIN, "Gain", V4L2_CTRL_TYPE_INTEGER, {}}},
        {"power_line_frequency",
         {V4L2_CID_POWER_LINE_FREQUENCY, "Power Line Frequency", V4L2_CTRL_TYPE_MENU, {"Disabled", "50 Hz", "60 Hz"}}},
        {"white_balance_temperature",
         {V4L2_CID_WHITE_BALANCE_TEMPERATURE, "White Balance Temperature", V4L2_CTRL_TYPE_INTEGER, {}}},
        {"sharpness", {V4L2_CID_SHARPNESS, "Sharpness", V4L2_CTRL_TYPE_INTEGER, {}}},
        {"backlight_compensation",
         {V4L2_CID_BACKLIGHT_COMPENSATION, "Backlight Compensation", V4L2_CTRL_TYPE_INTEGER, {}}},
        {"auto_exposure",
         {V4L2_CID_EXPOSURE_AUTO, "Auto Exposure", V4L2_CTRL_TYPE_MENU,
          {"Auto Mode", "Manual Mode", "Shutter Priority Mode", "Aperture Priority Mode"}}},
        {"exposure_time_absolute",
         {V4L2_CID_EXPOSURE_ABSOLUTE, "Exposure Time, Absolute", V4L2_CTRL_TYPE_INTEGER, {}}},
        {"exposure_dynamic_framerate",
         {V4L2_CID_EXPOSURE_AUTO_PRIORITY, "Exposure, Dynamic Framerate", V4L2_CTRL_TYPE_BOOLEAN, {}}},
        {"focus_absolute", {V4L2_CID_FOCUS_ABSOLUTE, "Focus, Absolute", V4L2_CTRL_TYPE_INTEGER, {}}},
        {"focus_automatic_continuous",
         {V4L2_CID_FOCUS_AUTO, "Focus, Automatic Continuous", V4L2_CTRL_TYPE_BOOLEAN, {}}},
        {"zoom_absolute", {V4L2_CID_ZOOM_ABSOLUTE, "Zoom, Absolute", V4L2_CTRL_TYPE_INTEGER, {}}},
    };
    return kinds;
}

}  // namespace

// The match is exact and case-sensitive. The returned pointer stays valid until the program ends,
// because the table is static and never changes. EmulatedCamera leaves out a described control for
// which this returns null.
const ControlKind* findControlKind(const std::string& name)
{
    for (const auto& entry : catalog()) {
        if (entry.first == name)
            return &entry.second;
    }
    return nullptr;
}

}  // namespace korvex_v4l2
