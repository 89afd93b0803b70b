// The files that make emulated cameras visible the way uvcvideo's are: a
// private folder that mirrors /sys (class/video4linux, the USB device with
// its ids and port, dev/char) and /dev (one entry per node). Paths under
// /sys and /dev are redirected into it.
#pragma once

#include "CameraDescription.h"

#include <string>

namespace korvex_v4l2 {

class SysfsTree {
public:
    SysfsTree();
    ~SysfsTree();
    SysfsTree(const SysfsTree&) = delete;
    SysfsTree& operator=(const SysfsTree&) = delete;

    // Only the process that made the folder removes it.
    void removeFolder();

    bool valid() const { return !m_root.empty(); }
    const std::string& root() const { return m_root; }

    // sysfs first, /dev last, as udev makes them.
    void add(const CameraDescription& camera);
    // /dev first, then sysfs, as the kernel takes them away.
    void remove(const CameraDescription& camera);

    // Where an absolute path really lives; empty when it is not redirected.
    std::string redirect(const char* path) const;
    // A resolved path inside the tree as the program should see it.
    std::string unredirect(const std::string& resolved) const;

private:
    std::string usbDevicePath(const CameraDescription& camera) const;

    std::string m_root;
    int m_owner = 0;
};

}  // namespace korvex_v4l2
