#include "FocusFusion.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// How sharply a frame takes a place over as its focus there passes the picture's: the
// share it gets is r^p / (1 + r^p) for r = its focus over the picture's. Equal focus
// (clear glass, noise) averages; a third more focus takes nine tenths.
constexpr int kTakeOverPower = 8;
// The wider ring an edge claims, in smoothing widths.
constexpr double kReach = 2.0;
// Keeps flat places (focus near zero) from dividing by zero.
constexpr float kFlatFocus = 1.0f;

// Blue through green to red as t goes from 0 to 1.
void rampColour(double t, uint8_t* bgra) {
    const auto channel = [t](double centre) {
        return uint8_t(std::lround(255 * std::clamp(1.5 - std::abs(4.0 * t - centre), 0.0, 1.0)));
    };
    bgra[0] = channel(1.0);
    bgra[1] = channel(2.0);
    bgra[2] = channel(3.0);
    bgra[3] = 255;
}

cv::Mat matOf(const BgraView& frame) {
    return cv::Mat(frame.height, frame.width, CV_8UC4, const_cast<uint8_t*>(frame.pixels), size_t(frame.stride));
}

}  // namespace

// Focus is judged at half the resolution: a quarter of the work, and smoothed anyway.
struct FocusFusion::State {
    double sigma = 2.0;  // of the focus smoothing, in half-resolution pixels
    cv::Mat picture;     // CV_8UC4
    cv::Mat focus;       // CV_32F at half resolution, focus of what the picture holds
    cv::Mat winner;      // CV_16U, the frame holding most of each pixel
    // Working images of the current frame.
    cv::Mat grey, half, detail, coarse, reach, frameFocus, ratio, share, rest, fullShare, fullRest, winning;

    void measureFocus(const cv::Mat& bgra) {
        cv::cvtColor(bgra, grey, cv::COLOR_BGRA2GRAY);
        cv::pyrDown(grey, half);
        cv::Laplacian(half, detail, CV_32F);
        cv::multiply(detail, detail, detail);
        cv::GaussianBlur(detail, frameFocus, cv::Size(), sigma, sigma, cv::BORDER_REFLECT);
        // A sharp edge's detail also claims a wider ring round it, where a blurred
        // frame shows nothing but the spread of that same edge.
        // Smoothed this wide, it loses nothing at half the resolution again.
        cv::pyrDown(detail, coarse);
        cv::GaussianBlur(coarse, coarse, cv::Size(), kReach * sigma / 2, kReach * sigma / 2, cv::BORDER_REFLECT);
        cv::pyrUp(coarse, reach, detail.size());
        frameFocus = cv::max(frameFocus, reach);
        frameFocus += kFlatFocus;
    }
    // The half-resolution pixels that cover `full`.
    static cv::Rect halfOf(const cv::Rect& full) {
        return {full.x / 2, full.y / 2, (full.width + 1) / 2, (full.height + 1) / 2};
    }
};

FocusFusion::FocusFusion() : m_state(std::make_unique<State>()) {}
FocusFusion::~FocusFusion() = default;

int FocusFusion::width() const { return m_state->picture.cols; }
int FocusFusion::height() const { return m_state->picture.rows; }

BgraView FocusFusion::picture() const {
    const cv::Mat& p = m_state->picture;
    return {p.data, p.cols, p.rows, int(p.step)};
}

void FocusFusion::start(const BgraView& frame) {
    State& s = *m_state;
    // Wider than a defocused edge spreads at any resolution, narrow enough to keep
    // objects at different depths apart.
    s.sigma = std::max(1.0, frame.width / 320.0);
    matOf(frame).copyTo(s.picture);
    s.measureFocus(s.picture);
    s.frameFocus.copyTo(s.focus);
    s.winner = cv::Mat::zeros(frame.height, frame.width, CV_16U);
    m_frames = 1;
}

void FocusFusion::add(const BgraView& frame, int dx, int dy) {
    State& s = *m_state;
    if (!started() || frame.width != width() || frame.height != height()) return;
    // The part of the picture the displaced frame shows, and where the frame shows it.
    const cv::Rect inPicture = cv::Rect(0, 0, width(), height()) & cv::Rect(-dx, -dy, width(), height());
    if (inPicture.empty()) return;
    const cv::Mat shown = matOf(frame)(inPicture + cv::Point(dx, dy));
    s.measureFocus(shown);
    const cv::Rect inHalf = State::halfOf(inPicture);
    cv::Mat focus = s.focus(inHalf);
    cv::divide(focus, s.frameFocus, s.ratio);
    for (int i = 1; i < kTakeOverPower; i *= 2) cv::multiply(s.ratio, s.ratio, s.ratio);
    s.ratio += 1.0f;
    cv::divide(1.0, s.ratio, s.share);
    s.rest = 1.0f - s.share;
    focus = focus.mul(s.rest) + s.frameFocus.mul(s.share);
    focus.copyTo(s.focus(inHalf));
    cv::resize(s.share, s.fullShare, inPicture.size(), 0, 0, cv::INTER_LINEAR);
    s.fullRest = 1.0f - s.fullShare;
    cv::Mat picture = s.picture(inPicture);
    cv::blendLinear(shown, picture, s.fullShare, s.fullRest, picture);
    cv::compare(s.fullShare, 0.5, s.winning, cv::CMP_GT);
    s.winner(inPicture).setTo(uint16_t(std::min(m_frames, 65535)), s.winning);
    ++m_frames;
}

std::vector<uint8_t> FocusFusion::depthMapBgra() const {
    const cv::Mat& winner = m_state->winner;
    std::vector<uint8_t> map(winner.total() * 4);
    std::vector<uint8_t> colours(size_t(m_frames) * 4);
    for (int k = 0; k < m_frames; ++k) rampColour(k / double(std::max(1, m_frames - 1)), &colours[size_t(k) * 4]);
    for (int y = 0; y < winner.rows; ++y) {
        const uint16_t* row = winner.ptr<uint16_t>(y);
        uint8_t* out = &map[size_t(y) * winner.cols * 4];
        for (int x = 0; x < winner.cols; ++x) std::copy_n(&colours[size_t(row[x]) * 4], 4, out + size_t(x) * 4);
    }
    return map;
}
