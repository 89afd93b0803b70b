/*
 * Drives recorders through start, append and stop, then checks the movie on disk with independent
 * readers as well as the recorder's own status. The recorder's calls return 0 on success and 1 on
 * refusal or failure, and a refused frame must not show up in the movie. Tests that need an exact
 * frame count therefore offer a frame until it is taken. With even timing the length follows from
 * the frame count alone, while the arrival test depends on real time.
 */
#include "FileSizeLimit.h"
#include "MovieFileRepair.h"
#include "Record.h"

#include "MovieReader.h"
#include "RecordFixture.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include <sys/stat.h>

namespace {

// Frame n at n ticks of the time base: evenly spaced, dropped frames leave no gap.
bool AreFrameNumbers(const std::vector<int64_t>& times)
{
    // An empty list passes, so the tests that call this also check the packet count.
    for (size_t n = 0; n < times.size(); ++n) {
        if (times[n] != static_cast<int64_t>(n))
            return false;
    }
    return true;
}

char* CharPointer(std::string& text)
{
    return text.data();
}

char* Pixels(std::vector<uint8_t>& frame)
{
    return reinterpret_cast<char*>(frame.data());
}

// Frames offered as fast as the recorder takes them, one tick apart.
constexpr Record::FrameTiming kEven = Record::FrameTiming::Even;

class RecordTest : public RecordFixture {};

TEST_F(RecordTest, FramesAtFractionalRateAreEvenlySpacedAtTruncatedTimescale)
{
    Record record;
    std::string path = PathOf("timing.mp4");
    auto frame = MakeColourBars(320, 240);
    // 29.97 is cut to a timescale of 29, not rounded to 30. 290 frames of one tick each then last
    // 290 / 29 = 10 seconds exactly, which is what lets the duration below be compared without a
    // tolerance.
    ASSERT_EQ(record.StartRecord(CharPointer(path), 320, 240, 29.97f, kEven), 0);
    ASSERT_TRUE(RecordFrames(record, frame, 320, 240, 290));
    ASSERT_EQ(record.StopRecord(), 0);

    const MovieInfo movie = ReadMovie(path);
    ASSERT_TRUE(movie.opened);
    EXPECT_NE(movie.formatName.find("mov"), std::string::npos);
    EXPECT_EQ(movie.streamCount, 1);
    EXPECT_EQ(movie.codecName, "h264");
    EXPECT_EQ(movie.width, 320);
    EXPECT_EQ(movie.height, 240);
    EXPECT_EQ(movie.timeBaseNum, 1);
    EXPECT_EQ(movie.timeBaseDen, 29);
    EXPECT_EQ(movie.packetCount, 290);
    EXPECT_TRUE(AreFrameNumbers(movie.presentationTimes));
    EXPECT_EQ(movie.decodedFrames, 290);
    EXPECT_EQ(movie.decodeErrors, 0);
    EXPECT_DOUBLE_EQ(movie.durationSeconds, 10.0);
}

TEST_F(RecordTest, FfprobeSeesOneH264TrackInQuickTimeContainer)
{
    Record record;
    std::string path = PathOf("probe.mp4");
    auto frame = MakeColourBars(640, 480);
    ASSERT_EQ(record.StartRecord(CharPointer(path), 640, 480, 30.0f, kEven), 0);
    ASSERT_TRUE(RecordFrames(record, frame, 640, 480, 45));
    ASSERT_EQ(record.StopRecord(), 0);

    // The path is in single quotes because the command goes through a shell. With noprint_wrappers
    // ffprobe prints plain key=value lines, so the checks below can search for them as text.
    const std::string report = RunCommand(
        "ffprobe -v error -count_packets -show_entries "
        "format=format_name,nb_streams,duration:stream=codec_type,codec_name,width,height,time_base,"
        "nb_read_packets -of default=noprint_wrappers=1 '" + path + "'");
    EXPECT_NE(report.find("format_name=mov,mp4"), std::string::npos) << report;
    EXPECT_NE(report.find("nb_streams=1"), std::string::npos) << report;
    EXPECT_NE(report.find("codec_type=video"), std::string::npos) << report;
    EXPECT_NE(report.find("codec_name=h264"), std::string::npos) << report;
    EXPECT_NE(report.find("width=640\nheight=480"), std::string::npos) << report;
    EXPECT_NE(report.find("time_base=1/30"), std::string::npos) << report;
    EXPECT_NE(report.find("nb_read_packets=45"), std::string::npos) << report;
    // 45 frames at 30 ticks per second last 1.5 seconds, and ffprobe prints six decimals.
    EXPECT_NE(report.find("duration=1.500000"), std::string::npos) << report;
    EXPECT_FALSE(IsUnfinishedMovie(path)) << "an ordinary movie, not fragments";

    std::ifstream file(path, std::ios::binary);
    std::array<char, 12> head{};
    file.read(head.data(), head.size());
    // A movie file starts with a four-byte box size, then the box type ftyp, then the major brand.
    // Skipping the size leaves eight characters to compare; the brand is padded with two spaces.
    EXPECT_EQ(std::string(head.data() + 4, 8), std::string("ftypqt  ", 8)) << "QuickTime brand";
}

// An odd width or height loses its last column or row; the rows stay aligned.
TEST_F(RecordTest, ColourBarsSurviveEncoding)
{
    const struct {
        int width;
        int height;
    } sizes[] = {{640, 480}, {641, 481}, {640, 481}, {641, 480}};
    for (const auto& size : sizes) {
        // Clearing the lowest bit rounds down to an even number: 641 becomes 640 and 640 stays.
        const int movieWidth = size.width & ~1;
        const int movieHeight = size.height & ~1;
        const std::string context = std::to_string(size.width) + " x " + std::to_string(size.height);
        Record record;
        std::string path = PathOf("bars.mp4");
        auto frame = MakeColourBars(size.width, size.height);
        ASSERT_EQ(record.StartRecord(CharPointer(path), size.width, size.height, 25.0f, kEven), 0) << context;
        ASSERT_TRUE(RecordFrames(record, frame, size.width, size.height, 30)) << context;
        ASSERT_EQ(record.StopRecord(), 0) << context;

        const MovieInfo movie = ReadMovie(path);
        EXPECT_EQ(movie.width, movieWidth) << context;
        EXPECT_EQ(movie.height, movieHeight) << context;
        // The first and the last of the 30 pictures, so that drift over the length of the movie
        // would show as well.
        for (int index : {0, 29}) {
            const auto decoded = DecodePictureBgra(path, index);
            ASSERT_EQ(decoded.size(), static_cast<size_t>(movieWidth) * movieHeight * 4) << context;
            // A row stride that is wrong by one pixel shifts the picture a little more with each
            // row. At row 240 of 480 the shift is 240 pixels, three whole bars, so rows far from
            // the top reveal it.
            for (int row : {movieHeight / 2, movieHeight - 3}) {
                for (int bar = 0; bar < 8; ++bar) {
                    // The middle of the bar, away from edges blurred by compression. It is
                    // computed from the source width, over which the bars were drawn: for 641, bar
                    // 7 is sampled at 560 + 40 = 600, still inside the 640 columns of the movie.
                    const int x = bar * size.width / 8 + size.width / 16;
                    const uint8_t* pixel = &decoded[(static_cast<size_t>(row) * movieWidth + x) * 4];
                    const Bgra& expected = kBarColours[bar];
                    const std::string where = context + " picture " + std::to_string(index) + " row " +
                                              std::to_string(row) + " bar " + std::to_string(bar);
                    // The encoding is lossy and converts colours on the way, so channels may
                    // differ by up to 8 levels.
                    EXPECT_NEAR(pixel[0], expected.b, 8) << where << " blue";
                    EXPECT_NEAR(pixel[1], expected.g, 8) << where << " green";
                    EXPECT_NEAR(pixel[2], expected.r, 8) << where << " red";
                }
            }
        }
    }
}

TEST(RecordTimescale, TruncatesFpsAndFallsBackWhenUnusable)
{
    // The limits apply after truncation: 1000.5 becomes 1000 and is accepted, 1001 is not, and 0.9
    // becomes 0 and falls back. NaN, infinity and 1e30 have no defined conversion to int in C++,
    // so they must be caught before the cast.
    const struct {
        float fps;
        int timescale;
    } cases[] = {
        {29.97f, 29}, {30.0f, 30}, {1.0f, 1}, {1000.5f, 1000},
        {0.0f, Record::kFallbackTimescale}, {0.9f, Record::kFallbackTimescale},
        {-30.0f, Record::kFallbackTimescale}, {1001.0f, Record::kFallbackTimescale},
        {1e30f, Record::kFallbackTimescale},
        {std::numeric_limits<float>::quiet_NaN(), Record::kFallbackTimescale},
        {std::numeric_limits<float>::infinity(), Record::kFallbackTimescale},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Record::TimescaleFor(c.fps), c.timescale) << "fps " << c.fps;
}

TEST_F(RecordTest, ZeroFpsRecordsAtFallbackTimescale)
{
    Record record;
    std::string path = PathOf("zero-fps.mp4");
    auto frame = MakeColourBars(64, 48);
    ASSERT_EQ(record.StartRecord(CharPointer(path), 64, 48, 0.0f, kEven), 0);
    ASSERT_TRUE(RecordFrames(record, frame, 64, 48, 50));
    ASSERT_EQ(record.StopRecord(), 0);

    const MovieInfo movie = ReadMovie(path);
    EXPECT_EQ(movie.timeBaseDen, Record::kFallbackTimescale);
    EXPECT_EQ(movie.packetCount, 50);
    // 50 frames lasting 2 seconds pin the fallback at 25 ticks per second, which the comparison
    // with the constant alone would not.
    EXPECT_DOUBLE_EQ(movie.durationSeconds, 2.0);
}

TEST_F(RecordTest, AppendOutsideRecordingIsDropped)
{
    Record record;
    auto frame = MakeColourBars(64, 48);
    EXPECT_EQ(record.AddDataToRecord(Pixels(frame), 64, 48), 1) << "before any start";

    std::string path = PathOf("after-stop.mp4");
    ASSERT_EQ(record.StartRecord(CharPointer(path), 64, 48, 10.0f, kEven), 0);
    ASSERT_TRUE(AppendUntilTaken(record, frame, 64, 48));
    ASSERT_EQ(record.StopRecord(), 0);
    EXPECT_EQ(record.AddDataToRecord(Pixels(frame), 64, 48), 1) << "after stop";
    // The one frame taken while recording is in the movie; the refused frames before the start and
    // after the stop left no trace.
    EXPECT_EQ(ReadMovie(path).packetCount, 1);
}

TEST_F(RecordTest, SecondStopChangesNothing)
{
    Record record;
    // Stopping an idle recorder counts as success, so a caller need not track whether a recording
    // is running.
    EXPECT_EQ(record.StopRecord(), 0) << "stop before any start";

    std::string path = PathOf("double-stop.mp4");
    auto frame = MakeColourBars(64, 48);
    ASSERT_EQ(record.StartRecord(CharPointer(path), 64, 48, 10.0f, kEven), 0);
    ASSERT_TRUE(RecordFrames(record, frame, 64, 48, 5));
    ASSERT_EQ(record.StopRecord(), 0);
    std::ifstream first(path, std::ios::binary);
    // The whole file is kept in memory before the second stop, so that even a rewrite of the same
    // length with other bytes would be noticed.
    const std::string before((std::istreambuf_iterator<char>(first)), {});

    EXPECT_EQ(record.StopRecord(), 0);
    std::ifstream second(path, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(second)), {});
    EXPECT_EQ(after, before);
    EXPECT_EQ(ReadMovie(path).packetCount, 5);
}

