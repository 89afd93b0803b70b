// Small helpers over a V4L2 device node, shared by capture and controls.
#pragma once

#include "CapturePlatform.h"

#include <string>
#include <vector>

namespace uvcbridge {

// Owns a file descriptor.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release();

private:
    int m_fd;
};

// ioctl that retries when interrupted by a signal; -1 with errno on failure.
int xioctl(int fd, unsigned long request, void* argument);

// Opens a node for capture or control without blocking on reads.
UniqueFd openVideoNode(const std::string& path);

// True for nodes that capture video by streaming I/O (not metadata or output nodes).
bool isStreamingCaptureNode(int fd);

// Frame sizes of the formats we can turn into BGRA, in the driver's order.
std::vector<FrameFormat> enumerateFrameFormats(int fd);

// Whether a V4L2 pixel format can be converted to BGRA here.
bool isConvertiblePixelFormat(uint32_t fourcc);

}  // namespace uvcbridge
