/*
 * Builds a temporary folder that imitates the kernel's files for USB video devices, and translates
 * paths into and out of it. The constructor makes the folder and its skeleton; after that, cameras
 * are added and removed below it. Both steps derive their paths from the description alone, so a
 * removal needs the same port, bus info, node and metadata flag as the addition. Translation only
 * prefixes or strips m_root, which stays empty when the folder could not be made.
 */
#include "SysfsTree.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace korvex_v4l2 {
namespace {

// The uevent text and the dev/char link names spell this number out, so change them together.
constexpr int kVideoMajor = 81;

// For "/a/b" this makes "/a", then "/a/b"; the search starts at 1 to skip the leading slash.
// Folders that already exist just make mkdir fail, which is ignored.
void makeDirectories(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
    mkdir(path.c_str(), 0755);
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path);
    out << text << '\n';
}

std::string hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

// "usb-0000:00:14.0-2" names the host controller 0000:00:14.0.
std::string hostController(const std::string& busInfo)
{
    // With the example above, start is 4 and end is 16, leaving 12 characters. Text without a
    // usable dash gets the fixed controller below.
    const size_t start = busInfo.rfind("usb-", 0) == 0 ? 4 : 0;
    const size_t end = busInfo.rfind('-');
    if (end == std::string::npos || end <= start)
        return "0000:00:14.0";
    return busInfo.substr(start, end - start);
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

void removeTree(const std::string& path)
{
    // FTW_DEPTH visits a folder after its contents, so it is empty when removed; FTW_PHYS deletes
    // symlinks themselves instead of following them.
    nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

bool startsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

std::string nodeName(int number)
{
    return "video" + std::to_string(number);
}

}  // namespace

SysfsTree::SysfsTree()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/korvex-v4l2-XXXXXX";
    // mkdtemp fills in the X characters in place, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data()))
        return;
    m_root = pattern;
    // A forked child inherits this object; the process id keeps its destructor from deleting the
    // parent's folder.
    m_owner = getpid();
    makeDirectories(m_root + "/dev");
    makeDirectories(m_root + "/sys/class/video4linux");
    makeDirectories(m_root + "/sys/dev/char");
}

SysfsTree::~SysfsTree()
{
    removeFolder();
}

void SysfsTree::removeFolder()
{
    if (!m_root.empty() && getpid() == m_owner)
        removeTree(m_root);
    // Makes a second call do nothing, while m_root stays set and paths are still redirected.
    m_owner = 0;
}

std::string SysfsTree::usbDevicePath(const CameraDescription& camera) const
{
    // Port "1-2" gives bus "1" and a path ending in "/usb1/1-2".
    const std::string bus = camera.port.substr(0, camera.port.find('-'));
    return "/sys/devices/pci0000:00/" + hostController(camera.busInfo) + "/usb" + bus + "/" + camera.port;
}

// Needs valid(): with an empty m_root these paths would name the real /sys and /dev.
void SysfsTree::add(const CameraDescription& camera)
{
    const std::string usb = usbDevicePath(camera);
    const std::string interfaceDir = usb + "/" + camera.port + ":1.0";
    makeDirectories(m_root + interfaceDir);
    writeFile(m_root + usb + "/idVendor", hex4(camera.vendorId));
    writeFile(m_root + usb + "/idProduct", hex4(camera.productId));
    writeFile(m_root + usb + "/busnum", camera.port.substr(0, camera.port.find('-')));
    writeFile(m_root + usb + "/devnum", std::to_string(camera.node + 2));
    writeFile(m_root + usb + "/devpath", camera.port.substr(camera.port.find('-') + 1));
    writeFile(m_root + usb + "/product", camera.card);
    // As the kernel does: no attribute at all for a camera without a serial number.
    if (!camera.serial.empty())
        writeFile(m_root + usb + "/serial", camera.serial);
    writeFile(m_root + usb + "/speed", "480");
    writeFile(m_root + interfaceDir + "/bInterfaceClass", "0e");
    writeFile(m_root + interfaceDir + "/bInterfaceNumber", "00");
    const int nodes = camera.metadataNode ? 2 : 1;
    for (int stream = 0; stream < nodes; ++stream) {
        // The metadata node takes the next number: node 4 gives video4 with index 0 and video5
        // with index 1. The links made below are relative, so resolving them stays inside the
        // tree.
        const int number = camera.node + stream;
        const std::string nodeDir = interfaceDir + "/video4linux/" + nodeName(number);
        makeDirectories(m_root + nodeDir);
        writeFile(m_root + nodeDir + "/name", camera.card);
        writeFile(m_root + nodeDir + "/index", std::to_string(stream));
        writeFile(m_root + nodeDir + "/dev", std::to_string(kVideoMajor) + ":" + std::to_string(number));
        writeFile(m_root + nodeDir + "/uevent", "MAJOR=81\nMINOR=" + std::to_string(number) + "\nDEVNAME=" +
                                                    nodeName(number));
        (void)!symlink(("../../devices" + nodeDir.substr(std::strlen("/sys/devices"))).c_str(),
                       (m_root + "/sys/class/video4linux/" + nodeName(number)).c_str());
        (void)!symlink(("../../devices" + nodeDir.substr(std::strlen("/sys/devices"))).c_str(),
                       (m_root + "/sys/dev/char/81:" + std::to_string(number)).c_str());
    }
    for (int stream = 0; stream < nodes; ++stream)
        writeFile(m_root + "/dev/" + nodeName(camera.node + stream), "");
}

void SysfsTree::remove(const CameraDescription& camera)
{
    const int nodes = camera.metadataNode ? 2 : 1;
    for (int stream = 0; stream < nodes; ++stream)
        ::unlink((m_root + "/dev/" + nodeName(camera.node + stream)).c_str());
    for (int stream = 0; stream < nodes; ++stream) {
        ::unlink((m_root + "/sys/class/video4linux/" + nodeName(camera.node + stream)).c_str());
        ::unlink((m_root + "/sys/dev/char/81:" + std::to_string(camera.node + stream)).c_str());
    }
    // Takes the camera's own folder only; the bus and controller folders above it may hold other
    // cameras.
    removeTree(m_root + usbDevicePath(camera));
}

std::string SysfsTree::redirect(const char* path) const
{
    if (m_root.empty() || !path || !(startsWith(path, "/sys/") || startsWith(path, "/dev/")))
        return {};
    std::string inside = m_root + path;
    // Nodes the emulation owns are answered from the tree even when absent, so a removed one is gone.
    if (startsWith(path, "/sys/class/video4linux") || startsWith(path, "/dev/video"))
        return inside;
    struct stat info{};
    // A path missing from the tree yields an empty string. lstat also accepts a link whose target
    // is gone.
    return lstat(inside.c_str(), &info) == 0 ? inside : std::string();
}

std::string SysfsTree::unredirect(const std::string& resolved) const
{
    // The root folder itself is returned unchanged, since stripping it would leave an empty path.
    if (!m_root.empty() && resolved.compare(0, m_root.size(), m_root) == 0 && resolved.size() > m_root.size())
        return resolved.substr(m_root.size());
    return resolved;
}

}  // namespace korvex_v4l2
