// An in-process camera platform: cameras with the sizes they are given,
// drawing a moving test picture. Lets the library and the program run and
// be tested with UVC cameras on any machine.
#pragma once

#include "CapturePlatform.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace uvcbridge {

struct SyntheticCamera {
    int vendorId = 0;
    int productId = 0;
    std::string name;
    std::vector<FrameFormat> formats;
    bool accessDenied = false;
    std::string busPath = "1-1";
};

class SyntheticPlatform : public CapturePlatform {
public:
    explicit SyntheticPlatform(std::vector<SyntheticCamera> cameras,
                               std::chrono::milliseconds frameInterval = std::chrono::milliseconds(33));

    // One supported microscope camera with a few sizes.
    static std::vector<SyntheticCamera> defaultCameras();

    std::vector<CaptureDevice> devices() override;
    OpenResult openSession(const CaptureDevice& device, FrameReceiver* receiver) override;

    std::unique_ptr<DeviceChangeWatch> watchDeviceChanges(std::function<void()> onChange) override;

    // Attaches a camera as if plugged in, after the others.
    void plug(SyntheticCamera camera);
    // Takes a camera away as if unplugged; a session on it stops delivering.
    void unplug(size_t position);
    // How many times sessions were given output settings.
    int videoSettingsApplied() const { return m_videoSettingsApplied; }

private:
    class ChangeWatch;

    void announceChange();

    struct Attached {
        SyntheticCamera camera;
        std::shared_ptr<std::atomic<bool>> present;
    };

    mutable std::mutex m_mutex;
    std::vector<Attached> m_cameras;
    std::chrono::milliseconds m_frameInterval;
    std::atomic<int> m_videoSettingsApplied{0};
    // Held while a change is announced, so a watch cannot end during its call.
    std::mutex m_watchMutex;
    std::function<void()> m_onChange;
};

}  // namespace uvcbridge
