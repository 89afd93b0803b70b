/*
 * Builds a mosaic by finding where each frame belongs and blending it in there. Two tiled layers
 * grow side by side: one in colour at full resolution, and a grey one reduced by m_factor that
 * serves for searching and for telling which ground is covered. A frame is reduced, matched
 * coarsely near its predicted position, checked for overlap and agreement of levels, then refined
 * on one full-resolution window. addFrame() does all of it and tracks the motion behind the next
 * prediction, while locate() and blend() are the two halves on their own. The reduction in m_frame
 * is shared by the steps, so it must belong to the frame being located or blended.
 */
#include "MosaicBuilder.h"

#include "LumaReduction.h"

#include <algorithm>
#include <cmath>

namespace {

// Frames are registered reduced to about this many pixels on their short side: enough
// texture to match, cheap enough for every live frame.
constexpr int kReducedShortSide = 256;
// The full-resolution window that refines the reduced match.
constexpr int kFineWindow = 256;
// Below this spread of the reduced frame's grey levels there is nothing to match.
constexpr double kMinContrast = 2.0;
// A reduced-level peak weaker or less prominent than this is what unrelated pictures
// give; overlapping frames stand far above both.
constexpr double kMinStrength = 0.05;
constexpr double kMinProminence = 8.0;
// The fine match has no test of prominence; refine() rejects a peak at the limit of its reach
// instead.
constexpr double kMinFineStrength = 0.08;
// Less of the frame than this on covered ground is no overlap to trust.
constexpr double kMinOverlap = 0.15;
// A frame less than this sharp (relative to the mosaic where it falls) is blurred.
constexpr double kMinSharpness = 0.5;
// Below this correlation of levels over the overlap, the match is a coincidence.
constexpr double kMinAgreement = 0.5;
constexpr double kFrequencySpread = 0.12;
constexpr double kLowestCycles = 3.0;

// 500 gives 512 and 512 stays 512; zero or less gives 1.
int powerOfTwoAtLeast(int value) {
    int power = 1;
    while (power < value) power *= 2;
    return power;
}

std::vector<float> hannWindow(int length) {
    std::vector<float> taper(static_cast<size_t>(length));
    // Sampled at pixel centres, hence the half: the taper is symmetric and no pixel gets zero
    // weight. Length 4 gives about 0.15, 0.85, 0.85, 0.15.
    for (int i = 0; i < length; ++i) taper[size_t(i)] = float(0.5 - 0.5 * std::cos(2.0 * M_PI * (i + 0.5) / length));
    return taper;
}

// Green counts double, and the quarter keeps the range, so white stays 255.
float lumaOf(const uint8_t* bgr) { return float(bgr[0] + 2 * bgr[1] + bgr[2]) * 0.25f; }

// Fine detail across and down, against overall contrast, so that gain does not count.
struct Sharpness {
    double across = 0.0, down = 0.0;
};

// Averages the squared differences between pixels two apart and divides by the variance. A gain
// multiplies both by its square and cancels out. The last two rows and columns add no differences,
// yet count in the divisor; both windows compared have the same side, so this does not tilt the
// comparison.
Sharpness sharpnessOf(const float* window, int side) {
    double sum = 0.0, squares = 0.0, across = 0.0, down = 0.0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float value = window[size_t(y) * side + x];
            sum += value;
            squares += double(value) * value;
            if (x + 2 < side && y + 2 < side) {
                const double gx = window[size_t(y) * side + x + 2] - value;
                const double gy = window[size_t(y + 2) * side + x] - value;
                across += gx * gx;
                down += gy * gy;
            }
        }
    const double count = double(side) * side;
    const double variance = squares / count - (sum / count) * (sum / count);
    // A flat window counts as having no detail. As the mosaic's side of the comparison it makes
    // both limits zero, so no frame is called blurred against it.
    if (variance < 1e-6) return {};
    return {across / count / variance, down / count / variance};
}

