// Feeds the encoder on a thread of its own through a one-picture input slot.
// The capture thread hands a picture over only while the slot is free, so it
// never waits for the encoder; the slot frees as soon as the picture has been
// converted, while its encoding still runs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class MovieWriter;
class MovieWriterInput;

class PixelBufferAdaptor {
public:
    PixelBufferAdaptor(MovieWriterInput& input, MovieWriter& writer);
    ~PixelBufferAdaptor();

    PixelBufferAdaptor(const PixelBufferAdaptor&) = delete;
    PixelBufferAdaptor& operator=(const PixelBufferAdaptor&) = delete;

    // True while the slot is free and nothing has failed.
    bool IsReadyForMoreMediaData() const;

    // Puts pixels into the free slot; they must stay unchanged until the
    // adaptor is ready again.
    void AppendPixelBuffer(const uint8_t* pixels, int64_t pts);

    // Encodes the picture still in the slot, drains the encoder and ends the
    // thread. True when every picture went to the writer.
    bool Finish();

    bool HasFailed() const { return m_failed.load(); }

private:
    void Run();
    bool TakePicture(const uint8_t*& pixels, int64_t& pts);
    void FreeSlot();

    MovieWriterInput& m_input;
    MovieWriter& m_writer;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    const uint8_t* m_pending = nullptr;
    int64_t m_pendingPts = 0;
    bool m_finishing = false;
    std::atomic<bool> m_failed{false};
    std::thread m_thread;
};
