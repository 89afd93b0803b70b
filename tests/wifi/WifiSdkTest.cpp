// libTavraWCam against the simulated camera on loopback, and against a camera that lies.
#include "WifiCameraSimulator.h"
#include "WifiTestSupport.h"

#include <tavrawcam.h>

#include <gtest/gtest.h>
#include <httplib.h>
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Collects what the library reports through its C callbacks, which run on the library's threads
// while the test thread polls. Each callback and query method takes the mutex itself, and
// std::mutex is not recursive, so a test that locks it to read fields directly must not call
// eventCount(), frameSize() and the like until it has released it.
struct Recorder {
    std::mutex mutex;
    std::vector<std::array<int, 5>> deviceEvents; // event, four values
    std::vector<std::array<int, 5>> params;       // code, value, three values
    int frames = 0;
    int width = 0;
    int height = 0;
    int bytes = 0;
    std::vector<unsigned char> lastFrame;

    // Static, because the C interface takes a plain function pointer; the object comes back
    // through context, so whatever is registered with these callbacks must be a Recorder that
    // outlives the registration.
    static void onDevice(void* context, int event, int a, int b, int c, int d)
    {
        auto* self = static_cast<Recorder*>(context);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->deviceEvents.push_back({event, a, b, c, d});
    }
    static void onParam(void* context, int code, int value, int a, int b, int c)
    {
        auto* self = static_cast<Recorder*>(context);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->params.push_back({code, value, a, b, c});
    }
    // Size, byte count and pixels change under one lock, so a reader never sees the pixels of one
    // picture with the dimensions of another. The pixels are copied because the tests look at them
    // after the callback has returned.
    static int onFrame(void* context, int, unsigned char* rgb, int bytes, int width, int height)
    {
        auto* self = static_cast<Recorder*>(context);
        std::lock_guard<std::mutex> lock(self->mutex);
        ++self->frames;
        self->width = width;
        self->height = height;
        self->bytes = bytes;
        self->lastFrame.assign(rgb, rgb + bytes);
        return 1;
    }

    // Counts over the whole history of the test, not since the last call: a second arrival is
    // awaited as a count of 2, not 1.
    int eventCount(int event)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return int(std::count_if(deviceEvents.begin(), deviceEvents.end(),
                                 [&](const auto& e) { return e[0] == event; }));
    }
    // Searches all reports so far, so it still finds a value that a later report has replaced. The
    // three extra values are not compared.
    bool hasParam(int code, int value)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::any_of(params.begin(), params.end(),
                           [&](const auto& p) { return p[0] == code && p[1] == value; });
    }
    int frameCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return frames;
    }
    // Reads both numbers under one lock. During a change from 640x480 to 1280x960 a caller gets
    // one pair or the other, never 1280x480.
    std::pair<int, int> frameSize()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return {width, height};
    }
};

std::string addressOf(int port)
{
    return "127.0.0.1:" + std::to_string(port);
}

std::vector<TavraWCamDeviceInfo> deviceList()
{
    // The call is given no capacity, so the table has to hold the maximum number of devices before
    // it is filled.
    std::vector<TavraWCamDeviceInfo> table(TAVRAWCAM_MAX_DEVICES);
    // Starting at -1 makes a call that leaves the count alone come out as an empty list, since the
    // negative value is raised to 0 below. With a count of 1 the table shrinks to its first entry.
    int count = -1;
    TavraWCam_GetCameraDeviceList(table.data(), &count);
    table.resize(std::size_t(std::max(count, 0)));
    return table;
}

