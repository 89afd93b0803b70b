// How long one repaint of the measurement shapes takes on a full-HD view, against
// copying one full-HD frame, so we know at which shape count drawing stops fitting
// into the time of one frame.
#include "GVLElemMgr.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void EnsureGuiApplication()
{
    static int argc = 1;
    static char name[] = "measure_draw_bench";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

void Drag(CGVLElemMgr& mgr, QPoint from, QPoint to)
{
    mgr.OnLButtonDown(from);
    mgr.OnMouseMove(to);
    mgr.OnLButtonUp(to);
}

// A line keeps its first move as one end and follows the pointer with the other.
void DragLine(CGVLElemMgr& mgr, QPoint from, QPoint to)
{
    mgr.OnLButtonDown(from);
    mgr.OnMouseMove(to);
    mgr.OnMouseMove(from);
    mgr.OnLButtonUp(from);
}

void Clicks(CGVLElemMgr& mgr, std::initializer_list<QPoint> clicks)
{
    for (const QPoint& pt : clicks) {
        mgr.OnLButtonDown(pt);
        mgr.OnLButtonUp(pt);
    }
}

// One finished shape of each common kind per step, spread over the view.
void AddShape(CGVLElemMgr& mgr, int nIndex)
{
    const QPoint o(40 + (nIndex * 97) % (kWidth - 300), 60 + (nIndex * 53) % (kHeight - 300));
    switch (nIndex % 5) {
    case 0:
        mgr.SetDrawType(DrawType::Line);
        DragLine(mgr, o, o + QPoint(180, 90));
        break;
    case 1:
        mgr.SetDrawType(DrawType::Circle);
        Drag(mgr, o + QPoint(100, 100), o + QPoint(160, 100));
        break;
    case 2:
        mgr.SetDrawType(DrawType::Rect);
        Drag(mgr, o, o + QPoint(150, 120));
        break;
    case 3:
        mgr.SetDrawType(DrawType::Angle);
        Clicks(mgr, {o + QPoint(200, 0), o, o + QPoint(0, 200)});
        break;
    default:
        mgr.SetDrawType(DrawType::Polygon);
        Clicks(mgr, {o, o + QPoint(120, 10), o + QPoint(150, 140), o + QPoint(10, 120)});
        mgr.OnRButtonDown(o);
        break;
    }
}

void BM_DrawAll(benchmark::State& state)
{
    EnsureGuiApplication();
    CGVLElemMgr mgr;
    const int nShapes = static_cast<int>(state.range(0));
    for (int i = 0; i < nShapes; ++i)
        AddShape(mgr, i);
    QImage view(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    view.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&view);
        painter.setRenderHint(QPainter::Antialiasing);
        mgr.DrawAll(painter);
    }
    state.counters["shapes"] = mgr.ElemCount();
    state.counters["per_shape"] = benchmark::Counter(static_cast<double>(mgr.ElemCount()),
                                                     benchmark::Counter::kIsIterationInvariantRate
                                                         | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawAll)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Baseline: copying one full-HD 32-bit frame, as every displayed frame costs at least.
void BM_FrameCopy(benchmark::State& state)
{
    std::vector<unsigned char> source(static_cast<size_t>(kWidth) * kHeight * 4, 0x5a);
    std::vector<unsigned char> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

} // namespace