// Motion blurs along one direction: a frame is as sharp as its blurrier direction.
bool blurredAgainst(const Sharpness& frame, const Sharpness& mosaic) {
    // With 0.4 across in the mosaic, a frame with 0.15 is refused, as it is under 0.2, however
    // sharp it is downwards.
    return frame.across < kMinSharpness * mosaic.across || frame.down < kMinSharpness * mosaic.down;
}

// Mean removed and edges faded, so the window's borders do not correlate.
void taperWindow(float* window, int side, const std::vector<float>& taper) {
    double sum = 0.0;
    for (int i = 0; i < side * side; ++i) sum += window[i];
    // The mean has to go before the taper is applied. Otherwise both windows would carry the same
    // bright hump, which matches best at no shift at all.
    const float mean = float(sum / (double(side) * side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            float& value = window[size_t(y) * side + x];
            value = (value - mean) * taper[size_t(x)] * taper[size_t(y)];
        }
}

}  // namespace

// The current frame reduced for registration.
struct MosaicBuilder::Reduced {
    // start() fixes the size and the tapers; reduce() overwrites luma, levels and statistics for
    // every frame. The fine buffers are working space for refine(), kept to avoid allocating them
    // anew.
    int width = 0, height = 0;
    std::vector<float> luma;
    std::vector<uint8_t> levels;  // the same, rounded for blending
    double mean = 0.0, deviation = 0.0;
    std::vector<float> taperX, taperY, fineTaper, fineFrame, fineMosaic;
};

MosaicBuilder::MosaicBuilder() : m_frame(std::make_unique<Reduced>()) {}
// Defined here, where Reduced is complete, because destroying the pointer needs the full type.
MosaicBuilder::~MosaicBuilder() = default;

// Sets up everything that depends on the frame size. For 1920 x 1080 the factor is 4, the reduced
// frame 480 x 270, the near window 512, the wide one 1024 and the fine one 256.
void MosaicBuilder::start(QSize frameSize) {
    m_frameSize = frameSize;
    const int shortSide = std::min(frameSize.width(), frameSize.height());
    // Rounds to the nearest factor: 1080 gives 1208 / 256 = 4, and a short side below 384 stays at
    // 1.
    m_factor = std::max(1, (shortSide + kReducedShortSide / 2) / kReducedShortSide);
    Reduced& r = *m_frame;
    r.width = frameSize.width() / m_factor;
    r.height = frameSize.height() / m_factor;
    r.taperX = hannWindow(r.width);
    r.taperY = hannWindow(r.height);
    // Room around the frame to find it up to half a window away from where it was expected.
    const int side = powerOfTwoAtLeast(std::max(r.width, r.height) + 32);
    m_near = searchOf(side);
    // For a frame that is lost: the reach grows from 255 to 511 reduced pixels in the example
    // above.
    m_wide = searchOf(2 * side);
    int fine = kFineWindow;
    while (fine > shortSide / 2) fine /= 2;
    m_fine = std::make_unique<PhaseCorrelation>(fine, fine, kFrequencySpread, kLowestCycles);
    r.fineTaper = hannWindow(fine);
    r.fineFrame.resize(size_t(fine) * fine);
    r.fineMosaic.resize(size_t(fine) * fine);
    // Both ramps are a sixth of the short side, so a place weighs about the same in either layer:
    // 180 pixels in colour and 45 reduced ones for a short side of 1080.
    m_colourFeather = std::make_unique<FrameFeather>(frameSize, shortSide / 6);
    m_reducedFeather = std::make_unique<FrameFeather>(QSize(r.width, r.height), std::min(r.width, r.height) / 6);
}