TEST_F(RecordTest, StartWhileRecordingFailsAndKeepsTheRunningMovie)
{
    Record record;
    std::string firstPath = PathOf("first.mp4");
    std::string secondPath = PathOf("second.mp4");
    auto frame = MakeColourBars(64, 48);
    ASSERT_EQ(record.StartRecord(CharPointer(firstPath), 64, 48, 10.0f, kEven), 0);
    ASSERT_TRUE(RecordFrames(record, frame, 64, 48, 3));

    // The refusal must come before the second path is touched, since creating that file would
    // leave an empty movie behind. The running movie goes on: 3 frames before this call and 4
    // after it make the 7 counted below.
    EXPECT_EQ(record.StartRecord(CharPointer(secondPath), 64, 48, 10.0f), 1);
    EXPECT_FALSE(FileExists(secondPath));

    ASSERT_TRUE(RecordFrames(record, frame, 64, 48, 4));
    ASSERT_EQ(record.StopRecord(), 0);
    const MovieInfo movie = ReadMovie(firstPath);
    EXPECT_EQ(movie.packetCount, 7);
    EXPECT_EQ(movie.decodeErrors, 0);

    // Stopped, the recorder starts again with a fresh timeline.
    ASSERT_EQ(record.StartRecord(CharPointer(secondPath), 64, 48, 10.0f, kEven), 0);
    ASSERT_TRUE(RecordFrames(record, frame, 64, 48, 2));
    ASSERT_EQ(record.StopRecord(), 0);
    EXPECT_EQ(ReadMovie(secondPath).packetCount, 2);
    // Two frames at 10 ticks per second. Time carried over from the first movie would make this
    // longer than 0.2 seconds.
    EXPECT_DOUBLE_EQ(ReadMovie(secondPath).durationSeconds, 0.2);
}

