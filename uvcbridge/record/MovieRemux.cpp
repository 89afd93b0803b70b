/*
 * Copies the packets of a single-track video file into a new mov file beside it, without decoding,
 * then renames the copy over the source. Packets pass one step behind the reader, so that a
 * frame's duration can be taken from the next frame's timestamp. The copy has to get its trailer,
 * be closed and be synced before the rename; a failure before that removes it and leaves the
 * source alone. Reading a summary shares the opening and counting steps but writes nothing.
 */
#include "MovieRemux.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct InputCloser {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

struct OutputCloser {
    void operator()(AVFormatContext* format) const
    {
        // avformat_free_context does not close the file, so that is done first; pb is still null
        // when the file could not be opened.
        if (format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
};
using Output = std::unique_ptr<AVFormatContext, OutputCloser>;

struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// Only ever a local file, whatever the name looks like.
AVDictionary* FileOnlyOptions()
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    return options;
}

Input OpenMovie(const std::string& path)
{
    AVFormatContext* format = nullptr;
    AVDictionary* options = FileOnlyOptions();
    // The container already says where each frame starts and when it shows: running
    // the H.264 parser over every packet would only cost a zeroed copy of each.
    av_dict_set(&options, "fflags", "+noparse+nofillin", 0);
    // The file: prefix keeps a name with a colon, such as 12:30.mov, from being read as a
    // protocol. A failed open frees the context itself, but the dictionary must be freed either
    // way.
    const int opened = avformat_open_input(&format, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return nullptr;
    Input input(format);
    if (input->nb_streams != 1 || input->streams[0]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
        return nullptr;
    return input;
}

Output CreatePlainMovie(const std::string& path, const AVStream* source)
{
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "mov", nullptr) < 0)
        return nullptr;
    Output output(format);
    AVStream* stream = avformat_new_stream(format, nullptr);
    if (!stream || avcodec_parameters_copy(stream->codecpar, source->codecpar) < 0)
        return nullptr;
    // Zero lets the mov muxer choose its own tag; one copied from the source might be refused.
    stream->codecpar->codec_tag = 0;
    stream->time_base = source->time_base;
    stream->avg_frame_rate = source->avg_frame_rate;

    AVDictionary* ioOptions = FileOnlyOptions();
    const int opened = avio_open2(&format->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE, nullptr, &ioOptions);
    av_dict_free(&ioOptions);
    if (opened < 0)
        return nullptr;
    AVDictionary* options = nullptr;
    // Keeping the source's timescale makes the rescaling in WritePacket exact: with 1/90000 on
    // both sides, 3003 ticks stay 3003.
    av_dict_set_int(&options, "video_track_timescale", source->time_base.den, 0);
    const int written = avformat_write_header(format, &options);
    av_dict_free(&options);
    return written < 0 ? nullptr : std::move(output);
}

// The last packet's end is the movie's length.
void CountPacket(const AVPacket& packet, AVRational timeBase, MovieSummary& summary)
{
    ++summary.frames;
    // With a time base of 1/90000, pts 87000 and duration 3000 end at 90000, which is 1000 ms.
    summary.durationMs = std::max(summary.durationMs,
                                  av_rescale_q(packet.pts + packet.duration, timeBase, AVRational{1, 1000}));
}

bool WritePacket(AVFormatContext* output, AVPacket* packet, AVRational from, MovieSummary& summary)
{
    // Counting comes first because it needs source ticks, and because the write below takes over
    // the packet's data and leaves it blank.
    CountPacket(*packet, from, summary);
    av_packet_rescale_ts(packet, from, output->streams[0]->time_base);
    packet->stream_index = 0;
    packet->pos = -1;
    return av_interleaved_write_frame(output, packet) >= 0;
}

// Each packet lasts until the next one; the last one lastFrameTicks when given.
bool CopyPackets(AVFormatContext* input, AVFormatContext* output, int64_t lastFrameTicks, MovieSummary& summary)
{
    std::unique_ptr<AVPacket, PacketDeleter> held(av_packet_alloc());
    std::unique_ptr<AVPacket, PacketDeleter> next(av_packet_alloc());
    if (!held || !next)
        return false;
    const AVRational from = input->streams[0]->time_base;
    bool holding = false;
    for (;;) {
        const int read = av_read_frame(input, next.get());
        // Only a true end of file ends the loop well; after a read error, a shortened copy must
        // not replace the source.
        if (read == AVERROR_EOF)
            break;
        if (read < 0)
            return false;
        if (holding) {
            // Timestamps 0, 3000 and 7500 give durations 3000 and 4500, so pts has to rise from
            // packet to packet.
            held->duration = next->pts - held->pts;
            if (!WritePacket(output, held.get(), from, summary))
                return false;
        }
        // held is blank here, either new or emptied by the write, so the move loses no reference;
        // it also leaves next blank for the next read.
        av_packet_move_ref(held.get(), next.get());
        holding = true;
    }
    if (!holding)
        return true;
    if (lastFrameTicks > 0)
        held->duration = lastFrameTicks;
    return WritePacket(output, held.get(), from, summary);
}

bool FinishPlainMovie(AVFormatContext* output)
{
    if (av_write_trailer(output) < 0)
        return false;
    // Failures of buffered writes show up in pb->error, so the rest is flushed before it is
    // checked.
    avio_flush(output->pb);
    return output->pb->error == 0;
}

// The rename is only as safe as the data under it.
bool SyncToDisk(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// A dot keeps the half-written file out of sight of file managers.
std::string TemporaryPathFor(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // /x/a.mov becomes /x/.a.mov.plain. Staying in the same folder matters, as rename cannot cross
    // file systems.
    return path.substr(0, nameStart) + "." + path.substr(nameStart) + ".plain";
}

bool WritePlainCopy(const std::string& from, const std::string& to, int64_t lastFrameTicks,
                    MovieSummary& summary)
{
    Input input = OpenMovie(from);
    if (!input)
        return false;
    Output output = CreatePlainMovie(to, input->streams[0]);
    if (!output || !CopyPackets(input.get(), output.get(), lastFrameTicks, summary) || !FinishPlainMovie(output.get()))
        return false;
    output.reset();
    return SyncToDisk(to);
}

}  // namespace

bool RemuxToPlainMovie(const std::string& path, MovieSummary& summary, int64_t lastFrameTicks)
{
    // CountPacket adds to what is there, and RepairUnfinishedMovie passes in a summary that is
    // already filled.
    summary = MovieSummary{};
    const std::string temporary = TemporaryPathFor(path);
    if (!WritePlainCopy(path, temporary, lastFrameTicks, summary) || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself durable. The result is ignored because the new
    // movie is already in place.
    SyncToDisk(FolderOf(path));
    return true;
}

bool ReadMovieSummary(const std::string& path, MovieSummary& summary)
{
    summary = MovieSummary{};
    Input input = OpenMovie(path);
    if (!input)
        return false;
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!packet)
        return false;
    const AVRational timeBase = input->streams[0]->time_base;
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        CountPacket(*packet, timeBase, summary);
        // Nothing takes over the data here, unlike in WritePacket, so each packet is released
        // before the next read.
        av_packet_unref(packet.get());
    }
    return true;
}
