// WifiCameraBackend against the simulated camera on loopback.
#include "WifiCameraBackend.h"
#include "WifiCameraSimulator.h"
#include "WifiTestSupport.h"

#include "SettingsFixture.h"
#include "SettingsStore.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <vector>

namespace {

struct MainWindowStandIn {
    std::mutex mutex;
    std::vector<int> events;
    std::vector<std::array<int, 2>> params; // code, value
    int frames = 0;
    int cameraIndex = -1;
    BITMAPINFOHEADER header{};
    std::vector<unsigned char> pixels;

    // Callbacks are plain function pointers, so the user pointer carries the object to record
    // into.
    static int onEvent(int event, void* user)
    {
        auto* self = static_cast<MainWindowStandIn*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->events.push_back(event);
        return 0;
    }
    // The user pointer comes first here, unlike in the other two callbacks; the last three numbers
    // are not recorded.
    static int onParam(void* user, int code, int value, int, int, int)
    {
        auto* self = static_cast<MainWindowStandIn*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->params.push_back({code, value});
        return 0;
    }
    static int onFrame(int cameraIndex, unsigned char* pixels, BITMAPINFOHEADER* header, void* user)
    {
        auto* self = static_cast<MainWindowStandIn*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        ++self->frames;
        self->cameraIndex = cameraIndex;
        self->header = *header;
        // Copies the pixels, so a test can examine them after the callback has returned.
        self->pixels.assign(pixels, pixels + header->biSizeImage);
        return 0;
    }
    // Takes the lock itself, as the other queries do. std::mutex is not recursive, so a test that
    // already holds it has to read the fields directly.
    std::size_t eventCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events.size();
    }
    bool hasParam(int code, int value)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::find(params.begin(), params.end(), std::array<int, 2>{code, value}) != params.end();
    }
    int frameCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return frames;
    }
    int frameWidth()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return header.biWidth;
    }
};

class WifiBackendTest : public ::testing::Test {
protected:
    // The order matters: the camera is added before the simulator starts, the port is known only
    // after that, and the address must be in the environment before the monitor starts. The first
    // event then tells that the camera has been found, so the tests begin with one listed device.
    void SetUp() override
    {
        m_camera = m_simulator.addCamera(kCameraName);
        ASSERT_TRUE(m_simulator.start());
        const std::string address = "127.0.0.1:" + std::to_string(m_simulator.port());
        qputenv("KORVEX_WIFI_ADDRESS", address.c_str());
        m_backend.ClearState();
        m_backend.StartMonitor(&MainWindowStandIn::onEvent, &MainWindowStandIn::onParam, &m_window);
        ASSERT_TRUE(waitUntil([&] { return m_window.eventCount() > 0; }));
        int count = 0;
        ASSERT_EQ(m_backend.GetDeviceList(&count), 1);
        ASSERT_EQ(count, 1);
    }
    // The backend is shut down from the inside out, stream, camera and monitor, while the
    // simulator still answers; the simulator stops last.
    void TearDown() override
    {
        m_backend.Stop();
        m_backend.Close();
        m_backend.StopMonitor();
        m_simulator.stop();
        // Leaves a loopback address behind, since the variable lasts for the whole process.
        qputenv("KORVEX_WIFI_ADDRESS", "127.0.0.1");
    }
    void openAndPlay()
    {
        ASSERT_EQ(m_backend.Open(&MainWindowStandIn::onFrame, &m_window, 0), 1);
        ASSERT_EQ(m_backend.Play(), 0);
        // Two frames show that the stream keeps running and did not end after the first.
        ASSERT_TRUE(waitUntil([&] { return m_window.frameCount() >= 2; }));
    }
    // A request the adapter certainly sends; once the camera has it, every earlier one is in too.
    std::vector<WifiCameraSimulator::ParamRequest> requestsUpToMarker()
    {
        EXPECT_EQ(m_backend.SetParameter(VideoProperty_Sharpness, true, 77), 0);
        EXPECT_TRUE(waitUntil([&] {
            const auto requests = m_simulator.paramRequests();
            return !requests.empty() && requests.back().code == TAVRAWCAM_PARAM_SHARPNESS
                   && requests.back().value == 77;
        }));
        auto requests = m_simulator.paramRequests();
        // Drops the marker, so an empty result means that nothing else has been sent since the
        // simulator started.
        if (!requests.empty())
            requests.pop_back();
        return requests;
    }
    // Waits until the camera has received `count` parameter requests in all.
    bool cameraReceived(std::size_t count)
    {
        return waitUntil([&] { return m_simulator.paramRequests().size() >= count; });
    }
    // Reads the backend's own table for device 0, not what the callback was told; the parameter
    // code is the index into it.
    int32_t storedValue(int code)
    {
        WifiDeviceEntry entry{};
        EXPECT_TRUE(m_backend.GetDeviceEntry(0, &entry));
        return entry.params[code].value;
    }