// Gives each test its own simulator with one camera, and a recorder that serves as context for
// both the monitor and the opened camera. A test that opens a camera keeps it in m_handle so that
// TearDown releases it even after a failed assertion, and sets m_handle to null if it releases the
// camera itself.
class WifiSdkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Added before the simulator starts, so the first device list a monitor fetches already
        // contains the camera.
        m_camera = m_simulator.addCamera(kCameraName);
        ASSERT_TRUE(m_simulator.start());
    }
    void TearDown() override
    {
        // Camera first, then monitor, then simulator: the first two call into m_recorder, so both
        // must be finished before the fixture's members are destroyed. The results are ignored
        // because a test may have ended the monitor already.
        if (m_handle)
            TavraWCam_Uninit(m_handle);
        TavraWCam_UninitCameraDeviceMonitor(&m_recorder);
        m_simulator.stop();
    }
    void startMonitor(const std::string& address)
    {
        // The recorder is also the key under which the monitor is ended later, so TearDown has to
        // pass the same pointer. A failed ASSERT leaves only this helper; the test body goes on.
        ASSERT_EQ(TavraWCam_InitCameraDeviceMonitorByIp(&Recorder::onDevice, &Recorder::onParam,
                                                        &m_recorder, address.c_str()),
                  0);
    }
    void startMonitorAndWaitForCamera()
    {
        startMonitor(addressOf(m_simulator.port()));
        // Init accepts only names the monitor has listed, so tests that open a camera wait for the
        // arrival first.
        ASSERT_TRUE(waitUntil([&] { return m_recorder.eventCount(TAVRAWCAM_EVENT_ARRIVED) > 0; }));
    }
    void openAndPlay(const char* name = kCameraName)
    {
        m_handle = TavraWCam_Init(name, &Recorder::onFrame, &m_recorder);
        ASSERT_NE(m_handle, nullptr);
        ASSERT_EQ(TavraWCam_Play(m_handle, 0), 0);
        // Two frames rather than one show that the stream goes on after its first picture.
        ASSERT_TRUE(waitUntil([&] { return m_recorder.frameCount() >= 2; }));
    }

    WifiCameraSimulator m_simulator;
    std::shared_ptr<SimCamera> m_camera;
    Recorder m_recorder;
    TavraWCamCamera* m_handle = nullptr;
};

} // namespace

TEST_F(WifiSdkTest, MonitorListsTheCameraWithItsParameterTable)
{
    startMonitorAndWaitForCamera();
    const auto devices = deviceList();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_STREQ(devices[0].szName, kCameraName);
    // The table sits at byte 284 of the 1128-byte record: entry 9 is the exposure time.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&devices[0]);
    // Read by raw offset instead of through the struct's fields, so that a change of the binary
    // layout is noticed. Each entry is four 32-bit integers, so entry 9 starts at 284 + 9 * 16 =
    // 428. Its last three values are the default, minimum and maximum in microseconds; memcpy
    // avoids any assumption about alignment.
    int32_t exposure[4];
    std::memcpy(exposure, bytes + 284 + 9 * 16, sizeof(exposure));
    EXPECT_EQ(exposure[1], 20000);
    EXPECT_EQ(exposure[2], 100);
    EXPECT_EQ(exposure[3], 500000);
}

TEST_F(WifiSdkTest, OnlyOneMonitorRunsAndBadAddressesAreRefused)
{
    startMonitor(addressOf(m_simulator.port()));
    // The address is good and the callbacks are null, so the refusal here is due to the monitor
    // that is already running.
    EXPECT_EQ(TavraWCam_InitCameraDeviceMonitorByIp(nullptr, nullptr, nullptr, "127.0.0.1"), -1);
    EXPECT_EQ(TavraWCam_UninitCameraDeviceMonitor(this), -1) << "another context's monitor stays";
    // Ended before the bad addresses are tried. With a monitor still running, each of those calls
    // would be refused for that reason and would prove nothing about the address.
    EXPECT_EQ(TavraWCam_UninitCameraDeviceMonitor(&m_recorder), 0);
    for (const char* bad : {"127.0.0.1/evil", "127.0.0.1:99999", ""})
        EXPECT_EQ(TavraWCam_InitCameraDeviceMonitorByIp(nullptr, nullptr, nullptr, bad), -1) << bad;
    EXPECT_EQ(TavraWCam_InitCameraDeviceMonitorByIp(nullptr, nullptr, nullptr, nullptr), -1);
}

TEST_F(WifiSdkTest, ParameterReportsReachTheCallbackAndTheList)
{
    startMonitorAndWaitForCamera();
    m_simulator.sendParamEvent(kCameraName, TAVRAWCAM_PARAM_BRIGHTNESS, 17);
    ASSERT_TRUE(waitUntil([&] { return m_recorder.hasParam(TAVRAWCAM_PARAM_BRIGHTNESS, 17); }));
    // Read straight after the callback with no further wait, so the library has to update its
    // table before it reports the change.
    EXPECT_EQ(deviceList().at(0).params[TAVRAWCAM_PARAM_BRIGHTNESS].value, 17);
}

