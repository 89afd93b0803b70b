// The process-wide set of emulated cameras and the files opened on them.
#include "Emulation.h"

#include "CameraDescription.h"
#include "EmulatedCamera.h"
#include "SysfsTree.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace korvex_v4l2 {
namespace {

// Size of the descriptor flag table. Emulation::open refuses descriptors from 4096 up, so 4095 is
// the highest that can be emulated.
constexpr int kTrackedFds = 4096;

// What a descriptor stands for. Copies share ownership of the camera, so a camera already dropped
// by load() lives on until the last open file and the last running call on it let go.
struct OpenFile {
    std::shared_ptr<EmulatedCamera> camera;
    bool metadata = false;
    int minor = 0;
};

// Ties paths to cameras and descriptors to open files. open() finds the camera for a path and
// records an eventfd for it, find() hands out copies of that record, and close() removes it.
// m_mutex guards the camera list and the file map; find() and take() release it before their
// callers go on to the camera.
class Emulation {
public:
    int load(const std::string& path)
    {
        std::vector<CameraDescription> described;
        try {
            // Parsing comes before any change, so a file that cannot be read leaves the present
            // cameras plugged in.
            described = readDescriptionFile(path);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "v4l2 emulation: %s\n", error.what());
            return -1;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& camera : m_cameras)
            takeAway(*camera);
        m_cameras.clear();
        for (CameraDescription& camera : described) {
            // The tree has to read the description before the std::move below hands its contents
            // to the camera.
            m_tree.add(camera);
            m_cameras.push_back(std::make_shared<EmulatedCamera>(
                std::move(camera), [this](EmulatedCamera& gone) { m_tree.remove(gone.description()); }));
        }
        return 0;
    }

    const SysfsTree& tree() const { return m_tree; }
    void removeFolder() { m_tree.removeFolder(); }
    bool active() const { return m_tree.valid(); }

    int open(const char* path, int flags)
    {
        const std::string redirected = m_tree.redirect(path);
        const std::string devVideo = m_tree.root() + "/dev/video";
        // -2 tells the caller that the path is no video node here, while -1 means a node that
        // failed to open, with errno set.
        if (redirected.compare(0, devVideo.size(), devVideo) != 0)
            return -2;
        // The minor is the number after the prefix: a path redirected to root + "/dev/video2"
        // gives 2.
        const int minor = std::atoi(redirected.c_str() + devVideo.size());
        std::lock_guard<std::mutex> lock(m_mutex);
        OpenFile file;
        for (const auto& camera : m_cameras) {
            const CameraDescription& d = camera->description();
            if (!camera->present())
                continue;
            // A camera with a metadata node takes two minors in a row. With node 4, minor 4 opens
            // capture and minor 5 opens metadata; without a metadata node, 5 does not match this
            // camera.
            if (d.node == minor || (d.metadataNode && d.node + 1 == minor)) {
                file = {camera, d.node != minor, minor};
                break;
            }
        }
        if (!file.camera) {
            errno = ENOENT;
            return -1;
        }
        // The eventfd takes over the close-on-exec and non-blocking flags of the open call, and
        // its number becomes the node's descriptor.
        const int fd = eventfd(0, ((flags & O_CLOEXEC) ? EFD_CLOEXEC : 0) | ((flags & O_NONBLOCK) ? EFD_NONBLOCK : 0));
        if (fd < 0)
            return -1;
        // A number beyond the table could not be flagged as emulated, so the eventfd is given back
        // and the open fails as if the process had run out of descriptors.
        if (fd >= kTrackedFds) {
            ::close(fd);
            errno = EMFILE;
            return -1;
        }
        file.camera->attach(fd);
        m_files[fd] = file;
        m_emulatedFd[fd] = true;
        return fd;
    }

    // Reads only the atomic flag, without m_mutex, so asking about an ordinary descriptor never
    // waits for load() or open(). The range check comes first because it protects the array index.
    bool isEmulated(int fd) const { return fd >= 0 && fd < kTrackedFds && m_emulatedFd[fd].load(); }

    void close(int fd)
    {
        // The record goes first, so a later find() no longer sees this descriptor while the camera
        // detaches it. Closing an unknown descriptor does nothing.
        OpenFile file = take(fd);
        if (file.camera)
            file.camera->detach(fd);
    }

    OpenFile find(int fd)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_files.find(fd);
        // An unknown descriptor yields an OpenFile with a null camera, which callers test before
        // using it.
        return found == m_files.end() ? OpenFile{} : found->second;
    }

    // Takes the path as the program sees it, not the redirected one, and answers only for nodes of
    // cameras still present.
    int nodeMinor(const char* path)
    {
        const std::string devVideo = "/dev/video";
        if (!path || std::strncmp(path, devVideo.c_str(), devVideo.size()) != 0)
            return -1;
        const int minor = std::atoi(path + devVideo.size());
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& camera : m_cameras) {
            const CameraDescription& d = camera->description();
            if (camera->present() && (d.node == minor || (d.metadataNode && d.node + 1 == minor)))
                return minor;
        }
        return -1;
    }

    std::vector<std::string> nodeNames()
    {
        std::vector<std::string> names;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& camera : m_cameras) {
            if (!camera->present())
                continue;
            const CameraDescription& d = camera->description();
            names.push_back("video" + std::to_string(d.node));
            if (d.metadataNode)
                names.push_back("video" + std::to_string(d.node + 1));
        }
        return names;
    }

