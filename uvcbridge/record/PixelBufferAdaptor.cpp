/*
 * Runs a ring of kQueueDepth slots between one appending thread and the encoder thread. m_first
 * and m_queued, guarded by m_mutex, say which slots hold pictures: AppendPixelBuffer fills the
 * slot behind the last queued one, while Run takes the oldest, converts it and gives the slot
 * back. Finish lets Run empty the queue and drain the encoder before it joins the thread.
 */
#include "PixelBufferAdaptor.h"

#include "MovieWriterInput.h"

#include <cstring>

PixelBufferAdaptor::PixelBufferAdaptor(MovieWriterInput& input, MovieWriter& writer, int width, int height)
    : m_input(input), m_writer(writer), m_width(width), m_height(height), m_slots(kQueueDepth)
{
    for (Slot& slot : m_slots)
        slot.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    m_thread = std::thread(&PixelBufferAdaptor::Run, this);
}

PixelBufferAdaptor::~PixelBufferAdaptor()
{
    Finish();
}

bool PixelBufferAdaptor::IsReadyForMoreMediaData() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queued < kQueueDepth && !m_finishing && !m_failed.load();
}

bool PixelBufferAdaptor::AppendPixelBuffer(const uint8_t* pixels, int stride, int64_t pts)
{
    int index = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queued == kQueueDepth || m_finishing || m_failed.load())
            return false;
        // With m_first 3 and two queued, slots 3 and 0 are taken and (3 + 2) % 4 gives slot 1.
        index = (m_first + m_queued) % kQueueDepth;
    }
    // The encoder thread does not look at a slot before it is queued, so the
    // copy runs without the lock.
    Slot& slot = m_slots[static_cast<size_t>(index)];
    CopyInto(slot, pixels, stride);
    slot.pts = pts;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_queued;
    }
    m_wake.notify_one();
    return true;
}

void PixelBufferAdaptor::CopyInto(Slot& slot, const uint8_t* pixels, int stride) const
{
    const size_t rowBytes = static_cast<size_t>(m_width) * 4;
    if (static_cast<size_t>(stride) == rowBytes) {
        std::memcpy(slot.pixels.data(), pixels, slot.pixels.size());
        return;
    }
    // Padded rows are copied one by one, leaving out the bytes past the width.
    for (int row = 0; row < m_height; ++row)
        std::memcpy(slot.pixels.data() + row * rowBytes, pixels + static_cast<size_t>(row) * stride, rowBytes);
}

bool PixelBufferAdaptor::Finish()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finishing = true;
    }
    m_wake.notify_one();
    // The destructor calls this again after an explicit Finish; the thread is no longer joinable
    // then.
    if (m_thread.joinable())
        m_thread.join();
    return !m_failed.load();
}

void PixelBufferAdaptor::Run()
{
    const Slot* slot = nullptr;
    while (TakePicture(slot)) {
        if (m_failed.load()) {  // the file is lost past this point
            FreeSlot();
            continue;
        }
        const bool loaded = m_input.LoadPicture(slot->pixels.data(), slot->pts);
        // LoadPicture has converted the pixels into the encoder's own picture, so the next append
        // can have the slot while the encoding runs.
        FreeSlot();
        if (!loaded || !m_input.EncodePicture(m_writer))
            m_failed = true;
    }
    if (!m_failed.load() && !m_input.MarkAsFinished(m_writer))
        m_failed = true;
}

// Waits for the oldest queued picture; false once finishing with none left.
bool PixelBufferAdaptor::TakePicture(const Slot*& slot)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Finishing alone does not end the work: pictures still queued are handed out first.
    m_wake.wait(lock, [this] { return m_queued > 0 || m_finishing; });
    if (m_queued == 0)
        return false;
    slot = &m_slots[static_cast<size_t>(m_first)];
    return true;
}

void PixelBufferAdaptor::FreeSlot()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_first = (m_first + 1) % kQueueDepth;
    --m_queued;
}
