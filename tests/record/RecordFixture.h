// A temporary folder for the movies of one test, and frames to record.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class Record;

class RecordFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string PathOf(const std::string& name) const { return m_dir + "/" + name; }

    // Offers the frame until the recorder takes it (the encoder may be busy).
    static bool AppendUntilTaken(Record& record, std::vector<uint8_t>& frame, int width, int height);
    // Records count frames, none dropped; false when one was never taken.
    static bool RecordFrames(Record& record, std::vector<uint8_t>& frame, int width, int height,
                             int count);

    // Records count frames of changing noise, none dropped.
    static bool RecordNoiseFrames(Record& record, int width, int height, int count);

    std::string m_dir;
};

struct Bgra {
    uint8_t b, g, r;
};

// Eight vertical bars in saturated and mid colours, packed BGRA.
std::vector<uint8_t> MakeColourBars(int width, int height);
extern const Bgra kBarColours[8];

// Bytes that cannot be compressed, so a movie grows fast.
std::vector<uint8_t> MakeNoise(size_t size, uint32_t seed);

bool FileExists(const std::string& path);
