/*
 * Gives the recording tests independent views of a movie file. One path opens it with libav,
 * decodes the first stream and collects counts, timestamps or a single picture in BGRA. The other
 * runs ffprobe and MediaInfo through the shell and parses their text into header fields or a
 * decoded frame count. Comparing the two shows whether the header agrees with the frames that are
 * really there.
 */
#include "MovieReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}
#include <libyuv/convert_argb.h>

#include <array>
#include <cstdio>
#include <functional>
#include <sstream>
#include <memory>

namespace {

// Owns its libav objects and frees them on destruction. The free functions accept null pointers,
// so an Open that failed halfway needs no cleanup of its own. Open must succeed before DecodeAll
// is called.
struct Demuxer {
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();

    ~Demuxer()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
    }

    bool Open(const std::string& path)
    {
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(format, nullptr) < 0 || format->nb_streams < 1)
            return false;
        const AVCodecParameters* parameters = format->streams[0]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
        return decoder && avcodec_parameters_to_context(decoder, parameters) >= 0 &&
               avcodec_open2(decoder, codec, nullptr) >= 0;
    }

    // Calls onFrame for every decoded picture; counts packets and errors.
    void DecodeAll(MovieInfo& info, const std::function<bool(const AVFrame*)>& onFrame)
    {
        const AVRational timeBase = format->streams[0]->time_base;
        int64_t end = 0;
        while (av_read_frame(format, packet) >= 0) {
            ++info.packetCount;
            info.presentationTimes.push_back(packet->pts);
            // Takes the maximum because packets come in decoding order, where the last one need
            // not be shown last. With a 1/90000 time base, a pts of 261000 plus a duration of 9000
            // ends at 270000, or 3.0 seconds.
            end = std::max(end, packet->pts + packet->duration);
            if (avcodec_send_packet(decoder, packet) < 0)
                ++info.decodeErrors;
            av_packet_unref(packet);
            // Stopping early leaves the duration unset and the counts partial.
            if (!Receive(info, onFrame))
                return;
        }
        // A null packet tells the decoder that the input has ended, so it releases pictures it
        // still holds back. Without this, decodedFrames could fall short of packetCount in a sound
        // movie.
        avcodec_send_packet(decoder, nullptr);
        Receive(info, onFrame);
        info.durationSeconds = static_cast<double>(end) * av_q2d(timeBase);
    }

    // Takes whatever pictures are ready, as one packet may yield none or several. Returns false
    // only when onFrame asks to stop; a decoding error is counted and the caller goes on with the
    // next packet.
    bool Receive(MovieInfo& info, const std::function<bool(const AVFrame*)>& onFrame)
    {
        for (;;) {
            const int received = avcodec_receive_frame(decoder, frame);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0) {
                ++info.decodeErrors;
                return true;
            }
            ++info.decodedFrames;
            if (!onFrame(frame))
                return false;
        }
    }
};

}  // namespace

MovieInfo ReadMovie(const std::string& path)
{
    MovieInfo info;
    Demuxer demuxer;
    // A file that cannot be opened returns before `opened` is set, so callers check that field
    // first.
    if (!demuxer.Open(path))
        return info;
    info.opened = true;
    info.formatName = demuxer.format->iformat->name;
    info.streamCount = static_cast<int>(demuxer.format->nb_streams);
    const AVStream* stream = demuxer.format->streams[0];
    info.codecName = avcodec_get_name(stream->codecpar->codec_id);
    info.width = stream->codecpar->width;
    info.height = stream->codecpar->height;
    info.timeBaseNum = stream->time_base.num;
    info.timeBaseDen = stream->time_base.den;
    demuxer.DecodeAll(info, [](const AVFrame*) { return true; });
    return info;
}

std::vector<uint8_t> DecodePictureBgra(const std::string& path, int index)
{
    std::vector<uint8_t> bgra;
    Demuxer demuxer;
    if (!demuxer.Open(path))
        return bgra;
    MovieInfo info;
    demuxer.DecodeAll(info, [&](const AVFrame* frame) {
        // The count was raised before this call, so index 29 matches when it reaches 30. An index
        // past the end never matches, and the result stays empty.
        if (info.decodedFrames - 1 != index)
            return true;
        bgra.resize(static_cast<size_t>(frame->width) * frame->height * 4);
        // libyuv's ARGB lies in memory as B, G, R, A. The source planes are read as 8-bit 4:2:0,
        // and the output rows are packed without padding.
        libyuv::I420ToARGB(frame->data[0], frame->linesize[0], frame->data[1], frame->linesize[1],
                           frame->data[2], frame->linesize[2], bgra.data(), frame->width * 4,
                           frame->width, frame->height);
        return false;
    });
    return bgra;
}

// Returns what the command writes to standard output, or an empty string if it cannot be started.
// The exit status is not passed on, so callers judge by the text.
std::string RunCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 256> chunk{};
    while (std::fgets(chunk.data(), chunk.size(), pipe))
        output += chunk.data();
    ::pclose(pipe);
    return output;
}

namespace {

// Two numbers, each on a line of its own.
HeaderFields ParseFrameCountAndDuration(const std::string& output, double secondsPerUnit)
{
    HeaderFields fields;
    std::istringstream lines(output);
    std::string count, duration;
    // Fields are filled only when both lines are present; otherwise they keep their defaults. "30"
    // and "3000" with a unit of 0.001 become 30 frames and 3.0 seconds.
    if (std::getline(lines, count) && std::getline(lines, duration) && !count.empty() && !duration.empty()) {
        fields.frameCount = std::stoll(count);
        fields.durationSeconds = std::stod(duration) * secondsPerUnit;
    }
    return fields;
}

}  // namespace

HeaderFields ReadHeaderWithFfprobe(const std::string& path)
{
    // ffprobe prints the stream section before the format section, so the count comes first, as
    // the parser expects. nb_frames is the container's own figure; no picture is decoded for it.
    return ParseFrameCountAndDuration(
        RunCommand("ffprobe -v error -select_streams v:0 -show_entries stream=nb_frames:format=duration "
                   "-of default=noprint_wrappers=1:nokey=1 '" + path + "'"),
        1.0);
}

HeaderFields ReadHeaderWithMediaInfo(const std::string& path)
{
    // Two runs in one shell command keep the order of count, then duration. MediaInfo gives the
    // duration in milliseconds, hence the 0.001.
    return ParseFrameCountAndDuration(
        RunCommand("mediainfo '--Inform=Video;%FrameCount%' '" + path + "'; "
                   "mediainfo '--Inform=General;%Duration%' '" + path + "'"),
        0.001);
}

// Error messages are merged into the output, so lines are told apart by content: one made only of
// digits is the frame count, and anything else is kept as an error. A clean movie of 35 frames
// gives "35" and empty errors.
FfprobeDecode DecodeWithFfprobe(const std::string& path)
{
    FfprobeDecode decode;
    const std::string output = RunCommand("ffprobe -v error -count_frames -select_streams v:0 "
                                          "-show_entries stream=nb_read_frames -of csv=p=0 '" + path + "' 2>&1");
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
            decode.frames = std::stoll(line);
        else
            decode.errors += line + "\n";
    }
    return decode;
}
