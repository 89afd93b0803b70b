/*
 * Answers V4L2 ioctls in user space from a CameraDescription and produces frames on a thread of
 * its own. REQBUFS makes one descriptor the queue owner; its buffers go from Dequeued to Queued by
 * QBUF, are rendered by produce(), become Done in finishFrame() and return to the program through
 * DQBUF. m_mutex guards the changing state, and m_changed wakes both the producer and a blocked
 * DQBUF. Failures are returned as negative errno values. The producer must be joined before the
 * buffers are freed, because it renders into them without holding the lock.
 */
#include "EmulatedCamera.h"

#include "ControlCatalog.h"
#include "FrameLog.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace korvex_v4l2 {
namespace {

constexpr uint32_t kMaxBuffers = 32;
// Packed as the kernel's KERNEL_VERSION does, major << 16 and minor << 8, so this reads as 6.1.0.
constexpr uint32_t kKernelVersion = (6u << 16) | (1u << 8);
constexpr uint32_t kMetadataBufferSize = 10240;
// Buffer lengths are rounded up to this, because a buffer's offset in the memory file is also its
// mmap offset and must fall on a page boundary.
constexpr size_t kPage = 4096;

// Text that is too long is cut to size - 1 bytes, so the field keeps a terminating zero: a 32-byte
// field holds at most 31 characters. Clearing first also keeps stale bytes out of the tail.
void copyText(uint8_t* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(size - 1, text.size()));
}

const char* formatName(uint32_t fourcc)
{
    switch (fourcc) {
    case V4L2_PIX_FMT_MJPEG: return "Motion-JPEG";
    case V4L2_PIX_FMT_YUYV: return "YUYV 4:2:2";
    case V4L2_PIX_FMT_NV12: return "Y/UV 4:2:0";
    case V4L2_PIX_FMT_H264: return "H.264";
    default: return "Unknown";
    }
}

bool isCompressed(uint32_t fourcc)
{
    return fourcc == V4L2_PIX_FMT_MJPEG || fourcc == V4L2_PIX_FMT_H264;
}

// A format outside this list can still be enumerated and selected, but produce() fills no buffer
// for it.
bool canRender(uint32_t fourcc)
{
    return fourcc == V4L2_PIX_FMT_MJPEG || fourcc == V4L2_PIX_FMT_YUYV || fourcc == V4L2_PIX_FMT_NV12;
}

// Length of a row in the first plane, padding included: 640 pixels of YUYV with 64 bytes of
// padding give 1344. Compressed formats have no rows, hence 0.
uint32_t bytesPerLine(const FormatDescription& format, uint32_t width)
{
    switch (format.fourcc) {
    case V4L2_PIX_FMT_YUYV: return width * 2 + format.rowPadding;
    case V4L2_PIX_FMT_NV12: return width + format.rowPadding;
    default: return 0;
    }
}

uint32_t imageSize(const FormatDescription& format, uint32_t width, uint32_t height)
{
    switch (format.fourcc) {
    case V4L2_PIX_FMT_YUYV: return bytesPerLine(format, width) * height;
    // The half-height chroma plane has the same row length as the luma plane, padding included, so
    // the total is one and a half times the luma plane: 640x480 without padding gives 460800.
    case V4L2_PIX_FMT_NV12: return bytesPerLine(format, width) * height * 3 / 2;
    default: return width * height * 2;  // what uvcvideo reports as the largest compressed frame
    }
}

// The size uvcvideo picks for a request: the smallest difference in area.
size_t nearestSize(const FormatDescription& format, uint32_t width, uint32_t height)
{
    size_t best = 0;
    uint64_t bestDistance = UINT64_MAX;
    for (size_t i = 0; i < format.sizes.size(); ++i) {
        const SizeDescription& size = format.sizes[i];
        const uint64_t overlap = static_cast<uint64_t>(std::min(size.width, width)) * std::min(size.height, height);
        // This is the area the two rectangles do not share. For a request of 800x600, 640x480
        // scores 307200 + 480000 - 614400 = 172800 and 1280x720 scores 921600 + 480000 - 960000 =
        // 441600, so 640x480 wins. The 64-bit casts keep the products from overflowing.
        const uint64_t distance = static_cast<uint64_t>(size.width) * size.height +
                                  static_cast<uint64_t>(width) * height - 2 * overlap;
        // The strict comparison keeps the earlier entry on a tie, so of two identical sizes the
        // first in file order is chosen.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// Takes a frame interval, not a rate, and compares its inverse: 1001/30000 is about 29.97 and
// picks 30 from a list of 15 and 30. A zero in either part selects the first rate, and a tie keeps
// the earlier one.
uint32_t nearestFps(const SizeDescription& size, const v4l2_fract& interval)
{
    if (interval.numerator == 0 || interval.denominator == 0)
        return size.fps.front();
    const double wanted = static_cast<double>(interval.denominator) / interval.numerator;
    uint32_t best = size.fps.front();
    for (uint32_t fps : size.fps) {
        if (std::abs(fps - wanted) < std::abs(best - wanted))
            best = fps;
    }
    return best;
}

}  // namespace

// Controls whose name findControlKind() does not know are dropped, so they are neither listed nor
// settable. The rate starts at the first one of the first size of the first format.
EmulatedCamera::EmulatedCamera(CameraDescription description, std::function<void(EmulatedCamera&)> onUnplug)
    : m_description(std::move(description)), m_onUnplug(std::move(onUnplug))
{
    for (const ControlDescription& described : m_description.controls) {
        if (const ControlKind* kind = findControlKind(described.name))
            m_controls.push_back({described, kind->id, kind->kernelName, kind->type, kind->menu});
    }
    // nextControl() returns the first control with a greater id, so enumeration would skip
    // controls if this list were not in ascending order.
    std::sort(m_controls.begin(), m_controls.end(), [](const Control& a, const Control& b) { return a.id < b.id; });
    if (!m_description.formats.empty() && !m_description.formats[0].sizes.empty())
        m_fps = m_description.formats[0].sizes[0].fps.front();
}

// The thread has to be joined before the members go away: it uses the mutex and the mapped
// buffers, and destroying a joinable std::thread terminates the process.
EmulatedCamera::~EmulatedCamera()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    stopProducer(lock);
    freeBuffers();
}

