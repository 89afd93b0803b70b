/*
 * Turns camera messages from JSON text into checked structs, and builds the body of a parameter
 * request. A parser first passes its text through parseObject, which bounds the size and
 * guarantees a JSON object, then reads members through intMember and nameMember, which answer
 * nullopt for a wrong type or range. In the device list a bad entry costs just that entry, whereas
 * the resolution and event parsers refuse the whole message when a required member is bad. No
 * state is kept between calls.
 */
#include "Protocol.h"

#include "Limits.h"
#include "Log.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>

namespace tavrawcam {

using nlohmann::json;

namespace {

std::optional<json> parseObject(std::string_view text, const char* what)
{
    if (text.size() > kMaxJsonBytes) {
        logLine(std::string(what) + ": body too large");
        return std::nullopt;
    }
    // The last argument turns parse exceptions off; malformed text then gives a discarded value,
    // which the next test catches.
    json value = json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        logLine(std::string(what) + ": not a JSON object");
        return std::nullopt;
    }
    return value;
}

// An integer member within [low, high]; floats, strings and out-of-range numbers are refused.
std::optional<int> intMember(const json& object, const char* key,
                             long long low = std::numeric_limits<std::int32_t>::min(),
                             long long high = std::numeric_limits<std::int32_t>::max())
{
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    long long value = 0;
    // is_number_integer is also true for unsigned values, so this case comes first: a number above
    // the signed 64-bit range would otherwise turn negative. high is cast to unsigned and so must
    // not be negative. With the default bounds 4294967296 is refused here, before any narrowing.
    if (it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(high))
            return std::nullopt;
        value = static_cast<long long>(u);
    } else if (it->is_number_integer()) {
        value = it->get<std::int64_t>();
    } else {
        return std::nullopt;
    }
    if (value < low || value > high)
        return std::nullopt;
    return static_cast<int>(value);
}

// An optional array of further integer values; absent or unusable entries read as 0.
template <std::size_t N>
std::array<int, N> furtherValues(const json& object)
{
    std::array<int, N> values{};
    const auto it = object.find("values");
    if (it == object.end() || !it->is_array())
        return values;
    for (std::size_t i = 0; i < N && i < it->size(); ++i) {
        // The element is wrapped in a one-member object so that intMember's rules apply to it too.
        // With N = 4, [7, "x", 2.5] gives 7, 0, 0, 0.
        const json wrapper = {{"v", (*it)[i]}};
        values[i] = intMember(wrapper, "v").value_or(0);
    }
    return values;
}

std::optional<std::string> nameMember(const json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    std::string name = it->get<std::string>();
    if (!isUsableDeviceName(name))
        return std::nullopt;
    return name;
}

// All five members must be usable before the slot is written, so a refused entry leaves the slot
// as it was. code is the array index, hence its range; when a code occurs twice, the later usable
// entry wins.
bool readParam(const json& entry, DeviceDescription* device)
{
    if (!entry.is_object())
        return false;
    const auto code = intMember(entry, "code", 0, TAVRAWCAM_PARAM_COUNT - 1);
    const auto value = intMember(entry, "value");
    const auto defaultValue = intMember(entry, "default");
    const auto minimum = intMember(entry, "min");
    const auto maximum = intMember(entry, "max");
    if (!code || !value || !defaultValue || !minimum || !maximum)
        return false;
    device->params[*code] = TavraWCamParam{*value, *defaultValue, *minimum, *maximum};
    return true;
}

std::optional<DeviceDescription> readDevice(const json& entry)
{
    if (!entry.is_object())
        return std::nullopt;
    auto name = nameMember(entry, "name");
    if (!name)
        return std::nullopt;
    DeviceDescription device;
    device.name = std::move(*name);
    const auto params = entry.find("params");
    if (params != entry.end() && params->is_array()) {
        for (const json& param : *params) {
            if (!readParam(param, &device))
                logLine("device \"" + device.name + "\": unusable parameter entry skipped");
        }
    }
    return device;
}

} // namespace

