#include "V4L2Device.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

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
    return UniqueFd(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
}

bool isStreamingCaptureNode(int fd)
{
    v4l2_capability caps{};
    if (xioctl(fd, VIDIOC_QUERYCAP, &caps) < 0)
        return false;
    const uint32_t nodeCaps = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
    return (nodeCaps & V4L2_CAP_VIDEO_CAPTURE) && (nodeCaps & V4L2_CAP_STREAMING);
}

bool isConvertiblePixelFormat(uint32_t fourcc)
{
    return fourcc == V4L2_PIX_FMT_MJPEG || fourcc == V4L2_PIX_FMT_JPEG || fourcc == V4L2_PIX_FMT_YUYV ||
           fourcc == V4L2_PIX_FMT_NV12;
}

namespace {

void appendFrameSizes(int fd, uint32_t fourcc, std::vector<FrameFormat>& formats)
{
    for (uint32_t index = 0;; ++index) {
        v4l2_frmsizeenum size{};
        size.index = index;
        size.pixel_format = fourcc;
        if (xioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) < 0)
            return;
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            formats.push_back({static_cast<int>(size.discrete.width), static_cast<int>(size.discrete.height), fourcc});
            continue;
        }
        // A size range: offer its largest and smallest size.
        formats.push_back({static_cast<int>(size.stepwise.max_width), static_cast<int>(size.stepwise.max_height), fourcc});
        formats.push_back({static_cast<int>(size.stepwise.min_width), static_cast<int>(size.stepwise.min_height), fourcc});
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
