// The demo camera recorded the way a user records it: Korvex's main window shows the
// live picture while the recording dialog writes the movie. Counts the frames the camera
// delivered while recording against the frames the movie holds.
#include "MovieReader.h"

#include "AppGlobals.h"
#include "CameraGlobals.h"
#include "CameraHub.h"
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

#include <atomic>

namespace {

constexpr int kFullSensor = 0;
constexpr int kFastestFrameSpeed = 2; // the frame-rate panel's third level

std::atomic<int64_t> g_offered{0};
// Frames offered up to the stop click; later ones meet a movie being finished.
int64_t g_offeredBeforeStop = 0;

// Counts each frame that reaches Korvex while a recording runs, then hands it on.
int countingFrameCallback(int cameraIndex, unsigned char* pixels, BITMAPINFOHEADER* header, void* context)
{
    if (g_bRecording)
        ++g_offered;
    return MainWindow::frameCallback(cameraIndex, pixels, header, context);
}

// Reopens the live camera with the counting callback in front of the window's own.
void countFramesOf(MainWindow& window)
{
    g_pCameraHub->Stop();
    g_pCameraHub->Close();
    g_pCameraHub->Open(&countingFrameCallback, &window);
    g_pCameraHub->Play();
}

// Runs the record button's dialog: start, `seconds` of recording, stop, close.
QString recordFor(MainWindow& window, int seconds)
{
    QString movie;
    QTimer::singleShot(100, [&] {
        auto* dialog = qobject_cast<RecordDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->findChild<QPushButton*>("btn_start")->click();
        movie = dialog->findChild<QLineEdit*>("lineEditRecordPath")->text();
        QTest::qWait(seconds * 1000);
        g_offeredBeforeStop = g_offered;
        dialog->findChild<QPushButton*>("btn_stop")->click();
        dialog->close();
    });
    window.findChild<QPushButton*>("pushButton_Record")->click();
    return movie;
}

void BM_DemoCameraRecordedThroughKorvex(benchmark::State& state)
{
    const int seconds = static_cast<int>(state.range(0));
    // The movie stays for a look with ffprobe or a player.
    QTemporaryDir movies(QDir::tempPath() + QStringLiteral("/korvex-recording-XXXXXX"));
    movies.setAutoRemove(false);
    g_pSettings->setValue("recordDir", movies.path() + '/');
    MainWindow window;
    window.show();
    countFramesOf(window);
    // Reopening started the camera afresh; the full sensor at its fastest, as the panels set it.
    g_pCameraHub->SetResolutionIndex(kFullSensor);
    g_pCameraHub->SetFrameSpeed(kFastestFrameSpeed);
    int index = 0, width = 0, height = 0;
    g_pCameraHub->GetResolutionIndex(&index);
    g_pCameraHub->GetResolutionByIndex(index, &width, &height);
    window.ImageSizeSolt(width, height);
    QTest::qWait(3000); // the display rate settles
    QString movie;
    for (auto _ : state) {
        g_offered = 0;
        movie = recordFor(window, seconds);
    }
    const MovieInfo info = ReadMovie(movie.toStdString());
    state.SetLabel(movie.toStdString());
    state.counters["width"] = width;
    state.counters["height"] = height;
    state.counters["capture_fps"] = g_pCameraHub->GetCaptureFrameRate();
    state.counters["timescale"] = info.timeBaseDen;
    state.counters["offered"] = static_cast<double>(g_offeredBeforeStop);
    state.counters["offered_while_stopping"] = static_cast<double>(g_offered.load() - g_offeredBeforeStop);
    state.counters["in_movie"] = info.packetCount;
    state.counters["dropped"] = static_cast<double>(g_offeredBeforeStop - info.packetCount);
    state.counters["decode_errors"] = info.decodeErrors;
}

} // namespace

BENCHMARK(BM_DemoCameraRecordedThroughKorvex)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    QTemporaryDir home; // settings and movies stay out of the user's folders
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KORVEX_DEMO_CAMERAS", "1");
    qputenv("KORVEX_WIFI_ADDRESS", "127.0.0.1:9"); // the WiFi monitor must only ever look at loopback
    SettingsStore::open(); // over the throw-away home
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    return 0;
}
