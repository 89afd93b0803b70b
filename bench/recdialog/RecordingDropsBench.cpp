// Cameras recorded the way a user records them: Korvex's main window shows the live
// picture while the recording dialog writes the movie. Counts the frames the camera
// delivered while recording against the frames the movie holds, and the memory the
// process holds at the start and the end of the recording.
#include "CameraFrames.h"
#include "MovieReader.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "Capture_Resolution.h"
#include "LiveView.h"
#include "MainWindow.h"
#include "RecordDialog.h"
#include "SettingsStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QSignalSpy>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kFullSensor = 0;
constexpr int kFastestFrameSpeed = 2; // the frame-rate panel's third level

constexpr int kPacedFps = 30;
constexpr int kSettleSeconds = 5;  // the recording's own allocations are made by then

std::atomic<int64_t> g_offered{0};
// Frames offered up to the stop click; later ones meet a movie being finished.
int64_t g_offeredBeforeStop = 0;
// Resident memory a few seconds into the recording, halfway and just before the stop, in kB.
int64_t g_rssStartKb = 0;
int64_t g_rssMidKb = 0;
int64_t g_rssEndKb = 0;
// From the stop click until the movie is finished, and the longest the GUI thread
// went without handling a timer meanwhile.
double g_finishSeconds = 0.0;
int64_t g_finishLongestGapMs = 0;

// The recording window of the window under measurement, looked up on the GUI thread
// for the frame threads.
std::atomic<RecordDialog*> g_recordDialog{nullptr};

void watchRecordingOf(MainWindow& window)
{
    g_recordDialog = window.findChild<Capture_Resolution*>()->recordDialog();
}

bool isRecording()
{
    return g_recordDialog.load()->isRecording();
}

int64_t residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    return 0;
}

// A camera delivering BGRA frames at a steady rate to the main window's frame callback
// on a thread of its own, as a camera's capture thread does; any size and rate, where the
// demo camera stops at 15 frames a second at 5 MP.
class PacedCamera {
public:
    PacedCamera(MainWindow& window, int width, int height, int fps)
        : m_liveView(window.findChild<LiveView*>()), m_frames(MakeCameraFrames(width, height)), m_width(width), m_height(height),
          m_period(std::chrono::nanoseconds(1000000000LL / fps))
    {
        watchRecordingOf(window);
        m_thread = std::thread(&PacedCamera::run, this);
    }
    ~PacedCamera()
    {
        m_running = false;
        m_thread.join();
    }

private:
    void run()
    {
        BITMAPINFOHEADER header{};
        header.biSize = sizeof(header);
        header.biWidth = m_width;
        header.biHeight = m_height;
        header.biBitCount = 32;
        auto due = std::chrono::steady_clock::now();
        for (size_t i = 0; m_running; ++i) {
            std::this_thread::sleep_until(due);
            due += m_period;
            if (isRecording())
                ++g_offered;
            LiveView::frameCallback(0, m_frames[i % m_frames.size()].data(), &header, m_liveView);
        }
    }

    LiveView* m_liveView;
    std::vector<std::vector<uint8_t>> m_frames;
    const int m_width;
    const int m_height;
    const std::chrono::nanoseconds m_period;
    std::atomic<bool> m_running{true};
    std::thread m_thread;
};

// Counts each frame that reaches Korvex while a recording runs, then hands it on.
int countingFrameCallback(int cameraIndex, unsigned char* pixels, BITMAPINFOHEADER* header, void* context)
{
    if (isRecording())
        ++g_offered;
    return LiveView::frameCallback(cameraIndex, pixels, header, context);
}

// Reopens the live camera with the counting callback in front of the window's own.
void countFramesOf(MainWindow& window)
{
    watchRecordingOf(window);
    g_pCameraHub->Stop();
    g_pCameraHub->Close();
    g_pCameraHub->Open(&countingFrameCallback, window.findChild<LiveView*>());
    g_pCameraHub->Play();
}