bool EmulatedCamera::present() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_present;
}

// Signals the attached descriptors so that a poll on them wakes, and notifies m_changed so that a
// blocked DQBUF returns -ENODEV and the producer ends. Takes m_mutex itself, so the caller must
// not hold it.
void EmulatedCamera::unplug()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_present = false;
    for (int fd : m_files)
        signal(fd);
    m_changed.notify_all();
}

void EmulatedCamera::attach(int fd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files.insert(fd);
}

// Closing a descriptor that does not own the queue leaves the stream alone. For the owner the
// order is fixed: join the producer, then free the memory it writes to, which also gives up
// ownership.
void EmulatedCamera::detach(int fd)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_files.erase(fd);
    if (m_owner != fd)
        return;
    stopProducer(lock);
    m_streaming = false;
    freeBuffers();
}

// The queue owner's eventfd holds a count exactly while m_ownerSignalled, so
// draining never blocks on a descriptor the program opened blocking.
void EmulatedCamera::signal(int fd)
{
    // Only the owner's writes are limited to one pending count. Other descriptors get a write on
    // each call.
    if (fd == m_owner) {
        if (m_ownerSignalled)
            return;
        m_ownerSignalled = true;
    }
    eventfd_write(fd, 1);
}

// eventfd_read, not read(): the program's read() on a node is answered by the emulation.
void EmulatedCamera::drain(int fd)
{
    if (fd != m_owner || !m_ownerSignalled)
        return;
    m_ownerSignalled = false;
    eventfd_t count = 0;
    eventfd_read(fd, &count);
}

// Returns the events that poll must report regardless of frames, or -1 when there are none. The
// owner may poll before STREAMON as long as a buffer is queued; without streaming or queued
// buffers it gets POLLERR, as does a metadata node or a descriptor that does not own the queue.
short EmulatedCamera::pollEvents(int fd, bool metadata) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_present)
        return POLLERR | POLLHUP;
    if (metadata || m_owner != fd || (!m_streaming && m_queued.empty()))
        return POLLERR;
    return -1;
}

// Maps an mmap request to the memory file: the offset must be exactly one that QUERYBUF reported,
// and the length may be shorter than the buffer but not longer. The descriptor returned still
// belongs to the camera, which closes it in freeBuffers().
int EmulatedCamera::memoryFor(size_t offset, size_t length) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Buffer& buffer : m_buffers) {
        if (buffer.offset == offset && length <= buffer.length)
            return m_memory;
    }
    return -1;
}

int EmulatedCamera::ioctl(int fd, bool metadata, unsigned long request, void* argument)
{
    if (!argument && request != VIDIOC_LOG_STATUS)
        return -EFAULT;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_present)
            return -ENODEV;
    }
    bool handled = false;
    const int common = commonIoctl(metadata, request, argument, &handled);
    if (handled)
        return common;
    return metadata ? metadataIoctl(request, argument) : captureIoctl(fd, request, argument);
}

// Answers the requests that both nodes share. The result counts only when *handled is true;
// otherwise the caller goes on to the handler for its kind of node. Control event subscriptions
// are accepted, but no event is ever queued, so DQEVENT finds none.
int EmulatedCamera::commonIoctl(bool metadata, unsigned long request, void* argument, bool* handled)
{
    *handled = true;
    switch (request) {
    case VIDIOC_QUERYCAP: return querycap(metadata, argument);
    case VIDIOC_G_PRIORITY: *static_cast<uint32_t*>(argument) = V4L2_PRIORITY_DEFAULT; return 0;
    case VIDIOC_S_PRIORITY: return 0;
    case VIDIOC_SUBSCRIBE_EVENT:
        return static_cast<v4l2_event_subscription*>(argument)->type == V4L2_EVENT_CTRL ? 0 : -EINVAL;
    case VIDIOC_UNSUBSCRIBE_EVENT: return 0;
    case VIDIOC_DQEVENT: return -ENOENT;
    default: *handled = false; return -ENOTTY;
    }
}

