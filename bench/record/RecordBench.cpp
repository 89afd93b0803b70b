// Speed of the movie recorder. Every figure comes with its baseline from the
// same run: memcpy of one frame for conversions and appends, the ffmpeg
// command line for encoding.
#include "CameraFrames.h"
#include "MovieRemux.h"
#include "Record.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}
#include <libyuv/convert.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The process id keeps runs side by side apart, and the name keeps one benchmark's movie from
// overwriting another's: process 4711 with "cli" gives /tmp/korvex-record-bench-4711-cli.mp4. The
// path goes unquoted into shell commands below, so names must hold no spaces or shell characters.
// Callers remove the file themselves.
std::string MoviePath(const char* name)
{
    return "/tmp/korvex-record-bench-" + std::to_string(::getpid()) + "-" + name + ".mp4";
}

// Call this after the timing loop, when iterations() holds the final count. Callers pass the size
// of the BGRA source, even where the output is smaller, so the bytes per second of conversions and
// appends compare directly with memcpy.
void SetFrameCounters(benchmark::State& state, size_t frameBytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(frameBytes));
    // kIsRate makes the library divide the count by the elapsed time: 300 iterations in 2 s show
    // as 150 fps.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
}

void BM_MemcpyFrame(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const auto source = MakeCameraFrame(width, height, 0);
    std::vector<uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        // Makes the written bytes count as used; otherwise the compiler could drop a copy that
        // nobody reads.
        benchmark::ClobberMemory();
    }
    SetFrameCounters(state, source.size());
}

// Full-size Y plane with U and V halved in both directions: 1920 x 1080 takes 2073600 + 2 * 518400
// = 3110400 bytes. Width and height must be even, since the halves round down.
struct I420Planes {
    explicit I420Planes(int width, int height)
        : y(static_cast<size_t>(width) * height), u(static_cast<size_t>(width / 2) * (height / 2)),
          v(u.size())
    {
    }
    // Members are initialised in this order, and v takes its size from u, so u must stay ahead of
    // v.
    std::vector<uint8_t> y, u, v;
};

void BM_BgraToI420Libyuv(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const auto source = MakeCameraFrame(width, height, 0);
    I420Planes planes(width, height);
    for (auto _ : state) {
        // libyuv names the format after the little-endian 32-bit word, so its ARGB is B, G, R, A
        // in memory, the order of the camera frames. Strides are in bytes: four per pixel for the
        // source, half the width for U and V.
        libyuv::ARGBToI420(source.data(), width * 4, planes.y.data(), width, planes.u.data(), width / 2,
                           planes.v.data(), width / 2, width, height);
        benchmark::ClobberMemory();
    }
    SetFrameCounters(state, source.size());
}

void BM_BgraToI420Swscale(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const auto source = MakeCameraFrame(width, height, 0);
    I420Planes planes(width, height);
    // Input and output have the same size, so only the pixel format changes. The context is made
    // once, ahead of the loop, to keep its setup out of the per-frame time.
    SwsContext* scaler = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P,
                                        SWS_BILINEAR, nullptr, nullptr, nullptr);
    const uint8_t* sourcePlanes[1] = {source.data()};
    const int sourceStrides[1] = {width * 4};
    uint8_t* targetPlanes[3] = {planes.y.data(), planes.u.data(), planes.v.data()};
    const int targetStrides[3] = {width, width / 2, width / 2};
    for (auto _ : state) {
        // 0 and height hand over the whole picture as a single slice.
        sws_scale(scaler, sourcePlanes, sourceStrides, 0, height, targetPlanes, targetStrides);
        benchmark::ClobberMemory();
    }
    sws_freeContext(scaler);
    SetFrameCounters(state, source.size());
}

// What the capture thread pays for a frame the recorder takes.
void BM_AppendTakenFrame(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    auto frame = MakeCameraFrame(width, height, 0);
    Record record;
    std::string path = MoviePath("append");
    if (record.StartRecord(path.data(), width, height, 30.0f, Record::FrameTiming::Even) != 0) {
        state.SkipWithError("cannot start recording");
        return;
    }
    int64_t dropped = 0;
    for (auto _ : state) {
        // Holds the recorder's answer, where 0 means the frame was taken. Starting at 1 makes the
        // inner loop offer the frame at least once.
        int taken = 1;
        while (taken != 0) {
            taken = record.AddDataToRecord(reinterpret_cast<char*>(frame.data()), width, height);
            if (taken != 0) {
                // Waiting for the recorder to free up is not the capture thread's cost, so the
                // sleep is left out of the timing. The refused calls themselves stay in: a frame
                // refused twice and then taken is timed as three calls and adds 2 to busy_retries.
                state.PauseTiming();
                ++dropped;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                state.ResumeTiming();
            }
        }
    }
    // Stopping comes after the loop, so finishing the movie is not charged to the appends.
    record.StopRecord();
    ::unlink(path.c_str());
    SetFrameCounters(state, frame.size());
    state.counters["busy_retries"] = static_cast<double>(dropped);
}

