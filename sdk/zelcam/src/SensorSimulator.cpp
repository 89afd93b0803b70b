/*
 * Builds 8-bit raw mosaic frames from the slide, the light path, the exposure and synthetic noise.
 * Each capture picks a field view, a light map and a noise level and fills the per-row lamp
 * levels; readOut then multiplies them together row by row. Row levels and row buffers are members
 * reused by every capture, and no lock is taken here, so calls on one simulator must not overlap.
 * Slide tiles and shading are cached per sensor mode; prepare can fill them ahead of a capture,
 * which otherwise creates what it needs itself.
 */
#include "SensorSimulator.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace zelcam {
namespace {

constexpr int kNoiseTableSize = 1 << 16;
constexpr double kFlickerHz = 100.0;  // a lamp on 50 Hz mains
// The lamp swings between 0.7 and 1.3 of its mean; an exposure much shorter than one flicker
// period sees nearly all of that swing.
constexpr double kFlickerDepth = 0.3;
constexpr double kReadNoise = 0.5;     // DN at any gain
constexpr double kGainedNoise = 0.7;   // DN per unit of analog gain
constexpr double kDriftPeriodXSeconds = 23.0;
constexpr double kDriftPeriodYSeconds = 31.0;
constexpr double kRowReadoutSeconds = 1.0 / (30.0 * 1944.0);

// A moving exposure is the mean of the field at this many instants at most.
constexpr int kMaxMotionSamples = 24;

// Each step is reversible, so different inputs never give the same result, and neighbouring row or
// frame numbers end up far apart.
uint32_t scramble(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

}  // namespace

// Buffers are sized for the largest mode, so captures in any mode fit without resizing. The noise
// table holds unit-variance values that readOut scales to the wanted level.
SensorSimulator::SensorSimulator(uint32_t specimenSeed)
    : m_seed(specimenSeed),
      m_layout(specimenSeed),
      m_sceneRow(kMaxModeWidth),
      m_instantRow(kMaxModeWidth),
      m_rowSum(kMaxModeWidth),
      m_noise(kNoiseTableSize + kMaxModeWidth),
      m_rowLight(kMaxModeHeight),
      m_clearGlass(kMaxModeWidth, 65535),
      m_noLight(kMaxModeWidth, 0.0f),
      m_evenLight(kMaxModeWidth, kGlassTransmission) {
    std::mt19937 generator(specimenSeed);
    std::normal_distribution<float> normal(0.0f, 1.0f);
    for (float& value : m_noise) value = normal(generator);
}

void SensorSimulator::prepare(int modeIndex, const MicroscopeState& microscope) {
    if (!microscope.blankSlide) {
        const SensorMode& mode = kSensorModes[size_t(modeIndex)];
        const int drift = evenSites(kStageDriftUm, mode);
        const FieldView view = viewOf(modeIndex, microscope, microscope.focusUm, 0.0, 0.0);
        // The last origin is where the stage stands at the end of the exposure. The margin on all
        // four sides covers the drift that capture adds later, as the view here is taken without
        // it.
        const auto [x, y] = view.origins.back();
        tiles(modeIndex).prepare(x - drift, y - drift, mode.width + 2 * drift, mode.height + 2 * drift,
                                 microscope.focusUm);
        tiles(modeIndex).trim();
    }
    shading(modeIndex, microscope.objective);
}

SlideTiles& SensorSimulator::tiles(int modeIndex) {
    auto& slot = m_tiles[size_t(modeIndex)];
    if (!slot) slot = std::make_unique<SlideTiles>(m_layout, modeIndex);
    return *slot;
}

// The frame's top left in slide pixels follows the stage; a moving stage is seen at
// evenly spaced instants of the exposure, about one every two pixels of motion.
SensorSimulator::FieldView SensorSimulator::viewOf(int modeIndex, const MicroscopeState& microscope,
                                                   std::optional<double> focusUm, double driftXUm,
                                                   double driftYUm) {
    const SensorMode& mode = kSensorModes[size_t(modeIndex)];
    FieldView view{microscope.blankSlide ? nullptr : &tiles(modeIndex), focusUm, {}};
    const double motionSites = std::hypot(microscope.motionXUm, microscope.motionYUm) * pixelsPerMicrometre(mode);
    // Ten sites of motion give 6 instants, two sites apart; under two sites one instant is enough,
    // and from 46 sites on the cap of 24 holds and the spacing widens.
    const int instants = std::clamp(int(motionSites / 2.0) + 1, 1, kMaxMotionSamples);
    for (int i = 0; i < instants; ++i) {
        // Runs from 1 at the start of the exposure to 0 at its end. A single instant takes the end
        // position, which also avoids dividing by zero.
        const double behind = instants == 1 ? 0.0 : 1.0 - double(i) / (instants - 1);
        const double x = microscope.stageXUm - behind * microscope.motionXUm + driftXUm;
        const double y = microscope.stageYUm - behind * microscope.motionYUm + driftYUm + mode.centreYUm;
        view.origins.emplace_back(evenSites(x, mode) - mode.width / 2, evenSites(y, mode) - mode.height / 2);
    }
    return view;
}

// Recomputed only when the objective differs from the one last used in this mode. That overwrites
// the map in place, so pointers from lightOf must not be kept across a change of objective.
const std::vector<float>& SensorSimulator::shading(int modeIndex, int objective) {
    std::vector<float>& light = m_shading[size_t(modeIndex)];
    int& shadedFor = m_shadingObjective[size_t(modeIndex)];
    if (light.empty() || shadedFor != objective) {
        light = renderShading(kSensorModes[size_t(modeIndex)], objective);
        shadedFor = objective;
    }
    return light;
}

SensorSimulator::SiteLight SensorSimulator::lightOf(int modeIndex, const MicroscopeState& microscope) {
    // A stride of 0 makes every row read the same single row of zeros, so a dark frame still
    // carries its noise.
    if (!microscope.lightOn) return {m_noLight.data(), 0};
    return {shading(modeIndex, microscope.objective).data(), size_t(kSensorModes[size_t(modeIndex)].width)};
}

// Each row integrates the flickering lamp over its own exposure window (rolling
// shutter); whole multiples of the flicker period integrate to the steady level.
void SensorSimulator::computeRowLight(const SensorMode& mode, const ExposureParameters& exposure,
                                      double timeSeconds, int rows) {
    const double omega = 2.0 * M_PI * kFlickerHz;
    const double exposureSeconds = double(exposure.exposureUs) * 1e-6;
    // From integrating the lamp's cosine over the exposure and dividing by its length, which must
    // therefore not be zero. At 5000 us, half a period, this is about 0.095 and the sines differ
    // by at most 2, so rows range from about 0.81 to 1.19.
    const double amplitude = kFlickerDepth / (omega * exposureSeconds);
    // Every mode takes the same 1/30 s from first to last row, so fewer rows mean a longer step:
    // about 17 us at 1944 rows, 31 us at 1080.
    const double rowStep = kRowReadoutSeconds * kMaxModeHeight / mode.height;
    for (int y = 0; y < rows; ++y) {
        const double start = timeSeconds + y * rowStep;
        m_rowLight[size_t(y)] = float(
            1.0 + amplitude * (std::sin(omega * (start + exposureSeconds)) - std::sin(omega * start)));
    }
}

void SensorSimulator::capture(int modeIndex, const ExposureParameters& exposure,
                              double timeSeconds, const MicroscopeState& microscope, uint8_t* raw) {
    const SensorMode& mode = kSensorModes[size_t(modeIndex)];
    const SiteLight light = lightOf(modeIndex, microscope);
    computeRowLight(mode, exposure, timeSeconds, mode.height);
    const double driftX = microscope.drifting ? std::sin(2 * M_PI * timeSeconds / kDriftPeriodXSeconds) : 0.0;
    const double driftY = microscope.drifting ? std::sin(2 * M_PI * timeSeconds / kDriftPeriodYSeconds + 1.0) : 0.0;
    const float noiseLevel = float(kReadNoise + kGainedNoise * exposure.analogGain / 100.0);
    const FieldView view =
        viewOf(modeIndex, microscope, microscope.focusUm, kStageDriftUm * driftX, kStageDriftUm * driftY);
    readOut(mode, view, light, exposure, noiseLevel, raw);
}

namespace {

// Still pictures see the stage at rest where it stands.
MicroscopeState atRest(MicroscopeState microscope) {
    microscope.motionXUm = 0.0;
    microscope.motionYUm = 0.0;
    return microscope;
}

}  // namespace

// Keeps the shading, the lamp switch and the blank slide of the live picture, but drops flicker,
// drift, motion and noise.
void SensorSimulator::captureAllInFocus(int modeIndex, const ExposureParameters& exposure,
                                        const MicroscopeState& microscope, uint8_t* raw) {
    const SensorMode& mode = kSensorModes[size_t(modeIndex)];
    const SiteLight light = lightOf(modeIndex, microscope);
    std::fill(m_rowLight.begin(), m_rowLight.end(), 1.0f);
    readOut(mode, viewOf(modeIndex, atRest(microscope), std::nullopt, 0.0, 0.0), light, exposure, 0.0f, raw);
}

// Ignores the blank slide, the lamp switch and the objective's shading: one even row of light
// serves all rows through a stride of 0.
void SensorSimulator::captureTrueSpecimen(int modeIndex, const ExposureParameters& exposure,
                                          const MicroscopeState& microscope, uint8_t* raw) {
    const SensorMode& mode = kSensorModes[size_t(modeIndex)];
    MicroscopeState slide = atRest(microscope);
    slide.blankSlide = false;
    std::fill(m_rowLight.begin(), m_rowLight.end(), 1.0f);
    readOut(mode, viewOf(modeIndex, slide, std::nullopt, 0.0, 0.0), {m_evenLight.data(), 0}, exposure, 0.0f, raw);
}

// What row y of the field lets through, into m_sceneRow: the mean over the instants of
// the exposure.
void SensorSimulator::readSceneRow(const SensorMode& mode, const FieldView& view, int y) {
    const size_t width = size_t(mode.width);
    if (!view.tiles) {
        std::copy_n(m_clearGlass.begin(), width, m_sceneRow.begin());
        return;
    }
    if (view.origins.size() == 1) {
        const auto [x0, y0] = view.origins.front();
        view.tiles->readRow(x0, y0 + y, mode.width, view.focusUm, m_sceneRow.data());
        return;
    }
    std::fill_n(m_rowSum.begin(), width, 0u);
    for (const auto& [x0, y0] : view.origins) {
        view.tiles->readRow(x0, y0 + y, mode.width, view.focusUm, m_instantRow.data());
        for (size_t x = 0; x < width; ++x) m_rowSum[x] += m_instantRow[x];
    }
    const uint32_t count = uint32_t(view.origins.size());
    // Adding half the count rounds to nearest: a sum of 10 over 6 instants gives 2, not 1. Even 24
    // full-scale samples stay far below the 32-bit limit.
    for (size_t x = 0; x < width; ++x) m_sceneRow[x] = uint16_t((m_rowSum[x] + count / 2) / count);
}

void SensorSimulator::readOut(const SensorMode& mode, const FieldView& view, SiteLight light,
                              const ExposureParameters& exposure, float noiseLevel, uint8_t* raw) {
    const double gain = exposure.analogGain / 100.0;
    // A full-scale sample under unity light reaches 255 at the reference exposure and a gain of
    // 100; twice the exposure doubles it, and readOut clips the excess.
    const float scale = float(255.0 / 65535.0 * double(exposure.exposureUs) /
                              double(kReferenceExposureUs) * gain);
    // Counting up per frame gives each one a new noise pattern; still captures advance the counter
    // too.
    const uint32_t frameSeed = scramble(++m_frameNumber ^ m_seed);

    for (int y = 0; y < mode.height; ++y) {
        readSceneRow(mode, view, y);
        const uint16_t* source = m_sceneRow.data();
        const float* siteLight = light.rows + size_t(y) * light.stride;
        // The offset stays below the table size, and the table's extra kMaxModeWidth values let a
        // row read on from the last offset without wrapping.
        const float* noise = &m_noise[scramble(frameSeed + uint32_t(y)) % kNoiseTableSize];
        const float rowScale = scale * m_rowLight[size_t(y)];
        uint8_t* out = raw + size_t(y) * mode.width;
        for (int x = 0; x < mode.width; ++x) {
            // The added half turns the truncating cast into rounding. Clamping must come before
            // the cast, since noise can push dark sites below 0 and bright ones can exceed 255.
            const float level = float(source[x]) * siteLight[x] * rowScale + noise[x] * noiseLevel + 0.5f;
            out[x] = uint8_t(std::min(255.0f, std::max(0.0f, level)));
        }
    }
}

}  // namespace zelcam
