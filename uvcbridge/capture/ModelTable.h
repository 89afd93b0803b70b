// The camera models whose video this library serves.
#pragma once

#include <cstdint>
#include <string>

namespace uvcbridge {

struct S_ViD_Pid {
    std::string model;  // the platform's model identity of the device
    uint32_t vid = 0;
    uint32_t pid = 0;
};

constexpr int kVidPidCount = 32;
extern const S_ViD_Pid g_vid_pids[kVidPidCount];

// The table entry whose model identity equals modelId; null for other devices.
const S_ViD_Pid* findVideoModel(const std::string& modelId);

// The model of any UVC camera: its table entry, or else the vendor and
// product id read from its model identity. False for an identity that is not
// "UVC Camera VendorID_%d ProductID_%d".
bool videoModelOf(const std::string& modelId, S_ViD_Pid* model);

}  // namespace uvcbridge
