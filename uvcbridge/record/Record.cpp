#include "Record.h"

#include "MovieWriter.h"
#include "MovieWriterInput.h"
#include "PixelBufferAdaptor.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstring>
#include <exception>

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

int Record::StartRecord(char* path, int width, int height, float fps)
{
    std::lock_guard<std::mutex> control(m_controlMutex);
    // Starting over a running recording would abandon its file half-written.
    if (mMovieWriter || !path || !MovieWriterInput::IsRecordableSize(width, height))
        return 1;
    try {
        return OpenMovie(path, width, height, fps) ? 0 : 1;
    } catch (const std::exception&) {  // no memory for the frame buffer, no thread
        return 1;
    }
}

bool Record::OpenMovie(const char* path, int width, int height, float fps)
{
    m_nfps = fps;
    std::vector<uint8_t> frameBuffer(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    auto input = MovieWriterInput::Create(codec, width, height, TimescaleFor(m_nfps));
    if (!input)
        return false;
    auto writer = MovieWriter::Create(path, fileType, input->CodecContext());
    if (!writer)
        return false;
    auto adaptor = std::make_unique<PixelBufferAdaptor>(*input, *writer);

    std::lock_guard<std::mutex> lock(mHasNewFrame);
    mMovieWriterInput = std::move(input);
    mMovieWriter = std::move(writer);
    mMovieWriterAdaptor = std::move(adaptor);
    pixelBuffer = std::move(frameBuffer);
    m_nWidth = width;
    m_nHeight = height;
    mFrameNum = 0;
    bRecording = true;
    return true;
}

int Record::AddDataToRecord(char* pixels, int width, int height)
{
    std::lock_guard<std::mutex> lock(mHasNewFrame);
    // A frame of another size (the resolution changed) would not fit the buffer.
    if (!bRecording || !pixels || width != m_nWidth || height != m_nHeight ||
        !mMovieWriterAdaptor->IsReadyForMoreMediaData())
        return 1;
    std::memcpy(pixelBuffer.data(), pixels, pixelBuffer.size());
    mMovieWriterAdaptor->AppendPixelBuffer(pixelBuffer.data(), static_cast<int64_t>(mFrameNum));
    ++mFrameNum;
    return 0;
}

int Record::StopRecord()
{
    std::lock_guard<std::mutex> control(m_controlMutex);
    bRecording = false;
    std::unique_ptr<MovieWriter> writer;
    std::unique_ptr<MovieWriterInput> input;
    std::unique_ptr<PixelBufferAdaptor> adaptor;
    std::vector<uint8_t> frameBuffer;
    {
        // Once these are out, no append can reach the file being finished.
        std::lock_guard<std::mutex> lock(mHasNewFrame);
        writer = std::move(mMovieWriter);
        input = std::move(mMovieWriterInput);
        adaptor = std::move(mMovieWriterAdaptor);
        frameBuffer = std::move(pixelBuffer);
        pixelBuffer.clear();
    }
    if (!writer)
        return 0;
    const bool encoded = adaptor->Finish();
    adaptor.reset();
    const bool written = writer->FinishWriting();
    return encoded && written ? 0 : 1;
}

bool Record::HasWriteError() const
{
    std::lock_guard<std::mutex> lock(mHasNewFrame);
    return mMovieWriterAdaptor && mMovieWriterAdaptor->HasFailed();
}
