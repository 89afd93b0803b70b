// Movie recorder: turns 32-bit BGRA frames into a QuickTime movie with one
// H.264 track. Start and stop come from the GUI thread, frames from the
// camera's capture thread; encoding runs on a thread of its own so that an
// append never waits for the encoder.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class MovieWriter;
class MovieWriterInput;
class PixelBufferAdaptor;

class Record {
public:
    Record();
    ~Record();

    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    // Opens path (UTF-8) as a new movie for width x height frames. The track
    // timescale is fps truncated to an integer; an fps below 1 (the display
    // rate is 0 during the first second) records at kFallbackTimescale.
    // Returns 0 when the recording runs, 1 when it could not start (already
    // recording, bad size, unwritable path); then no file is left behind.
    int StartRecord(char* path, int width, int height, float fps);

    // Appends one frame of width x height BGRA pixels, rows packed. Returns 0
    // when the frame was taken, 1 when it was dropped: not recording, another
    // size than the recording's, or the encoder still busy with the last one.
    int AddDataToRecord(char* pixels, int width, int height);

    // Finishes the movie file; blocks until it is complete. Returns 1 when a
    // write error cut the recording short (the frames written before it stay
    // playable), otherwise 0, also when nothing was recording.
    int StopRecord();

    // True once a write error (disk full) has ended the running recording;
    // frames are dropped from then on until StopRecord.
    bool HasWriteError() const;

    // Timescale for an fps that truncates to less than 1 or more than
    // kMaxTimescale (or is not a number): the camera's rate is unknown then,
    // and 25 is the usual rate of a stream without one.
    static constexpr int kFallbackTimescale = 25;
    static constexpr int kMaxTimescale = 1000;
    static int TimescaleFor(float fps);

private:
    bool OpenMovie(const char* path, int width, int height, float fps);

    std::unique_ptr<MovieWriter> mMovieWriter;
    std::unique_ptr<MovieWriterInput> mMovieWriterInput;
    std::unique_ptr<PixelBufferAdaptor> mMovieWriterAdaptor;
    const std::string fileType;
    const std::string codec;
    uint64_t mFrameNum = 0;
    std::atomic<bool> bRecording{false};
    mutable std::mutex mHasNewFrame;
    std::vector<uint8_t> pixelBuffer;
    float m_nfps = 0.0f;

    // Start and stop are each one transaction; this keeps them apart.
    std::mutex m_controlMutex;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