// Encodes count frames through Record, offering each until it is taken.
double RecordFramesPerSecond(const std::vector<std::vector<uint8_t>>& frames, int width, int height, int count)
{
    Record record;
    std::string path = MoviePath("record");
    // The clock covers StartRecord through StopRecord, as the command line's covers popen through
    // pclose, so both figures include start-up and finishing the file.
    const auto start = Clock::now();
    if (record.StartRecord(path.data(), width, height, 30.0f, Record::FrameTiming::Even) != 0)
        return 0.0;
    for (int i = 0; i < count; ++i) {
        // The index wraps, so a few frames serve any count: with 4 frames, i = 5 offers frame 1.
        // The cast only suits the parameter type; the command line encodes the same frames
        // afterwards, so their bytes must not change.
        char* pixels = reinterpret_cast<char*>(const_cast<uint8_t*>(frames[i % frames.size()].data()));
        while (record.AddDataToRecord(pixels, width, height) != 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    record.StopRecord();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::unlink(path.c_str());
    return count / seconds;
}

// Encodes the same frames with the ffmpeg command line, fed through a pipe.
double CommandLineFramesPerSecond(const std::vector<std::vector<uint8_t>>& frames, int width, int height,
                                  int count)
{
    const std::string path = MoviePath("cli");
    // Raw video carries no header, so pixel format, size and rate must be spelled out before "-i
    // -", which reads standard input. Options after it describe the output; "-f mov" decides the
    // container, whatever the file's extension.
    const std::string command = "ffmpeg -hide_banner -loglevel error -y -f rawvideo -pix_fmt bgra -s " +
                                std::to_string(width) + "x" + std::to_string(height) +
                                " -r 30 -i - -c:v libx264 -preset ultrafast -pix_fmt yuv420p -f mov " +
                                path;
    const auto start = Clock::now();
    FILE* pipe = ::popen(command.c_str(), "w");
    if (!pipe)
        return 0.0;
    for (int i = 0; i < count; ++i) {
        const auto& frame = frames[i % frames.size()];
        if (std::fwrite(frame.data(), 1, frame.size(), pipe) != frame.size())
            break;
    }
    // pclose waits for ffmpeg to exit, so frames still being encoded and the end of the file count
    // in the time. A non-zero status turns the result into 0.0, the failure mark the caller tests
    // for.
    const int status = ::pclose(pipe);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::unlink(path.c_str());
    return status == 0 ? count / seconds : 0.0;
}

void BM_EncodeRecordVsFfmpegCli(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int count = static_cast<int>(state.range(2));
    const auto frames = MakeCameraFrames(width, height);
    double ours = 0.0;
    double commandLine = 0.0;
    for (auto _ : state) {
        // The encoders run one after the other, so neither takes processor time from the other.
        ours = RecordFramesPerSecond(frames, width, height, count);
        commandLine = CommandLineFramesPerSecond(frames, width, height, count);
    }
    if (ours == 0.0 || commandLine == 0.0)
        state.SkipWithError("an encoder failed");
    state.counters["record_fps"] = ours;
    state.counters["ffmpeg_cli_fps"] = commandLine;
    // Above 1 the recorder is faster: 120 fps against 100 gives 1.2.
    state.counters["ratio"] = commandLine > 0.0 ? ours / commandLine : 0.0;
}

// A camera delivering at a steady rate for a while: how many frames drop.
void BM_RealTimeRecording(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int fps = static_cast<int>(state.range(2));
    const int seconds = static_cast<int>(state.range(3));
    const auto frames = MakeCameraFrames(width, height);
    int64_t offered = 0;
    int64_t dropped = 0;
    for (auto _ : state) {
        Record record;
        std::string path = MoviePath("realtime");
        // No timing argument here, unlike the other recordings in this benchmark set, which ask
        // for Even.
        if (record.StartRecord(path.data(), width, height, static_cast<float>(fps)) != 0) {
            state.SkipWithError("cannot start recording");
            return;
        }
        // Whole nanoseconds, rounded down: 30 fps gives 33333333.
        const auto period = std::chrono::nanoseconds(1000000000LL / fps);
        auto due = Clock::now();
        for (int i = 0; i < fps * seconds; ++i, ++offered) {
            std::this_thread::sleep_until(due);
            // The next due time builds on the last one, not on the current time, so a slow call
            // does not shift the schedule. If the loop falls behind, sleep_until returns at once
            // and frames follow quickly until it has caught up.
            due += period;
            char* pixels = reinterpret_cast<char*>(const_cast<uint8_t*>(frames[i % frames.size()].data()));
            // A refused frame is not offered again, as a live camera would not wait. The sum
            // equals the number of drops as long as a refusal returns 1.
            dropped += record.AddDataToRecord(pixels, width, height);
        }
        record.StopRecord();
        ::unlink(path.c_str());
    }
    state.counters["offered"] = static_cast<double>(offered);
    state.counters["dropped"] = static_cast<double>(dropped);
}

// The movie as it is on disk while recording: `seconds` of one-second fragments of
// a moving 5 MP test picture, written by the ffmpeg command line.
std::string MakeFragmentedMovie(int width, int height, int seconds)
{
    // Returns the path, or an empty string if ffmpeg fails. The caller removes the file.
    const std::string path = MoviePath("fragments");
    // frag_duration is in microseconds, so 1000000 cuts a fragment about every second. empty_moov
    // puts a header without samples in front, which leaves all the frames in the fragments.
    const std::string command = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=" +
                                std::to_string(width) + "x" + std::to_string(height) +
                                ":rate=30 -t " + std::to_string(seconds) +
                                " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -f mov "
                                "-movflags empty_moov+default_base_moof -frag_duration 1000000 " + path;
    return std::system(command.c_str()) == 0 ? path : std::string();
}

// A finished copy may still sit in the page cache; fsync waits until it reaches the disk. A file
// that cannot be opened is skipped silently.
void SyncFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// What Stop adds to a recording: the fragments rewritten as an ordinary movie,
// against a plain copy of the same file.
void BM_RemuxAtStopVsFileCopy(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const std::string fragments = MakeFragmentedMovie(width, height, static_cast<int>(state.range(2)));
    if (fragments.empty()) {
        state.SkipWithError("ffmpeg could not write the movie");
        return;
    }
    const std::string movie = MoviePath("remux");
    const std::string copy = MoviePath("copy");
    double remuxSeconds = 0.0;
    double copySeconds = 0.0;
    MovieSummary summary;
    for (auto _ : state) {
        // The remux works on a fresh copy, so each round starts from fragments rather than the
        // previous round's result. This preparation lies outside the remux and copy times.
        std::filesystem::copy_file(fragments, movie, std::filesystem::copy_options::overwrite_existing);
        auto start = Clock::now();
        if (!RemuxToPlainMovie(movie, summary)) {
            state.SkipWithError("remux failed");
            break;
        }
        remuxSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        std::filesystem::copy_file(fragments, copy, std::filesystem::copy_options::overwrite_existing);
        SyncFile(copy);  // the remux syncs its movie before the rename too
        copySeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    // The times were summed over the rounds, so this turns them into averages: three rounds
    // totalling 1.5 s report 0.5 s.
    const double runs = static_cast<double>(state.iterations());
    state.counters["movie_mb"] = static_cast<double>(std::filesystem::file_size(fragments)) / 1e6;
    state.counters["frames"] = static_cast<double>(summary.frames);
    state.counters["remux_s"] = remuxSeconds / runs;
    state.counters["copy_s"] = copySeconds / runs;
    state.counters["ratio"] = copySeconds > 0.0 ? remuxSeconds / copySeconds : 0.0;
    ::unlink(fragments.c_str());
    ::unlink(movie.c_str());
    ::unlink(copy.c_str());
}

}  // namespace

BENCHMARK(BM_RemuxAtStopVsFileCopy)->Args({2592, 1944, 60})->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_MemcpyFrame)->Args({1920, 1080})->Args({2592, 1944});
BENCHMARK(BM_BgraToI420Libyuv)->Args({1920, 1080})->Args({2592, 1944});
BENCHMARK(BM_BgraToI420Swscale)->Args({1920, 1080})->Args({2592, 1944});
BENCHMARK(BM_AppendTakenFrame)->Args({1920, 1080})->Unit(benchmark::kMillisecond);
// The last argument is the frame count. Wall time is used because the command line encodes in
// another process, whose work the benchmark's own CPU time would miss.
BENCHMARK(BM_EncodeRecordVsFfmpegCli)
    ->Args({1920, 1080, 150})
    ->Args({2592, 1944, 90})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
// Width, height, fps and seconds: 30 * 60 = 1800 frames, so the single run lasts about a minute.
BENCHMARK(BM_RealTimeRecording)
    ->Args({2592, 1944, 30, 60})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
