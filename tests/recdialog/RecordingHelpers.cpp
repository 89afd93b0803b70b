#include "RecordingHelpers.h"

#include <array>
#include <cstdio>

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
