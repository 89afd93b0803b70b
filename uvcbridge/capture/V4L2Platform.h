// The system's cameras through video4linux.
#pragma once

#include "CapturePlatform.h"

namespace uvcbridge {

// Keeps no state of its own: devices() lists the nodes anew on each call, and openSession()
// reopens one by its location.
class V4L2Platform : public CapturePlatform {
public:
    std::vector<CaptureDevice> devices() override;
    OpenResult openSession(const CaptureDevice& device, FrameReceiver* receiver) override;
    std::unique_ptr<DeviceChangeWatch> watchDeviceChanges(std::function<void()> onChange) override;
};

}  // namespace uvcbridge
