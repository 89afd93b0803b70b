// One simulated camera on the bus, as the device list shows it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

namespace zelcam {

struct DemoCamera {
    int vendorId;
    int productId;
    std::string name;
    bool usb2Mode;      // both link values 1; the super frame speed is unavailable
    bool autoGain;      // automatic exposure also moves the analog gain
    uint32_t specimenSeed;
    std::atomic<bool> attached{true};
    bool open = false;  // guarded by the device registry

    DemoCamera(int vendor, int product, std::string cameraName, bool usb2, bool gain, uint32_t seed)
        : vendorId(vendor), productId(product), name(std::move(cameraName)), usb2Mode(usb2),
          autoGain(gain), specimenSeed(seed) {}
};

}  // namespace zelcam
