// Movie recorder: turns 32-bit BGRA frames into a QuickTime movie with one
// H.264 track. Start and stop come from the GUI thread, frames from the
// camera's capture thread; encoding runs on a thread of its own behind a
// small queue, so that an append never waits for the encoder.
//
// While recording, the file is written in fragments of about a second, each
// playable once complete, so a crash or a full disk keeps what came before.
// Stop turns the fragments into an ordinary movie whose header holds the
// duration, the frame count and the sample tables.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class MovieWriteLock;
class MovieWriter;
class MovieWriterInput;
class PixelBufferAdaptor;

class Record {
public:
    // How frames are stamped: by when they arrived, so the movie plays at the
    // speed the camera really delivered them, or one tick of 1/timescale
    // apart, for pictures put together into a movie afterwards.
    enum class FrameTiming { Arrival, Even };

    // The running or the last recording, as the caller may tell the user.
    struct Status {
        bool recording = false;
        bool writeFailed = false;   // a write error (disk full) ended it
        int64_t framesTaken = 0;    // frames accepted; after stop, frames in the movie
        int64_t framesDropped = 0;  // frames the queue had no room for
        int64_t durationMs = 0;     // length of the movie; known after stop
    };

    Record();
    ~Record();

    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    // Opens path (UTF-8) as a new movie for width x height frames. An odd
    // width or height loses its last column or row, as H.264 wants even
    // sizes. Evenly timed, the track timescale is fps truncated to an integer
    // (TimescaleFor); stamped by arrival, it is kArrivalTimescale, fine enough
    // for any camera's pace, and fps is only the nominal rate. Returns 0 when the recording runs, 1 when it could
    // not start (already recording, bad size, unwritable path); then no file
    // is left behind.
    int StartRecord(char* path, int width, int height, float fps, FrameTiming timing = FrameTiming::Arrival);

    // Appends one frame of width x height BGRA pixels, rows packed. Returns 0
    // when the frame was taken, 1 when it was dropped: not recording, another
    // size than the recording's, every queued buffer still waiting for the
    // encoder, or (arrival timing) the camera faster than the timescale.
    int AddDataToRecord(char* pixels, int width, int height);

    // Finishes the movie file; blocks until it is complete. A movie without a
    // frame is removed. Returns 1 when a write error cut the recording short
    // (the complete fragments written before it stay playable), otherwise 0,
    // also when nothing was recording.
    int StopRecord();

    // True once a write error (disk full) has ended the running recording;
    // frames are dropped from then on until StopRecord.
    bool HasWriteError() const;

    Status GetStatus() const;

    // Timescale for an fps that truncates to less than 1 or more than
    // kMaxTimescale (or is not a number): the camera's rate is unknown then,
    // and 25 is the usual rate of a stream without one.
    static constexpr int kFallbackTimescale = 25;
    static constexpr int kMaxTimescale = 1000;
    // The usual clock of video streams: a whole number of ticks for 24, 25,
    // 30, 50 and 60 frames a second.
    static constexpr int kArrivalTimescale = 90000;
    static int TimescaleFor(float fps);

private:
    bool OpenMovie(const char* path, int width, int height, float fps);
    // The stamp of a frame arriving now; -1 when it would run ahead of time.
    int64_t NextStamp();
    // Ticks from the last frame's stamp to now: the last frame lasts until the stop.
    int64_t LastFrameTicks() const;
    Status FinishMovie(bool complete, int64_t lastFrameTicks);

    std::unique_ptr<MovieWriter> mMovieWriter;
    std::unique_ptr<MovieWriterInput> mMovieWriterInput;
    std::unique_ptr<PixelBufferAdaptor> mMovieWriterAdaptor;
    const std::string fileType;
    const std::string codec;
    uint64_t mFrameNum = 0;
    std::atomic<bool> bRecording{false};
    mutable std::mutex mHasNewFrame;
    float m_nfps = 0.0f;

    // Start and stop are each one transaction; this keeps them apart.
    std::mutex m_controlMutex;
    std::string m_path;
    std::unique_ptr<MovieWriteLock> m_writeLock;  // held from start to the end of stop
    int m_nWidth = 0;  // of the frames taken; the movie's size may be one less
    int m_nHeight = 0;
    FrameTiming m_timing = FrameTiming::Arrival;
    int m_timescale = kFallbackTimescale;
    int64_t m_frameTicks = 1;  // one frame at the nominal rate
    std::chrono::steady_clock::time_point m_firstArrival;
    int64_t m_lastStamp = -1;
    int64_t m_dropped = 0;
    Status m_lastStatus;  // of the recording stopped last
};
