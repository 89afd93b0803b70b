// The video track's encoder: converts packed BGRA pictures to I420 and hands
// the compressed packets to the movie writer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
class MovieWriter;

class MovieWriterInput {
public:
    // H.264 wants even sizes for I420, and FFmpeg caps the picture area.
    static bool IsRecordableSize(int width, int height);

    // Opens the encoder for width x height pictures stamped in ticks of
    // 1/timescale, at about frameRate pictures a second; nullptr when it
    // cannot be opened.
    static std::unique_ptr<MovieWriterInput> Create(const std::string& codecName, int width,
                                                    int height, int timescale, int frameRate);
    ~MovieWriterInput();

    MovieWriterInput(const MovieWriterInput&) = delete;
    MovieWriterInput& operator=(const MovieWriterInput&) = delete;

    const AVCodecContext* CodecContext() const { return m_context.get(); }

    // Converts one packed BGRA picture into the encoder's own picture; the
    // BGRA pixels are not needed any more once this returns.
    bool LoadPicture(const uint8_t* bgra, int64_t pts);
    // Encodes the loaded picture and writes the packets that are ready.
    bool EncodePicture(MovieWriter& writer);
    // Drains the pictures the encoder still holds into writer.
    bool MarkAsFinished(MovieWriter& writer);

private:
    struct ContextDeleter { void operator()(AVCodecContext* context) const; };
    struct FrameDeleter { void operator()(AVFrame* frame) const; };
    struct PacketDeleter { void operator()(AVPacket* packet) const; };

    MovieWriterInput() = default;
    bool SendAndWrite(const AVFrame* frame, MovieWriter& writer);

    std::unique_ptr<AVCodecContext, ContextDeleter> m_context;
    std::unique_ptr<AVFrame, FrameDeleter> m_picture;
    std::unique_ptr<AVPacket, PacketDeleter> m_packet;
    int64_t m_frameTicks = 1;  // one picture's length at the frame rate
};
