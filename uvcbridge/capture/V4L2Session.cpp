/*
 * Streams frames from a V4L2 camera through memory-mapped buffers, converts them to BGRA and hands
 * them to the receiver. startRunning() sets the format, maps and queues the buffers and starts a
 * capture thread, which sleeps in poll() on the device and on an eventfd through which
 * setVideoSettings() and stopRunning() interrupt it. The thread applies new settings itself by
 * tearing the stream down and building it again. stopRunning() joins the thread before releasing
 * the stream, and is also needed before a restart when a capture ended on its own, because
 * m_running stays set until then.
 */
#include "V4L2Session.h"

#include "FormatChoice.h"

#include <linux/videodev2.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace uvcbridge {
namespace {

constexpr uint32_t kBufferCount = 4;
// A camera may fail one transfer now and then; only errors in a row end the capture.
constexpr int kIoErrorsTolerated = 3;

size_t largestFrameBytes(const std::vector<FrameFormat>& formats)
{
    size_t largest = 0;
    for (const FrameFormat& format : formats)
        largest = std::max(largest, static_cast<size_t>(format.width) * format.height * 4);
    return largest;
}

}  // namespace

V4L2Session::V4L2Session(UniqueFd device, std::vector<FrameFormat> formats, FrameReceiver* receiver)
    : m_device(std::move(device)),
      m_wakeEvent(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      m_formats(bestFormatPerSize(formats)),
      m_receiver(receiver)
{
}

V4L2Session::~V4L2Session()
{
    stopRunning();
}

void V4L2Session::setVideoSettings(const VideoSettings& settings)
{
    {
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        m_settings = settings;
        m_settingsChanged = true;
    }
    wake();
}

bool V4L2Session::startRunning()
{
    if (m_running || !m_wakeEvent.valid())
        return false;
    VideoSettings settings;
    {
        // Copied out so that the slow device calls run without the lock. Clearing the flag keeps
        // the thread from configuring the same settings again.
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        settings = m_settings;
        m_settingsChanged = false;
    }
    if (!configureStream(settings))
        return false;
    // Set before the thread starts, or captureLoop() could see false and end at once.
    m_running = true;
    m_thread = std::thread(&V4L2Session::captureLoop, this);
    return true;
}

// Must not be called from the receiver's callbacks: they run on the capture thread, which cannot
// join itself. When nothing is running, it leaves a pending wake behind, which the next run
// absorbs.
void V4L2Session::stopRunning()
{
    m_running = false;
    wake();
    if (m_thread.joinable())
        m_thread.join();
    releaseStream();
}

void V4L2Session::wake()
{
    // The eventfd adds up writes and stays readable until read, so a wake sent before the thread
    // reaches poll() is not lost, and several count as one.
    const uint64_t one = 1;
    if (m_wakeEvent.valid())
        (void)::write(m_wakeEvent.get(), &one, sizeof one);
}

const FrameFormat* V4L2Session::formatFor(const VideoSettings& settings) const
{
    if (m_formats.empty())
        return nullptr;
    if (settings.width <= 0 || settings.height <= 0)
        return &m_formats.front();
    for (const FrameFormat& format : m_formats) {
        if (format.width == settings.width && format.height == settings.height)
            return &format;
    }
    // An unlisted size falls back to the first format instead of failing; the receiver learns the
    // real size from each frame.
    return &m_formats.front();
}

// Records why a step failed, from errno, and reports failure.
bool V4L2Session::fail(const char* step)
{
    // Saved first, since building the strings may change errno.
    const int error = errno;
    m_startFailure = error == EBUSY ? std::string("the camera is in use by another program")
                                    : std::string(step) + ": " + std::strerror(error);
    return false;
}

bool V4L2Session::setFormat(const FrameFormat& format)
{
    v4l2_format request{};
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.fmt.pix.width = static_cast<uint32_t>(format.width);
    request.fmt.pix.height = static_cast<uint32_t>(format.height);
    request.fmt.pix.pixelformat = format.fourcc;
    request.fmt.pix.field = V4L2_FIELD_ANY;
    if (xioctl(m_device.get(), VIDIOC_S_FMT, &request) < 0)
        return fail("VIDIOC_S_FMT");
    if (!isConvertiblePixelFormat(request.fmt.pix.pixelformat)) {
        m_startFailure = "the camera chose a pixel format that cannot be shown";
        return false;
    }
    // The driver may adjust the request and still succeed, so the values it wrote back count, not
    // those asked for.
    m_fourcc = request.fmt.pix.pixelformat;
    m_width = static_cast<int>(request.fmt.pix.width);
    m_height = static_cast<int>(request.fmt.pix.height);
    m_bytesPerLine = request.fmt.pix.bytesperline;
    return true;
}

// Drivers start a size at its default rate, often not its highest.
void V4L2Session::requestFrameRate(uint32_t fps)
{
    if (fps == 0)
        return;
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // The interval in seconds, 1/30 for 30 fps. A driver may refuse it; capture then goes on at
    // the driver's own rate.
    parm.parm.capture.timeperframe = {1, fps};
    (void)xioctl(m_device.get(), VIDIOC_S_PARM, &parm);
}

bool V4L2Session::configureStream(const VideoSettings& settings)
{
    // Drivers may refuse a new format while buffers are allocated, so the old stream goes first.
    releaseStream();
    m_startFailure.clear();
    const FrameFormat* format = formatFor(settings);
    if (!format || !setFormat(*format))
        return false;
    requestFrameRate(format->fps);
    // Sized for the largest listed format, so that a later switch seldom reallocates; the driver's
    // own choice may be larger still. 1920x1080 takes 8,294,400 bytes.
    const size_t needed = std::max(largestFrameBytes(m_formats), static_cast<size_t>(m_width) * m_height * 4);
    if (m_bgra.size() < needed)
        m_bgra.resize(needed);
    if (!mapBuffers())
        return false;
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(m_device.get(), VIDIOC_STREAMON, &type) < 0) {
        fail("VIDIOC_STREAMON");
        unmapBuffers();
        return false;
    }
    m_streaming = true;
    m_ioErrorsInARow = 0;
    return true;
}

