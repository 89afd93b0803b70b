// The camera controls uvcvideo offers, by the names v4l2-ctl prints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvex_v4l2 {

struct ControlKind {
    uint32_t id = 0;
    const char* kernelName = "";  // what VIDIOC_QUERYCTRL reports
    uint32_t type = 0;            // V4L2_CTRL_TYPE_*
    std::vector<const char*> menu;  // item names of a menu control, by value
};

// Null for a name the emulation does not know.
const ControlKind* findControlKind(const std::string& name);

}  // namespace korvex_v4l2
