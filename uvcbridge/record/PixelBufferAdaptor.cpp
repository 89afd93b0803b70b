#include "PixelBufferAdaptor.h"

#include "MovieWriterInput.h"

PixelBufferAdaptor::PixelBufferAdaptor(MovieWriterInput& input, MovieWriter& writer)
    : m_input(input), m_writer(writer), m_thread(&PixelBufferAdaptor::Run, this)
{
}

PixelBufferAdaptor::~PixelBufferAdaptor()
{
    Finish();
}

bool PixelBufferAdaptor::IsReadyForMoreMediaData() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_pending && !m_finishing && !m_failed.load();
}

void PixelBufferAdaptor::AppendPixelBuffer(const uint8_t* pixels, int64_t pts)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending = pixels;
        m_pendingPts = pts;
    }
    m_wake.notify_one();
}

bool PixelBufferAdaptor::Finish()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finishing = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    return !m_failed.load();
}

void PixelBufferAdaptor::Run()
{
    const uint8_t* pixels = nullptr;
    int64_t pts = 0;
    while (TakePicture(pixels, pts)) {
        if (m_failed.load()) {  // the file is lost past this point
            FreeSlot();
            continue;
        }
        const bool loaded = m_input.LoadPicture(pixels, pts);
        FreeSlot();
        if (!loaded || !m_input.EncodePicture(m_writer))
            m_failed = true;
    }
    if (!m_failed.load() && !m_input.MarkAsFinished(m_writer))
        m_failed = true;
}

// Waits for a picture; false once finishing with the slot empty.
bool PixelBufferAdaptor::TakePicture(const uint8_t*& pixels, int64_t& pts)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait(lock, [this] { return m_pending || m_finishing; });
    if (!m_pending)
        return false;
    pixels = m_pending;
    pts = m_pendingPts;
    return true;
}

void PixelBufferAdaptor::FreeSlot()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending = nullptr;
}