TEST_F(WifiSdkTest, CameraEventsArePassedOnWithTheirValues)
{
    startMonitorAndWaitForCamera();
    m_simulator.sendDeviceEvent(TAVRAWCAM_EVENT_STREAM_STARTED, {5, 6, 7, 8});
    ASSERT_TRUE(waitUntil([&] { return m_recorder.eventCount(TAVRAWCAM_EVENT_STREAM_STARTED) == 1; }));
    // deviceEvents is read directly here, so the lock is taken by hand; the wait above has to be
    // over by then because eventCount() takes the same mutex.
    std::lock_guard<std::mutex> lock(m_recorder.mutex);
    // The literal 1 pins the numeric value of the event code, which the constant used above would
    // not do if it were changed.
    EXPECT_EQ(m_recorder.deviceEvents.back(), (std::array<int, 5>{1, 5, 6, 7, 8}));
}

TEST_F(WifiSdkTest, CameraSetChangesRefreshTheList)
{
    startMonitorAndWaitForCamera();
    m_simulator.addCamera("Second scope");
    // The camera from SetUp was the first arrival, so the added one makes the total 2.
    ASSERT_TRUE(waitUntil([&] { return m_recorder.eventCount(TAVRAWCAM_EVENT_ARRIVED) == 2; }));
    EXPECT_EQ(deviceList().size(), 2u);
    m_simulator.removeCamera("Second scope");
    ASSERT_TRUE(waitUntil([&] { return m_recorder.eventCount(TAVRAWCAM_EVENT_REMOVED) == 1; }));
    // The list must have shrunk by the time the removal is reported; there is no second wait.
    EXPECT_EQ(deviceList().size(), 1u);
}

TEST_F(WifiSdkTest, InitNeedsAListedName)
{
    EXPECT_EQ(TavraWCam_Init(kCameraName, &Recorder::onFrame, &m_recorder), nullptr) << "no monitor yet";
    startMonitorAndWaitForCamera();
    // The monitor is running now, so this refusal comes from the name alone.
    EXPECT_EQ(TavraWCam_Init("Other scope", &Recorder::onFrame, &m_recorder), nullptr);
    EXPECT_EQ(TavraWCam_Init(nullptr, &Recorder::onFrame, &m_recorder), nullptr);
}

TEST_F(WifiSdkTest, FramesArriveAsRgbOfTheSelectedResolution)
{
    startMonitorAndWaitForCamera();
    openAndPlay();
    EXPECT_EQ(m_recorder.frameSize(), std::make_pair(640, 480));
    {
        // The lock lives in its own block because the wait further down calls frameSize(), which
        // takes the same mutex, and onFrame needs it to deliver the next picture.
        std::lock_guard<std::mutex> lock(m_recorder.mutex);
        // 640 * 480 * 3 = 921600 bytes: three bytes per pixel and no padding at the row ends. The
        // pixel index below relies on this.
        EXPECT_EQ(m_recorder.bytes, 640 * 480 * 3);
        // The middle of the field of view is lit; its corners are dark.
        const unsigned char* centre = &m_recorder.lastFrame[(240 * 640 + 320) * 3];
        const unsigned char* corner = &m_recorder.lastFrame[0];
        // The sums cover three channels, so the limits are an average of more than 60 at the
        // centre and less than 40 in the corner. The gap leaves room for JPEG losses and noise.
        EXPECT_GT(centre[0] + centre[1] + centre[2], 3 * 60);
        EXPECT_LT(corner[0] + corner[1] + corner[2], 3 * 40);
    }
    // The value is an index into the camera's resolution table, not a width: index 1 is 1280x960
    // and index 3, checked below, is 2592x1944. The stream keeps playing during the change, so
    // frames of the old size may still arrive first.
    ASSERT_EQ(TavraWCam_SetPara(m_handle, TAVRAWCAM_PARAM_RESOLUTION, 1, 1), 0);
    ASSERT_TRUE(waitUntil([&] { return m_recorder.frameSize() == std::make_pair(1280, 960); }));
    TavraWCamResolution info{};
    ASSERT_EQ(TavraWCam_GetResolution(m_handle, &info), 0);
    EXPECT_EQ(info.count, 4);
    EXPECT_EQ(info.current, 1);
    EXPECT_EQ(info.width[3], 2592);
    EXPECT_EQ(info.height[3], 1944);
}

