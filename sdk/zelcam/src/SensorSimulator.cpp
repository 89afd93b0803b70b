#include "SensorSimulator.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace zelcam {
namespace {

constexpr int kNoiseTableSize = 1 << 16;
constexpr double kFlickerHz = 100.0;  // a lamp on 50 Hz mains
constexpr double kFlickerDepth = 0.3;
constexpr double kReadNoise = 0.5;     // DN at any gain
constexpr double kGainedNoise = 0.7;   // DN per unit of analog gain
constexpr double kDriftPeriodXSeconds = 23.0;
constexpr double kDriftPeriodYSeconds = 31.0;
constexpr double kRowReadoutSeconds = 1.0 / (30.0 * 1944.0);

int evenPixels(double micrometres, const SensorMode& mode) {
    return 2 * int(std::lround(micrometres * pixelsPerMicrometre(mode) / 2.0));
}

uint32_t scramble(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

}  // namespace

SensorSimulator::SensorSimulator(uint32_t specimenSeed)
    : m_seed(specimenSeed),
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
    if (!microscope.blankSlide) scene(modeIndex, microscope.focusUm);
    shading(modeIndex, microscope.objective);
}

const SpecimenLayers& SensorSimulator::layers(int modeIndex) {
    auto& slot = m_layers[size_t(modeIndex)];
    if (!slot)
        slot = std::make_unique<SpecimenLayers>(renderSpecimenLayers(kSensorModes[size_t(modeIndex)], m_seed));
    return *slot;
}

const SceneImage& SensorSimulator::scene(int modeIndex, double focusUm) {
    auto& slot = m_scenes[size_t(modeIndex)];
    double& composedFocus = m_sceneFocusUm[size_t(modeIndex)];
    if (!slot || composedFocus != focusUm) {
        slot = std::make_unique<SceneImage>(composeScene(layers(modeIndex), focusUm));
        composedFocus = focusUm;
    }
    return *slot;
}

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
    if (!microscope.lightOn) return {m_noLight.data(), 0};
    return {shading(modeIndex, microscope.objective).data(), size_t(kSensorModes[size_t(modeIndex)].width)};
}

// Each row integrates the flickering lamp over its own exposure window (rolling
// shutter); whole multiples of the flicker period integrate to the steady level.
void SensorSimulator::computeRowLight(const SensorMode& mode, const ExposureParameters& exposure,
                                      double timeSeconds, int rows) {
    const double omega = 2.0 * M_PI * kFlickerHz;
    const double exposureSeconds = double(exposure.exposureUs) * 1e-6;
    const double amplitude = kFlickerDepth / (omega * exposureSeconds);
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
    const SceneImage* image = microscope.blankSlide ? nullptr : &scene(modeIndex, microscope.focusUm);
    const SiteLight light = lightOf(modeIndex, microscope);
    computeRowLight(mode, exposure, timeSeconds, mode.height);
    const double driftX = microscope.drifting ? std::sin(2 * M_PI * timeSeconds / kDriftPeriodXSeconds) : 0.0;
    const double driftY = microscope.drifting ? std::sin(2 * M_PI * timeSeconds / kDriftPeriodYSeconds + 1.0) : 0.0;
    const float noiseLevel = float(kReadNoise + kGainedNoise * exposure.analogGain / 100.0);
    const int margin = image ? image->margin : 0;
    readOut(mode, image, margin + evenPixels(kStageDriftUm * driftX, mode),
            margin + evenPixels(kStageDriftUm * driftY, mode), light, exposure, noiseLevel, raw);
}

void SensorSimulator::captureAllInFocus(int modeIndex, const ExposureParameters& exposure,
                                        const MicroscopeState& microscope, uint8_t* raw) {
    const SensorMode& mode = kSensorModes[size_t(modeIndex)];
    const SiteLight light = lightOf(modeIndex, microscope);
    std::fill(m_rowLight.begin(), m_rowLight.end(), 1.0f);
    const SceneImage image = microscope.blankSlide ? SceneImage{} : composeScene(layers(modeIndex), std::nullopt);
    readOut(mode, microscope.blankSlide ? nullptr : &image, image.margin, image.margin, light, exposure, 0.0f, raw);
}

void SensorSimulator::captureTrueSpecimen(int modeIndex, const ExposureParameters& exposure, uint8_t* raw) {
    const SensorMode& mode = kSensorModes[size_t(modeIndex)];
    const SceneImage image = composeScene(layers(modeIndex), std::nullopt);
    std::fill(m_rowLight.begin(), m_rowLight.end(), 1.0f);
    readOut(mode, &image, image.margin, image.margin, {m_evenLight.data(), 0}, exposure, 0.0f, raw);
}

void SensorSimulator::readOut(const SensorMode& mode, const SceneImage* image, int offsetX,
                              int offsetY, SiteLight light, const ExposureParameters& exposure,
                              float noiseLevel, uint8_t* raw) {
    const double gain = exposure.analogGain / 100.0;
    const float scale = float(255.0 / 65535.0 * double(exposure.exposureUs) /
                              double(kReferenceExposureUs) * gain);
    const uint32_t frameSeed = scramble(++m_frameNumber ^ m_seed);

    for (int y = 0; y < mode.height; ++y) {
        const uint16_t* source =
            image ? &image->pixels[size_t(offsetY + y) * image->width + size_t(offsetX)] : m_clearGlass.data();
        const float* siteLight = light.rows + size_t(y) * light.stride;
        const float* noise = &m_noise[scramble(frameSeed + uint32_t(y)) % kNoiseTableSize];
        const float rowScale = scale * m_rowLight[size_t(y)];
        uint8_t* out = raw + size_t(y) * mode.width;
        for (int x = 0; x < mode.width; ++x) {
            const float level = float(source[x]) * siteLight[x] * rowScale + noise[x] * noiseLevel + 0.5f;
            out[x] = uint8_t(std::min(255.0f, std::max(0.0f, level)));
        }
    }
}

}  // namespace zelcam
