/*
 * Turns a JSON description file into CameraDescription values for the emulation.
 * readDescriptionFile() parses the document and hands the entries under "devices" to readCamera(),
 * which calls the smaller readers for formats, controls and faults. Keys read with at() are
 * mandatory and throw when absent, while keys read with value() fall back to a default. One bad
 * entry makes the whole file fail, so callers get a complete list or an exception.
 */
#include "CameraDescription.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

namespace korvex_v4l2 {
namespace {

using nlohmann::json;

uint16_t hexId(const json& usb, const char* key)
{
    return static_cast<uint16_t>(std::stoul(usb.at(key).get<std::string>(), nullptr, 16));
}

FormatDescription readFormat(const json& item)
{
    FormatDescription format;
    format.fourcc = fourccFromText(item.at("fourcc").get<std::string>());
    format.rowPadding = item.value("bytesperline_padding", 0u);
    for (const json& size : item.at("sizes")) {
        SizeDescription described;
        described.width = size.at("width").get<uint32_t>();
        described.height = size.at("height").get<uint32_t>();
        described.fps = size.at("fps").get<std::vector<uint32_t>>();
        // Later code calls fps.front() without checking, so an empty rate list has to be refused
        // here.
        if (described.width == 0 || described.height == 0 || described.fps.empty())
            throw std::runtime_error("a size needs a width, a height and at least one fps");
        format.sizes.push_back(described);
    }
    return format;
}

ControlDescription readControl(const json& item)
{
    ControlDescription control;
    control.name = item.at("name").get<std::string>();
    control.minimum = item.value("min", 0);
    control.maximum = item.value("max", 0);
    control.step = item.value("step", 1);
    // The fallbacks chain, so the order matters: with only "min": 10 given, the default becomes 10
    // and then the current value becomes 10 too.
    control.defaultValue = item.value("default", control.minimum);
    control.value = item.value("value", control.defaultValue);
    return control;
}

FaultDescription readFaults(const json& item)
{
    FaultDescription faults;
    // Zero is a real threshold, meaning before the first frame, so -1 marks a fault that is
    // switched off.
    faults.unplugAfterFrames = item.value("unplug_after_frames", -1L);
    faults.busy = item.value("busy", false);
    faults.stallAfterFrames = item.value("stall_after_frames", -1L);
    faults.stallSeconds = item.value("stall_seconds", 0.0);
    faults.eioAtFrame = item.value("eio_at_frame", -1L);
    faults.delayMs = item.value("delay_ms", 0.0);
    return faults;
}

CameraDescription readCamera(const json& item)
{
    CameraDescription camera;
    camera.node = item.at("node").get<int>();
    camera.card = item.value("card", std::string("USB Camera"));
    camera.driver = item.value("driver", std::string("uvcvideo"));
    const json& usb = item.at("usb");
    camera.vendorId = hexId(usb, "vendor");
    camera.productId = hexId(usb, "product");
    camera.port = usb.at("port").get<std::string>();
    camera.serial = usb.value("serial", std::string());
    // Keeps what follows the bus number: port "1-2.3" gives "usb-0000:00:14.0-2.3". Without a
    // dash, npos + 1 wraps to 0 and substr() takes the whole text, so this line does not throw
    // before the check below rejects the port.
    camera.busInfo = item.value("bus_info", "usb-0000:00:14.0-" + camera.port.substr(camera.port.find('-') + 1));
    camera.metadataNode = item.value("metadata", true);
    for (const json& format : item.at("formats"))
        camera.formats.push_back(readFormat(format));
    for (const json& control : item.value("controls", json::array()))
        camera.controls.push_back(readControl(control));
    if (item.contains("faults"))
        camera.faults = readFaults(item.at("faults"));
    if (camera.node < 0 || camera.port.find('-') == std::string::npos)
        throw std::runtime_error("a camera needs a node number and a USB port such as \"1-2\"");
    return camera;
}

}  // namespace

uint32_t fourccFromText(const std::string& text)
{
    if (text.size() != 4)
        throw std::runtime_error("a fourcc has four characters: " + text);
    // The first character goes in the lowest byte, as in v4l2_fourcc(): "YUYV" gives 0x56595559.
    // The casts through unsigned char stop characters above 127 from sign-extending over the other
    // bytes.
    return static_cast<uint32_t>(static_cast<unsigned char>(text[0])) |
           (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 8) |
           (static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(text[3])) << 24);
}

std::vector<CameraDescription> readDescriptionFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    try {
        const json document = json::parse(in);
        std::vector<CameraDescription> cameras;
        for (const json& item : document.at("devices"))
            cameras.push_back(readCamera(item));
        return cameras;
    } catch (const json::exception& error) {
        throw std::runtime_error(path + ": " + error.what());
    }
}

}  // namespace korvex_v4l2
