// What a description file says about each emulated camera.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvex_v4l2 {

struct SizeDescription {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> fps;  // in file order; the first is the default
};

struct FormatDescription {
    uint32_t fourcc = 0;
    std::vector<SizeDescription> sizes;  // file order, duplicates kept
    uint32_t rowPadding = 0;             // bytes added to each row of an uncompressed format
};

struct ControlDescription {
    std::string name;  // as v4l2-ctl prints it, e.g. "exposure_time_absolute"
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t step = 1;
    int32_t defaultValue = 0;
    int32_t value = 0;
};

struct FaultDescription {
    long unplugAfterFrames = -1;  // the camera leaves after this many frames
    bool busy = false;            // another program holds the camera
    long stallAfterFrames = -1;   // no frame for stallSeconds after this many frames
    double stallSeconds = 0;
    long eioAtFrame = -1;         // one VIDIOC_DQBUF of this frame fails with EIO
    double delayMs = 0;           // a ready frame waits this long before it can be dequeued
};

struct CameraDescription {
    int node = 0;  // /dev/video<node>; its metadata node is <node + 1>
    std::string card;
    std::string driver = "uvcvideo";
    std::string busInfo;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string port;  // USB bus and ports, "1-2.3"
    std::string serial;  // the USB serial number; empty when the camera has none
    bool metadataNode = true;
    std::vector<FormatDescription> formats;
    std::vector<ControlDescription> controls;
    FaultDescription faults;
};

// Reads a description file; throws std::runtime_error with the reason.
std::vector<CameraDescription> readDescriptionFile(const std::string& path);

uint32_t fourccFromText(const std::string& text);

}  // namespace korvex_v4l2
