// Reads what sysfs tells about video4linux nodes: which USB device each
// belongs to and what the driver calls it.
#pragma once

#include <string>
#include <vector>

namespace uvcbridge {

struct SysfsVideoNode {
    std::string nodeName;    // "video0"
    std::string devicePath;  // "/dev/video0"
    std::string name;        // the driver's name for the device
    int nodeNumber = -1;     // 0 for video0
    int streamIndex = 0;     // the driver's index of this node on its device (0: the main stream)
    int vendorId = -1;       // -1 when the node is not on a USB device
    int productId = -1;
    int busNumber = -1;
    int deviceAddress = -1;
    std::string busPath;     // the USB device's bus and ports, "1-2.3"; empty off USB
    std::string serial;      // the USB device's serial number; empty when it has none
};

// Every node under <sysRoot>/class/video4linux, ordered by node number.
std::vector<SysfsVideoNode> listSysfsVideoNodes(const std::string& sysRoot = "/sys",
                                                const std::string& devRoot = "/dev");

// "UVC Camera VendorID_%d ProductID_%d", the model identity cameras are matched by.
std::string uvcModelIdentity(int vendorId, int productId);

}  // namespace uvcbridge