private:
    void takeAway(EmulatedCamera& camera)
    {
        // A camera that has already left is skipped.
        if (!camera.present())
            return;
        camera.unplug();
        m_tree.remove(camera.description());
    }

    OpenFile take(int fd)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_files.find(fd);
        if (found == m_files.end())
            return {};
        OpenFile file = found->second;
        m_files.erase(found);
        m_emulatedFd[fd] = false;
        return file;
    }

    SysfsTree m_tree;
    std::mutex m_mutex;
    std::vector<std::shared_ptr<EmulatedCamera>> m_cameras;
    std::map<int, OpenFile> m_files;
    // Mirrors the keys of m_files; open() and take() change both under m_mutex.
    std::atomic<bool> m_emulatedFd[kTrackedFds] = {};
};

// Made once and never destroyed: programs may still close or poll nodes while they exit.
Emulation* g_emulation = nullptr;

// Null both when no emulation was made and when its tree is not valid, so the C functions below
// need one test before falling back to their inactive answer.
Emulation* emulation()
{
    return g_emulation && g_emulation->active() ? g_emulation : nullptr;
}

// Runs when the library is loaded. If the description cannot be used, the emulation stays active
// but without cameras.
__attribute__((constructor)) void startEmulation()
{
    const char* path = std::getenv("KORVEX_V4L2_EMULATION");
    if (!path || !*path)
        return;
    g_emulation = new Emulation();
    if (g_emulation->active())
        g_emulation->load(path);
}

__attribute__((destructor)) void removeEmulationFolder()
{
    // Only the folder goes; the cameras stay for threads that outlive this.
    if (g_emulation)
        g_emulation->removeFolder();
}

}  // namespace
}  // namespace korvex_v4l2

using korvex_v4l2::emulation;

extern "C" {

int korvex_v4l2_emulation_load(const char* path)
{
    // Lets a program start the emulation by this call alone, when the environment variable was not
    // set.
    if (!korvex_v4l2::g_emulation)
        korvex_v4l2::g_emulation = new korvex_v4l2::Emulation();
    return emulation() && path ? emulation()->load(path) : -1;
}

int korvex_emu_redirect(const char* path, char* out, size_t size)
{
    if (!emulation())
        return 0;
    const std::string redirected = emulation()->tree().redirect(path);
    // The terminator needs room too: a path of 10 characters fits only if size is at least 11. On
    // 0 the output is left untouched.
    if (redirected.empty() || redirected.size() >= size)
        return 0;
    std::memcpy(out, redirected.c_str(), redirected.size() + 1);
    return 1;
}

void korvex_emu_unredirect(char* resolved)
{
    if (!emulation() || !resolved)
        return;
    const std::string seen = emulation()->tree().unredirect(resolved);
    // Rewrites the caller's buffer in place; no size is passed, so it must have room for the
    // result and its terminator.
    std::memmove(resolved, seen.c_str(), seen.size() + 1);
}

const char* korvex_emu_dev_folder(void)
{
    static std::string folder;
    if (!emulation())
        return nullptr;
    // The returned pointer refers to this static string, which each active call assigns again, so
    // copy it to keep it.
    folder = emulation()->tree().root() + "/dev";
    return folder.c_str();
}

int korvex_emu_open(const char* path, int flags)
{
    return emulation() ? emulation()->open(path, flags) : -2;
}

int korvex_emu_is_fd(int fd)
{
    return emulation() && emulation()->isEmulated(fd);
}

void korvex_emu_close(int fd)
{
    if (emulation())
        emulation()->close(fd);
}

int korvex_emu_ioctl(int fd, unsigned long request, void* argument)
{
    // The local copy keeps the camera alive for the whole call, even if load() replaces the
    // cameras meanwhile, and m_mutex is not held while the camera works.
    const korvex_v4l2::OpenFile file = emulation() ? emulation()->find(fd) : korvex_v4l2::OpenFile{};
    return file.camera ? file.camera->ioctl(fd, file.metadata, request, argument) : -EBADF;
}

int korvex_emu_buffer_memory(int fd, off_t offset, size_t length)
{
    const korvex_v4l2::OpenFile file = emulation() ? emulation()->find(fd) : korvex_v4l2::OpenFile{};
    // Only the capture node has buffers to map; a metadata descriptor gets -1.
    return file.camera && !file.metadata ? file.camera->memoryFor(static_cast<size_t>(offset), length) : -1;
}

int korvex_emu_poll_events(int fd)
{
    const korvex_v4l2::OpenFile file = emulation() ? emulation()->find(fd) : korvex_v4l2::OpenFile{};
    return file.camera ? file.camera->pollEvents(fd, file.metadata) : -1;
}

int korvex_emu_node_minor(const char* path)
{
    return emulation() ? emulation()->nodeMinor(path) : -1;
}

int korvex_emu_fd_minor(int fd)
{
    const korvex_v4l2::OpenFile file = emulation() ? emulation()->find(fd) : korvex_v4l2::OpenFile{};
    return file.camera ? file.minor : -1;
}

size_t korvex_emu_node_names(char (*names)[32], size_t max)
{
    if (!emulation())
        return 0;
    size_t count = 0;
    for (const std::string& name : emulation()->nodeNames()) {
        if (count == max)
            break;
        // Each slot holds 31 characters and the terminator; snprintf cuts off anything longer.
        std::snprintf(names[count++], 32, "%s", name.c_str());
    }
    return count;
}

}  // extern "C"