bool V4L2Session::mapBuffers()
{
    v4l2_requestbuffers request{};
    request.count = kBufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (xioctl(m_device.get(), VIDIOC_REQBUFS, &request) < 0)
        return fail("VIDIOC_REQBUFS");
    // No errno to report here, so m_startFailure stays empty and captureLoop() gives a general
    // reason.
    if (request.count == 0)
        return false;
    // The driver may grant another number than kBufferCount, so its count rules. Buffers are
    // queued here because it fills only queued ones.
    for (uint32_t index = 0; index < request.count; ++index) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = index;
        if (xioctl(m_device.get(), VIDIOC_QUERYBUF, &buffer) < 0)
            break;
        void* start = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_device.get(), buffer.m.offset);
        if (start == MAP_FAILED)
            break;
        m_buffers.push_back({start, buffer.length});
        if (xioctl(m_device.get(), VIDIOC_QBUF, &buffer) < 0)
            break;
    }
    if (m_buffers.size() == request.count)
        return true;
    // Called before unmapBuffers(), whose own calls may change errno.
    fail("mapping the camera's buffers");
    unmapBuffers();
    return false;
}

void V4L2Session::unmapBuffers()
{
    for (const MappedBuffer& buffer : m_buffers)
        munmap(buffer.start, buffer.length);
    m_buffers.clear();
    // A request with count 0 frees the driver's buffers, even those never mapped here. The
    // mappings go first, as a driver may refuse to free buffers still mapped.
    v4l2_requestbuffers release{};
    release.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    release.memory = V4L2_MEMORY_MMAP;
    (void)xioctl(m_device.get(), VIDIOC_REQBUFS, &release);
}

void V4L2Session::releaseStream()
{
    if (m_streaming) {
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        (void)xioctl(m_device.get(), VIDIOC_STREAMOFF, &type);
        m_streaming = false;
    }
    if (!m_buffers.empty())
        unmapBuffers();
}

// Only reports; the thread ends by returning, and the stream stays allocated until stopRunning().
void V4L2Session::endCapture(const std::string& reason)
{
    m_receiver->didEndCapture(reason);
}