TEST_F(WifiSdkTest, SetParaSendsExactlyWhatItIsGiven)
{
    startMonitorAndWaitForCamera();
    m_handle = TavraWCam_Init(kCameraName, &Recorder::onFrame, &m_recorder);
    ASSERT_NE(m_handle, nullptr);
    // The camera is opened but never played; setting a parameter does not depend on a running
    // stream.
    EXPECT_EQ(TavraWCam_SetPara(m_handle, TAVRAWCAM_PARAM_EXPOSURE_TIME, 15000, 1), 0);
    EXPECT_EQ(TavraWCam_SetPara(m_handle, 19, 1, 1), -1) << "no such code";
    EXPECT_EQ(TavraWCam_SetPara(m_handle, TAVRAWCAM_PARAM_RESOLUTION, 9, 1), -1) << "the camera refuses";
    const auto requests = m_simulator.paramRequests();
    // Three calls but two requests: code 19 is refused inside the library, while resolution 9 has
    // a valid code, travels to the camera and is turned down there.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].device, kCameraName);
    EXPECT_EQ(requests[0].code, 9);
    EXPECT_EQ(requests[0].value, 15000);
    EXPECT_EQ(requests[0].flag, 1);
    EXPECT_EQ(m_camera->parameter(TAVRAWCAM_PARAM_EXPOSURE_TIME), 15000);
}

TEST_F(WifiSdkTest, NamesTravelUrlEncoded)
{
    // These characters have a meaning of their own in a URL. Sent as they are, the # would start a
    // fragment and the & would cut the name off and begin another parameter.
    const std::string name = "Lab scope #2 & co/?=%";
    auto camera = m_simulator.addCamera(name);
    startMonitorAndWaitForCamera();
    openAndPlay(name.c_str());
    EXPECT_EQ(TavraWCam_SetPara(m_handle, TAVRAWCAM_PARAM_HUE, 30, 1), 0);
    EXPECT_EQ(camera->parameter(TAVRAWCAM_PARAM_HUE), 30);
    // The other camera's hue must stay untouched, which shows that the request was matched to the
    // full name and not to whichever camera came first.
    EXPECT_EQ(m_camera->parameter(TAVRAWCAM_PARAM_HUE), 0);
}

TEST_F(WifiSdkTest, CameraVanishingMidStreamIsReportedAndStopStillWorks)
{
    startMonitorAndWaitForCamera();
    openAndPlay();
    // Ends the event connection and the picture stream together, as when the camera loses power.
    m_simulator.stop();
    ASSERT_TRUE(waitUntil([&] { return m_recorder.eventCount(TAVRAWCAM_EVENT_REMOVED) == 1; }));
    EXPECT_TRUE(deviceList().empty());
    EXPECT_EQ(TavraWCam_Stop(m_handle), 0);
    // Taken after Stop has returned. From then on no frame may be delivered, so the count must be
    // the same once Uninit is done.
    const int frames = m_recorder.frameCount();
    EXPECT_EQ(TavraWCam_Uninit(m_handle), 0);
    // Cleared because the handle is no longer valid and TearDown would otherwise release it again.
    m_handle = nullptr;
    EXPECT_EQ(m_recorder.frameCount(), frames);
}

TEST_F(WifiSdkTest, MonitorFindsACameraThatComesLater)
{
    // The port is noted while the simulator still runs, so that the later one can be started at
    // the address the monitor keeps trying.
    const int port = m_simulator.port();
    m_simulator.stop();
    // Nothing listens at this address now, yet the start has to succeed: an absent camera is not
    // an error for the monitor.
    startMonitor(addressOf(port));
    SimulatorOptions options;
    options.port = port;
    WifiCameraSimulator later(options);
    later.addCamera(kCameraName);
    ASSERT_TRUE(later.start());
    EXPECT_TRUE(waitUntil([&] { return m_recorder.eventCount(TAVRAWCAM_EVENT_ARRIVED) == 1; }));
    // The second simulator is a local and is destroyed at the end of this body, before TearDown
    // runs, so the monitor that talks to it is ended here.
    TavraWCam_UninitCameraDeviceMonitor(&m_recorder);
}

