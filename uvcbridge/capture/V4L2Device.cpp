/*
 * Wraps the V4L2 calls needed to open a node, judge whether it can capture, and list what it
 * offers. The listings nest: enumerateFrameFormats() walks the pixel formats, appendFrameSizes()
 * the sizes of each, and highestFrameRate() the intervals of each size. An index counts up from 0
 * until the driver refuses it, so a failing ioctl is the normal end of a list and yields what was
 * gathered so far.
 */
#include "V4L2Device.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace uvcbridge {

UniqueFd::~UniqueFd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        // release() empties other, so its destructor will not close the descriptor now held here.
        m_fd = other.release();
    }
    return *this;
}

int UniqueFd::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

int xioctl(int fd, unsigned long request, void* argument)
{
    int result;
    do {
        result = ::ioctl(fd, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

UniqueFd openVideoNode(const std::string& path)
{
    // O_NONBLOCK makes a dequeue with no frame ready return EAGAIN, on which V4L2Session's
    // draining loop depends to end.
    return UniqueFd(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
}

bool isStreamingCaptureNode(int fd)
{
    v4l2_capability caps{};
    if (xioctl(fd, VIDIOC_QUERYCAP, &caps) < 0)
        return false;
    // capabilities describes the whole device, device_caps this node alone; a camera's metadata
    // node could otherwise pass as a capture node.
    const uint32_t nodeCaps = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
    return (nodeCaps & V4L2_CAP_VIDEO_CAPTURE) && (nodeCaps & V4L2_CAP_STREAMING);
}

bool isConvertiblePixelFormat(uint32_t fourcc)
{
    return fourcc == V4L2_PIX_FMT_MJPEG || fourcc == V4L2_PIX_FMT_JPEG || fourcc == V4L2_PIX_FMT_YUYV ||
           fourcc == V4L2_PIX_FMT_NV12;
}

namespace {

uint32_t framesPerSecond(const v4l2_fract& interval)
{
    // An interval is seconds per frame, so the rate is its inverse, rounded down: 1/30 gives 30,
    // 1001/30000 gives 29.
    return interval.numerator == 0 ? 0 : interval.denominator / interval.numerator;
}

// The highest frame rate the device offers for a format at a size; 0 when it does not say.
uint32_t highestFrameRate(int fd, uint32_t fourcc, uint32_t width, uint32_t height)
{
    uint32_t highest = 0;
    for (uint32_t index = 0;; ++index) {
        v4l2_frmivalenum interval{};
        interval.index = index;
        interval.pixel_format = fourcc;
        interval.width = width;
        interval.height = height;
        if (xioctl(fd, VIDIOC_ENUM_FRAMEINTERVALS, &interval) < 0)
            return highest;
        // A range comes as a single entry, and its shortest interval is its highest rate.
        if (interval.type != V4L2_FRMIVAL_TYPE_DISCRETE)
            return std::max(highest, framesPerSecond(interval.stepwise.min));
        highest = std::max(highest, framesPerSecond(interval.discrete));
    }
}

FrameFormat frameFormat(int fd, uint32_t fourcc, uint32_t width, uint32_t height)
{
    return {static_cast<int>(width), static_cast<int>(height), fourcc, highestFrameRate(fd, fourcc, width, height)};
}

void appendFrameSizes(int fd, uint32_t fourcc, std::vector<FrameFormat>& formats)
{
    for (uint32_t index = 0;; ++index) {
        v4l2_frmsizeenum size{};
        size.index = index;
        size.pixel_format = fourcc;
        if (xioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) < 0)
            return;
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            formats.push_back(frameFormat(fd, fourcc, size.discrete.width, size.discrete.height));
            continue;
        }
        // A size range: offer its largest and smallest size.
        formats.push_back(frameFormat(fd, fourcc, size.stepwise.max_width, size.stepwise.max_height));
        formats.push_back(frameFormat(fd, fourcc, size.stepwise.min_width, size.stepwise.min_height));
        // A range is the only entry for its format, so there is no further index to ask for.
        return;
    }
}

}  // namespace

std::vector<FrameFormat> enumerateFrameFormats(int fd)
{
    std::vector<FrameFormat> formats;
    for (uint32_t index = 0;; ++index) {
        v4l2_fmtdesc description{};
        description.index = index;
        description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (xioctl(fd, VIDIOC_ENUM_FMT, &description) < 0)
            break;
        if (isConvertiblePixelFormat(description.pixelformat))
            appendFrameSizes(fd, description.pixelformat, formats);
    }
    return formats;
}

}  // namespace uvcbridge
