/*
 * Turns BGRA pictures into compressed packets for a MovieWriter. Create opens the encoder and
 * allocates one picture and one packet, which are reused for the whole recording. Each picture
 * then takes two calls: LoadPicture converts the pixels into the reused I420 picture, and
 * EncodePicture sends it to the encoder and passes on whatever packets come out. Those may belong
 * to earlier pictures, since an encoder can hold some back, so MarkAsFinished has to come last to
 * drain the rest.
 */
#include "MovieWriterInput.h"

#include "MovieWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
}
#include <libyuv/convert.h>

#include <algorithm>

namespace {

// Fast enough to keep up with a 5 MP camera on two cores.
constexpr const char* kEncoderPreset = "ultrafast";

}  // namespace

void MovieWriterInput::ContextDeleter::operator()(AVCodecContext* context) const
{
    // FFmpeg wants the pointer's address so that it can null it; here that is only the local copy.
    avcodec_free_context(&context);
}

void MovieWriterInput::FrameDeleter::operator()(AVFrame* frame) const
{
    av_frame_free(&frame);
}

void MovieWriterInput::PacketDeleter::operator()(AVPacket* packet) const
{
    av_packet_free(&packet);
}

bool MovieWriterInput::IsRecordableSize(int width, int height)
{
    return width > 0 && height > 0 && width % 2 == 0 && height % 2 == 0 &&
           av_image_check_size(static_cast<unsigned>(width), static_cast<unsigned>(height), 0, nullptr) == 0;
}

std::unique_ptr<MovieWriterInput> MovieWriterInput::Create(const std::string& codecName, int width,
                                                           int height, int timescale, int frameRate)
{
    const AVCodec* encoder = avcodec_find_encoder_by_name(codecName.c_str());
    // Both rates must be positive before they enter the time base and the division below.
    if (!encoder || !IsRecordableSize(width, height) || timescale <= 0 || frameRate <= 0)
        return nullptr;

    std::unique_ptr<MovieWriterInput> input(new MovieWriterInput);
    input->m_context.reset(avcodec_alloc_context3(encoder));
    input->m_picture.reset(av_frame_alloc());
    input->m_packet.reset(av_packet_alloc());
    if (!input->m_context || !input->m_picture || !input->m_packet)
        return nullptr;

    AVCodecContext* context = input->m_context.get();
    context->width = width;
    context->height = height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = AVRational{1, timescale};
    context->framerate = AVRational{frameRate, 1};
    // At 90000 ticks and 30 pictures a second, one picture lasts 3000 ticks; the floor of 1 covers
    // a frame rate above the timescale, where the division gives 0.
    input->m_frameTicks = std::max<int64_t>(1, timescale / frameRate);
    // The container keeps the parameter sets once, in the track header.
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // libyuv converts with the BT.601 studio-range matrix; say so, or players
    // pick BT.709 for HD sizes and shift the colours.
    context->color_range = AVCOL_RANGE_MPEG;
    context->colorspace = AVCOL_SPC_SMPTE170M;

    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", kEncoderPreset, 0);
    const int opened = avcodec_open2(context, encoder, &options);
    av_dict_free(&options);
    if (opened < 0)
        return nullptr;

    // The buffer's size follows from format, width and height, so they are set before
    // av_frame_get_buffer.
    AVFrame* picture = input->m_picture.get();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = width;
    picture->height = height;
    picture->color_range = context->color_range;
    picture->colorspace = context->colorspace;
    if (av_frame_get_buffer(picture, 0) < 0)
        return nullptr;
    return input;
}

MovieWriterInput::~MovieWriterInput() = default;

bool MovieWriterInput::LoadPicture(const uint8_t* bgra, int64_t pts)
{
    AVFrame* picture = m_picture.get();
    // Only allocates if the encoder still holds a reference to the last picture.
    if (av_frame_make_writable(picture) < 0)
        return false;
    // libyuv's ARGB is B, G, R, A in memory: exactly our BGRA.
    const int converted = libyuv::ARGBToI420(bgra, picture->width * 4,
                                             picture->data[0], picture->linesize[0],
                                             picture->data[1], picture->linesize[1],
                                             picture->data[2], picture->linesize[2],
                                             picture->width, picture->height);
    picture->pts = pts;
    return converted == 0;
}

bool MovieWriterInput::EncodePicture(MovieWriter& writer)
{
    return SendAndWrite(m_picture.get(), writer);
}

bool MovieWriterInput::MarkAsFinished(MovieWriter& writer)
{
    // A null frame switches the encoder to draining; it takes no further pictures after that.
    return SendAndWrite(nullptr, writer);
}

bool MovieWriterInput::SendAndWrite(const AVFrame* frame, MovieWriter& writer)
{
    if (avcodec_send_frame(m_context.get(), frame) < 0)
        return false;
    for (;;) {
        const int received = avcodec_receive_packet(m_context.get(), m_packet.get());
        // EAGAIN means the encoder wants another picture first, EOF that draining is complete;
        // both end the loop as success, even when no packet came out.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return false;
        // The muxer takes the last picture's length from here.
        if (m_packet->duration <= 0)
            m_packet->duration = m_frameTicks;
        // The muxer takes over the packet's data and leaves m_packet blank, so the next round can
        // fill it again.
        if (!writer.WritePacket(m_packet.get(), m_context->time_base))
            return false;
    }
}
