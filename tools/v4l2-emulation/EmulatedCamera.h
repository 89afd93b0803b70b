// One emulated uvcvideo camera: its capture node and metadata node answer
// the V4L2 ioctls, and a producer thread fills queued buffers at the chosen
// frame interval. Every open file of the camera is an eventfd that is
// readable while a filled buffer waits, so poll and select work on it.
#pragma once

#include "CameraDescription.h"
#include "TestPicture.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <sys/time.h>

namespace korvex_v4l2 {

class EmulatedCamera {
public:
    // onUnplug runs once when the camera leaves (a fault), without the camera's lock.
    EmulatedCamera(CameraDescription description, std::function<void(EmulatedCamera&)> onUnplug);
    ~EmulatedCamera();
    EmulatedCamera(const EmulatedCamera&) = delete;
    EmulatedCamera& operator=(const EmulatedCamera&) = delete;

    const CameraDescription& description() const { return m_description; }
    bool present() const;
    // Takes the camera away: every later call on its files fails with ENODEV.
    void unplug();

    void attach(int fd);
    void detach(int fd);
    // 0 or a negative errno.
    int ioctl(int fd, bool metadata, unsigned long request, void* argument);
    // The memory file behind the buffers and the offset to map; -1 when none.
    int memoryFor(size_t offset, size_t length) const;
    // poll() events of a file: POLLIN when a buffer is done, POLLERR when
    // nothing can come; -1 when the answer is "wait on the eventfd".
    short pollEvents(int fd, bool metadata) const;

private:
    enum class BufferState { Dequeued, Queued, Done };
    struct Buffer {
        size_t offset = 0;
        size_t length = 0;
        BufferState state = BufferState::Dequeued;
        uint32_t bytesUsed = 0;
        uint32_t sequence = 0;
        timeval timestamp{};
    };
    struct Control {
        ControlDescription described;
        uint32_t id;
        const char* kernelName;
        uint32_t type;
        std::vector<const char*> menu;
    };

    int captureIoctl(int fd, unsigned long request, void* argument);
    int metadataIoctl(unsigned long request, void* argument);
    int commonIoctl(bool metadata, unsigned long request, void* argument, bool* handled);
    int querycap(bool metadata, void* argument) const;
    int enumFormat(void* argument) const;
    int enumFrameSizes(void* argument) const;
    int enumFrameIntervals(void* argument) const;
    int getFormat(void* argument) const;
    int setFormat(int fd, void* argument, bool apply);
    int getParm(void* argument) const;
    int setParm(void* argument);
    int requestBuffers(int fd, void* argument);
    int queryBuffer(int fd, void* argument) const;
    int queueBuffer(int fd, void* argument);
    int dequeueBuffer(int fd, void* argument, std::unique_lock<std::mutex>& lock);
    int streamOn(int fd, std::unique_lock<std::mutex>& lock);
    int streamOff(int fd, std::unique_lock<std::mutex>& lock);
    int queryControl(void* argument) const;
    int queryExtControl(void* argument) const;
    int queryMenu(void* argument) const;
    int getControl(void* argument) const;
    int setControl(void* argument);
    int extControls(unsigned long request, void* argument);

    const Control* findControl(uint32_t id) const;
    Control* findControl(uint32_t id);
    template <typename Query>
    const Control* controlAsked(Query* query) const;
    const Control* nextControl(uint32_t id) const;
    int32_t validControlValue(const Control& control, int32_t value) const;
    bool ownsQueue(int fd) const;
    void freeBuffers();
    void stopProducer(std::unique_lock<std::mutex>& lock);
    void produce();
    bool waitForNextFrame(std::unique_lock<std::mutex>& lock, struct timespec& next);
    // Holds a frame that became ready at `ready` for delayMs; false when the camera stops or leaves meanwhile.
    bool holdReadyFrame(std::unique_lock<std::mutex>& lock, const struct timespec& ready, double delayMs);
    void finishFrame(size_t index, size_t bytesUsed, uint32_t sequence, const struct timespec& ready);
    void signal(int fd);
    void drain(int fd);
    PictureFormat pictureFormat() const;
    void fillBuffer(uint32_t index, void* argument) const;
    uint32_t currentFps() const;

    CameraDescription m_description;
    std::function<void(EmulatedCamera&)> m_onUnplug;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_present = true;
    std::set<int> m_files;
    std::vector<Control> m_controls;

    size_t m_formatIndex = 0;
    size_t m_sizeIndex = 0;
    uint32_t m_fps = 0;

    int m_owner = -1;
    bool m_ownerSignalled = false;
    int m_memory = -1;
    uint8_t* m_mapped = nullptr;
    size_t m_mappedLength = 0;
    std::vector<Buffer> m_buffers;
    std::deque<size_t> m_queued;
    std::deque<size_t> m_done;
    bool m_streaming = false;
    bool m_stopProducing = false;
    std::thread m_producer;
    uint32_t m_sequence = 0;
    uint32_t m_framesMade = 0;  // over the camera's life: what the picture stamps
    bool m_stalled = false;
    bool m_eioSent = false;
    TestPicture m_picture;
};

}  // namespace korvex_v4l2