// Waits without a timeout: a stalled camera costs nothing until frames come again.
void V4L2Session::captureLoop()
{
    while (m_running) {
        pollfd watched[2] = {{m_device.get(), POLLIN, 0}, {m_wakeEvent.get(), POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return endCapture(std::string("waiting for a frame: ") + std::strerror(errno));
        }
        if (watched[1].revents & POLLIN) {
            // Reading resets the event's count; otherwise poll() would return at once from then
            // on.
            uint64_t count = 0;
            (void)::read(m_wakeEvent.get(), &count, sizeof count);
            if (!m_running)
                return;
            if (!applyPendingSettings())
                return endCapture(m_startFailure.empty() ? "the new frame size could not be set" : m_startFailure);
        }
        // An unplugged camera reports an error; the dequeue says which.
        const bool failed = (watched[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
        // When deliverNewestFrame() returns false it has already told the receiver why. After a
        // change of settings above, revents still describes the old stream; a dequeue that finds
        // no frame yet is no error.
        if ((failed || (watched[0].revents & POLLIN)) && !deliverNewestFrame())
            return;
        if (failed)
            return endCapture("the camera stopped streaming");
    }
}

bool V4L2Session::applyPendingSettings()
{
    VideoSettings settings;
    {
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        // The wake may be left from an earlier stop, or startRunning() may already have taken its
        // settings; the stream then goes on undisturbed.
        if (!m_settingsChanged)
            return true;
        settings = m_settings;
        m_settingsChanged = false;
    }
    return configureStream(settings);
}

// Takes every frame that is ready, gives the others straight back and
// delivers only the last one, so a slow receiver never falls behind.
bool V4L2Session::deliverNewestFrame()
{
    v4l2_buffer newest{};
    bool haveFrame = false;
    for (;;) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        if (xioctl(m_device.get(), VIDIOC_DQBUF, &buffer) < 0) {
            if (errno == EAGAIN)
                break;
            if (dequeueFailed())
                return false;
            // A tolerated error ends the draining; a frame already taken is still delivered.
            break;
        }
        m_ioErrorsInARow = 0;
        // With three frames ready, the first two are queued again here and the third is delivered.
        if (haveFrame)
            (void)xioctl(m_device.get(), VIDIOC_QBUF, &newest);
        newest = buffer;
        haveFrame = true;
    }
    if (!haveFrame)
        return true;
    // The buffer is queued again only after delivery, as the driver may overwrite a queued one.
    deliver(newest);
    if (xioctl(m_device.get(), VIDIOC_QBUF, &newest) == 0)
        return true;
    endCapture(std::string("VIDIOC_QBUF: ") + std::strerror(errno));
    return false;
}

// True when the error ends the capture; a few I/O errors in a row are retried.
bool V4L2Session::dequeueFailed()
{
    const int error = errno;
    // Three EIO in a row pass and the fourth ends the capture; a successful dequeue sets the count
    // back to 0.
    if (error == EIO && ++m_ioErrorsInARow <= kIoErrorsTolerated)
        return false;
    endCapture(error == ENODEV ? std::string("the camera was unplugged")
                               : std::string("VIDIOC_DQBUF: ") + std::strerror(error));
    return true;
}

void V4L2Session::deliver(const v4l2_buffer& buffer)
{
    // A damaged frame is dropped here; the caller still gives its buffer back.
    if ((buffer.flags & V4L2_BUF_FLAG_ERROR) || buffer.index >= m_buffers.size())
        return;
    const MappedBuffer& mapped = m_buffers[buffer.index];
    const size_t used = std::min<size_t>(buffer.bytesused, mapped.length);
    // Straight into the receiver's buffer when it offers one: no copy after the conversion.
    const size_t frameBytes = static_cast<size_t>(m_width) * m_height * 4;
    uint8_t* offered = m_receiver->frameDestination(frameBytes);
    uint8_t* destination = offered ? offered : m_bgra.data();
    const size_t capacity = offered ? frameBytes : m_bgra.size();
    const ConvertedSize size = m_converter.toBGRA(m_fourcc, static_cast<const uint8_t*>(mapped.start), used, m_width,
                                                  m_height, destination, capacity, m_bytesPerLine);
    if (!size.ok())
        return;
    m_receiver->didOutputFrame({destination, size.width, size.height, size.width * 4});
}

}  // namespace uvcbridge