TEST_F(WifiSdkTest, StaleAndForeignHandlesAreRefused)
{
    startMonitorAndWaitForCamera();
    TavraWCamCamera* handle = TavraWCam_Init(kCameraName, &Recorder::onFrame, &m_recorder);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(TavraWCam_Uninit(handle), 0);
    TavraWCamResolution info{};
    // A non-zero count lets the first failing GetResolution show that it clears the result; later
    // rounds start from the 0 it left.
    info.count = 5;
    // A released handle, null, and an address that never was a handle. The first may point to
    // freed memory, so it has to be refused without reading what it points to.
    for (TavraWCamCamera* bad : {handle, static_cast<TavraWCamCamera*>(nullptr),
                                 reinterpret_cast<TavraWCamCamera*>(&info)}) {
        EXPECT_EQ(TavraWCam_Play(bad, 0), -1);
        EXPECT_EQ(TavraWCam_Stop(bad), -1);
        EXPECT_EQ(TavraWCam_SetPara(bad, 0, 0, 1), -1);
        EXPECT_EQ(TavraWCam_GetResolution(bad, &info), -1);
        EXPECT_EQ(info.count, 0);
        EXPECT_EQ(TavraWCam_Uninit(bad), -1);
    }
    // The refused SetPara calls must not have reached the camera either.
    EXPECT_TRUE(m_simulator.paramRequests().empty());
}

TEST_F(WifiSdkTest, StoppingFromInsideACallbackIsRefusedInsteadOfDeadlocking)
{
    // The frame callback writes the results while the test thread polls them, hence the atomics.
    // They start at 1, which is neither the 0 of success nor the -1 of refusal, so 1 means not
    // called yet.
    struct Inside {
        TavraWCamCamera* handle = nullptr;
        std::atomic<int> stopResult{1};
        std::atomic<int> uninitResult{1};
    } inside;
    startMonitorAndWaitForCamera();
    // Captures nothing, so that it converts to the plain function pointer Init expects; the state
    // travels through context.
    const auto onFrame = [](void* context, int, unsigned char*, int, int, int) {
        auto* in = static_cast<Inside*>(context);
        in->stopResult = TavraWCam_Stop(in->handle);
        in->uninitResult = TavraWCam_Uninit(in->handle);
        return 1;
    };
    m_handle = TavraWCam_Init(kCameraName, onFrame, &inside);
    ASSERT_NE(m_handle, nullptr);
    // Set before Play, because the callback reads the handle without any lock.
    inside.handle = m_handle;
    ASSERT_EQ(TavraWCam_Play(m_handle, 0), 0);
    // uninitResult is written last, so once it has changed stopResult is there too.
    ASSERT_TRUE(waitUntil([&] { return inside.uninitResult != 1; }));
    EXPECT_EQ(inside.stopResult, -1);
    EXPECT_EQ(inside.uninitResult, -1);
    // Outside the callback the same call must work, so the refusals did no harm to the stream. It
    // also has to end the callbacks here, since inside disappears with this body, before TearDown
    // releases the handle.
    EXPECT_EQ(TavraWCam_Stop(m_handle), 0);
}

// A camera that sends everything wrong except one kind of good frame.
class WifiHostileCameraTest : public ::testing::Test {
protected:
    static std::string jpeg(int width, int height)
    {
        std::vector<unsigned char> rgb(std::size_t(width) * height * 3, 90);
        tjhandle handle = tjInitCompress();
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        // A null buffer with size 0 lets TurboJPEG allocate the output, which is why tjFree
        // releases it after the copy. The pitch of 0 stands for rows without padding.
        tjCompress2(handle, rgb.data(), width, 0, height, TJPF_RGB, &buffer, &size, TJSAMP_420, 80, 0);
        std::string out(reinterpret_cast<char*>(buffer), size);
        tjFree(buffer);
        tjDestroy(handle);
        return out;
    }
    // The declared length is separate from the body so that a part can lie about its size.
    static std::string part(const std::string& body, std::size_t declared)
    {
        return "--x\r\nContent-Type: image/jpeg\r\nContent-Length: " + std::to_string(declared) + "\r\n\r\n" + body + "\r\n";
    }

