/*
 * Serves a list of made-up cameras through the same interface as real ones, including plugging and
 * unplugging. A camera is addressed by its list position, which devices writes into location and
 * openSession reads back. m_mutex guards the list and m_watchMutex the change handler; plug and
 * unplug release the first before announcing under the second, so a handler can list the devices
 * again.
 */
#include "SyntheticPlatform.h"

#include "SysfsVideo.h"
#include "SyntheticSession.h"

#include <linux/videodev2.h>

#include <cstdlib>

namespace uvcbridge {

class SyntheticPlatform::ChangeWatch : public DeviceChangeWatch {
public:
    explicit ChangeWatch(SyntheticPlatform& platform) : m_platform(platform) {}
    ~ChangeWatch() override
    {
        // Waits for a running announcement, so no handler call outlasts the watch. A handler must
        // not destroy its own watch, as it would wait for itself.
        std::lock_guard<std::mutex> lock(m_platform.m_watchMutex);
        m_platform.m_onChange = nullptr;
    }

private:
    SyntheticPlatform& m_platform;
};

SyntheticPlatform::SyntheticPlatform(std::vector<SyntheticCamera> cameras, std::chrono::milliseconds frameInterval)
    : m_frameInterval(frameInterval)
{
    for (SyntheticCamera& camera : cameras)
        m_cameras.push_back({std::move(camera), std::make_shared<std::atomic<bool>>(true)});
}

std::vector<SyntheticCamera> SyntheticPlatform::defaultCameras()
{
    SyntheticCamera camera;
    camera.vendorId = 0x0AC8;
    camera.productId = 0xE301;
    camera.name = "Synthetic UVC Microscope";
    // 640x480 appears twice so that choosing a format per size has a real case; fps stays 0,
    // meaning unknown.
    camera.formats = {{1280, 720, V4L2_PIX_FMT_MJPEG},
                      {1920, 1080, V4L2_PIX_FMT_MJPEG},
                      {640, 480, V4L2_PIX_FMT_MJPEG},
                      {640, 480, V4L2_PIX_FMT_YUYV}};
    return {camera};
}

std::vector<CaptureDevice> SyntheticPlatform::devices()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<CaptureDevice> devices;
    for (size_t position = 0; position < m_cameras.size(); ++position) {
        const SyntheticCamera& camera = m_cameras[position].camera;
        devices.push_back({uvcModelIdentity(camera.vendorId, camera.productId), camera.name,
                           std::to_string(position), camera.formats, camera.busPath, {}});
    }
    return devices;
}

OpenResult SyntheticPlatform::openSession(const CaptureDevice& device, FrameReceiver* receiver)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    OpenResult result;
    // Positions shift after an unplug, so a location from an older list may name another camera.
    // Text that is not a number reads as 0.
    const size_t position = std::strtoul(device.location.c_str(), nullptr, 10);
    if (position >= m_cameras.size()) {
        result.errorDescription = "the synthetic camera is gone";
        return result;
    }
    const Attached& attached = m_cameras[position];
    if (attached.camera.accessDenied) {
        result.status = OpenStatus::AccessDenied;
        result.errorDescription = "access to the synthetic camera is denied";
        return result;
    }
    result.status = OpenStatus::Opened;
    // The session gets the address of the platform's counter, so the platform must outlive it.
    result.session = std::make_unique<SyntheticSession>(attached.camera.formats, receiver, attached.present,
                                                        m_frameInterval, &m_videoSettingsApplied);
    return result;
}

std::unique_ptr<DeviceChangeWatch> SyntheticPlatform::watchDeviceChanges(std::function<void()> onChange)
{
    std::lock_guard<std::mutex> lock(m_watchMutex);
    // There is one handler slot: a new watch replaces the previous handler.
    m_onChange = std::move(onChange);
    return std::make_unique<ChangeWatch>(*this);
}

void SyntheticPlatform::plug(SyntheticCamera camera)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cameras.push_back({std::move(camera), std::make_shared<std::atomic<bool>>(true)});
    }
    announceChange();
}

void SyntheticPlatform::unplug(size_t position)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (position >= m_cameras.size())
            return;
        *m_cameras[position].present = false;
        // The session was handed the shared flag, so the entry can go. Later cameras move down:
        // after unplug(0), position 1 becomes 0.
        m_cameras.erase(m_cameras.begin() + static_cast<std::ptrdiff_t>(position));
    }
    announceChange();
}

void SyntheticPlatform::announceChange()
{
    std::lock_guard<std::mutex> lock(m_watchMutex);
    // Runs on the thread that called plug or unplug, with m_watchMutex held, so the handler must
    // not call either of them.
    if (m_onChange)
        m_onChange();
}

}  // namespace uvcbridge
