#include "RecordingHelpers.h"

#include <array>
#include <csignal>
#include <cstdio>

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &m_original);
    rlimit limited = m_original;
    limited.rlim_cur = bytes;
    m_active = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

void FileSizeLimit::lift()
{
    if (m_active)
        ::setrlimit(RLIMIT_FSIZE, &m_original);
    m_active = false;
}

std::string probeMovie(const QString& path)
{
    const std::string command =
        "ffprobe -v error -count_packets -show_entries "
        "format=format_name,nb_streams,duration:stream=codec_type,codec_name,width,height,time_base,"
        "nb_read_packets -of default=noprint_wrappers=1 '" + path.toStdString() + "'";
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
