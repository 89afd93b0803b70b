// Cameras plugged in and out, reported as device events 1 and 2.
#include "capture/CUVCCAM.h"
#include "capture/DeviceWatcher.h"
#include "capture/SyntheticPlatform.h"
#include "capture/SyntheticPortFolder.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

using namespace uvcbridge;
using namespace std::chrono_literals;

namespace {

// Checks that a DeviceWatcher turns changes in a platform's camera list into callback events, 1
// for an arrival and 2 for a removal. Cameras built here are plugged into or out of a
// SyntheticPlatform, which reports before plug() or unplug() returns, so those tests read the
// EventLog at once. The port folder tests use files as cameras and get their events from another
// thread, so they wait on the log. Cameras differ only by port, unless a test passes another
// product id.
SyntheticCamera cameraAt(std::string busPath, int productId = 0xE301)
{
    SyntheticCamera camera;
    camera.vendorId = 0x0AC8;
    camera.productId = productId;
    camera.name = "Scope";
    camera.formats = {{64, 48, V4L2_PIX_FMT_MJPEG}};
    camera.busPath = std::move(busPath);
    return camera;
}

// Collects events under a mutex, because the callback can run on a watch thread while the test
// reads. Its address is the callback context, so a log has to outlive the watcher using it; the
// tests declare it first for that reason.
struct EventLog {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<int> events;

    static int callback(int event, void* context)
    {
        auto* log = static_cast<EventLog*>(context);
        std::lock_guard<std::mutex> lock(log->mutex);
        log->events.push_back(event);
        log->arrived.notify_all();
        return 0;
    }

    // Returns a copy made under the lock, so later events cannot change what a test compares.
    std::vector<int> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }

    // The watch thread reports in its own time; only a lost report would hang here.
    bool waitForCount(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate is checked before waiting, so events that came earlier count too. The
        // result is false only if the count is still short after 30 seconds.
        return arrived.wait_for(lock, 30s, [&] { return events.size() >= count; });
    }
};

TEST(UvcDeviceWatcherTest, ReportsEachArrivalAndRemovalOnce)
{
    SyntheticPlatform platform({cameraAt("1-1")});
    EventLog log;
    DeviceWatcher watcher(platform, &EventLog::callback, &log);
    EXPECT_TRUE(log.taken().empty()) << "cameras present at the start are not news";

    platform.plug(cameraAt("1-2"));
    EXPECT_EQ(log.taken(), (std::vector<int>{1}));
    watcher.rescan();
    EXPECT_EQ(log.taken(), (std::vector<int>{1})) << "nothing is reported twice";

    // unplug() takes a position in the list, not a port: 1 is the camera on 1-2.
    platform.unplug(1);
    EXPECT_EQ(log.taken(), (std::vector<int>{1, 2}));
    watcher.rescan();
    EXPECT_EQ(log.taken(), (std::vector<int>{1, 2}));
}

TEST(UvcDeviceWatcherTest, TellsIdenticalCamerasApartByTheirPort)
{
    SyntheticPlatform platform({cameraAt("1-1"), cameraAt("1-2")});
    EventLog log;
    DeviceWatcher watcher(platform, &EventLog::callback, &log);
    platform.unplug(0);
    EXPECT_EQ(log.taken(), (std::vector<int>{2}));
    // The one left now sits first in the list: a move, not a new camera.
    watcher.rescan();
    EXPECT_EQ(log.taken(), (std::vector<int>{2}));
    // Port 1-1 was vacated above, so a camera there counts as a new arrival even though its twin
    // on 1-2 never left.
    platform.plug(cameraAt("1-1"));
    EXPECT_EQ(log.taken(), (std::vector<int>{2, 1}));
}

TEST(UvcDeviceWatcherTest, ReportsCamerasOutsideTheModelTableToo)
{
    SyntheticPlatform platform({});
    EventLog log;
    DeviceWatcher watcher(platform, &EventLog::callback, &log);
    platform.plug(cameraAt("1-3", 0x1234));
    platform.unplug(0);
    EXPECT_EQ(log.taken(), (std::vector<int>{1, 2}));
}

TEST(UvcDeviceWatcherTest, EngineStopsReportingWhenTheCallbackIsCleared)
{
    CUVCCAM engine(-1);
    auto platform = std::make_unique<SyntheticPlatform>(std::vector<SyntheticCamera>{});
    // The engine takes ownership of the platform, so this plain pointer is kept to plug cameras
    // later. It is valid while the engine holds that platform.
    SyntheticPlatform* synthetic = platform.get();
    engine.setPlatform(std::move(platform));
    EventLog log;
    engine.setDeviceEventCallback(&EventLog::callback, &log);
    synthetic->plug(cameraAt("2-1"));
    EXPECT_EQ(log.taken(), (std::vector<int>{1}));
    // Besides ending the reports, this makes the engine let go of log, which is destroyed before
    // the engine because it is declared later.
    engine.setDeviceEventCallback(nullptr, nullptr);
    synthetic->unplug(0);
    EXPECT_EQ(log.taken(), (std::vector<int>{1}));
}

class UvcPortFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so the pattern must be a writable
        // array.
        char pattern[] = "/tmp/korvex-ports-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        // A directory can be removed only when empty, so a test using a new port name has to add
        // it here. Removing a file that is already gone merely fails.
        for (const char* port : {"/1-4", "/3-1.2"})
            std::remove((folder + port).c_str());
        std::remove(folder.c_str());
    }
    // The temporary stream closes at the end of the statement, so the file is complete when this
    // returns.
    void plugPort(const std::string& port) { std::ofstream(folder + "/" + port) << "camera\n"; }
    void unplugPort(const std::string& port) { std::remove((folder + "/" + port).c_str()); }

    std::string folder;
};

TEST_F(UvcPortFolderTest, FilesInTheFolderAreCamerasOnThosePorts)
{
    plugPort("3-1.2");
    SyntheticPortFolder platform(folder);
    const std::vector<CaptureDevice> devices = platform.devices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].busPath, "3-1.2");
    EXPECT_EQ(devices[0].name, "Synthetic UVC Microscope");
    // The same platform object is asked again, so devices() has to reflect the folder as it is
    // now.
    unplugPort("3-1.2");
    EXPECT_TRUE(platform.devices().empty());
}

TEST_F(UvcPortFolderTest, WatchedFolderReportsPlugAndUnplugFromItsThread)
{
    SyntheticPortFolder platform(folder);
    EventLog log;
    DeviceWatcher watcher(platform, &EventLog::callback, &log);
    plugPort("1-4");
    // Waiting for the arrival before deleting the file matters: a file created and removed between
    // two looks at the folder might never be reported.
    ASSERT_TRUE(log.waitForCount(1));
    unplugPort("1-4");
    ASSERT_TRUE(log.waitForCount(2));
    EXPECT_EQ(log.taken(), (std::vector<int>{1, 2}));
}

}  // namespace
