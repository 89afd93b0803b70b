// Feeds the encoder on a thread of its own through a small queue of frame
// buffers allocated once per recording. The capture thread copies a frame into
// a free buffer and goes on, so it never waits for the encoder; the queue
// absorbs the encoder's jitter, and only when every buffer is still waiting is
// a frame dropped.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class MovieWriter;
class MovieWriterInput;

class PixelBufferAdaptor {
public:
    // Frames this deep cover a few slow encodes in a row at 30 fps while
    // keeping a 5 MP recording well under 100 MB.
    static constexpr int kQueueDepth = 4;

    // Buffers hold width x height BGRA pixels, the size the encoder takes.
    PixelBufferAdaptor(MovieWriterInput& input, MovieWriter& writer, int width, int height);
    ~PixelBufferAdaptor();

    PixelBufferAdaptor(const PixelBufferAdaptor&) = delete;
    PixelBufferAdaptor& operator=(const PixelBufferAdaptor&) = delete;

    // True while a buffer is free and nothing has failed.
    bool IsReadyForMoreMediaData() const;

    // Copies the top-left width x height pixels of a picture whose rows are
    // stride bytes apart into a free buffer; false, copying nothing, when no
    // buffer is free or the movie has failed. One caller at a time.
    bool AppendPixelBuffer(const uint8_t* pixels, int stride, int64_t pts);

    // Encodes the pictures still queued, drains the encoder and ends the
    // thread. True when every picture went to the writer.
    bool Finish();

    bool HasFailed() const { return m_failed.load(); }

private:
    struct Slot {
        std::vector<uint8_t> pixels;
        int64_t pts = 0;
    };

    void Run();
    bool TakePicture(const Slot*& slot);
    void FreeSlot();
    void CopyInto(Slot& slot, const uint8_t* pixels, int stride) const;

    MovieWriterInput& m_input;
    MovieWriter& m_writer;
    const int m_width;
    const int m_height;
    std::vector<Slot> m_slots;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_first = 0;  // oldest queued slot
    int m_queued = 0;
    bool m_finishing = false;
    std::atomic<bool> m_failed{false};
    std::thread m_thread;
};