int EmulatedCamera::querycap(bool metadata, void* argument) const
{
    auto* caps = static_cast<v4l2_capability*>(argument);
    std::memset(caps, 0, sizeof *caps);
    copyText(caps->driver, sizeof caps->driver, m_description.driver);
    copyText(caps->card, sizeof caps->card, m_description.card);
    copyText(caps->bus_info, sizeof caps->bus_info, m_description.busInfo);
    caps->version = kKernelVersion;
    const uint32_t captureCaps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_EXT_PIX_FORMAT;
    const uint32_t metadataCaps = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_EXT_PIX_FORMAT;
    // device_caps describes the node that was opened, while capabilities covers the whole device.
    // A capture node therefore shows the metadata bits only in capabilities, and only when the
    // description has a metadata node.
    caps->device_caps = metadata ? metadataCaps : captureCaps;
    caps->capabilities = captureCaps | (m_description.metadataNode ? metadataCaps : 0) | V4L2_CAP_DEVICE_CAPS;
    return 0;
}

int EmulatedCamera::metadataIoctl(unsigned long request, void* argument)
{
    switch (request) {
    case VIDIOC_ENUM_FMT: {
        auto* description = static_cast<v4l2_fmtdesc*>(argument);
        if (description->type != V4L2_BUF_TYPE_META_CAPTURE || description->index != 0)
            return -EINVAL;
        // The index is saved because the memset wipes the caller's structure before the answer is
        // written.
        const uint32_t index = description->index;
        std::memset(description, 0, sizeof *description);
        description->index = index;
        description->type = V4L2_BUF_TYPE_META_CAPTURE;
        description->pixelformat = V4L2_META_FMT_UVC;
        copyText(description->description, sizeof description->description, "UVC Payload Header Metadata");
        return 0;
    }
    case VIDIOC_G_FMT: case VIDIOC_S_FMT: case VIDIOC_TRY_FMT: {
        auto* format = static_cast<v4l2_format*>(argument);
        if (format->type != V4L2_BUF_TYPE_META_CAPTURE)
            return -EINVAL;
        // The metadata format is fixed, so setting or trying any other one succeeds and hands back
        // this one.
        std::memset(&format->fmt, 0, sizeof format->fmt);
        format->fmt.meta.dataformat = V4L2_META_FMT_UVC;
        format->fmt.meta.buffersize = kMetadataBufferSize;
        return 0;
    }
    default:
        return -EINVAL;
    }
}

// Holds the lock for the whole request, so the handlers called from here must not lock again.
// dequeueBuffer() and streamOff() receive the lock because they release it while waiting, for a
// frame or for the producer to end.
int EmulatedCamera::captureIoctl(int fd, unsigned long request, void* argument)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    switch (request) {
    case VIDIOC_ENUM_FMT: return enumFormat(argument);
    case VIDIOC_ENUM_FRAMESIZES: return enumFrameSizes(argument);
    case VIDIOC_ENUM_FRAMEINTERVALS: return enumFrameIntervals(argument);
    case VIDIOC_G_FMT: return getFormat(argument);
    case VIDIOC_S_FMT: return setFormat(fd, argument, true);
    case VIDIOC_TRY_FMT: return setFormat(fd, argument, false);
    case VIDIOC_G_PARM: return getParm(argument);
    case VIDIOC_S_PARM: return setParm(argument);
    case VIDIOC_REQBUFS: return requestBuffers(fd, argument);
    case VIDIOC_QUERYBUF: return queryBuffer(fd, argument);
    case VIDIOC_QBUF: return queueBuffer(fd, argument);
    case VIDIOC_DQBUF: return dequeueBuffer(fd, argument, lock);
    case VIDIOC_STREAMON: return streamOn(fd, lock);
    case VIDIOC_STREAMOFF: return streamOff(fd, lock);
    case VIDIOC_QUERYCTRL: return queryControl(argument);
    case VIDIOC_QUERY_EXT_CTRL: return queryExtControl(argument);
    case VIDIOC_QUERYMENU: return queryMenu(argument);
    case VIDIOC_G_CTRL: return getControl(argument);
    case VIDIOC_S_CTRL: return setControl(argument);
    case VIDIOC_G_EXT_CTRLS: case VIDIOC_S_EXT_CTRLS: case VIDIOC_TRY_EXT_CTRLS:
        return extControls(request, argument);
    case VIDIOC_ENUMINPUT: {
        auto* input = static_cast<v4l2_input*>(argument);
        if (input->index != 0)
            return -EINVAL;
        std::memset(input, 0, sizeof *input);
        copyText(input->name, sizeof input->name, "Camera 1");
        input->type = V4L2_INPUT_TYPE_CAMERA;
        return 0;
    }
    case VIDIOC_G_INPUT: *static_cast<int*>(argument) = 0; return 0;
    case VIDIOC_S_INPUT: return *static_cast<int*>(argument) == 0 ? 0 : -EINVAL;
    default: return -ENOTTY;
    }
}

int EmulatedCamera::enumFormat(void* argument) const
{
    auto* description = static_cast<v4l2_fmtdesc*>(argument);
    if (description->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || description->index >= m_description.formats.size())
        return -EINVAL;
    const uint32_t fourcc = m_description.formats[description->index].fourcc;
    const uint32_t index = description->index;
    std::memset(description, 0, sizeof *description);
    description->index = index;
    description->type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    description->pixelformat = fourcc;
    description->flags = isCompressed(fourcc) ? V4L2_FMT_FLAG_COMPRESSED : 0;
    copyText(description->description, sizeof description->description, formatName(fourcc));
    return 0;
}