    WifiCameraSimulator m_simulator;
    std::shared_ptr<SimCamera> m_camera;
    MainWindowStandIn m_window;
    WifiCameraBackend m_backend;
};

} // namespace

TEST_F(WifiBackendTest, ListsTheCameraByName)
{
    EXPECT_STREQ(m_backend.GetDeviceName(0), kCameraName);
    // An index outside the list gives an empty string, not a null pointer.
    EXPECT_STREQ(m_backend.GetDeviceName(1), "");
    EXPECT_STREQ(m_backend.GetDeviceName(-1), "");
}

TEST_F(WifiBackendTest, SetChangesAreReportedAsEventOneButCameraEventOneIsNot)
{
    std::vector<int> before;
    {
        std::lock_guard<std::mutex> lock(m_window.mutex);
        before = m_window.events;
    }
    // The one event that SetUp waited for; all counts below build on it.
    ASSERT_EQ(before, std::vector<int>{1});
    m_simulator.sendDeviceEvent(TAVRAWCAM_EVENT_STREAM_STARTED);
    m_simulator.sendDeviceEvent(TAVRAWCAM_EVENT_STREAM_STOPPED);
    // The two stream events go out first. If either were passed on, the list would hold more than
    // the three entries expected at the end.
    m_simulator.sendDeviceEvent(TAVRAWCAM_EVENT_REMOVED);
    ASSERT_TRUE(waitUntil([&] { return m_window.eventCount() == 2; }));
    m_simulator.sendDeviceEvent(TAVRAWCAM_EVENT_ARRIVED);
    ASSERT_TRUE(waitUntil([&] { return m_window.eventCount() == 3; }));
    // Held while the vector is compared, because the monitor is still running and could add to it.
    std::lock_guard<std::mutex> lock(m_window.mutex);
    EXPECT_EQ(m_window.events, (std::vector<int>{1, 1, 1}));
}

TEST_F(WifiBackendTest, ParameterReportsAreStoredExceptOnePushButAlwaysPassedOn)
{
    ASSERT_EQ(m_backend.Open(&MainWindowStandIn::onFrame, &m_window, 0), 1);
    const int32_t onePushBefore = storedValue(TAVRAWCAM_PARAM_ONE_PUSH_WHITE_BALANCE);
    // Five more than the stored value, so that storing it by mistake would show.
    m_simulator.sendParamEvent(kCameraName, TAVRAWCAM_PARAM_ONE_PUSH_WHITE_BALANCE, onePushBefore + 5);
    m_simulator.sendParamEvent(kCameraName, TAVRAWCAM_PARAM_EXPOSURE_TIME, 1234);
    // This report was sent second, so once it has arrived the one-push report before it has been
    // handled too.
    ASSERT_TRUE(waitUntil([&] { return m_window.hasParam(TAVRAWCAM_PARAM_EXPOSURE_TIME, 1234); }));
    EXPECT_TRUE(m_window.hasParam(TAVRAWCAM_PARAM_ONE_PUSH_WHITE_BALANCE, onePushBefore + 5));
    EXPECT_EQ(storedValue(TAVRAWCAM_PARAM_ONE_PUSH_WHITE_BALANCE), onePushBefore);
    double value = -1;
    EXPECT_EQ(m_backend.GetParameter(VideoProperty_ExposureTime, &value, nullptr), 1);
    EXPECT_EQ(value, 1234.0);
}

TEST_F(WifiBackendTest, ReportWhileClosedUpdatesTheLastCamerasEntry)
{
    ASSERT_EQ(m_backend.Open(&MainWindowStandIn::onFrame, &m_window, 0), 1);
    ASSERT_EQ(m_backend.Close(), 1);
    // The camera is closed by now, yet the report must reach the callback and also the entry of
    // the camera that was open last.
    m_simulator.sendParamEvent(kCameraName, TAVRAWCAM_PARAM_GAIN, 9);
    ASSERT_TRUE(waitUntil([&] { return m_window.hasParam(TAVRAWCAM_PARAM_GAIN, 9); }));
    EXPECT_EQ(storedValue(TAVRAWCAM_PARAM_GAIN), 9);
}

