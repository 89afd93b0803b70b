/*
 * Asks ffprobe for a movie's container and stream fields, packets counted, and hands back
 * RunCommand's result as key=value lines.
 */
#include "RecordingHelpers.h"

#include "MovieReader.h"

std::string probeMovie(const QString& path)
{
    return RunCommand("ffprobe -v error -count_packets -show_entries "
                      "format=format_name,nb_streams,duration:stream=codec_type,codec_name,width,height,time_base,"
                      "nb_read_packets -of default=noprint_wrappers=1 '" + path.toStdString() + "'");
}