void MosaicBuilder::reduce(const QImage& frame) {
    Reduced& r = *m_frame;
    r.luma.resize(size_t(r.width) * r.height);
    r.levels.resize(r.luma.size());
    // Reads four bytes a pixel, so callers convert the frame to Format_RGB32 first.
    const BgraView view{frame.constBits(), frame.width(), frame.height(), int(frame.bytesPerLine())};
    reduceLuma(view, 0, 0, r.width, r.height, m_factor, r.luma.data());
    double sum = 0.0, squares = 0.0;
    for (size_t i = 0; i < r.luma.size(); ++i) {
        const float value = r.luma[i];
        r.levels[i] = uint8_t(std::lround(value));
        sum += value;
        squares += double(value) * value;
    }
    const double count = double(r.luma.size());
    r.mean = sum / count;
    // Rounding can take the variance of a flat frame slightly below zero, and its root would then
    // be no number.
    r.deviation = std::sqrt(std::max(0.0, squares / count - r.mean * r.mean));
}

std::optional<QPointF> MosaicBuilder::addFrame(const QImage& frame) {
    const QImage pixels = frame.convertToFormat(QImage::Format_RGB32);
    const std::optional<Placement> placement = locateConverted(pixels);
    if (!placement) {
        ++m_missed;
        return std::nullopt;
    }
    // The motion per frame, counting the refused ones in between: 90 pixels after two misses give
    // 30. It needs the old m_lastPosition and m_missed, so both are updated after it.
    if (m_frames > 0) m_velocity = (placement->position - m_lastPosition) / double(m_missed + 1);
    m_lastPosition = placement->position;
    m_missed = 0;
    blendConverted(pixels, *placement);
    return placement->position;
}

// Adds nothing to the mosaic, but replaces the reduction in m_frame and the last refusal, and may
// set up the sizes for a first frame.
std::optional<MosaicBuilder::Placement> MosaicBuilder::locate(const QImage& frame) {
    return locateConverted(frame.convertToFormat(QImage::Format_RGB32));
}

void MosaicBuilder::blend(const QImage& frame, const Placement& placement) {
    const QImage pixels = frame.convertToFormat(QImage::Format_RGB32);
    if (m_frames == 0) start(pixels.size());
    // Reduced again because blendConverted() takes its grey levels from m_frame, which may hold
    // another frame since locate(). The motion state stays as addFrame() left it.
    reduce(pixels);
    blendConverted(pixels, placement);
}

std::optional<MosaicBuilder::Placement> MosaicBuilder::locateConverted(const QImage& frame) {
    m_lastRefusal = Refusal::None;
    // The frame size may still change until something has been blended; after that another size is
    // refused.
    if (m_frames == 0 && frame.size() != m_frameSize) start(frame.size());
    if (frame.size() != m_frameSize) {
        m_lastRefusal = Refusal::WrongSize;
        return std::nullopt;
    }
    reduce(frame);
    if (m_frame->deviation < kMinContrast) {
        m_lastRefusal = Refusal::Blank;
        return std::nullopt;
    }
    // The first frame defines the coordinates: its top-left is the mosaic's (0, 0) and its
    // exposure the reference.
    if (m_frames == 0) return Placement{QPointF(0.0, 0.0), 1.0};
    // Where the stage's last motion would have carried the frame; while lost, also
    // where the last placed frame was.
    std::optional<Placement> placement =
        registerNear(frame, m_lastPosition + m_velocity * double(m_missed + 1), m_near);
    // The wide search costs more, so it waits until an earlier frame was missed as well. A blurred
    // frame is not retried, since its place had already been found.
    if (!placement && m_missed > 0 && m_lastRefusal == Refusal::NoMatch)
        placement = registerNear(frame, m_lastPosition, m_wide);
    // registerNear() begins by setting NoMatch and leaves it standing when it succeeds.
    if (placement) m_lastRefusal = Refusal::None;
    return placement;
}

MosaicBuilder::Search MosaicBuilder::searchOf(int side) {
    return {std::make_unique<PhaseCorrelation>(side, side, kFrequencySpread, kLowestCycles), hannWindow(side)};
}

std::optional<MosaicBuilder::Placement> MosaicBuilder::registerNear(const QImage& frame, QPointF predicted,
                                                                    Search& search) {
    // Set in advance for all the early returns below; refine() changes it to Blurred where that is
    // the reason. The steps work in reduced pixels until the result is multiplied by m_factor for
    // refine().
    m_lastRefusal = Refusal::NoMatch;
    const std::optional<QPoint> coarse = matchReduced(predicted, search);
    if (!coarse) return std::nullopt;
    const std::optional<double> gain = gainOverOverlap(*coarse);
    if (!gain) return std::nullopt;
    const std::optional<QPointF> position = refine(frame, *coarse * m_factor);
    if (!position) return std::nullopt;
    return Placement{*position, *gain};
}

