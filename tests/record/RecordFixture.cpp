/*
 * Gives each test its own temporary folder and pushes synthetic frames into a recorder.
 * RecordFrames and RecordNoiseFrames both go through AppendUntilTaken, so a refused frame is
 * offered again and the number of frames taken is exact on success. Frames are tightly packed,
 * four bytes per pixel, with no padding between rows.
 */
#include "RecordFixture.h"

#include "Record.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include <sys/stat.h>

const Bgra kBarColours[8] = {
    {235, 235, 235}, {16, 235, 235}, {235, 235, 16}, {16, 235, 16},
    {235, 16, 235},  {16, 16, 235},  {235, 16, 16},  {128, 64, 192},
};

void RecordFixture::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "korvex-record-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs this writable buffer, and m_dir is
    // set only once the folder exists.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
}

void RecordFixture::TearDown()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

bool RecordFixture::AppendUntilTaken(Record& record, std::vector<uint8_t>& frame, int width, int height)
{
    // 20000 tries with a pause of 500 microseconds give a busy encoder at least 10 seconds before
    // the frame counts as never taken.
    for (int attempt = 0; attempt < 20000; ++attempt) {
        if (record.AddDataToRecord(reinterpret_cast<char*>(frame.data()), width, height) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

bool RecordFixture::RecordFrames(Record& record, std::vector<uint8_t>& frame, int width, int height,
                                 int count)
{
    for (int i = 0; i < count; ++i) {
        if (!AppendUntilTaken(record, frame, width, height))
            return false;
    }
    return true;
}

bool RecordFixture::RecordNoiseFrames(Record& record, int width, int height, int count)
{
    constexpr size_t kShifts = 4096;
    std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 4);
    const auto noise = MakeNoise(frame.size() + kShifts, 5);
    for (int i = 0; i < count; ++i) {
        // Each frame starts 37 bytes further into the noise, wrapping at 4096: frame 111 starts at
        // 4107 % 4096 = 11. The 4096 extra noise bytes keep the furthest copy in range.
        std::copy_n(noise.begin() + (static_cast<size_t>(i) * 37) % kShifts, frame.size(), frame.begin());
        if (!AppendUntilTaken(record, frame, width, height))
            return false;
    }
    return true;
}

std::vector<uint8_t> MakeColourBars(int width, int height)
{
    std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Bgra& colour = kBarColours[x * 8 / width];
            uint8_t* pixel = &frame[(static_cast<size_t>(y) * width + x) * 4];
            pixel[0] = colour.b;
            pixel[1] = colour.g;
            pixel[2] = colour.r;
            pixel[3] = 255;
        }
    }
    return frame;
}

std::vector<uint8_t> MakeNoise(size_t size, uint32_t seed)
{
    std::mt19937 generator(seed);
    std::vector<uint8_t> bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<uint8_t>(generator());
    return bytes;
}

bool FileExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}