TEST_F(WifiBackendTest, ReadsMapPropertiesToTheirEntries)
{
    ASSERT_EQ(m_backend.Open(&MainWindowStandIn::onFrame, &m_window, 0), 1);
    double min = 0, max = 0, second = 0;
    EXPECT_EQ(m_backend.GetParameterRange(VideoProperty_ExposureTime, &min, &max, &second), 0);
    EXPECT_EQ(min, 100.0);
    EXPECT_EQ(max, 500000.0);
    EXPECT_EQ(second, 20000.0);
    EXPECT_EQ(m_backend.GetParameterRange(VideoProperty_ColorTemperature, &min, &max, &second), 0);
    EXPECT_EQ(second, 6500.0);
    EXPECT_EQ(m_backend.GetParameterRange(VideoProperty_Hue, &min, &max, &second), 0);
    EXPECT_EQ(min, -180.0);

    for (ZelCamVideoProperty noCode : {VideoProperty_Gamma, VideoProperty_Reserved6, VideoProperty_Reserved8,
                                       VideoProperty_OnePushWhiteBalance}) {
        // The return values are the same as for a property that has a code, so only the untouched
        // -7 shows that nothing was filled in.
        double value = -7, lo = -7, hi = -7, def = -7;
        EXPECT_EQ(m_backend.GetParameter(noCode, &value, nullptr), 1);
        EXPECT_EQ(m_backend.GetParameterRange(noCode, &lo, &hi, &def), 0);
        EXPECT_EQ(value, -7.0);
        EXPECT_EQ(lo, -7.0);
        EXPECT_EQ(def, -7.0);
    }
}

TEST_F(WifiBackendTest, WritesWithoutCodeSendNothing)
{
    ASSERT_EQ(m_backend.Open(&MainWindowStandIn::onFrame, &m_window, 0), 1);
    EXPECT_EQ(m_backend.SetParameter(VideoProperty_Gamma, true, 5), -1);
    EXPECT_EQ(m_backend.SetParameter(VideoProperty_Reserved6, true, 5), -1);
    // The marker request proves that the connection works, so the empty list is not just a matter
    // of reading too early.
    EXPECT_TRUE(requestsUpToMarker().empty());
}

TEST_F(WifiBackendTest, WrittenValuesAreTruncatedAndOutOfRangeBecomesIntMin)
{
    ASSERT_EQ(m_backend.Open(&MainWindowStandIn::onFrame, &m_window, 0), 1);
    // The fraction is cut off towards zero, so 12.9 gives 12 and -12.9 gives -12. 3e10 is beyond
    // 2147483647 and, like its negative and NaN, becomes INT32_MIN, while 2147483647 itself still
    // fits.
    const struct {
        double given;
        int sent;
    } cases[] = {{12.9, 12}, {-12.9, -12}, {3e10, INT32_MIN}, {-3e10, INT32_MIN},
                 {std::nan(""), INT32_MIN}, {2147483647.0, 2147483647}};
    // One at a time: a value still waiting to be sent would be replaced by the next.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        m_backend.SetParameter(VideoProperty_Hue, true, cases[i].given);
        ASSERT_TRUE(cameraReceived(i + 1));
    }
    const auto requests = requestsUpToMarker();
    ASSERT_EQ(requests.size(), std::size(cases));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].code, TAVRAWCAM_PARAM_HUE);
        EXPECT_EQ(requests[i].value, cases[i].sent) << cases[i].given;
        EXPECT_EQ(requests[i].flag, 1);
    }
}

TEST_F(WifiBackendTest, ResolutionSelectionStaysWithinEightEntries)
{
    openAndPlay();
    // Index 8 is the first one past the end. Both bad indexes return 1 just as a good one does, so
    // the check is that no request went out.
    EXPECT_EQ(m_backend.SetResolutionIndex(8), 1);
    EXPECT_EQ(m_backend.SetResolutionIndex(-1), 1);
    EXPECT_TRUE(requestsUpToMarker().empty());

    EXPECT_EQ(m_backend.SetResolutionIndex(1), 1);
    int index = -1, count = -1, width = -7, height = -7;
    m_backend.GetResolutionIndex(&index);
    EXPECT_EQ(index, 1) << "shown at once";
    // Two in all: the marker from the check above, which stays in the simulator's list, and the
    // new selection.
    ASSERT_TRUE(cameraReceived(2));
    const auto requests = m_simulator.paramRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].code, 24);
    EXPECT_EQ(requests[1].value, 1);
    EXPECT_TRUE(waitUntil([&] {
        m_backend.GetResolutionCount(&count);
        return count == 4;
    })) << "the camera's list arrives on the camera's thread";
    m_backend.GetResolutionIndex(&index);
    EXPECT_EQ(index, 1);
    // An index past the end leaves the outputs as they were, which the -7 shows.
    EXPECT_EQ(m_backend.GetResolutionByIndex(9, &width, &height), 1);
    EXPECT_EQ(width, -7);
    EXPECT_EQ(height, -7);
    m_backend.GetResolutionByIndex(2, &width, &height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1440);
    // Frames begin 640 wide; a width of 1280 shows that the camera has really switched and not
    // only the index.
    EXPECT_TRUE(waitUntil([&] { return m_window.frameWidth() == 1280; }));
}