int EmulatedCamera::enumFrameSizes(void* argument) const
{
    auto* size = static_cast<v4l2_frmsizeenum*>(argument);
    for (const FormatDescription& format : m_description.formats) {
        if (format.fourcc != size->pixel_format)
            continue;
        // The first entry with this fourcc decides. An index past its sizes returns -EINVAL, which
        // is how the program learns that the list has ended.
        if (size->index >= format.sizes.size())
            return -EINVAL;
        size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
        size->discrete.width = format.sizes[size->index].width;
        size->discrete.height = format.sizes[size->index].height;
        return 0;
    }
    return -EINVAL;
}

int EmulatedCamera::enumFrameIntervals(void* argument) const
{
    auto* interval = static_cast<v4l2_frmivalenum*>(argument);
    for (const FormatDescription& format : m_description.formats) {
        if (format.fourcc != interval->pixel_format)
            continue;
        for (const SizeDescription& size : format.sizes) {
            if (size.width != interval->width || size.height != interval->height)
                continue;
            if (interval->index >= size.fps.size())
                return -EINVAL;
            interval->type = V4L2_FRMIVAL_TYPE_DISCRETE;
            // The interval is the inverse of the rate, so 30 fps is reported as 1/30.
            interval->discrete = {1, size.fps[interval->index]};
            return 0;
        }
    }
    return -EINVAL;
}

