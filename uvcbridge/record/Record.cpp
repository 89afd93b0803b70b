#include "Record.h"

#include "MovieRemux.h"
#include "MovieWriteLock.h"
#include "MovieWriter.h"
#include "MovieWriterInput.h"
#include "PixelBufferAdaptor.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// H.264 in I420 wants even sizes: an odd one loses its last column or row.
int EvenPart(int size)
{
    return size & ~1;
}

}  // namespace

Record::Record() : fileType("mov"), codec("libx264")
{
    // The encoder's statistics after every movie are noise in our output.
    av_log_set_level(AV_LOG_WARNING);
}

Record::~Record()
{
    StopRecord();
}

int Record::TimescaleFor(float fps)
{
    if (!(fps >= 1.0f && fps < static_cast<float>(kMaxTimescale + 1)))
        return kFallbackTimescale;
    return static_cast<int>(fps);
}

int Record::StartRecord(char* path, int width, int height, float fps, FrameTiming timing)
{
    std::lock_guard<std::mutex> control(m_controlMutex);
    // Starting over a running recording would abandon its file half-written.
    if (mMovieWriter || !path || !MovieWriterInput::IsRecordableSize(EvenPart(width), EvenPart(height)))
        return 1;
    m_timing = timing;
    try {
        return OpenMovie(path, width, height, fps) ? 0 : 1;
    } catch (const std::exception&) {  // no memory for the frame buffers, no thread
        return 1;
    }
}

bool Record::OpenMovie(const char* path, int width, int height, float fps)
{
    m_nfps = fps;
    const int rate = TimescaleFor(m_nfps);
    const int timescale = m_timing == FrameTiming::Even ? rate : kArrivalTimescale;
    auto input = MovieWriterInput::Create(codec, EvenPart(width), EvenPart(height), timescale, rate);
    if (!input)
        return false;
    auto writer = MovieWriter::Create(path, fileType, input->CodecContext());
    if (!writer)
        return false;
    auto adaptor = std::make_unique<PixelBufferAdaptor>(*input, *writer, EvenPart(width), EvenPart(height));
    m_writeLock = std::make_unique<MovieWriteLock>(path);

    std::lock_guard<std::mutex> lock(mHasNewFrame);
    mMovieWriterInput = std::move(input);
    mMovieWriter = std::move(writer);
    mMovieWriterAdaptor = std::move(adaptor);
    m_path = path;
    m_nWidth = width;
    m_nHeight = height;
    m_timescale = timescale;
    m_frameTicks = std::max(1, timescale / rate);
    mFrameNum = 0;
    m_lastStamp = -1;
    m_dropped = 0;
    bRecording = true;
    return true;
}

int Record::AddDataToRecord(char* pixels, int width, int height)
{
    std::lock_guard<std::mutex> lock(mHasNewFrame);
    // A frame of another size (the resolution changed) would not fit the buffers.
    if (!bRecording || !pixels || width != m_nWidth || height != m_nHeight || mMovieWriterAdaptor->HasFailed())
        return 1;
    const int64_t stamp = NextStamp();
    if (stamp < 0)
        return 1;
    if (!mMovieWriterAdaptor->AppendPixelBuffer(reinterpret_cast<const uint8_t*>(pixels), width * 4, stamp)) {
        ++m_dropped;
        return 1;
    }
    m_lastStamp = stamp;
    ++mFrameNum;
    return 0;
}

int64_t Record::NextStamp()
{
    if (m_timing == FrameTiming::Even)
        return static_cast<int64_t>(mFrameNum);
    const auto now = std::chrono::steady_clock::now();
    if (mFrameNum == 0) {
        m_firstArrival = now;
        return 0;
    }
    const double seconds = std::chrono::duration<double>(now - m_firstArrival).count();
    const int64_t onTime = std::llround(seconds * m_timescale);
    // Jitter may put two frames on one tick; the later one takes the next
    // tick. A frame that would run more than a tick ahead of time is one more
    // than the timescale can hold.
    const int64_t stamp = std::max(onTime, m_lastStamp + 1);
    return stamp > onTime + 1 ? -1 : stamp;
}

int Record::StopRecord()
{
    std::lock_guard<std::mutex> control(m_controlMutex);
    bRecording = false;
    std::unique_ptr<MovieWriter> writer;
    std::unique_ptr<MovieWriterInput> input;
    std::unique_ptr<PixelBufferAdaptor> adaptor;
    {
        // Once these are out, no append can reach the file being finished.
        std::lock_guard<std::mutex> lock(mHasNewFrame);
        writer = std::move(mMovieWriter);
        input = std::move(mMovieWriterInput);
        adaptor = std::move(mMovieWriterAdaptor);
    }
    if (!writer)
        return 0;
    const int64_t lastFrameTicks = LastFrameTicks();
    const bool encoded = adaptor->Finish();
    adaptor.reset();
    const bool written = writer->FinishWriting();
    const Status status = FinishMovie(encoded && written, lastFrameTicks);
    m_writeLock.reset();
    std::lock_guard<std::mutex> lock(mHasNewFrame);
    m_lastStatus = status;
    return status.writeFailed ? 1 : 0;
}

// Turns the fragments into an ordinary movie. Without room for that copy the
// fragments stay: they play, and the next start repairs them.
int64_t Record::LastFrameTicks() const
{
    if (m_timing == FrameTiming::Even || mFrameNum == 0)
        return m_frameTicks;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_firstArrival).count();
    return std::max<int64_t>(1, std::llround(seconds * m_timescale) - m_lastStamp);
}

Record::Status Record::FinishMovie(bool complete, int64_t lastFrameTicks)
{
    Status status;
    status.writeFailed = !complete;
    status.framesDropped = m_dropped;
    MovieSummary summary;
    if (mFrameNum > 0 && !RemuxToPlainMovie(m_path, summary, lastFrameTicks))
        ReadMovieSummary(m_path, summary);
    status.framesTaken = summary.frames;
    status.durationMs = summary.durationMs;
    // A file without a frame is no movie; one that took frames is never removed, even
    // when it cannot be read back here.
    if (summary.frames == 0 && mFrameNum == 0)
        RemoveIfRegularFile(m_path);
    else if (summary.frames == 0)
        status.framesTaken = static_cast<int64_t>(mFrameNum);
    return status;
}

bool Record::HasWriteError() const
{
    std::lock_guard<std::mutex> lock(mHasNewFrame);
    return mMovieWriterAdaptor && mMovieWriterAdaptor->HasFailed();
}

Record::Status Record::GetStatus() const
{
    std::lock_guard<std::mutex> lock(mHasNewFrame);
    if (!mMovieWriterAdaptor)
        return m_lastStatus;
    Status status;
    status.recording = true;
    status.writeFailed = mMovieWriterAdaptor->HasFailed();
    status.framesTaken = static_cast<int64_t>(mFrameNum);
    status.framesDropped = m_dropped;
    status.durationMs = (m_lastStamp + m_frameTicks) * 1000 / m_timescale;
    return status;
}