TEST_F(WifiBackendTest, WithoutAHandleNothingIsSentAndQueriesReportZero)
{
    EXPECT_EQ(m_backend.Play(), -1);
    EXPECT_EQ(m_backend.Stop(), -1);
    EXPECT_EQ(m_backend.Close(), -1);
    EXPECT_EQ(m_backend.SetParameter(VideoProperty_Hue, true, 3), -1);
    m_backend.SetResolutionIndex(1);
    // Begins at -1 so that the zeros below are seen to have been written by the queries.
    int index = -1, count = -1, width = -1, height = -1;
    m_backend.GetResolutionIndex(&index);
    m_backend.GetResolutionCount(&count);
    m_backend.GetResolutionByIndex(0, &width, &height);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    double value = -7;
    m_backend.GetParameter(VideoProperty_Hue, &value, nullptr);
    // Unlike the resolution queries, reading a parameter without an open camera leaves the output
    // alone.
    EXPECT_EQ(value, -7.0);
    EXPECT_TRUE(m_simulator.paramRequests().empty());
    EXPECT_EQ(m_backend.Open(&MainWindowStandIn::onFrame, &m_window, 5), -1) << "no such device";
    // A failed Open must leave no handle behind, so Play is still refused.
    EXPECT_EQ(m_backend.Play(), -1);
}

TEST_F(WifiBackendTest, FramesReachTheCallbackAsRgbWithTheirHeader)
{
    openAndPlay();
    // The stream is still running, and the next frame would overwrite header and pixels in the
    // middle of the comparison.
    std::lock_guard<std::mutex> lock(m_window.mutex);
    EXPECT_EQ(m_window.cameraIndex, 0);
    EXPECT_EQ(m_window.header.biSize, 40u);
    EXPECT_EQ(m_window.header.biWidth, 640);
    EXPECT_EQ(m_window.header.biHeight, 480);
    EXPECT_EQ(m_window.header.biPlanes, 1);
    EXPECT_EQ(m_window.header.biBitCount, 24);
    // Rows need no padding here: 640 x 3 is 1920 bytes, a multiple of 4, so the image takes 1920 x
    // 480 = 921600 bytes.
    EXPECT_EQ(m_window.header.biSizeImage, 640u * 480 * 3);
    EXPECT_EQ(m_window.pixels.size(), 640u * 480 * 3);
}

TEST_F(WifiBackendTest, FrameRateIsMeasuredAndZeroAgainAfterOpen)
{
    openAndPlay();
    ASSERT_TRUE(waitUntil([&] { return m_backend.GetFrameRate() > 0.0f; }));
    m_backend.Stop();
    m_backend.Close();
    ASSERT_EQ(m_backend.Open(&MainWindowStandIn::onFrame, &m_window, 0), 1);
    // Play has not been called since the camera was opened again, so a rate above zero could only
    // be left over from the earlier stream.
    EXPECT_EQ(m_backend.GetFrameRate(), 0.0f);
}

TEST_F(WifiBackendTest, CameraVanishingIsReportedAndStopAndCloseStillWork)
{
    openAndPlay();
    m_simulator.stop();
    // The second event, after the one from SetUp, reports that the camera is gone.
    ASSERT_TRUE(waitUntil([&] { return m_window.eventCount() == 2; }));
    // Stop and Close return the same values as with a camera that is still there, so a caller can
    // shut down in the usual way.
    EXPECT_EQ(m_backend.Stop(), 0);
    EXPECT_EQ(m_backend.Close(), 1);
    int count = -1;
    EXPECT_EQ(m_backend.GetDeviceList(&count), 0);
}

class WifiBackendAddressTest : public SettingsFixture {};

TEST_F(WifiBackendAddressTest, EnvironmentOverridesTheSettingWhichOverridesTheDefault)
{
    // The variable belongs to the whole process and would hide the setting, so it is kept aside
    // and removed for the first two checks.
    const QByteArray saved = qgetenv("KORVEX_WIFI_ADDRESS");
    qunsetenv("KORVEX_WIFI_ADDRESS");
    // Only the text is checked: nothing here contacts the users' default address.
    EXPECT_EQ(WifiCameraBackend::monitorAddress(&settings()), WifiCameraBackend::kDefaultAddress);
    EXPECT_EQ(settings().value("WifiAddress").toString(), WifiCameraBackend::kDefaultAddress)
        << "the default is written back";
    settings().setValue("WifiAddress", "127.0.0.1:8080");
    EXPECT_EQ(WifiCameraBackend::monitorAddress(&settings()), "127.0.0.1:8080");
    qputenv("KORVEX_WIFI_ADDRESS", "127.0.0.1:9");
    // The setting still holds the other port, so this result can only come from the environment.
    EXPECT_EQ(WifiCameraBackend::monitorAddress(&settings()), "127.0.0.1:9");
    qputenv("KORVEX_WIFI_ADDRESS", saved);
}
