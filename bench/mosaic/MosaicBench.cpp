// The live mosaic per frame at 1080p and 5 MP: registration and blending, each beside a
// memcpy of the frame and OpenCV doing the same registration (reduce, phase-correlate
// the reduced windows, then one full-resolution window); and the memory a mosaic of
// 100 fields takes.
#include "MosaicBuilder.h"
#include "SyntheticSlide.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

QSize frameSize(int index) { return index == 0 ? QSize(1920, 1080) : QSize(2592, 1944); }

// A frame and the mosaic of its neighbours: the field left of it, above it, and itself
// a fifth of a frame away, as on a moving stage.
struct Scene {
    std::vector<QImage> built;
    QImage frame;
};

const Scene& sceneOf(int index) {
    static std::map<int, Scene> scenes;
    Scene& scene = scenes[index];
    if (!scene.frame.isNull()) return scene;
    const QSize size = frameSize(index);
    const SyntheticSlide slide = makeSlide(size * 3, {}, 3);
    const QPointF step(size.width() * 0.2, size.height() * 0.2);
    for (int k = 0; k < 4; ++k) scene.built.push_back(cutFrame(slide, step * k, size, {1.0, 0, uint32_t(k + 1)}));
    scene.frame = cutFrame(slide, step * 4 + QPointF(0.3, 0.6), size, {1.05, 0, 9});
    return scene;
}

std::unique_ptr<MosaicBuilder> builderOf(const Scene& scene) {
    auto builder = std::make_unique<MosaicBuilder>();
    for (const QImage& frame : scene.built) builder->addFrame(frame);
    return builder;
}

void setFrameLabel(benchmark::State& state, QSize size) {
    state.SetLabel(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    state.SetBytesProcessed(int64_t(state.iterations()) * size.width() * size.height() * 4);
}

void BM_MemcpyFrame(benchmark::State& state) {
    const QImage& frame = sceneOf(int(state.range(0))).frame;
    std::vector<uint8_t> copy(size_t(frame.sizeInBytes()));
    for (auto _ : state) {
        std::memcpy(copy.data(), frame.constBits(), copy.size());
        benchmark::ClobberMemory();
    }
    setFrameLabel(state, frame.size());
}

void BM_Register(benchmark::State& state) {
    const Scene& scene = sceneOf(int(state.range(0)));
    const auto builder = builderOf(scene);
    for (auto _ : state) benchmark::DoNotOptimize(builder->locate(scene.frame));
    if (!builder->locate(scene.frame)) state.SkipWithError("the frame was not placed");
    setFrameLabel(state, scene.frame.size());
}

void BM_Blend(benchmark::State& state) {
    const Scene& scene = sceneOf(int(state.range(0)));
    const auto builder = builderOf(scene);
    const auto placement = builder->locate(scene.frame);
    if (!placement) return state.SkipWithError("the frame was not placed");
    for (auto _ : state) builder->blend(scene.frame, *placement);
    setFrameLabel(state, scene.frame.size());
}

// Registration and blending of a frame, as the live view does for each.
void BM_AddFrame(benchmark::State& state) {
    const Scene& scene = sceneOf(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        const auto builder = builderOf(scene);
        state.ResumeTiming();
        benchmark::DoNotOptimize(builder->addFrame(scene.frame));
    }
    setFrameLabel(state, scene.frame.size());
}

cv::Mat grayOf(const QImage& image) {
    const cv::Mat bgra(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                       size_t(image.bytesPerLine()));
    cv::Mat gray;
    cv::cvtColor(bgra, gray, cv::COLOR_BGRA2GRAY);
    return gray;
}

// The same registration by OpenCV: the frame reduced to a 256-pixel short side and
// correlated in a 512-pixel window against the mosaic's, then one 256-pixel window at
// full resolution.
void BM_RegisterOpenCv(benchmark::State& state) {
    const Scene& scene = sceneOf(int(state.range(0)));
    const cv::Mat reference = grayOf(scene.built.back());
    const int factor = std::max(1, (std::min(reference.cols, reference.rows) + 128) / 256);
    cv::Mat reducedReference;
    cv::resize(reference, reducedReference, cv::Size(), 1.0 / factor, 1.0 / factor, cv::INTER_AREA);
    cv::Mat window512(512, 512, CV_32F, cv::Scalar(0)), taper512, taper256;
    reducedReference.convertTo(window512(cv::Rect(0, 0, std::min(512, reducedReference.cols), reducedReference.rows)),
                               CV_32F);
    cv::createHanningWindow(taper512, cv::Size(512, 512), CV_32F);
    cv::createHanningWindow(taper256, cv::Size(256, 256), CV_32F);
    cv::Mat fineReference;
    reference(cv::Rect(0, 0, 256, 256)).convertTo(fineReference, CV_32F);
    for (auto _ : state) {
        const cv::Mat gray = grayOf(scene.frame);
        cv::Mat reduced, frameWindow(512, 512, CV_32F, cv::Scalar(0)), fineFrame;
        cv::resize(gray, reduced, cv::Size(), 1.0 / factor, 1.0 / factor, cv::INTER_AREA);
        reduced.convertTo(frameWindow(cv::Rect(0, 0, std::min(512, reduced.cols), reduced.rows)), CV_32F);
        benchmark::DoNotOptimize(cv::phaseCorrelate(window512, frameWindow, taper512));
        gray(cv::Rect(0, 0, 256, 256)).convertTo(fineFrame, CV_32F);
        benchmark::DoNotOptimize(cv::phaseCorrelate(fineReference, fineFrame, taper256));
    }
    setFrameLabel(state, scene.frame.size());
}

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// 10 x 10 fields at 1080p, overlapping by 30 % across and 40 % down, along a serpentine
// with three frames from one field to the next.
std::vector<QPointF> hundredFieldPath(QPointF step) {
    std::vector<QPointF> path{QPointF()};
    for (int row = 0; row < 10; ++row)
        for (int k = 0; k < 10; ++k) {
            const int column = row % 2 == 0 ? k : 9 - k;
            const QPointF field(step.x() * column, step.y() * row);
            for (int s = 1; s <= 3 && field != path.back(); ++s) path.push_back(path.back() + (field - path.back()) / (4 - s));
        }
    return path;
}

void BM_HundredFieldMosaic(benchmark::State& state) {
    const QSize size = frameSize(0);
    const QPointF step(size.width() * 0.7, size.height() * 0.6);
    const SyntheticSlide slide = makeSlide(QSize(int(step.x() * 9) + size.width(), int(step.y() * 9) + size.height()), {}, 8);
    const std::vector<QPointF> path = hundredFieldPath(step);
    for (auto _ : state) {
        const long before = residentKilobytes();
        MosaicBuilder builder;
        int placed = 0;
        for (size_t k = 0; k < path.size(); ++k)
            placed += builder.addFrame(cutFrame(slide, path[k], size, {1.0, 0, uint32_t(k + 1)})).has_value();
        state.counters["frames"] = double(path.size());
        state.counters["placed"] = placed;
        state.counters["tiles_MB"] = double(builder.bytes()) / 1e6;
        state.counters["rss_growth_MB"] = double(residentKilobytes() - before) / 1e3;
        state.counters["mosaic_MP"] = double(slide.picture.width()) * slide.picture.height() / 1e6;
    }
}

BENCHMARK(BM_MemcpyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Register)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blend)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterOpenCv)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredFieldMosaic)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
