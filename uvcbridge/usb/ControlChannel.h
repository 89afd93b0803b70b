// Opens the control channel of the camera the engine captures from, found
// by where it is plugged in, so that with several cameras each control
// request reaches the camera it is meant for.
#pragma once

#include <string>
#include <vector>

namespace uvcbridge {

struct ControlChannelTarget {
    int vendorId = 0;
    int productId = 0;
    std::string busPath;    // USB bus and ports, "1-2.3"
    std::string videoNode;  // the camera's capture node, for controls through V4L2
};

// A control channel (as ZelUVCCameraControl_Init returns it): over libusb for
// the models of the USB table found at busPath, else through the video
// node's V4L2 controls; null when neither is there.
void* openControlChannel(const ControlChannelTarget& target);

// Parses "1-2.3" into bus 1 and ports {2, 3}; false for anything else.
bool parseBusPath(const std::string& busPath, int* bus, std::vector<int>* ports);

}  // namespace uvcbridge
