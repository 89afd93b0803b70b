// Synthetic cameras plugged in and out through a folder: every file in it
// is one camera on the USB port its name gives ("1-2"). Lets a running
// program be shown and tested with cameras that come and go.
#pragma once

#include "SyntheticPlatform.h"

#include <mutex>
#include <string>
#include <vector>

namespace uvcbridge {

class SyntheticPortFolder : public CapturePlatform {
public:
    explicit SyntheticPortFolder(std::string folder);

    std::vector<CaptureDevice> devices() override;
    OpenResult openSession(const CaptureDevice& device, FrameReceiver* receiver) override;
    std::unique_ptr<DeviceChangeWatch> watchDeviceChanges(std::function<void()> onChange) override;

private:
    std::vector<std::string> portsInFolder() const;
    void followFolder();

    std::string m_folder;
    std::mutex m_mutex;
    SyntheticPlatform m_cameras;
    std::vector<std::string> m_pluggedPorts;  // in the order of m_cameras
};

}  // namespace uvcbridge