std::optional<QPoint> MosaicBuilder::matchReduced(QPointF predicted, Search& search) {
    const Reduced& r = *m_frame;
    PhaseCorrelation& correlation = *search.correlation;
    const int side = correlation.width();
    // Centres the frame in the square window: 480 x 270 in 512 leaves 16 at the sides and 121
    // above and below.
    const QPoint inset((side - r.width) / 2, (side - r.height) / 2);
    float* frameWindow = correlation.frame();
    // Zero is the frame's mean once that is removed, so the padding adds no edge of its own.
    std::fill(frameWindow, frameWindow + size_t(side) * side, 0.0f);
    for (int j = 0; j < r.height; ++j)
        for (int i = 0; i < r.width; ++i)
            frameWindow[size_t(j + inset.y()) * side + i + inset.x()] =
                (r.luma[size_t(j) * r.width + i] - float(r.mean)) * r.taperX[size_t(i)] * r.taperY[size_t(j)];

    const QPoint expected = (predicted / m_factor).toPoint();
    // The mosaic's window is laid so that a frame exactly where expected gives a peak at zero
    // shift.
    const QPoint corner = expected - inset;
    if (!sampleReducedMosaic(corner, search)) return std::nullopt;
    const PhaseCorrelation::Peak peak = correlation.correlate(side / 2 - 1, side / 2 - 1);
    if (peak.strength < kMinStrength || peak.prominence < kMinProminence) return std::nullopt;
    // The peak tells how far the prediction was off: expected x 100 with dx 3 gives 97.
    return expected - QPoint(int(std::lround(peak.dx)), int(std::lround(peak.dy)));
}

// The reduced mosaic's window at `corner`, mean removed where covered, zero elsewhere;
// false when too little of it is covered to match against.
bool MosaicBuilder::sampleReducedMosaic(QPoint corner, Search& search) {
    const int side = search.correlation->width();
    float* window = search.correlation->reference();
    // Marks uncovered ground. Levels run from 0 to 255, so black that is covered stays distinct
    // from it.
    std::fill(window, window + size_t(side) * side, -1.0f);
    double sum = 0.0;
    int covered = 0;
    // The reduced layer holds two bytes a pixel, the level and then its weight. FrameFeather gives
    // every blended pixel a weight of at least 1, so zero means uncovered.
    m_reduced.forRuns(QRect(corner, QSize(side, side)), [&](int x, int y, int count, const uint8_t* pixels) {
        if (!pixels) return;
        float* out = window + size_t(y - corner.y()) * side + (x - corner.x());
        for (int k = 0; k < count; ++k)
            if (pixels[2 * k + 1]) {
                out[k] = pixels[2 * k];
                sum += pixels[2 * k];
                ++covered;
            }
    });
    // A twentieth of the window, which is 13107 pixels for a side of 512. It also keeps the
    // division below from meeting zero.
    if (covered < side * side / 20) return false;
    const float mean = float(sum / covered);
    const std::vector<float>& taper = search.taper;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            float& value = window[size_t(y) * side + x];
            value = value < 0.0f ? 0.0f : (value - mean) * taper[size_t(x)] * taper[size_t(y)];
        }
    return true;
}