TEST_F(RecordTest, UnrecordableSizesAreRefusedWithoutAFile)
{
    const struct {
        int width;
        int height;
    } cases[] = {{0, 480}, {640, 0}, {-640, 480}, {640, -480}, {1, 480}, {640, 1}, {1 << 20, 1 << 20}};
    for (const auto& c : cases) {
        Record record;
        std::string path = PathOf("size.mp4");
        EXPECT_EQ(record.StartRecord(CharPointer(path), c.width, c.height, 30.0f), 1)
            << c.width << " x " << c.height;
        EXPECT_FALSE(FileExists(path)) << c.width << " x " << c.height;
    }
}

TEST_F(RecordTest, FrameOfAnotherSizeIsDropped)
{
    Record record;
    std::string path = PathOf("resize.mp4");
    auto small = MakeColourBars(32, 24);
    auto large = MakeColourBars(128, 96);
    auto right = MakeColourBars(64, 48);
    ASSERT_EQ(record.StartRecord(CharPointer(path), 64, 48, 10.0f, kEven), 0);
    EXPECT_EQ(record.AddDataToRecord(Pixels(large), 128, 96), 1);
    EXPECT_EQ(record.AddDataToRecord(Pixels(small), 32, 24), 1);
    // 48 x 64 and 64 x 48 both take 12288 bytes, so a check of the byte count alone would let this
    // frame through and scramble its rows. Width and height must each match.
    EXPECT_EQ(record.AddDataToRecord(Pixels(right), 48, 64), 1) << "same area, turned";
    // The size is right here, so it is the null pointer alone that gets the frame refused.
    EXPECT_EQ(record.AddDataToRecord(nullptr, 64, 48), 1);
    ASSERT_TRUE(AppendUntilTaken(record, right, 64, 48));
    ASSERT_EQ(record.StopRecord(), 0);

    const MovieInfo movie = ReadMovie(path);
    EXPECT_EQ(movie.width, 64);
    EXPECT_EQ(movie.packetCount, 1);
}

