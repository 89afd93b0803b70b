// The simulator program, and the picture stream against a real streaming tool (ffmpeg).
#include "CameraSession.h"
#include "ChildProcess.h"
#include "WifiCameraSimulator.h"
#include "WifiTestSupport.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A loopback port that was free a moment ago.
int freePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address asks for port 0, so the system picks a free port; getsockname below is
    // needed to learn which.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    // Closed before returning so that another program can bind the port; from then on nothing
    // reserves it.
    close(fd);
    return ntohs(address.sin_port);
}

} // namespace

TEST(WifiCameraSimProgram, ServesOnTheEphemeralPortItPrints)
{
    ChildProcess sim({WIFI_CAMERA_SIM_PATH, "--port", "0", "--name", "Program scope"});
    ASSERT_TRUE(sim.started());
    std::string line;
    ASSERT_TRUE(sim.readLine(&line));
    // The last colon is used because the line may hold earlier ones, as in a URL scheme; the
    // digits after it are the port chosen for --port 0.
    const auto colon = line.rfind(':');
    ASSERT_NE(colon, std::string::npos) << line;
    EXPECT_NE(line.find("127.0.0.1"), std::string::npos) << line;
    const int port = std::stoi(line.substr(colon + 1));
    httplib::Client client("127.0.0.1", port);
    const auto reply = client.Get("/api/devices");
    ASSERT_TRUE(reply);
    const auto list = nlohmann::json::parse(reply->body);
    EXPECT_EQ(list["devices"][0]["name"], "Program scope");
    EXPECT_EQ(sim.terminate(), 0);
}

TEST(WifiCameraSimProgram, RefusesNonLoopbackHostsAndBadOptions)
{
    // Each refusal has to end with exit code 2. 70000 lies above the highest port, 65535, and the
    // last case is an unknown option without a value.
    const std::vector<std::vector<std::string>> refused{
        {WIFI_CAMERA_SIM_PATH, "--host", "192.0.2.1"},
        {WIFI_CAMERA_SIM_PATH, "--host", "0.0.0.0", "--port", "0"},
        {WIFI_CAMERA_SIM_PATH, "--port", "70000"},
        {WIFI_CAMERA_SIM_PATH, "--frobnicate"},
    };
    for (const auto& arguments : refused) {
        ChildProcess sim(arguments);
        ASSERT_TRUE(sim.started());
        // Output is read to its end before waiting, so the program cannot hang on a full pipe.
        sim.readAll();
        // The last case has just two entries, so 2 % 2 = 0 prints the program path instead of
        // reading past the end.
        EXPECT_EQ(sim.wait(), 2) << arguments[1] << " " << arguments[2 % arguments.size()];
    }
}

TEST(WifiInterop, FfmpegReadsTheSimulatorStream)
{
    WifiCameraSimulator simulator;
    simulator.addCamera("WiFi Microscope");
    ASSERT_TRUE(simulator.start());
    const std::string url = "http://127.0.0.1:" + std::to_string(simulator.port()) + "/stream?device=WiFi%20Microscope";
    // Raw rgb24 on standard output has no headers, so three frames are exactly 3 * 640 * 480 * 3 =
    // 2764800 bytes. The frame limit makes ffmpeg end by itself, which readAll needs to return.
    ChildProcess ffmpeg({FFMPEG_PATH, "-hide_banner", "-loglevel", "error", "-f", "mpjpeg", "-i", url,
                         "-frames:v", "3", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    ASSERT_TRUE(ffmpeg.started());
    const std::string frames = ffmpeg.readAll();
    EXPECT_EQ(ffmpeg.wait(), 0);
    EXPECT_EQ(frames.size(), 3u * 640 * 480 * 3);
}

TEST(WifiInterop, ClientDecodesTheStreamFfmpegServes)
{
    const int port = freePort();
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/stream";
    // -re paces the test picture at its 10 frames a second instead of sending it as fast as
    // possible, and -t 60 bounds the run.
    ChildProcess ffmpeg({FFMPEG_PATH, "-hide_banner", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
                         "testsrc=size=320x240:rate=10", "-t", "60", "-f", "mpjpeg", "-listen", "1", url});
    ASSERT_TRUE(ffmpeg.started());

    // Declared before the session, so it outlives the callbacks that write to it.
    struct Frames {
        std::atomic<int> count{0};
        std::atomic<int> width{0};
        std::atomic<int> height{0};
        std::atomic<int> bytes{0};
    } frames;
    const auto onFrame = [](void* context, int, unsigned char*, int bytes, int width, int height) {
        auto* f = static_cast<Frames*>(context);
        f->width = width;
        f->height = height;
        f->bytes = bytes;
        ++f->count;
        return 1;
    };
    // The session retries until ffmpeg listens.
    tavrawcam::CameraSession session({"127.0.0.1", port}, "any", onFrame, &frames);
    session.play();
    ASSERT_TRUE(waitUntil([&] { return frames.count >= 3; }));
    session.stop();
    EXPECT_EQ(frames.width, 320);
    EXPECT_EQ(frames.height, 240);
    EXPECT_EQ(frames.bytes, 320 * 240 * 3);
}
