/*
 * Turns the platform's bare signal that something changed into one callback per camera. A rescan
 * lists the cameras again, compares them with the set kept from the last scan, and reports both
 * differences before it returns.
 */
#include "DeviceWatcher.h"

#include "ModelTable.h"

#include <algorithm>
#include <iterator>

namespace uvcbridge {
namespace {

constexpr int kCameraArrived = 1;
constexpr int kCameraRemoved = 2;

std::set<std::string> without(const std::set<std::string>& names, const std::set<std::string>& excluded)
{
    std::set<std::string> rest;
    std::set_difference(names.begin(), names.end(), excluded.begin(), excluded.end(),
                        std::inserter(rest, rest.end()));
    return rest;
}

}  // namespace

DeviceWatcher::DeviceWatcher(CapturePlatform& platform, UVCDeviceEventCallback callback, void* context)
    : m_platform(platform), m_callback(callback), m_context(context)
{
    // Filled before the watch starts, because a rescan on another thread would otherwise find an
    // empty set and report attached cameras as new.
    m_known = supportedCameras();
    m_watch = m_platform.watchDeviceChanges([this] { rescan(); });
}

DeviceWatcher::~DeviceWatcher()
{
    // Ends the platform's watching first: no rescan runs once this returns.
    m_watch.reset();
}

void DeviceWatcher::rescan()
{
    // Stays locked during the callbacks, so overlapping change signals are reported one after the
    // other; a callback must not call rescan itself.
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::set<std::string> now = supportedCameras();
    const std::set<std::string> arrived = without(now, m_known);
    const std::set<std::string> removed = without(m_known, now);
    m_known = now;
    // Removals go first: a camera moved from port 1-1 to 1-2 gives 2, then 1.
    for (size_t i = 0; i < removed.size(); ++i)
        m_callback(kCameraRemoved, m_context);
    for (size_t i = 0; i < arrived.size(); ++i)
        m_callback(kCameraArrived, m_context);
}

std::set<std::string> DeviceWatcher::supportedCameras()
{
    std::set<std::string> cameras;
    for (const CaptureDevice& device : m_platform.devices()) {
        S_ViD_Pid model;
        if (videoModelOf(device.modelId, &model))
            cameras.insert(device.modelId + " at " + device.busPath);
    }
    return cameras;
}

}  // namespace uvcbridge
