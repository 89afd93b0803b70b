// Reads a movie back with libavformat/libavcodec the way a player would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MovieInfo {
    bool opened = false;
    std::string formatName;
    int streamCount = 0;
    std::string codecName;
    int width = 0;
    int height = 0;
    int timeBaseNum = 0;
    int timeBaseDen = 0;
    int packetCount = 0;
    std::vector<int64_t> presentationTimes;  // in time base units, in decoding order
    double durationSeconds = 0.0;  // from the last packet's end
    int decodedFrames = 0;
    int decodeErrors = 0;
};

// Opens the movie, reads every packet and decodes it.
MovieInfo ReadMovie(const std::string& path);

// Decodes picture index (0 based) back to packed BGRA; empty when missing.
std::vector<uint8_t> DecodePictureBgra(const std::string& path, int index);

// What a movie's header says, as another program reads it.
struct HeaderFields {
    int64_t frameCount = -1;
    double durationSeconds = -1.0;
};

// ffprobe: the track's frame count and the movie's duration.
HeaderFields ReadHeaderWithFfprobe(const std::string& path);
// MediaInfo, a parser of its own: the video frame count and the duration.
HeaderFields ReadHeaderWithMediaInfo(const std::string& path);

// ffprobe decodes every frame; errors holds what it complained about.
struct FfprobeDecode {
    int64_t frames = 0;
    std::string errors;
};
FfprobeDecode DecodeWithFfprobe(const std::string& path);

// Standard output of a shell command.
std::string RunCommand(const std::string& command);
