// The movie file: one video track in the QuickTime container, written as
// fragments of about a second so that a write error (disk full) keeps every
// fragment written before it playable.
#pragma once

#include <memory>
#include <string>

extern "C" {
#include <libavutil/rational.h>
}

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;

// Removes path only when it is a plain file: never a device node or whatever
// else a path may name.
void RemoveIfRegularFile(const std::string& path);

class MovieWriter {
public:
    // Creates the file at path (a plain file-system path, never a URL) with
    // the container fileType and a track for the opened encoder, and writes
    // the movie header. nullptr when that fails; no file is left then.
    static std::unique_ptr<MovieWriter> Create(const std::string& path, const std::string& fileType,
                                               const AVCodecContext* encoder);
    // Without FinishWriting the file is removed.
    ~MovieWriter();

    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Writes one packet stamped in encoderTimeBase; false on a write error.
    bool WritePacket(AVPacket* packet, AVRational encoderTimeBase);

    // Writes the end of the movie and closes the file. After a write error
    // the file is cut back to its last complete fragment. True when the whole
    // movie was written.
    bool FinishWriting();

private:
    explicit MovieWriter(std::string path);
    bool OpenFile(const std::string& fileType, const AVCodecContext* encoder);
    bool StartWriting(int timescale);
    void CloseFile();

    std::string m_path;
    AVFormatContext* m_format = nullptr;
    bool m_failed = false;
};
