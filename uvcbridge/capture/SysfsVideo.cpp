/*
 * Lists the video4linux nodes found in sysfs, each joined to the USB device it hangs from. The
 * listing scans the class directory, reads each node's own attributes, then climbs its real device
 * path until a directory with USB ids turns up. Nothing here opens a device node or keeps state
 * between calls. Missing attributes become empty strings or fallback numbers, so a node off USB is
 * still listed, with its ids at -1.
 */
#include "SysfsVideo.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

namespace uvcbridge {
namespace {

std::string readAttribute(const std::string& path)
{
    std::ifstream in(path);
    std::string value;
    std::getline(in, value);
    while (!value.empty() && (value.back() == '\n' || value.back() == ' ' || value.back() == '\r'))
        value.pop_back();
    return value;
}

// The whole text must parse: an empty, missing or partly numeric attribute gives fallback. In base
// 16, "1a2b" gives 6699.
int readNumber(const std::string& path, int base, int fallback)
{
    const std::string text = readAttribute(path);
    if (text.empty())
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, base);
    return (end && *end == '\0') ? static_cast<int>(value) : fallback;
}

std::string resolvedPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

std::string parentDirectory(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The USB device is the nearest ancestor of the node's own directory that
// has USB ids (the node sits below the camera's video interface).
void readUsbIdentity(const std::string& nodeDir, const std::string& sysRoot, SysfsVideoNode& node)
{
    const std::string root = resolvedPath(sysRoot);
    // Class entries are symlinks, so cutting off path components leads to the parent device only
    // once the link is resolved.
    std::string dir = resolvedPath(nodeDir);
    constexpr int kMaxLevels = 6;
    for (int level = 0; level < kMaxLevels && !root.empty(); ++level) {
        dir = parentDirectory(dir);
        // Stops at the sysfs root; an unresolvable node gives an empty path and ends here too.
        if (dir.size() <= root.size())
            return;
        const int vendor = readNumber(dir + "/idVendor", 16, -1);
        const int product = readNumber(dir + "/idProduct", 16, -1);
        if (vendor < 0 || product < 0)
            continue;
        // Set only once both ids are read, so callers can take a negative vendorId as "not on
        // USB".
        node.vendorId = vendor;
        node.productId = product;
        node.busNumber = readNumber(dir + "/busnum", 10, -1);
        node.deviceAddress = readNumber(dir + "/devnum", 10, -1);
        node.busPath = dir.substr(dir.find_last_of('/') + 1);
        node.serial = readAttribute(dir + "/serial");
        return;
    }
}

bool isVideoNodeName(const char* name)
{
    // The digit test rejects a bare "video", where name[5] is the terminating NUL.
    return std::strncmp(name, "video", 5) == 0 && name[5] >= '0' && name[5] <= '9';
}

}  // namespace

std::vector<SysfsVideoNode> listSysfsVideoNodes(const std::string& sysRoot, const std::string& devRoot)
{
    std::vector<SysfsVideoNode> nodes;
    const std::string classDir = sysRoot + "/class/video4linux";
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(classDir.c_str()), closedir);
    if (!dir)
        return nodes;
    while (const dirent* entry = readdir(dir.get())) {
        if (!isVideoNodeName(entry->d_name))
            continue;
        SysfsVideoNode node;
        node.nodeName = entry->d_name;
        node.devicePath = devRoot + "/" + node.nodeName;
        node.nodeNumber = std::atoi(entry->d_name + 5);
        const std::string nodeDir = classDir + "/" + node.nodeName;
        node.name = readAttribute(nodeDir + "/name");
        node.streamIndex = readNumber(nodeDir + "/index", 10, 0);
        readUsbIdentity(nodeDir, sysRoot, node);
        nodes.push_back(std::move(node));
    }
    // readdir promises no order; comparing numbers puts video2 before video10, which comparing
    // names would not.
    std::sort(nodes.begin(), nodes.end(), [](const SysfsVideoNode& a, const SysfsVideoNode& b) {
        return a.nodeNumber < b.nodeNumber;
    });
    return nodes;
}

std::string uvcModelIdentity(int vendorId, int productId)
{
    char text[64];
    // Ids are printed in decimal, unlike sysfs's hex: 1a2b appears as 6699.
    std::snprintf(text, sizeof text, "UVC Camera VendorID_%d ProductID_%d", vendorId, productId);
    return text;
}

}  // namespace uvcbridge