    void SetUp() override
    {
        m_server.Get("/api/devices", [](const httplib::Request&, httplib::Response& res) {
            // One usable device with a text where a number belongs, followed by a device whose
            // name is a number. The test expects the first to be kept, with that parameter at 0,
            // and the second to be dropped.
            res.set_content(R"({"devices":[{"name":"Hostile","params":[{"code":3,"value":"x"}]},{"name":5}]})",
                            "application/json");
        });
        m_server.Get("/api/events", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider("text/event-stream", [this](std::size_t offset, httplib::DataSink& sink) {
                // offset counts the bytes sent so far, so the junk goes out once, on the first
                // call. It holds cut-off JSON, an event code given as text, and a parameter code
                // written as 1e3. After that a comment line every 200 ms keeps the connection
                // open.
                const std::string junk = offset == 0
                    ? "event: param\ndata: {broken\n\nevent: device\ndata: {\"event\":\"zero\"}\n\n"
                      "event: param\ndata: {\"device\":\"Hostile\",\"code\":1e3,\"value\":1}\n\n"
                    : ": keep-alive\n\n";
                std::this_thread::sleep_for(std::chrono::milliseconds(offset == 0 ? 0 : 200));
                // Returning false ends the response, which is how the endless streams finish once
                // TearDown sets m_stopping.
                return !m_stopping && sink.write(junk.data(), junk.size());
            });
        });
        m_server.Get("/api/resolution", [](const httplib::Request&, httplib::Response& res) {
            // 3 MiB of opening brackets, 3145728 of them, is both a very long answer and an
            // extremely deep nesting for a JSON parser.
            res.set_content(std::string(3u << 20, '['), "application/json");
        });
        m_server.Post("/api/param", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("not json", "application/json");
        });
        m_server.Get("/stream", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider("multipart/x-mixed-replace; boundary=x",
                                     [this](std::size_t, httplib::DataSink& sink) {
                const std::string good = jpeg(32, 24);
                const std::string huge = jpeg(2600, 16);
                // In order: a valid picture 2600 pixels wide, a start marker with no picture
                // behind it, a good picture declared 10 bytes too short, half a picture with a
                // matching length, 10000 stray zero bytes, and at last an intact picture. The good
                // one comes last, so the reader has to find its way back to a boundary to deliver
                // it.
                const std::string burst = part(huge, huge.size()) + part("\xff\xd8 not a jpeg", 14)
                                          + part(good, good.size() - 10) + part(good.substr(0, good.size() / 2), good.size() / 2)
                                          + std::string(10000, '\0') + "\r\n" + part(good, good.size());
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return !m_stopping && sink.write(burst.data(), burst.size());
            });
        });
        // Binding is separate from listening, so the port is known here before the server thread
        // starts.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(m_port, 0);
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        ASSERT_TRUE(waitUntil([&] { return m_server.is_running(); }));
    }
    void TearDown() override
    {
        if (m_handle)
            TavraWCam_Uninit(m_handle);
        TavraWCam_UninitCameraDeviceMonitor(&m_recorder);
        // Set before stop() so that the stream providers end at their next call instead of writing
        // on; the event provider may first sleep out its 200 ms.
        m_stopping = true;
        m_server.stop();
        m_thread.join();
    }

    httplib::Server m_server;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    int m_port = 0;
    Recorder m_recorder;
    TavraWCamCamera* m_handle = nullptr;
};

TEST_F(WifiHostileCameraTest, OnlyTrustworthyDataGetsThrough)
{
    Recorder& recorder = m_recorder;
    ASSERT_EQ(TavraWCam_InitCameraDeviceMonitorByIp(&Recorder::onDevice, &Recorder::onParam, &recorder,
                                                    addressOf(m_port).c_str()),
              0);
    ASSERT_TRUE(waitUntil([&] { return recorder.eventCount(TAVRAWCAM_EVENT_ARRIVED) > 0; }));
    const auto devices = deviceList();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_STREQ(devices[0].szName, "Hostile");
    EXPECT_EQ(devices[0].params[3].value, 0);

    m_handle = TavraWCam_Init("Hostile", &Recorder::onFrame, &recorder);
    ASSERT_NE(m_handle, nullptr);
    ASSERT_EQ(TavraWCam_Play(m_handle, 0), 0);
    // Reaching several frames proves that the reader recovers from the damaged parts instead of
    // giving up on the stream.
    ASSERT_TRUE(waitUntil([&] { return recorder.frameCount() >= 3; }));
    EXPECT_EQ(recorder.frameSize(), std::make_pair(32, 24)) << "only the good picture is a frame";
    EXPECT_EQ(TavraWCam_SetPara(m_handle, 2, 1, 1), -1);
    TavraWCamResolution info{};
    EXPECT_EQ(TavraWCam_GetResolution(m_handle, &info), -1);
    EXPECT_EQ(info.count, 0);
    // Taken only now because frameSize() above locks the same mutex. The stream is still running,
    // so onFrame may wait for this lock; it is released when the body ends, before TearDown
    // releases the camera.
    std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_TRUE(recorder.params.empty());
    // The single event is the arrival, so the one with "zero" as its code was not passed on.
    EXPECT_EQ(recorder.deviceEvents.size(), 1u);
}