TEST_F(RecordTest, RecordingWithoutAFrameLeavesNoFile)
{
    Record record;
    std::string path = PathOf("empty.mp4");
    auto wrongSize = MakeColourBars(32, 24);
    // The start itself succeeds. Only at the stop is it certain that no frame came, and by then no
    // file may remain.
    ASSERT_EQ(record.StartRecord(CharPointer(path), 64, 48, 30.0f), 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(record.AddDataToRecord(Pixels(wrongSize), 32, 24), 1);
    ASSERT_EQ(record.StopRecord(), 0);

    EXPECT_FALSE(FileExists(path));
    const Record::Status status = record.GetStatus();
    EXPECT_FALSE(status.recording);
    // A recording without frames is not a write error, so the flag stays clear although there is
    // no movie.
    EXPECT_FALSE(status.writeFailed);
    EXPECT_EQ(status.framesTaken, 0);
}

TEST_F(RecordTest, UnwritablePathIsReportedAndLeavesNoFile)
{
    {
        // Creates an empty file and closes it at once; the second path below then uses this file
        // as if it were a folder.
        std::ofstream plainFile(PathOf("not-a-folder"));
    }
    const std::string paths[] = {
        PathOf("missing/movie.mp4"),
        PathOf("not-a-folder/movie.mp4"),
        m_dir,
    };
    // Copied, not referenced, because CharPointer needs a string it may hand out as writable.
    for (std::string path : paths) {
        Record record;
        auto frame = MakeColourBars(64, 48);
        EXPECT_EQ(record.StartRecord(CharPointer(path), 64, 48, 30.0f), 1) << path;
        EXPECT_EQ(record.AddDataToRecord(Pixels(frame), 64, 48), 1) << path;
        // A start that fails is reported by its return value alone. The error flag is for a
        // recording that was running when a write failed.
        EXPECT_FALSE(record.HasWriteError());
        EXPECT_EQ(record.StopRecord(), 0) << path;
        // Asks for a regular file instead of using FileExists, because the last path is the test's
        // own folder, which does exist.
        EXPECT_FALSE(std::filesystem::is_regular_file(path)) << path;
    }
    Record record;
    EXPECT_EQ(record.StartRecord(nullptr, 64, 48, 30.0f), 1);
}

TEST_F(RecordTest, DiskFullAtStartIsReportedAndLeavesNoFile)
{
    Record record;
    std::string path = PathOf("no-room.mp4");
    {
        // 100 bytes are too few even for the start of a movie, so the failure shows in StartRecord
        // and not at a later write. Only the start runs inside this block.
        FileSizeLimit diskFull(100);
        ASSERT_TRUE(diskFull.isActive());
        EXPECT_EQ(record.StartRecord(CharPointer(path), 64, 48, 30.0f), 1);
    }
    EXPECT_FALSE(FileExists(path));
    auto frame = MakeColourBars(64, 48);
    EXPECT_EQ(record.AddDataToRecord(Pixels(frame), 64, 48), 1);
}

TEST_F(RecordTest, PathThatLooksLikeAUrlIsAFileName)
{
    // The system treats a double slash in a path as a single one, so the URL-like name below
    // resolves to a file inside these two nested folders. They have to exist, as a missing folder
    // makes the start fail.
    ASSERT_EQ(::mkdir(PathOf("tcp:").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(PathOf("tcp:/127.0.0.1:9").c_str(), 0700), 0);
    const auto previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(m_dir);
    Record record;
    std::string url = "tcp://127.0.0.1:9/movie.mp4";
    auto frame = MakeColourBars(64, 48);
    // The results are kept and checked only after the working folder is restored. An ASSERT that
    // failed earlier would return from the test and leave the process in a folder that TearDown
    // deletes.
    const int started = record.StartRecord(CharPointer(url), 64, 48, 10.0f);
    const bool taken = AppendUntilTaken(record, frame, 64, 48);
    const int stopped = record.StopRecord();
    std::filesystem::current_path(previousFolder);

    ASSERT_EQ(started, 0);
    EXPECT_TRUE(taken);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(ReadMovie(PathOf("tcp:/127.0.0.1:9/movie.mp4")).packetCount, 1);
}

TEST_F(RecordTest, StopWithFramesInFlightKeepsEveryTakenFrame)
{
    constexpr int kWidth = 640;
    constexpr int kHeight = 480;
    Record record;
    std::string path = PathOf("in-flight.mp4");
    ASSERT_EQ(record.StartRecord(CharPointer(path), kWidth, kHeight, 30.0f, kEven), 0);

    std::atomic<bool> running{true};
    std::atomic<int> taken{0};
    std::atomic<int> dropped{0};
    // Offers frames without pausing, so the encoder falls behind and some are refused. Noise makes
    // each frame costly to encode, which helps to keep it busy.
    std::thread capture([&] {
        auto frame = MakeNoise(static_cast<size_t>(kWidth) * kHeight * 4, 7);
        while (running.load()) {
            if (record.AddDataToRecord(Pixels(frame), kWidth, kHeight) == 0)
                ++taken;
            else
                ++dropped;
        }
    });
    // Waits until the recording is well under way, so that the stop meets frames that are taken
    // but not yet encoded.
    while (taken.load() < 20)
        std::this_thread::yield();
    const int stopResult = record.StopRecord();
    // Cleared only after StopRecord has returned, so appends on the other thread overlap the stop.
    // The join comes before the counters are compared, because the thread may still be counting.
    running = false;
    capture.join();

    EXPECT_EQ(stopResult, 0);
    EXPECT_GT(dropped.load(), 0) << "frames offered faster than encoded";
    // Appends after the stop are refused too, but are no drops.
    EXPECT_GT(record.GetStatus().framesDropped, 0);
    // The test's counter also includes frames refused after the stop, which the recorder does not
    // count as drops, so it can be the larger of the two.
    EXPECT_LE(record.GetStatus().framesDropped, dropped.load());
    // A frame is accepted with 0 only if it ends up in the movie, even when the stop arrives right
    // behind it.
    EXPECT_EQ(record.GetStatus().framesTaken, taken.load());
    const MovieInfo movie = ReadMovie(path);
    EXPECT_EQ(movie.packetCount, taken.load());
    EXPECT_TRUE(AreFrameNumbers(movie.presentationTimes));
    EXPECT_EQ(movie.decodedFrames, taken.load());
    EXPECT_EQ(movie.decodeErrors, 0);
}

TEST_F(RecordTest, WriteErrorEndsRecordingAndKeepsWrittenFragmentsPlayable)
{
    constexpr int kWidth = 320;
    constexpr int kHeight = 240;
    Record record;
    std::string path = PathOf("full-disk.mp4");
    // Five frames per second make a one-second fragment hold five frames, which the check for
    // whole fragments below relies on. The size limit is set after the start, so the start
    // succeeds and the failure comes in the middle of the recording.
    ASSERT_EQ(record.StartRecord(CharPointer(path), kWidth, kHeight, 5.0f, kEven), 0);
    FileSizeLimit diskFull(3 * 1024 * 1024);
    ASSERT_TRUE(diskFull.isActive());

    const auto noise = MakeNoise(static_cast<size_t>(kWidth) * kHeight * 4 + 4096, 11);
    std::vector<uint8_t> frame(static_cast<size_t>(kWidth) * kHeight * 4);
    int taken = 0;
    for (int i = 0; i < 100000 && !record.HasWriteError(); ++i) {
        // The offset depends on taken, not on the loop counter, so a refused frame is offered
        // again unchanged. The offset stays below 4096, the number of spare bytes in the noise.
        std::copy_n(noise.begin() + (taken * 37) % 4096, frame.size(), frame.begin());
        if (record.AddDataToRecord(Pixels(frame), kWidth, kHeight) == 0)
            ++taken;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(record.HasWriteError());
    EXPECT_TRUE(record.GetStatus().writeFailed);
    EXPECT_EQ(record.AddDataToRecord(Pixels(frame), kWidth, kHeight), 1) << "dropped after the error";
    // After a write error the stop returns 1, although the part written so far can still be
    // played.
    const int stopResult = record.StopRecord();
    diskFull.lift();

    EXPECT_EQ(stopResult, 1);
    const MovieInfo movie = ReadMovie(path);
    ASSERT_TRUE(movie.opened);
    EXPECT_GT(movie.packetCount, 0);
    // Frames were taken after the last fragment that fitted on the disk. They were accepted but
    // cannot be in the movie, so it holds fewer than were taken.
    EXPECT_LT(movie.packetCount, taken);
    EXPECT_EQ(movie.packetCount % 5, 0) << "whole one-second fragments";
    EXPECT_EQ(movie.decodedFrames, movie.packetCount);
    EXPECT_EQ(movie.decodeErrors, 0);
    // After a failure the status no longer counts the accepted frames but those in the movie, so
    // it is lower than the test's own count.
    EXPECT_EQ(record.GetStatus().framesTaken, movie.packetCount) << "what was kept";
}

TEST_F(RecordTest, DestroyingTheRecorderFinishesTheMovie)
{
    std::string path = PathOf("destroyed.mp4");
    {
        // Leaves the block without StopRecord, so the destructor has to encode the remaining
        // frames and finish the file.
        Record record;
        auto frame = MakeColourBars(64, 48);
        ASSERT_EQ(record.StartRecord(CharPointer(path), 64, 48, 10.0f, kEven), 0);
        ASSERT_TRUE(RecordFrames(record, frame, 64, 48, 12));
    }
    const MovieInfo movie = ReadMovie(path);
    EXPECT_EQ(movie.packetCount, 12);
    EXPECT_EQ(movie.decodeErrors, 0);
    EXPECT_FALSE(IsUnfinishedMovie(path));
}

// Frames stamped by arrival: the header's length is the time the frames
// took to come, whatever rate the recording was started with, and the header
// counts every frame. Read by ffprobe's and MediaInfo's header parsers.
TEST_F(RecordTest, ArrivalStampsGiveTheHeaderTheTrueLengthAndFrameCount)
{
    const struct {
        const char* name;
        float fps;
        int intervalMs;
        int frames;
    } cases[] = {
        {"camera slower than the rate given", 25.0f, 50, 24},  // a 20 fps WiFi camera said to run at 25
        {"camera at the rate given", 20.0f, 50, 24},
        {"camera faster than the rate given", 5.0f, 20, 60},
        {"camera pausing", 30.0f, 300, 5},
    };
    for (const auto& c : cases) {
        Record record;
        std::string path = PathOf("arrival.mp4");
        auto frame = MakeColourBars(64, 48);
        ASSERT_EQ(record.StartRecord(CharPointer(path), 64, 48, c.fps), 0) << c.name;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < c.frames; ++i) {
            // Each frame waits for a fixed time counted from the start, so late wake-ups do not
            // add up. With 50 ms and 24 frames the last one is due at 1150 ms.
            std::this_thread::sleep_until(start + std::chrono::milliseconds(c.intervalMs * i));
            // The result is not checked here; a refused frame would show up as a wrong framesTaken
            // below.
            record.AddDataToRecord(Pixels(frame), 64, 48);
        }
        // Taken just before the stop, so the time spent finishing the file is not counted.
        const double recorded = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_EQ(record.StopRecord(), 0) << c.name;
        const Record::Status status = record.GetStatus();
        EXPECT_EQ(status.framesTaken, c.frames) << c.name;
        EXPECT_EQ(ReadMovie(path).timeBaseDen, Record::kArrivalTimescale) << c.name;

        const HeaderFields probe = ReadHeaderWithFfprobe(path);
        const HeaderFields info = ReadHeaderWithMediaInfo(path);
        // From the first frame to the stop: the last frame lasts until then.
        EXPECT_NEAR(probe.durationSeconds, recorded, 0.05) << c.name;
        EXPECT_NEAR(info.durationSeconds, probe.durationSeconds, 0.002) << c.name;
        EXPECT_EQ(probe.frameCount, status.framesTaken) << c.name;
        EXPECT_EQ(info.frameCount, status.framesTaken) << c.name;
        EXPECT_NEAR(status.durationMs / 1000.0, probe.durationSeconds, 0.002) << c.name;
        // Every case uses the same path, so the movie is removed before the next one starts.
        std::remove(path.c_str());
    }
}

}  // namespace