bool isUsableDeviceName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxNameBytes)
        return false;
    for (char c : name) {
        // Without the cast, a signed char would make UTF-8 bytes from 0x80 up negative and refuse
        // them as control characters. An embedded NUL is refused, so the name stays whole as a C
        // string.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

// An empty array is a valid answer and gives an empty list; nullopt means that the body itself was
// unusable.
std::optional<std::vector<DeviceDescription>> parseDeviceList(std::string_view body)
{
    const auto root = parseObject(body, "device list");
    if (!root)
        return std::nullopt;
    const auto devices = root->find("devices");
    if (devices == root->end() || !devices->is_array()) {
        logLine("device list: no \"devices\" array");
        return std::nullopt;
    }
    std::vector<DeviceDescription> list;
    for (const json& entry : *devices) {
        // Counts the devices kept, not the entries read, so unusable entries take no place from
        // usable ones.
        if (list.size() == TAVRAWCAM_MAX_DEVICES) {
            logLine("device list: more devices than can be listed, the rest left out");
            break;
        }
        if (auto device = readDevice(entry))
            list.push_back(std::move(*device));
        else
            logLine("device list: unusable device entry left out");
    }
    return list;
}

// One bad size refuses the whole message: current is an index into the list, and leaving an entry
// out would shift what it points to.
std::optional<TavraWCamResolution> parseResolution(std::string_view body)
{
    const auto root = parseObject(body, "resolution");
    if (!root)
        return std::nullopt;
    const auto sizes = root->find("resolutions");
    if (sizes == root->end() || !sizes->is_array() || sizes->size() > TAVRAWCAM_MAX_RESOLUTIONS) {
        logLine("resolution: missing, or more than 8 resolutions");
        return std::nullopt;
    }
    TavraWCamResolution info{};
    info.count = static_cast<int32_t>(sizes->size());
    for (int i = 0; i < info.count; ++i) {
        const json& size = (*sizes)[static_cast<std::size_t>(i)];
        const auto width = size.is_object() ? intMember(size, "width", 1, kMaxFrameSide) : std::nullopt;
        const auto height = size.is_object() ? intMember(size, "height", 1, kMaxFrameSide) : std::nullopt;
        if (!width || !height) {
            logLine("resolution: unusable size");
            return std::nullopt;
        }
        info.width[i] = *width;
        info.height[i] = *height;
    }
    // Three sizes allow 0 to 2. For an empty list count - 1 would be -1, which intMember cannot
    // take as its upper bound, so 0 is then the one index accepted.
    const auto current = intMember(*root, "current", 0, info.count > 0 ? info.count - 1 : 0);
    if (!current) {
        logLine("resolution: current index out of range");
        return std::nullopt;
    }
    info.current = *current;
    return info;
}

std::optional<DeviceEventMessage> parseDeviceEvent(std::string_view data)
{
    const auto root = parseObject(data, "device event");
    if (!root)
        return std::nullopt;
    const auto event = intMember(*root, "event");
    if (!event) {
        logLine("device event: no event code");
        return std::nullopt;
    }
    return DeviceEventMessage{*event, furtherValues<4>(*root)};
}

// Unlike in readParam, code is not held to the parameter count: any 32-bit value passes, so a
// caller that uses it as an index has to check it first.
std::optional<ParamEventMessage> parseParamEvent(std::string_view data)
{
    const auto root = parseObject(data, "parameter event");
    if (!root)
        return std::nullopt;
    auto device = nameMember(*root, "device");
    const auto code = intMember(*root, "code");
    const auto value = intMember(*root, "value");
    if (!device || !code || !value) {
        logLine("parameter event: device, code or value missing");
        return std::nullopt;
    }
    return ParamEventMessage{std::move(*device), *code, *value, furtherValues<3>(*root)};
}

// Gives one line with the keys in alphabetical order, such as
// {"code":2,"device":"cam","flag":0,"value":50}. Valid UTF-8 in the name is written as it is,
// without escapes.
std::string paramRequestBody(const std::string& device, int code, int value, int flag)
{
    // Replacing instead of throwing keeps a bad name from escaping the C API as an exception.
    return json{{"device", device}, {"code", code}, {"value", value}, {"flag", flag}}.dump(
        -1, ' ', false, json::error_handler_t::replace);
}

std::optional<int> parseParamResult(std::string_view body)
{
    const auto root = parseObject(body, "parameter result");
    if (!root)
        return std::nullopt;
    return intMember(*root, "result");
}

} // namespace tavrawcam