// The gain that matches the frame's levels to the mosaic's where the reduced frame at
// `at` overlaps covered ground; none when the overlap is too small or does not agree.
std::optional<double> MosaicBuilder::gainOverOverlap(QPoint at) const {
    const Reduced& r = *m_frame;
    double mosaicSum = 0.0, frameSum = 0.0, mosaicSquares = 0.0, frameSquares = 0.0, products = 0.0;
    int covered = 0;
    m_reduced.forRuns(QRect(at, QSize(r.width, r.height)), [&](int x, int y, int count, const uint8_t* pixels) {
        if (!pixels) return;
        const float* luma = r.luma.data() + size_t(y - at.y()) * r.width + (x - at.x());
        for (int k = 0; k < count; ++k)
            if (pixels[2 * k + 1]) {
                const double held = pixels[2 * k], seen = luma[k];
                mosaicSum += held;
                frameSum += seen;
                mosaicSquares += held * held;
                frameSquares += seen * seen;
                products += held * seen;
                ++covered;
            }
    });
    // For a reduced frame of 480 x 270 this asks for 19440 covered pixels. A frame that is black
    // there is refused too, as the gain divides by its sum.
    if (covered < kMinOverlap * r.width * r.height || frameSum <= 0.0) return std::nullopt;
    const double n = covered;
    const double spread = (mosaicSquares - mosaicSum * mosaicSum / n) * (frameSquares - frameSum * frameSum / n);
    // The correlation coefficient of the two sets of levels, which a difference in exposure leaves
    // unchanged. If either side is flat it counts as 0, and the match is refused.
    const double agreement = spread > 0.0 ? (products - mosaicSum * frameSum / n) / std::sqrt(spread) : 0.0;
    if (agreement < kMinAgreement) return std::nullopt;
    // A mosaic averaging 120 over a frame averaging 100 gives 1.2. The upper limit of 2 is also
    // the most that FrameFeather's 16-bit loop can apply.
    return std::clamp(mosaicSum / frameSum, 0.5, 2.0);
}

// The window of the frame, at full resolution, with the most texture among those that
// fall wholly on covered ground when the frame's top-left is at `at`.
std::optional<QPoint> MosaicBuilder::fineWindowCorner(QPoint at) const {
    const Reduced& r = *m_frame;
    const int side = m_fine->width(), reducedSide = side / m_factor;
    std::optional<QPoint> best;
    double bestVariance = -1.0;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column) {
            // Five steps each way from edge to edge: with a width of 1920 and a side of 256 the
            // corners fall at 0, 416, 832, 1248 and 1664.
            const QPoint corner(column * (m_frameSize.width() - side) / 4, row * (m_frameSize.height() - side) / 4);
            const QPoint reduced = corner / m_factor;
            bool whole = true;
            m_reduced.forRuns(QRect((at + corner) / m_factor, QSize(reducedSide, reducedSide)),
                              [&](int, int, int count, const uint8_t* pixels) {
                                  // A run without pixels is uncovered as well, and rules the
                                  // window out.
                                  for (int k = 0; whole && k < count; ++k) whole = pixels && pixels[2 * k + 1];
                              });
            if (!whole) continue;
            double sum = 0.0, squares = 0.0;
            for (int j = 0; j < reducedSide; ++j)
                for (int i = 0; i < reducedSide; ++i) {
                    // Dividing a QPoint rounds, so a window can end one past the reduced frame. At
                    // width 1923 the last corner 1667 becomes 417, and 417 + 63 = 480 is held to
                    // 479.
                    const double value = r.luma[size_t(std::min(reduced.y() + j, r.height - 1)) * r.width +
                                                size_t(std::min(reduced.x() + i, r.width - 1))];
                    sum += value;
                    squares += value * value;
                }
            const double count = double(reducedSide) * reducedSide;
            const double variance = squares / count - (sum / count) * (sum / count);
            // Starting from -1 lets even a flat window be chosen when no other is covered; of
            // equals the first is kept.
            if (variance > bestVariance) {
                bestVariance = variance;
                best = corner;
            }
        }
    return best;
}

