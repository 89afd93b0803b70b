// How long one repaint of the measurement shapes takes on a full-HD view, against
// copying one full-HD frame, so we know at which shape count drawing stops fitting
// into the time of one frame. DrawAll draws every shape anew (what a change of zoom or
// calibration costs); LayerRepaint is what the view pays for a new frame with the
// shapes unchanged; MoveOneShape is one pointer move dragging one shape; SelectOneShape
// selects one shape and deselects it again (two clicks); Pick is a press that has to ask
// every shape and label whether it is under the pointer.
#include "GVLElemMgr.h"
#include "ShapeLayer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstring>
#include <optional>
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
        Drag(mgr, o, o + QPoint(180, 90));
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

void AddShapes(CGVLElemMgr& mgr, const benchmark::State& state)
{
    EnsureGuiApplication();
    const int nShapes = static_cast<int>(state.range(0));
    for (int i = 0; i < nShapes; ++i)
        AddShape(mgr, i);
    mgr.SetDrawType(DrawType::Move);
}

void CountShapes(benchmark::State& state, const CGVLElemMgr& mgr)
{
    state.counters["shapes"] = mgr.ElemCount();
    state.counters["per_shape"] = benchmark::Counter(static_cast<double>(mgr.ElemCount()),
                                                     benchmark::Counter::kIsIterationInvariantRate
                                                         | benchmark::Counter::kInvert);
}

QImage BlankView()
{
    QImage view(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    view.fill(Qt::white);
    return view;
}

void BM_DrawAll(benchmark::State& state)
{
    CGVLElemMgr mgr;
    AddShapes(mgr, state);
    QImage view = BlankView();
    for (auto _ : state) {
        QPainter painter(&view);
        painter.setRenderHint(QPainter::Antialiasing);
        mgr.DrawAll(painter);
    }
    CountShapes(state, mgr);
}
BENCHMARK(BM_DrawAll)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_LayerRepaint(benchmark::State& state)
{
    CGVLElemMgr mgr;
    AddShapes(mgr, state);
    QImage view = BlankView();
    ShapeLayer layer;
    for (auto _ : state) {
        QPainter painter(&view);
        painter.setRenderHint(QPainter::Antialiasing);
        layer.Paint(painter, mgr, view.size());
    }
    CountShapes(state, mgr);
}
BENCHMARK(BM_LayerRepaint)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The view's repaint after a change announced as the areas before and after it: only
// there, the rest laid over from the layer.
void RepaintChange(ShapeLayer& layer, CGVLElemMgr& mgr, QImage& view, const std::optional<QRect>& before,
                   const std::optional<QRect>& after)
{
    const QRect viewRect = view.rect();
    const QRegion changed = QRegion(before.value_or(viewRect)) | QRegion(after.value_or(viewRect));
    layer.Invalidate(changed);
    QPainter painter(&view);
    painter.setClipRegion(changed);
    painter.fillRect(viewRect, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    layer.Paint(painter, mgr, view.size());
}

// The shapes with one more circle in the middle of the view, drawn into a layer.
void AddCentreCircle(CGVLElemMgr& mgr, const benchmark::State& state, QImage& view, ShapeLayer& layer)
{
    AddShapes(mgr, state);
    mgr.SetDrawType(DrawType::Circle);
    const QPoint centre(kWidth / 2, kHeight / 2);
    Drag(mgr, centre, centre + QPoint(60, 0));
    mgr.SetDrawType(DrawType::Move);
    QPainter painter(&view);
    layer.Paint(painter, mgr, view.size());
}

// One pointer move dragging the circle by its centre.
void BM_MoveOneShape(benchmark::State& state)
{
    CGVLElemMgr mgr;
    QImage view = BlankView();
    ShapeLayer layer;
    AddCentreCircle(mgr, state, view, layer);
    const QPoint centre(kWidth / 2, kHeight / 2);
    mgr.OnLButtonDown(centre);
    int nStep = 0;
    for (auto _ : state) {
        const std::optional<QRect> before = mgr.HeldArea(view.rect());
        mgr.OnMouseMove(centre + QPoint(nStep % 2 == 0 ? 3 : 0, 0));
        RepaintChange(layer, mgr, view, before, mgr.HeldArea(view.rect()));
        ++nStep;
    }
    mgr.OnLButtonUp(centre);
    CountShapes(state, mgr);
}
BENCHMARK(BM_MoveOneShape)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A click that selects the circle, then one beside every shape that deselects it: two
// presses and two releases, each repainted where it changed the shapes.
void BM_SelectOneShape(benchmark::State& state)
{
    CGVLElemMgr mgr;
    QImage view = BlankView();
    ShapeLayer layer;
    AddCentreCircle(mgr, state, view, layer);
    const QPoint centre(kWidth / 2, kHeight / 2);
    const QPoint nowhere(kWidth - 5, kHeight - 5);
    for (auto _ : state) {
        for (const QPoint& pt : {centre, nowhere}) {
            std::optional<QRect> before = mgr.PressArea(view.rect());
            mgr.OnLButtonDown(pt);
            RepaintChange(layer, mgr, view, before, mgr.PressArea(view.rect()));
            before = mgr.PressArea(view.rect());
            mgr.OnLButtonUp(pt);
            RepaintChange(layer, mgr, view, before, mgr.PressArea(view.rect()));
        }
    }
    CountShapes(state, mgr);
}
BENCHMARK(BM_SelectOneShape)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A press and release where no shape is: every shape and label is asked and says no.
void BM_Pick(benchmark::State& state)
{
    CGVLElemMgr mgr;
    AddShapes(mgr, state);
    QImage view = BlankView();
    {
        // Labels know where they were drawn only after a paint.
        QPainter painter(&view);
        mgr.DrawAll(painter);
    }
    const QPoint nowhere(kWidth - 5, kHeight - 5);
    for (auto _ : state) {
        mgr.OnLButtonDown(nowhere);
        mgr.OnLButtonUp(nowhere);
    }
    CountShapes(state, mgr);
}
BENCHMARK(BM_Pick)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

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
