#include "MovieWriter.h"

#include "MovieFileRepair.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
}

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fragment length in microseconds: what a write error can cost at most.
constexpr const char* kFragmentDuration = "1000000";
// The movie header comes first and holds no samples; every fragment carries
// its own sample table and data offsets relative to itself.
constexpr const char* kFragmentFlags = "empty_moov+default_base_moof";

}  // namespace

void RemoveIfRegularFile(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        ::unlink(path.c_str());
}

std::unique_ptr<MovieWriter> MovieWriter::Create(const std::string& path, const std::string& fileType,
                                                 const AVCodecContext* encoder)
{
    std::unique_ptr<MovieWriter> writer(new MovieWriter(path));
    if (!writer->OpenFile(fileType, encoder) || !writer->StartWriting(encoder->time_base.den))
        return nullptr;
    return writer;
}

MovieWriter::MovieWriter(std::string path) : m_path(std::move(path)) {}

MovieWriter::~MovieWriter()
{
    // A movie dropped before it was finished is not a movie; a file that we
    // never opened is not ours to remove.
    const bool opened = m_format && m_format->pb;
    CloseFile();
    if (opened)
        RemoveIfRegularFile(m_path);
}

bool MovieWriter::OpenFile(const std::string& fileType, const AVCodecContext* encoder)
{
    if (avformat_alloc_output_context2(&m_format, nullptr, fileType.c_str(), nullptr) < 0)
        return false;
    AVStream* stream = avformat_new_stream(m_format, nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, encoder) < 0)
        return false;
    stream->time_base = encoder->time_base;
    stream->avg_frame_rate = encoder->framerate;

    // The path is a file name, whatever it looks like: "file:" and the
    // whitelist keep a name such as "rtmp://host/x" from reaching the network.
    AVDictionary* ioOptions = nullptr;
    av_dict_set(&ioOptions, "protocol_whitelist", "file", 0);
    const int opened = avio_open2(&m_format->pb, ("file:" + m_path).c_str(), AVIO_FLAG_WRITE,
                                  nullptr, &ioOptions);
    av_dict_free(&ioOptions);
    return opened >= 0;
}

bool MovieWriter::StartWriting(int timescale)
{
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "video_track_timescale", timescale, 0);
    av_dict_set(&options, "movflags", kFragmentFlags, 0);
    av_dict_set(&options, "frag_duration", kFragmentDuration, 0);
    const int written = avformat_write_header(m_format, &options);
    av_dict_free(&options);
    if (written < 0)
        return false;
    // Push the header out now, so a full disk shows up at start.
    avio_flush(m_format->pb);
    return m_format->pb->error == 0;
}

bool MovieWriter::WritePacket(AVPacket* packet, AVRational encoderTimeBase)
{
    if (m_failed)
        return false;
    av_packet_rescale_ts(packet, encoderTimeBase, m_format->streams[0]->time_base);
    packet->stream_index = 0;
    m_failed = av_interleaved_write_frame(m_format, packet) < 0;
    // Completed fragments go to the file at once: a crash then loses at most
    // the fragment being filled, and a full disk shows up within a second.
    if (!m_failed) {
        avio_flush(m_format->pb);
        m_failed = m_format->pb->error != 0;
    }
    return !m_failed;
}

bool MovieWriter::FinishWriting()
{
    if (av_write_trailer(m_format) < 0)
        m_failed = true;
    avio_flush(m_format->pb);
    if (m_format->pb->error != 0)
        m_failed = true;
    CloseFile();
    if (m_failed)
        CutToCompleteFragments(m_path);
    return !m_failed;
}

void MovieWriter::CloseFile()
{
    if (!m_format)
        return;
    if (m_format->pb)
        avio_closep(&m_format->pb);
    avformat_free_context(m_format);
    m_format = nullptr;
}