int EmulatedCamera::getFormat(void* argument) const
{
    auto* format = static_cast<v4l2_format*>(argument);
    if (format->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
        return -EINVAL;
    const FormatDescription& described = m_description.formats[m_formatIndex];
    const SizeDescription& size = described.sizes[m_sizeIndex];
    std::memset(&format->fmt, 0, sizeof format->fmt);
    v4l2_pix_format& pix = format->fmt.pix;
    pix.width = size.width;
    pix.height = size.height;
    pix.pixelformat = described.fourcc;
    pix.field = V4L2_FIELD_NONE;
    pix.bytesperline = bytesPerLine(described, size.width);
    pix.sizeimage = imageSize(described, size.width, size.height);
    pix.colorspace = V4L2_COLORSPACE_SRGB;
    return 0;
}

// Serves both S_FMT and TRY_FMT. An unsuitable request is not refused but adjusted: an unknown
// fourcc falls back to the first format, and the size goes to the nearest one listed. The
// structure is rewritten with what was chosen.
int EmulatedCamera::setFormat(int fd, void* argument, bool apply)
{
    auto* format = static_cast<v4l2_format*>(argument);
    if (format->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
        return -EINVAL;
    // The buffers were sized for the current format, so it cannot change until REQBUFS with count
    // 0 or a close releases them. TRY_FMT stays allowed.
    if (apply && !m_buffers.empty() && m_owner != -1)
        return -EBUSY;
    (void)fd;
    size_t formatIndex = 0;
    for (size_t i = 0; i < m_description.formats.size(); ++i) {
        if (m_description.formats[i].fourcc == format->fmt.pix.pixelformat) {
            formatIndex = i;
            break;
        }
    }
    const size_t sizeIndex = nearestSize(m_description.formats[formatIndex], format->fmt.pix.width,
                                         format->fmt.pix.height);
    const size_t oldFormat = m_formatIndex;
    const size_t oldSize = m_sizeIndex;
    // getFormat() reports whatever the members select, so the new choice is stored first and put
    // back below for TRY_FMT. The lock held by captureIoctl() hides the temporary change from
    // other threads.
    m_formatIndex = formatIndex;
    m_sizeIndex = sizeIndex;
    getFormat(argument);
    if (apply) {
        // A new size may not offer the old rate, so the rate returns to that size's default and
        // S_PARM has to come after S_FMT.
        m_fps = m_description.formats[formatIndex].sizes[sizeIndex].fps.front();
    } else {
        m_formatIndex = oldFormat;
        m_sizeIndex = oldSize;
    }
    return 0;
}

uint32_t EmulatedCamera::currentFps() const
{
    return m_fps;
}

int EmulatedCamera::getParm(void* argument) const
{
    auto* parm = static_cast<v4l2_streamparm*>(argument);
    if (parm->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
        return -EINVAL;
    std::memset(&parm->parm, 0, sizeof parm->parm);
    parm->parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
    parm->parm.capture.timeperframe = {1, currentFps()};
    return 0;
}

int EmulatedCamera::setParm(void* argument)
{
    auto* parm = static_cast<v4l2_streamparm*>(argument);
    if (parm->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
        return -EINVAL;
    if (m_streaming)
        return -EBUSY;
    // The nearest listed rate is taken, and getParm() writes it back so that the program sees what
    // it really got.
    m_fps = nearestFps(m_description.formats[m_formatIndex].sizes[m_sizeIndex], parm->parm.capture.timeperframe);
    return getParm(argument);
}

bool EmulatedCamera::ownsQueue(int fd) const
{
    return m_owner == -1 || m_owner == fd;
}

// Returns the queue to the state before REQBUFS, with no owner. The caller holds the lock and has
// made sure that no producer is running. It also works on a half-built set, since an unset mapping
// or memory file is skipped.
void EmulatedCamera::freeBuffers()
{
    // This has to come before m_owner is reset, since drain() ignores descriptors other than the
    // owner.
    if (m_owner >= 0)
        drain(m_owner);
    if (m_mapped)
        munmap(m_mapped, m_mappedLength);
    if (m_memory >= 0)
        ::close(m_memory);
    m_mapped = nullptr;
    m_mappedLength = 0;
    m_memory = -1;
    m_buffers.clear();
    m_queued.clear();
    m_done.clear();
    m_owner = -1;
    m_ownerSignalled = false;
}

// Replaces the current buffer set and makes the caller the queue owner. A count of 0 only frees,
// and a count above kMaxBuffers is cut to 32, which the program reads back from request->count. It
// is refused while streaming, since the producer may be writing to the old buffers.
int EmulatedCamera::requestBuffers(int fd, void* argument)
{
    auto* request = static_cast<v4l2_requestbuffers*>(argument);
    if (request->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || request->memory != V4L2_MEMORY_MMAP)
        return -EINVAL;
    request->capabilities = V4L2_BUF_CAP_SUPPORTS_MMAP | V4L2_BUF_CAP_SUPPORTS_ORPHANED_BUFS;
    if (m_description.faults.busy && request->count > 0)
        return -EBUSY;
    if (!ownsQueue(fd) || m_streaming)
        return -EBUSY;
    freeBuffers();
    if (request->count == 0)
        return 0;
    const FormatDescription& format = m_description.formats[m_formatIndex];
    const SizeDescription& size = format.sizes[m_sizeIndex];
    // Rounded up to whole pages: 320x180 YUYV needs 115200 bytes, a little over 28 pages, so each
    // buffer takes 29 pages or 118784 bytes.
    const size_t length = (imageSize(format, size.width, size.height) + kPage - 1) / kPage * kPage;
    const uint32_t count = std::min(request->count, kMaxBuffers);
    // A fresh memory file each time: mappings of older buffers stay valid, as orphaned buffers do.
    m_memory = memfd_create("korvex-v4l2-buffers", MFD_CLOEXEC);
    m_mappedLength = length * count;
    // On failure freeBuffers() closes the memory file if there is one. m_owner is not set until
    // the end, so a failed request leaves the queue free for any descriptor.
    if (m_memory < 0 || ftruncate(m_memory, static_cast<off_t>(m_mappedLength)) != 0)
        return freeBuffers(), -ENOMEM;
    void* mapped = mmap(nullptr, m_mappedLength, PROT_READ | PROT_WRITE, MAP_SHARED, m_memory, 0);
    if (mapped == MAP_FAILED)
        return m_mapped = nullptr, freeBuffers(), -ENOMEM;
    m_mapped = static_cast<uint8_t*>(mapped);
    for (uint32_t i = 0; i < count; ++i)
        m_buffers.push_back({i * length, length, BufferState::Dequeued, 0, 0, {}});
    m_owner = fd;
    request->count = count;
    return 0;
}

// Writes the full v4l2_buffer answer for QUERYBUF, QBUF and DQBUF. The flags follow the state at
// the time of the call, so the callers change the state first: a buffer just dequeued carries
// neither QUEUED nor DONE.
void EmulatedCamera::fillBuffer(uint32_t index, void* argument) const
{
    auto* buffer = static_cast<v4l2_buffer*>(argument);
    const Buffer& held = m_buffers[index];
    std::memset(buffer, 0, sizeof *buffer);
    buffer->index = index;
    buffer->type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer->memory = V4L2_MEMORY_MMAP;
    buffer->m.offset = static_cast<uint32_t>(held.offset);
    buffer->length = static_cast<uint32_t>(held.length);
    buffer->bytesused = held.bytesUsed;
    buffer->sequence = held.sequence;
    buffer->timestamp = held.timestamp;
    buffer->field = V4L2_FIELD_NONE;
    buffer->flags = V4L2_BUF_FLAG_MAPPED | V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC | V4L2_BUF_FLAG_TSTAMP_SRC_SOE;
    if (held.state == BufferState::Queued)
        buffer->flags |= V4L2_BUF_FLAG_QUEUED;
    if (held.state == BufferState::Done)
        buffer->flags |= V4L2_BUF_FLAG_DONE;
}

int EmulatedCamera::queryBuffer(int fd, void* argument) const
{
    auto* buffer = static_cast<v4l2_buffer*>(argument);
    if (m_owner != fd || buffer->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer->index >= m_buffers.size())
        return -EINVAL;
    fillBuffer(buffer->index, argument);
    return 0;
}

// Only a Dequeued buffer is accepted. One that is being rendered has left m_queued but is still in
// state Queued, so queueing it a second time is refused here.
int EmulatedCamera::queueBuffer(int fd, void* argument)
{
    auto* buffer = static_cast<v4l2_buffer*>(argument);
    if (m_owner != fd)
        return m_owner == -1 ? -EINVAL : -EBUSY;
    if (buffer->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer->memory != V4L2_MEMORY_MMAP ||
        buffer->index >= m_buffers.size() || m_buffers[buffer->index].state != BufferState::Dequeued)
        return -EINVAL;
    m_buffers[buffer->index].state = BufferState::Queued;
    m_queued.push_back(buffer->index);
    fillBuffer(buffer->index, argument);
    m_changed.notify_all();
    return 0;
}

int EmulatedCamera::dequeueBuffer(int fd, void* argument, std::unique_lock<std::mutex>& lock)
{
    auto* buffer = static_cast<v4l2_buffer*>(argument);
    if (m_owner != fd)
        return m_owner == -1 ? -EINVAL : -EBUSY;
    if (buffer->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer->memory != V4L2_MEMORY_MMAP)
        return -EINVAL;
    // Read from the descriptor on each call, so a program may switch O_NONBLOCK between calls.
    const bool nonBlocking = (fcntl(fd, F_GETFL) & O_NONBLOCK) != 0;
    for (;;) {
        // The checks run again after each wake-up, because m_changed is also notified for queued
        // buffers, a stopped stream and an unplugged camera. Presence comes first, so frames that
        // were ready at unplug are not handed out.
        if (!m_present)
            return -ENODEV;
        if (!m_streaming)
            return -EINVAL;
        if (!m_done.empty())
            break;
        if (nonBlocking)
            return -EAGAIN;
        m_changed.wait(lock);
    }
    const size_t index = m_done.front();
    // Uses >= because the exact sequence may have been lost for want of a buffer: with eioAtFrame
    // 5 and frame 5 lost, frame 6 triggers the error. The buffer stays at the front of m_done, so
    // the next DQBUF delivers it.
    if (!m_eioSent && m_description.faults.eioAtFrame >= 0 &&
        m_buffers[index].sequence >= static_cast<uint32_t>(m_description.faults.eioAtFrame)) {
        m_eioSent = true;
        return -EIO;
    }
    m_done.pop_front();
    // The descriptor stays readable while more frames wait, and is drained only with the last one.
    if (m_done.empty())
        drain(fd);
    m_buffers[index].state = BufferState::Dequeued;
    fillBuffer(static_cast<uint32_t>(index), argument);
    return 0;
}

int EmulatedCamera::streamOn(int fd, std::unique_lock<std::mutex>& lock)
{
    (void)lock;
    if (m_description.faults.busy)
        return -EBUSY;
    if (m_owner != fd)
        return m_owner == -1 ? -EINVAL : -EBUSY;
    if (m_streaming)
        return 0;
    // m_sequence restarts with each stream but m_framesMade does not, so the fault thresholds
    // count frames across stream restarts.
    m_streaming = true;
    m_stopProducing = false;
    m_sequence = 0;
    m_producer = std::thread(&EmulatedCamera::produce, this);
    return 0;
}

// Asks the producer to end and waits for it. The lock is released during the join because the
// producer needs it to see the flag and return. Other calls can run in that gap, so callers clean
// up the queues only after this returns.
void EmulatedCamera::stopProducer(std::unique_lock<std::mutex>& lock)
{
    m_stopProducing = true;
    m_changed.notify_all();
    if (m_producer.joinable()) {
        // Moving the thread out under the lock means that a second caller arriving during the join
        // finds nothing joinable and does not join twice.
        std::thread producer = std::move(m_producer);
        lock.unlock();
        producer.join();
        lock.lock();
    }
}

int EmulatedCamera::streamOff(int fd, std::unique_lock<std::mutex>& lock)
{
    if (m_owner != fd)
        return m_owner == -1 ? 0 : -EBUSY;
    // m_streaming stays true until the join is over, so REQBUFS from another thread cannot free
    // the buffers in the meantime. A frame finished during the join is discarded below with the
    // rest.
    stopProducer(lock);
    m_streaming = false;
    for (Buffer& buffer : m_buffers)
        buffer.state = BufferState::Dequeued;
    m_queued.clear();
    m_done.clear();
    drain(fd);
    m_changed.notify_all();
    return 0;
}

// Collects what the renderer needs, including a shift from the brightness control. With a range of
// -64 to 64 and default 0, a value of 32 gives 32 * 96 / 64 = 48; the default value gives 0, and
// so does a missing control.
PictureFormat EmulatedCamera::pictureFormat() const
{
    const FormatDescription& format = m_description.formats[m_formatIndex];
    const SizeDescription& size = format.sizes[m_sizeIndex];
    int offset = 0;
    if (const Control* brightness = findControl(V4L2_CID_BRIGHTNESS)) {
        const int span = std::max(std::abs(brightness->described.minimum), std::abs(brightness->described.maximum));
        const int centre = brightness->described.defaultValue;
        offset = span > 0 ? (brightness->described.value - centre) * 96 / span : 0;
    }
    return {format.fourcc, size.width, size.height, bytesPerLine(format, size.width), offset};
}

// Sleeps until the deadline and returns false if the stream stops or the camera leaves first.
// Other notifications do not shorten the wait, because the predicate is checked again. The
// deadline is CLOCK_MONOTONIC time used as steady_clock time, which on Linux is the same clock.
bool EmulatedCamera::waitForNextFrame(std::unique_lock<std::mutex>& lock, timespec& next)
{
    const auto deadline = std::chrono::steady_clock::time_point(
        std::chrono::seconds(next.tv_sec) + std::chrono::nanoseconds(next.tv_nsec));
    m_changed.wait_until(lock, deadline, [this] { return m_stopProducing || !m_present; });
    return !m_stopProducing && m_present;
}

// Body of the producer thread, one pass per frame period. It holds the lock except while waiting,
// rendering or unplugging, and returns as soon as a wait reports a stop.
void EmulatedCamera::produce()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const FaultDescription& faults = m_description.faults;
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    auto advance = [&next](double seconds) {
        // Carries full seconds over: 990000000 ns plus 33333333 ns becomes one more second and
        // 23333333 ns.
        const long long nanos = next.tv_nsec + static_cast<long long>(seconds * 1e9);
        next.tv_sec += nanos / 1000000000;
        next.tv_nsec = nanos % 1000000000;
    };
    for (;;) {
        // Each deadline builds on the previous one rather than on the current time, so rendering
        // time does not slow the rate. At 30 fps the step is 33333333 ns.
        advance(1.0 / std::max<uint32_t>(1, m_fps));
        if (!waitForNextFrame(lock, next))
            return;
        // m_stalled lets this happen only once. The pause is added to the schedule itself, so the
        // frames after it do not rush to catch up.
        if (!m_stalled && faults.stallAfterFrames >= 0 && m_framesMade >= faults.stallAfterFrames) {
            m_stalled = true;
            advance(faults.stallSeconds);
            if (!waitForNextFrame(lock, next))
                return;
        }
        if (faults.unplugAfterFrames >= 0 && m_framesMade >= faults.unplugAfterFrames) {
            // unplug() locks the mutex itself, and the callback also runs without it, so the lock
            // must be released first. With unplugAfterFrames 3, frames 0, 1 and 2 are made and the
            // camera leaves at the fourth tick.
            lock.unlock();
            unplug();
            m_onUnplug(*this);
            return;
        }
        // Both counters advance before a buffer is looked for, so a lost frame leaves a gap in the
        // sequence numbers and still counts towards the stall and unplug thresholds.
        const uint32_t frameNumber = m_framesMade++;
        const uint32_t sequence = m_sequence++;
        if (m_queued.empty() || !canRender(m_description.formats[m_formatIndex].fourcc))
            continue;  // no buffer to fill: the frame is lost, as with a real camera
        const size_t index = m_queued.front();
        m_queued.pop_front();
        // Done under the lock because pictureFormat() reads control values that S_CTRL may change
        // at any time.
        m_picture.prepare(pictureFormat());
        // The copy and the pointer let rendering run unlocked, so ioctls are not held up. The
        // mapping stays in place because it is freed only after this thread has been joined.
        const Buffer buffer = m_buffers[index];
        uint8_t* memory = m_mapped + buffer.offset;
        lock.unlock();
        const size_t used = m_picture.render(frameNumber, memory, buffer.length);
        timespec ready{};
        clock_gettime(CLOCK_MONOTONIC, &ready);
        FrameLog::instance().frameReady(frameNumber, ready);
        lock.lock();
        if (faults.delayMs > 0 && !holdReadyFrame(lock, ready, faults.delayMs))
            return;
        finishFrame(index, used, sequence, ready);
    }
}

// Keeps a rendered frame back until delayMs after it was ready. It works on its own copy of the
// time, so the frame schedule is untouched: ready at 900000000 ns with a delay of 250 ms ends at
// 150000000 ns of the next second. Returns false if the stream stops meanwhile, and the frame is
// then dropped.
bool EmulatedCamera::holdReadyFrame(std::unique_lock<std::mutex>& lock, const timespec& ready, double delayMs)
{
    timespec until = ready;
    const long long nanos = until.tv_nsec + static_cast<long long>(delayMs * 1e6);
    until.tv_sec += nanos / 1000000000;
    until.tv_nsec = nanos % 1000000000;
    return waitForNextFrame(lock, until);
}

// Hands a rendered frame to the program, with the lock held. The poll signal and the entry in
// m_done change under the same lock, so a DQBUF cannot see one without the other.
void EmulatedCamera::finishFrame(size_t index, size_t bytesUsed, uint32_t sequence, const timespec& ready)
{
    Buffer& buffer = m_buffers[index];
    buffer.state = BufferState::Done;
    buffer.bytesUsed = static_cast<uint32_t>(bytesUsed);
    buffer.sequence = sequence;
    // The time is taken before any delayMs wait, so a held frame shows its age. Nanoseconds are
    // cut to microseconds for the timeval.
    buffer.timestamp = {ready.tv_sec, ready.tv_nsec / 1000};
    signal(m_owner);
    m_done.push_back(index);
    m_changed.notify_all();
}

const EmulatedCamera::Control* EmulatedCamera::findControl(uint32_t id) const
{
    for (const Control& control : m_controls) {
        if (control.id == id)
            return &control;
    }
    return nullptr;
}

// Reuses the const search; casting const away is valid because this overload runs only on a
// non-const camera.
EmulatedCamera::Control* EmulatedCamera::findControl(uint32_t id)
{
    return const_cast<Control*>(static_cast<const EmulatedCamera*>(this)->findControl(id));
}

// Finds the smallest id above the given one, relying on the sorted list. Starting from 0 gives the
// first control, and null ends the enumeration.
const EmulatedCamera::Control* EmulatedCamera::nextControl(uint32_t id) const
{
    for (const Control& control : m_controls) {
        if (control.id > id)
            return &control;
    }
    return nullptr;
}

// VIDIOC_QUERYCTRL and VIDIOC_QUERY_EXT_CTRL: the control asked for, or the next one.
template <typename Query>
const EmulatedCamera::Control* EmulatedCamera::controlAsked(Query* query) const
{
    const bool next = (query->id & V4L2_CTRL_FLAG_NEXT_CTRL) != 0;
    // The id has to be taken out before the memset below clears the query, and without its flag
    // bits it would match no control.
    const uint32_t id = query->id & ~(V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND);
    const Control* control = next ? nextControl(id) : findControl(id);
    if (!control)
        return nullptr;
    std::memset(query, 0, sizeof *query);
    query->id = control->id;
    query->type = control->type;
    copyText(reinterpret_cast<uint8_t*>(query->name), sizeof query->name, control->kernelName);
    query->minimum = control->described.minimum;
    query->maximum = control->described.maximum;
    // The step is signed 32-bit in v4l2_queryctrl but unsigned 64-bit in v4l2_query_ext_ctrl, so
    // the cast follows the type in use.
    query->step = static_cast<decltype(query->step)>(control->described.step);
    query->default_value = control->described.defaultValue;
    return control;
}

int EmulatedCamera::queryControl(void* argument) const
{
    return controlAsked(static_cast<v4l2_queryctrl*>(argument)) ? 0 : -EINVAL;
}

int EmulatedCamera::queryExtControl(void* argument) const
{
    auto* query = static_cast<v4l2_query_ext_ctrl*>(argument);
    if (!controlAsked(query))
        return -EINVAL;
    query->elem_size = sizeof(int32_t);
    query->elems = 1;
    return 0;
}

int EmulatedCamera::queryMenu(void* argument) const
{
    auto* item = static_cast<v4l2_querymenu*>(argument);
    const Control* control = findControl(item->id);
    // A menu item is listed only if it has a name and lies between minimum and maximum, so a
    // description can leave out items at either end.
    if (!control || control->type != V4L2_CTRL_TYPE_MENU || item->index >= control->menu.size() ||
        static_cast<int32_t>(item->index) < control->described.minimum ||
        static_cast<int32_t>(item->index) > control->described.maximum)
        return -EINVAL;
    std::memset(item->name, 0, sizeof item->name);
    copyText(item->name, sizeof item->name, control->menu[item->index]);
    return 0;
}

int EmulatedCamera::getControl(void* argument) const
{
    auto* value = static_cast<v4l2_control*>(argument);
    const Control* control = findControl(value->id);
    if (!control)
        return -EINVAL;
    value->value = control->described.value;
    return 0;
}

// Integer controls are clamped and rounded to the step, as the kernel does; a
// menu value outside its range is refused.
int32_t EmulatedCamera::validControlValue(const Control& control, int32_t value) const
{
    const ControlDescription& d = control.described;
    if (control.type == V4L2_CTRL_TYPE_MENU)
        return (value < d.minimum || value > d.maximum || static_cast<size_t>(value) >= control.menu.size()) ? INT32_MIN
                                                                                                            : value;
    value = std::min(d.maximum, std::max(d.minimum, value));
    if (d.step > 1)
        value = d.minimum + (value - d.minimum + d.step / 2) / d.step * d.step;
    return std::min(d.maximum, value);
}

int EmulatedCamera::setControl(void* argument)
{
    auto* value = static_cast<v4l2_control*>(argument);
    Control* control = findControl(value->id);
    if (!control)
        return -EINVAL;
    const int32_t valid = validControlValue(*control, value->value);
    if (valid == INT32_MIN)
        return -EINVAL;
    control->described.value = valid;
    // The program gets back the value that was stored, which may differ from the one it asked for.
    value->value = valid;
    return 0;
}

// Handles get, set and try in one loop over the caller's array and stops at the first failure. Try
// validates and writes back the adjusted value as set does, but leaves the control alone.
int EmulatedCamera::extControls(unsigned long request, void* argument)
{
    auto* controls = static_cast<v4l2_ext_controls*>(argument);
    const bool defaults = controls->which == V4L2_CTRL_WHICH_DEF_VAL;
    for (uint32_t i = 0; i < controls->count; ++i) {
        v4l2_ext_control& item = controls->controls[i];
        Control* control = findControl(item.id);
        if (!control) {
            // For an unknown id, a get names the failing item, while set and try report the count
            // instead. A refused menu value further down is reported by its index.
            controls->error_idx = request == VIDIOC_G_EXT_CTRLS ? i : controls->count;
            return -EINVAL;
        }
        if (request == VIDIOC_G_EXT_CTRLS) {
            item.value = defaults ? control->described.defaultValue : control->described.value;
            continue;
        }
        const int32_t valid = validControlValue(*control, item.value);
        if (valid == INT32_MIN) {
            controls->error_idx = i;
            return -EINVAL;
        }
        if (request == VIDIOC_S_EXT_CTRLS)
            control->described.value = valid;
        item.value = valid;
    }
    return 0;
}

}  // namespace korvex_v4l2
