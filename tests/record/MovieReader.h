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
