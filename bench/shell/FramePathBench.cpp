// The live frame path: frame callback to the latest frame ready for display, and one
// repaint of the live overlay, with a plain copy of the frame as the baseline.
#include "CameraGlobals.h"
#include "CameraHub.h"
#include "GVLWidget.h"
#include "LiveView.h"
#include "MainWindow.h"
#include "SettingsStore.h"

#include <QApplication>
#include <QSettings>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Borrowed from the window that main() keeps until the benchmarks have run; BM_FrameCallback
// passes it as the callback's context, so it has to be set before they start.
LiveView* g_liveView = nullptr;

std::vector<unsigned char> bgraFrame(int width, int height)
{
    std::vector<unsigned char> frame(size_t(width) * height * 4);
    // The cast keeps the low byte, so byte 20 holds 260 - 256 = 4, and the pattern repeats every
    // 256 bytes, or 64 pixels.
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<unsigned char>(i * 13);
    return frame;
}

void BM_MemcpyFrame(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    const auto source = bgraFrame(width, height);
    std::vector<unsigned char> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}

void BM_FrameCallback(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    auto frame = bgraFrame(width, height);
    BITMAPINFOHEADER header{};
    // 40 is the byte size of a BITMAPINFOHEADER; the fields not set here stay zero through the
    // braces above.
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biBitCount = 32;
    // A global that is not put back, so the type stays set after this benchmark returns.
    g_curDevInfo.nType = CAMERA_ZEL;
    for (auto _ : state) {
        LiveView::frameCallback(0, frame.data(), &header, g_liveView);
        // The GUI would take the queued display request; here the next frame finds it pending.
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()));
}

void BM_LiveOverlayRepaint(benchmark::State& state)
{
    // The argument is a percentage: 50 gives 0.5 and an overlay of 960 x 540 for the 1920 x 1080
    // frame.
    const double zoom = double(state.range(0)) / 100.0;
    GVLWidget overlay;
    overlay.m_bLive = true;
    overlay.m_bHasFrame = true;
    overlay.m_pixFrame = QPixmap::fromImage(QImage(1920, 1080, QImage::Format_RGB32));
    // A QImage made from a size alone has undefined pixels; the fill gives the repaint a defined
    // picture.
    overlay.m_pixFrame.fill(Qt::darkCyan);
    overlay.setScaledContents(true);
    overlay.setFixedSize(int(1920 * zoom), int(1080 * zoom));
    // Sized from the overlay, so it has to follow setFixedSize().
    QImage target(overlay.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        overlay.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

} // namespace

BENCHMARK(BM_MemcpyFrame)->Args({1920, 1080})->Args({2592, 1944});
BENCHMARK(BM_FrameCallback)->Args({1920, 1080})->Args({2592, 1944});
BENCHMARK(BM_LiveOverlayRepaint)->Arg(100)->Arg(50);

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while QApplication is constructed, so this has to be set
    // before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KORVEX_DEMO_CAMERAS", "0");
    qputenv("KORVEX_WIFI_ADDRESS", "127.0.0.1:9"); // the WiFi monitor must only ever look at loopback
    QApplication app(argc, argv);
    const std::unique_ptr<QSettings> settings = SettingsStore::openFile();
    // Declared after the application and the settings, so it is destroyed before both; widgets
    // must not outlive the QApplication.
    auto window = std::make_unique<MainWindow>(*settings);
    g_liveView = window->findChild<LiveView*>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
