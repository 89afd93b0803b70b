/*
 * Turns the files of a folder into plugged-in synthetic cameras. Each devices() call compares the
 * folder with m_pluggedPorts, unplugs and plugs the difference in m_cameras and returns the
 * resulting list. openSession() does not look at the folder, so a change there takes effect only
 * at the next devices() call. One mutex covers both calls, because m_pluggedPorts and m_cameras
 * must change together.
 */
#include "SyntheticPortFolder.h"

#include "DirectoryWatch.h"

#include <dirent.h>

#include <algorithm>

namespace uvcbridge {

SyntheticPortFolder::SyntheticPortFolder(std::string folder)
    : m_folder(std::move(folder)), m_cameras(std::vector<SyntheticCamera>{})
{
}

std::vector<CaptureDevice> SyntheticPortFolder::devices()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    followFolder();
    return m_cameras.devices();
}

OpenResult SyntheticPortFolder::openSession(const CaptureDevice& device, FrameReceiver* receiver)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cameras.openSession(device, receiver);
}

std::unique_ptr<DeviceChangeWatch> SyntheticPortFolder::watchDeviceChanges(std::function<void()> onChange)
{
    auto watch = std::make_unique<DirectoryWatch>(m_folder, "", std::move(onChange));
    if (!watch->watching())
        return nullptr;
    return watch;
}

std::vector<std::string> SyntheticPortFolder::portsInFolder() const
{
    std::vector<std::string> ports;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(m_folder.c_str()), closedir);
    // A folder that cannot be opened reads as empty, which makes followFolder() unplug all
    // cameras.
    if (!dir)
        return ports;
    while (const dirent* entry = readdir(dir.get())) {
        if (entry->d_name[0] != '.')
            ports.emplace_back(entry->d_name);
    }
    // followFolder() looks names up by binary search, and readdir() gives them in no set order.
    std::sort(ports.begin(), ports.end());
    return ports;
}

// Unplugs the cameras whose files are gone, then plugs one for every new file.
void SyntheticPortFolder::followFolder()
{
    const std::vector<std::string> ports = portsInFolder();
    // Backwards, so that an erase shifts only positions already checked; position indexes
    // m_cameras as well.
    for (size_t position = m_pluggedPorts.size(); position-- > 0;) {
        if (!std::binary_search(ports.begin(), ports.end(), m_pluggedPorts[position])) {
            m_cameras.unplug(position);
            m_pluggedPorts.erase(m_pluggedPorts.begin() + static_cast<std::ptrdiff_t>(position));
        }
    }
    for (const std::string& port : ports) {
        if (std::find(m_pluggedPorts.begin(), m_pluggedPorts.end(), port) != m_pluggedPorts.end())
            continue;
        SyntheticCamera camera = SyntheticPlatform::defaultCameras().front();
        camera.busPath = port;
        m_cameras.plug(std::move(camera));
        m_pluggedPorts.push_back(port);
    }
}

}  // namespace uvcbridge
