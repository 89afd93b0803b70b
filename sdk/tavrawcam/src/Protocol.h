#pragma once

#include <tavrawcam.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The JSON messages of the camera protocol (docs/wifi-camera-protocol.md). Every parser
// checks types and ranges and answers nullopt, with a log line, for anything it cannot
// trust; it never throws.
namespace tavrawcam {

struct DeviceDescription {
    std::string name;
    std::array<TavraWCamParam, TAVRAWCAM_PARAM_COUNT> params{};
};

struct DeviceEventMessage {
    int event = 0;
    std::array<int, 4> values{};
};

struct ParamEventMessage {
    std::string device;
    int code = 0;
    int value = 0;
    std::array<int, 3> values{};
};

// GET /api/devices. Devices with an unusable name are left out; at most
// TAVRAWCAM_MAX_DEVICES are kept.
std::optional<std::vector<DeviceDescription>> parseDeviceList(std::string_view body);
// GET /api/resolution.
std::optional<TavraWCamResolution> parseResolution(std::string_view body);
// "device" and "param" events of GET /api/events.
std::optional<DeviceEventMessage> parseDeviceEvent(std::string_view data);
std::optional<ParamEventMessage> parseParamEvent(std::string_view data);
// POST /api/param: the request body and the camera's result code.
std::string paramRequestBody(const std::string& device, int code, int value, int flag);
std::optional<int> parseParamResult(std::string_view body);

// 1 to kMaxNameBytes bytes of printable text.
bool isUsableDeviceName(std::string_view name);

} // namespace tavrawcam