// The longest the GUI thread goes without handling a 10 ms timer: a thread busy with
// something else shows as a long gap between ticks.
class GuiGapMeter {
public:
    GuiGapMeter()
    {
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
        m_ticker.start(10);
        m_sinceTick.start();
    }
    void tick() { m_longest = std::max(m_longest, m_sinceTick.restart()); }
    qint64 longest()
    {
        tick();
        return m_longest;
    }

private:
    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

// The GUI thread's longest pause in the last seconds of recording, for comparison.
int64_t g_recordingLongestGapMs = 0;
constexpr int kGapBaselineMs = 5000;

// Stops the recording and waits for its movie.
void stopAndFinish(RecordDialog* dialog)
{
    QElapsedTimer finishing;
    finishing.start();
    GuiGapMeter gaps;
    dialog->findChild<QPushButton*>("btn_stop")->click();
    gaps.tick();
    if (!QTest::qWaitFor([dialog] { return !dialog->isFinishingMovie(); }, 600000))
        qWarning("the movie was not finished within ten minutes");
    g_finishSeconds = finishing.elapsed() / 1000.0;
    g_finishLongestGapMs = gaps.longest();
}

// Runs the record button's dialog: start, `seconds` of recording, stop, close.
QString recordFor(MainWindow& window, int seconds)
{
    QString movie;
    QTimer::singleShot(100, [&] {
        auto* dialog = qobject_cast<RecordDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        QSignalSpy started(dialog, &RecordDialog::RecordingStateSignal);
        dialog->findChild<QPushButton*>("btn_start")->click();
        movie = started.value(0).value(0).toString();
        QTest::qWait(kSettleSeconds * 1000);
        g_rssStartKb = residentKb();
        const int halfMs = (seconds - kSettleSeconds) * 500;
        QTest::qWait(halfMs);
        g_rssMidKb = residentKb();
        QTest::qWait(halfMs - kGapBaselineMs);
        {
            GuiGapMeter gaps;
            QTest::qWait(kGapBaselineMs);
            g_recordingLongestGapMs = gaps.longest();
        }
        g_rssEndKb = residentKb();
        g_offeredBeforeStop = g_offered;
        stopAndFinish(dialog);
        dialog->close();
    });
    window.findChild<QPushButton*>("pushButton_Record")->click();
    return movie;
}

// The settings of the throw-away home main() sets up, opened as the program opens them.
QSettings& benchSettings()
{
    static const std::unique_ptr<QSettings> settings = SettingsStore::openFile();
    return *settings;
}

// A folder of its own for each run's movie, kept for a look with ffprobe or a player.
void recordIntoFreshFolder()
{
    QTemporaryDir movies(QDir::tempPath() + QStringLiteral("/korvex-recording-XXXXXX"));
    movies.setAutoRemove(false);
    benchSettings().setValue("recordDir", movies.path() + '/');
}

// What the movie holds against what was offered, read back from its header too.
void reportMovie(benchmark::State& state, const QString& movie, int width, int height)
{
    UVCRecordStatus status{};
    g_pCameraHub->GetRecordStatus(&status);
    const MovieInfo info = ReadMovie(movie.toStdString());
    const HeaderFields header = ReadHeaderWithMediaInfo(movie.toStdString());
    state.SetLabel(movie.toStdString());
    state.counters["width"] = width;
    state.counters["height"] = height;
    state.counters["offered"] = static_cast<double>(g_offeredBeforeStop);
    state.counters["offered_while_stopping"] = static_cast<double>(g_offered.load() - g_offeredBeforeStop);
    state.counters["in_movie"] = info.packetCount;
    state.counters["dropped"] = static_cast<double>(status.nFramesDropped);
    state.counters["decode_errors"] = info.decodeErrors;
    state.counters["header_frames"] = static_cast<double>(header.frameCount);
    state.counters["header_s"] = header.durationSeconds;
    state.counters["finish_s"] = g_finishSeconds;
    state.counters["finish_longest_gui_gap_ms"] = static_cast<double>(g_finishLongestGapMs);
    state.counters["recording_longest_gui_gap_ms"] = static_cast<double>(g_recordingLongestGapMs);
    state.counters["rss_start_mb"] = g_rssStartKb / 1024.0;
    state.counters["rss_mid_mb"] = g_rssMidKb / 1024.0;
    state.counters["rss_end_mb"] = g_rssEndKb / 1024.0;
    state.counters["rss_growth_mb"] = (g_rssEndKb - g_rssStartKb) / 1024.0;
}

void BM_DemoCameraRecordedThroughKorvex(benchmark::State& state)
{
    const int seconds = static_cast<int>(state.range(0));
    recordIntoFreshFolder();
    MainWindow window(benchSettings());
    window.show();
    countFramesOf(window);
    // Reopening started the camera afresh; the full sensor at its fastest, as the panels set it.
    g_pCameraHub->SetResolutionIndex(kFullSensor);
    g_pCameraHub->SetFrameSpeed(kFastestFrameSpeed);
    int index = 0, width = 0, height = 0;
    g_pCameraHub->GetResolutionIndex(&index);
    g_pCameraHub->GetResolutionByIndex(index, &width, &height);
    window.findChild<LiveView*>()->ImageSizeSolt(width, height);
    QTest::qWait(3000); // the display rate settles
    QString movie;
    for (auto _ : state) {
        g_offered = 0;
        movie = recordFor(window, seconds);
    }
    state.counters["capture_fps"] = g_pCameraHub->GetCaptureFrameRate();
    reportMovie(state, movie, width, height);
}

// A camera at 30 frames a second at the size of the demo camera's mode at modeIndex.
void BM_PacedCameraRecordedThroughKorvex(benchmark::State& state)
{
    const int modeIndex = static_cast<int>(state.range(0));
    const int seconds = static_cast<int>(state.range(1));
    recordIntoFreshFolder();
    MainWindow window(benchSettings());
    window.show();
    // The open camera's size is the size the dialog records at; its own frames stop.
    g_pCameraHub->SetResolutionIndex(modeIndex);
    g_pCameraHub->Stop();
    int width = 0, height = 0;
    g_pCameraHub->GetResolutionByIndex(modeIndex, &width, &height);
    window.findChild<LiveView*>()->ImageSizeSolt(width, height);
    PacedCamera camera(window, width, height, kPacedFps);
    QTest::qWait(3000); // live frames make Record available
    QString movie;
    for (auto _ : state) {
        g_offered = 0;
        movie = recordFor(window, seconds);
    }
    reportMovie(state, movie, width, height);
}

} // namespace

BENCHMARK(BM_DemoCameraRecordedThroughKorvex)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
// 5 MP and 1080p for a minute; the ten-minute 5 MP run shows whether memory grows.
BENCHMARK(BM_PacedCameraRecordedThroughKorvex)
    ->Args({0, 60})
    ->Args({1, 60})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_PacedCameraRecordedThroughKorvex)
    ->Name("BM_TenMinutes5MP")
    ->Args({0, 600})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    QTemporaryDir home; // settings and movies stay out of the user's folders
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KORVEX_DEMO_CAMERAS", "1");
    qputenv("KORVEX_WIFI_ADDRESS", "127.0.0.1:9"); // the WiFi monitor must only ever look at loopback
    benchSettings(); // over the throw-away home
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    return 0;
}
