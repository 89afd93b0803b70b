/*
 * Checks how a fragmented movie without its final header is recognised, cut back to whole
 * fragments and repaired. The inputs are real recordings: copied while the recorder still writes,
 * truncated at chosen fractions, or left by a killed child process. Results are judged by decoding
 * the frames and by comparing that count with the headers ffprobe and MediaInfo report. With a
 * fragment holding ten evenly timed frames, a frame count divisible by ten shows that no partial
 * fragment survived.
 */
#include "MovieFileRepair.h"
#include "MovieWriteLock.h"
#include "Record.h"

#include "MovieReader.h"
#include "RecordFixture.h"
#include "SanitizerSlowdown.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A small picture keeps recording and decoding quick. At 10 frames a second, a one-second fragment
// holds 10 frames, which the `% 10` checks below rely on.
constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr int kFps = 10;

class MovieFileRepairTest : public RecordFixture {
protected:
    // A movie as it is on disk while recording: one-second fragments of 10
    // frames, at least six of them complete, the movie header not written.
    std::string CopyWhileRecording()
    {
        Record record;
        std::string path = PathOf("recording.mp4");
        const std::string copy = PathOf("unfinished.mp4");
        EXPECT_EQ(record.StartRecord(path.data(), kWidth, kHeight, kFps, Record::FrameTiming::Even), 0);
        EXPECT_TRUE(RecordNoiseFrames(record, kWidth, kHeight, 80));
        // Polls because fragments may reach the disk later than the frames are handed over. Each
        // attempt starts from a fresh copy, as the previous one was cut in place. The pauses add
        // up to at most 5 seconds, after which the last copy is returned even if it holds fewer
        // than 60 frames.
        for (int attempt = 0; attempt < 500; ++attempt) {
            std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
            if (CutToCompleteFragments(copy) && ReadMovie(copy).packetCount >= 60)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Stops only after the copy is made: finishing changes recording.mp4, while the copy stays
        // in its unfinished state.
        record.StopRecord();
        return copy;
    }

    std::string TruncatedCopy(const std::string& from, double fraction)
    {
        // The name is the same for each call, so a new cut replaces the previous one and `from`
        // stays intact for further fractions. The size is rounded down: 0.63 of 1001 bytes leaves
        // 630.
        const std::string cut = PathOf("cut.mp4");
        std::filesystem::copy_file(from, cut, std::filesystem::copy_options::overwrite_existing);
        const auto size = std::filesystem::file_size(from);
        EXPECT_EQ(::truncate(cut.c_str(), static_cast<off_t>(size * fraction)), 0);
        return cut;
    }
};

// A repaired movie's header agrees with what ffprobe and MediaInfo decode.
// Frames stamped by arrival are only about 1/fps apart: durationTolerance.
void ExpectOrdinaryMovie(const std::string& path, int64_t frames, const std::string& context,
                         double durationTolerance = 0.002)
{
    EXPECT_FALSE(IsUnfinishedMovie(path)) << context;
    // This count comes from decoding the pictures, the ones below from the header, so a header
    // that promises more or fewer frames than the file holds fails here.
    const FfprobeDecode decoded = DecodeWithFfprobe(path);
    EXPECT_EQ(decoded.frames, frames) << context;
    EXPECT_EQ(decoded.errors, "") << context;
    const HeaderFields probe = ReadHeaderWithFfprobe(path);
    const HeaderFields info = ReadHeaderWithMediaInfo(path);
    EXPECT_EQ(probe.frameCount, frames) << context;
    EXPECT_EQ(info.frameCount, frames) << context;
    // For example, 60 frames at 10 a second must last 6.0 seconds, give or take the tolerance.
    EXPECT_NEAR(probe.durationSeconds, static_cast<double>(frames) / kFps, durationTolerance) << context;
    EXPECT_NEAR(info.durationSeconds, probe.durationSeconds, 0.002) << context;
}

TEST_F(MovieFileRepairTest, FinishedMovieIsLeftAsItIs)
{
    Record record;
    std::string path = PathOf("whole.mp4");
    ASSERT_EQ(record.StartRecord(path.data(), kWidth, kHeight, kFps, Record::FrameTiming::Even), 0);
    ASSERT_TRUE(RecordNoiseFrames(record, kWidth, kHeight, 30));
    ASSERT_EQ(record.StopRecord(), 0);
    const auto size = std::filesystem::file_size(path);

    EXPECT_FALSE(IsUnfinishedMovie(path));
    ASSERT_TRUE(CutToCompleteFragments(path));
    // Neither the cut above nor the repair may change a finished file, which the unchanged size
    // confirms.
    EXPECT_EQ(RepairUnfinishedMovie(path), MovieRepair::NotNeeded);
    EXPECT_EQ(std::filesystem::file_size(path), size);
    ExpectOrdinaryMovie(path, 30, "finished");
}

// A second program starting up beside a running recording must not repair it.
TEST_F(MovieFileRepairTest, MovieBeingRecordedIsNotRepairedUntilItsRecordingStops)
{
    Record record;
    std::string path = PathOf("running.mp4");
    ASSERT_EQ(record.StartRecord(path.data(), kWidth, kHeight, kFps, Record::FrameTiming::Even), 0);
    ASSERT_TRUE(RecordNoiseFrames(record, kWidth, kHeight, 40));
    ASSERT_TRUE(IsUnfinishedMovie(path)) << "looks unfinished while recording";

    EXPECT_TRUE(IsMovieBeingWritten(path));
    // The file looks unfinished, yet the answer is NotNeeded because its recording still runs. The
    // 20 frames added afterwards must join the first 40, which would fail had the repair altered
    // the file under the recorder.
    EXPECT_EQ(RepairUnfinishedMovie(path), MovieRepair::NotNeeded);
    ASSERT_TRUE(RecordNoiseFrames(record, kWidth, kHeight, 20));
    ASSERT_EQ(record.StopRecord(), 0);

    EXPECT_FALSE(IsMovieBeingWritten(path));
    ExpectOrdinaryMovie(path, 60, "recorded beside a repair");
}

TEST_F(MovieFileRepairTest, TruncatedMovieIsCutToWholeFragments)
{
    const std::string unfinished = CopyWhileRecording();
    ASSERT_TRUE(IsUnfinishedMovie(unfinished));
    const int complete = ReadMovie(unfinished).packetCount;
    ASSERT_GE(complete, 60);
    // The copy already ends at a whole fragment, so even the loss of its last hundredth costs one
    // fragment, and the count must drop below `complete`.
    for (double fraction : {0.2, 0.37, 0.5, 0.63, 0.81, 0.99}) {
        const std::string cut = TruncatedCopy(unfinished, fraction);
        ASSERT_TRUE(CutToCompleteFragments(cut)) << fraction;
        const MovieInfo movie = ReadMovie(cut);
        ASSERT_TRUE(movie.opened) << fraction;
        EXPECT_EQ(movie.packetCount % 10, 0) << fraction;
        EXPECT_LT(movie.packetCount, complete) << fraction;
        EXPECT_EQ(movie.decodedFrames, movie.packetCount) << fraction;
        EXPECT_EQ(movie.decodeErrors, 0) << fraction;
    }
}

TEST_F(MovieFileRepairTest, RepairWritesTheHeaderOfTheCompleteFragments)
{
    const std::string unfinished = CopyWhileRecording();
    const int complete = ReadMovie(unfinished).packetCount;
    const struct {
        double fraction;
        MovieRepair result;
    } cases[] = {
        {1.0, MovieRepair::Repaired},
        {0.63, MovieRepair::Repaired},
        {0.05, MovieRepair::RemovedEmpty},  // not even the first fragment
    };
    for (const auto& c : cases) {
        const std::string context = "fraction " + std::to_string(c.fraction);
        const std::string cut = TruncatedCopy(unfinished, c.fraction);
        ASSERT_EQ(RepairUnfinishedMovie(cut), c.result) << context;
        if (c.result == MovieRepair::RemovedEmpty) {
            // With no complete fragment there is nothing to play, and the repair deletes the file;
            // the checks below need one to read.
            EXPECT_FALSE(FileExists(cut)) << context;
            continue;
        }
        const int frames = ReadMovie(cut).packetCount;
        EXPECT_EQ(frames % 10, 0) << context;
        EXPECT_GT(frames, 0) << context;
        EXPECT_LE(frames, complete) << context;
        ExpectOrdinaryMovie(cut, frames, context);
    }
    // A missing file counts as nothing to repair, whereas CutToCompleteFragments returns false for
    // it.
    EXPECT_EQ(RepairUnfinishedMovie(PathOf("none.mp4")), MovieRepair::NotNeeded);
}

// A recorder killed mid-recording leaves a movie that plays up to its last
// complete fragment, and that the repair makes whole.
TEST_F(MovieFileRepairTest, KilledRecordingPlaysAndIsRepaired)
{
    const std::string path = PathOf("killed.mp4");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must never fall through into the test's remaining code. It leaves by _exit, which
    // skips the exit handlers inherited from the parent, or records until it is killed.
    if (child == 0) {
        Record record;
        std::string target = path;
        if (record.StartRecord(target.data(), 320, 240, kFps) != 0)
            ::_exit(1);
        auto frame = MakeNoise(320 * 240 * 4, 3);
        // The 8-bit counter wraps from 255 to 0, so the loop has no end and the index stays far
        // inside the 307,200-byte frame.
        for (uint8_t shift = 0;; ++shift) {
            frame[shift] = shift;
            record.AddDataToRecord(reinterpret_cast<char*>(frame.data()), 320, 240);
            std::this_thread::sleep_for(std::chrono::milliseconds(1000 / kFps));
        }
    }
    // About 3.5 seconds at 10 frames a second give up to 35 frames, enough for the one complete
    // fragment required below. Sanitizer builds get proportionally longer.
    std::this_thread::sleep_for(std::chrono::milliseconds(3500 * kSanitizerSlowdown));
    // SIGKILL cannot be caught, so the recorder gets no chance to write its header. Waiting for
    // the child ensures it is gone before the file is examined.
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    ASSERT_TRUE(IsUnfinishedMovie(path));
    const FfprobeDecode killed = DecodeWithFfprobe(path);
    EXPECT_GE(killed.frames, kFps) << killed.errors;

    ASSERT_EQ(RepairUnfinishedMovie(path), MovieRepair::Repaired);
    const int frames = ReadMovie(path).packetCount;
    EXPECT_GE(frames, kFps);
    // The repair may drop frames after the last complete fragment but cannot add any.
    EXPECT_LE(frames, killed.frames);
    ExpectOrdinaryMovie(path, frames, "killed", 0.5);
}

TEST_F(MovieFileRepairTest, MissingFileIsReported)
{
    EXPECT_FALSE(CutToCompleteFragments(PathOf("none.mp4")));
}

}  // namespace
