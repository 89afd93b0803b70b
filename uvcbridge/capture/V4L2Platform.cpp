#include "V4L2Platform.h"

#include "DirectoryWatch.h"
#include "SysfsVideo.h"
#include "V4L2Device.h"
#include "V4L2Session.h"

#include <cerrno>
#include <cstring>

namespace uvcbridge {
namespace {

bool accessDenied(int error)
{
    return error == EACCES || error == EPERM;
}

}  // namespace

std::vector<CaptureDevice> V4L2Platform::devices()
{
    std::vector<CaptureDevice> devices;
    for (const SysfsVideoNode& node : listSysfsVideoNodes()) {
        if (node.vendorId < 0)
            continue;
        CaptureDevice device{uvcModelIdentity(node.vendorId, node.productId), node.name, node.devicePath, {},
                             node.busPath, node.serial};
        UniqueFd fd = openVideoNode(node.devicePath);
        if (!fd.valid()) {
            // Still list the camera's main node so that starting it can say why it cannot capture.
            if (accessDenied(errno) && node.streamIndex == 0)
                devices.push_back(std::move(device));
            continue;
        }
        if (!isStreamingCaptureNode(fd.get()))
            continue;
        device.formats = enumerateFrameFormats(fd.get());
        // A node that offers only formats we cannot show (H.264 alone) is no camera for us.
        if (!device.formats.empty())
            devices.push_back(std::move(device));
    }
    return devices;
}

OpenResult V4L2Platform::openSession(const CaptureDevice& device, FrameReceiver* receiver)
{
    OpenResult result;
    UniqueFd fd = openVideoNode(device.location);
    if (!fd.valid()) {
        const int error = errno;
        result.status = accessDenied(error) ? OpenStatus::AccessDenied : OpenStatus::Failed;
        result.errorDescription = device.location + ": " + std::strerror(error);
        return result;
    }
    if (!isStreamingCaptureNode(fd.get())) {
        result.errorDescription = device.location + ": not a streaming video capture device";
        return result;
    }
    result.status = OpenStatus::Opened;
    result.session = std::make_unique<V4L2Session>(std::move(fd), device.formats, receiver);
    return result;
}

std::unique_ptr<DeviceChangeWatch> V4L2Platform::watchDeviceChanges(std::function<void()> onChange)
{
    // Video nodes appear in /dev once the driver has bound a camera and leave with it.
    auto watch = std::make_unique<DirectoryWatch>("/dev", "video", std::move(onChange));
    if (!watch->watching())
        return nullptr;
    return watch;
}

}  // namespace uvcbridge