// The exact position of a frame roughly at `at`, from one full-resolution window.
std::optional<QPointF> MosaicBuilder::refine(const QImage& frame, QPoint at) {
    const std::optional<QPoint> corner = fineWindowCorner(at);
    if (!corner) return std::nullopt;
    Reduced& r = *m_frame;
    const int side = m_fine->width();
    for (int j = 0; j < side; ++j) {
        const uint8_t* row = frame.constScanLine(corner->y() + j) + size_t(corner->x()) * 4;
        for (int i = 0; i < side; ++i) r.fineFrame[size_t(j) * side + i] = lumaOf(row + size_t(i) * 4);
    }
    const QPoint mosaicCorner = at + *corner;
    // The buffer still holds the previous window, and a run without pixels writes nothing.
    std::fill(r.fineMosaic.begin(), r.fineMosaic.end(), 0.0f);
    m_colour.forRuns(QRect(mosaicCorner, QSize(side, side)), [&](int x, int y, int count, const uint8_t* pixels) {
        if (!pixels) return;
        float* out = r.fineMosaic.data() + size_t(y - mosaicCorner.y()) * side + (x - mosaicCorner.x());
        for (int k = 0; k < count; ++k) out[k] = lumaOf(pixels + size_t(k) * 4);
    });
    // Measured before the tapering below, which fades the edges and would change the detail being
    // compared.
    if (blurredAgainst(sharpnessOf(r.fineFrame.data(), side), sharpnessOf(r.fineMosaic.data(), side))) {
        m_lastRefusal = Refusal::Blurred;
        return std::nullopt;
    }
    taperWindow(r.fineFrame.data(), side, r.fineTaper);
    taperWindow(r.fineMosaic.data(), side, r.fineTaper);
    std::copy(r.fineFrame.begin(), r.fineFrame.end(), m_fine->frame());
    std::copy(r.fineMosaic.begin(), r.fineMosaic.end(), m_fine->reference());
    // Two reduced pixels, 8 full ones at factor 4: the coarse match is rounded to a whole reduced
    // pixel, so the true place should lie within that.
    const int reach = 2 * m_factor;
    const PhaseCorrelation::Peak peak = m_fine->correlate(reach, reach);
    // A peak at the limit may be the slope of a better one outside, so it does not count as a
    // match.
    if (peak.strength < kMinFineStrength || std::abs(peak.dx) >= reach || std::abs(peak.dy) >= reach)
        return std::nullopt;
    // Keeps the fraction, which FrameFeather blends in between pixels: 388 with dx 1.25 gives
    // 386.75.
    return QPointF(at) - QPointF(peak.dx, peak.dy);
}

void MosaicBuilder::blendConverted(const QImage& frame, const Placement& placement) {
    // Both layers take the same position and gain, so that later searches in the reduced one hold
    // for the colour one.
    m_colourFeather->blend(m_colour, placement.position, frame.constBits(), int(frame.bytesPerLine()), 4,
                           placement.gain);
    const Reduced& r = *m_frame;
    m_reducedFeather->blend(m_reduced, placement.position / m_factor, r.levels.data(), r.width, 1, placement.gain);
    // From here on the frame size is fixed and new frames have to match the mosaic.
    ++m_frames;
}

QImage MosaicBuilder::picture() const { return picture(area()); }

QImage MosaicBuilder::picture(const QRect& area) const {
    // Without covered ground the result is a null image, which callers can test for.
    if (area.isEmpty()) return {};
    QImage picture(area.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    m_colour.forRuns(area, [&](int x, int y, int count, const uint8_t* pixels) {
        if (!pixels) return;
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y - area.top())) + (x - area.left());
        // The fourth byte is the blending weight and not an alpha: covered pixels come out opaque
        // through qRgb(), the rest stay transparent.
        for (int k = 0; k < count; ++k, pixels += 4)
            if (pixels[3]) out[k] = qRgb(pixels[2], pixels[1], pixels[0]);
    });
    return picture;
}

QRect MosaicBuilder::area() const { return m_colour.bounds(); }

// Turns mosaic coordinates into picture pixels. They go negative when frames are placed left of or
// above the first: with the area's corner at (-300, -40) this is (300, 40).
QPoint MosaicBuilder::origin() const { return -area().topLeft(); }

// Counts the two layers, not the working buffers for registration.
size_t MosaicBuilder::bytes() const { return m_colour.bytes() + m_reduced.bytes(); }
