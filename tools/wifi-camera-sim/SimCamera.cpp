/*
 * Simulates the controls and the picture of a camera: requests change a parameter table, and each
 * frame pushes a prepared specimen image through that table. The two methods that change
 * parameters, set and renderFrame, take the same path: lock, change values through store, which
 * also notes them in a list, unlock, then report the list. The private helpers in between use the
 * table without locking, so their caller must hold the mutex. Parameter codes double as table
 * indexes; the resolution is kept outside the table.
 */
#include "SimCamera.h"

#include <algorithm>
#include <cmath>

namespace {

// The lamp of the simulated microscope is a warm halogen bulb.
constexpr std::array<double, 3> kLampColour{1.0, 0.86, 0.68};
// Exposure time that leaves the specimen's brightness unscaled at gain 1; 40000 microseconds
// doubles it.
constexpr double kReferenceExposureUs = 20000.0;

// The table is indexed by parameter code, so the rows must stay in code order. Blue gain stands
// before green here, while the gain arrays below run red, green, blue.
std::array<TavraWCamParam, TAVRAWCAM_PARAM_COUNT> defaultParameters()
{
    // value, default, minimum, maximum
    return {{
        {0, 0, -180, 180},       // hue
        {128, 128, 0, 255},      // saturation
        {0, 0, -64, 64},         // brightness
        {0, 0, -64, 64},         // contrast
        {0, 0, 0, 1},            // monochrome
        {0, 0, 0, 1},            // horizontal flip
        {0, 0, 0, 1},            // vertical flip
        {50, 50, 0, 100},        // sharpness
        {1, 1, 0, 1},            // automatic exposure
        {20000, 20000, 100, 500000}, // exposure time, microseconds
        {120, 120, 16, 235},     // exposure target
        {1, 1, 1, 16},           // gain
        {0, 0, 0, 1},            // power frequency: 50 Hz, 60 Hz
        {1, 1, 0, 1},            // automatic white balance
        {6500, 6500, 2000, 10000}, // colour temperature, kelvin
        {0, 0, 0, 1},            // one-push white balance
        {100, 100, 1, 400},      // red gain, percent
        {100, 100, 1, 400},      // blue gain
        {100, 100, 1, 400},      // green gain
    }};
}

// Clamps before the cast, because converting an out-of-range double to a byte is undefined. The
// fraction is dropped: 191.5 becomes 191.
std::uint8_t clampByte(double value)
{
    return std::uint8_t(std::clamp(value, 0.0, 255.0));
}

} // namespace

SimCamera::SimCamera(std::string name) : m_name(std::move(name)), m_params(defaultParameters()) {}

void SimCamera::setChangeHandler(ChangeHandler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_onChange = std::move(handler);
}

std::array<TavraWCamParam, TAVRAWCAM_PARAM_COUNT> SimCamera::parameters() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_params;
}

// A code outside the table throws std::out_of_range; a negative one becomes a huge index and ends
// the same way.
int SimCamera::parameter(int code) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_params.at(std::size_t(code)).value;
}

const std::vector<SimCamera::Resolution>& SimCamera::resolutions()
{
    static const std::vector<Resolution> list{{640, 480}, {1280, 960}, {1920, 1440}, {2592, 1944}};
    return list;
}

int SimCamera::resolutionIndex() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_resolution;
}

// A refused request returns from inside the lock and reports nothing. An accepted one is reported
// even when the value stays the same, since store does not compare.
bool SimCamera::set(int code, int value)
{
    Changes changes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // An unknown resolution index is refused, not clamped. The new size shows from the next
        // rendered frame.
        if (code == TAVRAWCAM_PARAM_RESOLUTION) {
            if (value < 0 || value >= int(resolutions().size()))
                return false;
            m_resolution = value;
            changes.emplace_back(code, value);
        } else if (code == TAVRAWCAM_PARAM_ONE_PUSH_WHITE_BALANCE) {
            // One-push acts like a button: the 1 is reported but not stored, so the table entry
            // keeps its value. The three gains it results in follow as changes of their own.
            changes.emplace_back(code, 1);
            const auto gains = balancedGains(true);
            store(TAVRAWCAM_PARAM_RED_GAIN, gains[0], &changes);
            store(TAVRAWCAM_PARAM_GREEN_GAIN, gains[1], &changes);
            store(TAVRAWCAM_PARAM_BLUE_GAIN, gains[2], &changes);
        } else if (code >= 0 && code < TAVRAWCAM_PARAM_COUNT) {
            const TavraWCamParam& entry = m_params[std::size_t(code)];
            // The clamped value is what gets stored and reported: a gain of 40 arrives as 16.
            store(code, std::clamp(value, entry.minimum, entry.maximum), &changes);
            // Switching the automatic on sets the gains at once, so their changes follow the
            // switch in the same list. Switching it off leaves the gains as they are.
            if (code == TAVRAWCAM_PARAM_AUTO_WHITE_BALANCE)
                runAutoWhiteBalance(&changes);
        } else {
            return false;
        }
    }
    // Has to come after the lock is released: report takes the same mutex, which is not recursive.
    report(changes);
    return true;
}

void SimCamera::store(int code, int value, Changes* changes)
{
    m_params[std::size_t(code)].value = value;
    changes->emplace_back(code, value);
}

// Calls a copy of the handler with the mutex free, so the handler may call back into this camera.
// Changes go out in the order they were stored.
void SimCamera::report(const Changes& changes)
{
    ChangeHandler handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        handler = m_onChange;
    }
    if (!handler)
        return;
    for (const auto& [code, value] : changes)
        handler(code, value);
}

// Gains (red, green, blue in percent) that make the empty slide grey, as a microscopist
// balances on the background.
std::array<int, 3> SimCamera::balancedGains(bool includeColorTemperature) const
{
    const auto& mean = kSlideBackground;
    std::array<double, 3> seen{};
    const double kelvin = m_params[TAVRAWCAM_PARAM_COLOR_TEMPERATURE].value;
    const std::array<double, 3> colorTemperature{
        includeColorTemperature ? std::pow(kelvin / 6500.0, 0.8) : 1.0, 1.0,
        includeColorTemperature ? std::pow(6500.0 / kelvin, 0.8) : 1.0};
    for (int c = 0; c < 3; ++c)
        seen[c] = mean[c] * kLampColour[c] * colorTemperature[c];
    std::array<int, 3> gains{};
    // Scales each channel to match green, whose own gain therefore comes out as 100. Without
    // colour temperature the empty slide is seen as 246, 206.4 and 157.76, which gives gains of
    // 84, 100 and 131.
    for (int c = 0; c < 3; ++c)
        gains[c] = std::clamp(int(std::lround(100.0 * seen[1] / seen[c])), 1, 400);
    return gains;
}

// Runs on every frame, so it stores only gains that differ; otherwise each frame would report
// three changes. A gain the client sets by hand is overwritten on the next frame while the
// automatic is on.
void SimCamera::runAutoWhiteBalance(Changes* changes)
{
    if (m_params[TAVRAWCAM_PARAM_AUTO_WHITE_BALANCE].value == 0)
        return;
    // Colour temperature is left out because channelFactors also ignores it in automatic mode; the
    // two must agree or the background gets a tint.
    const auto gains = balancedGains(false);
    const int codes[3] = {TAVRAWCAM_PARAM_RED_GAIN, TAVRAWCAM_PARAM_GREEN_GAIN, TAVRAWCAM_PARAM_BLUE_GAIN};
    for (int c = 0; c < 3; ++c) {
        if (m_params[std::size_t(codes[c])].value != gains[c])
            store(codes[c], gains[c], changes);
    }
}

// Needs the specimen of the current resolution for its mean, so renderFrame calls specimen first;
// without one it does nothing.
void SimCamera::runAutoExposure(Changes* changes)
{
    if (m_params[TAVRAWCAM_PARAM_AUTO_EXPOSURE].value == 0 || !m_specimens.count(m_resolution))
        return;
    const auto& mean = m_specimens.at(m_resolution)->channelMean;
    const double luma = 0.299 * mean[0] * kLampColour[0] + 0.587 * mean[1] * kLampColour[1]
                        + 0.114 * mean[2] * kLampColour[2];
    const TavraWCamParam& exposure = m_params[TAVRAWCAM_PARAM_EXPOSURE_TIME];
    // Exposure at which the mean luma would meet the target. With luma 100, target 120 and gain 1
    // this is 24000, so an exposure of 20000 moves to 22000. The lower bound of 1 keeps a black
    // picture from dividing by zero.
    const double wanted = m_params[TAVRAWCAM_PARAM_EXPOSURE_TARGET].value / std::max(luma, 1.0)
                          / m_params[TAVRAWCAM_PARAM_GAIN].value * kReferenceExposureUs;
    // Half the way each frame, like a real control loop, and quiet once within 1 %.
    const double next = exposure.value + (wanted - exposure.value) * 0.5;
    const int rounded = std::clamp(int(std::lround(next)), exposure.minimum, exposure.maximum);
    // Compares the halved step, in integer arithmetic: at 20000 a step of 200 or less is dropped,
    // so the loop can rest up to 400 short of the wanted value.
    if (std::abs(rounded - exposure.value) > exposure.value / 100)
        store(TAVRAWCAM_PARAM_EXPOSURE_TIME, rounded, changes);
}

// Multiplies exposure, lamp, colour temperature and gain for each channel. At 20000 microseconds,
// gain 1 and the balanced gains this gives 0.84, 0.86 and 0.89, which brings all three background
// channels to about 206.
std::array<double, 3> SimCamera::channelFactors() const
{
    const double exposure = m_params[TAVRAWCAM_PARAM_EXPOSURE_TIME].value / kReferenceExposureUs
                            * m_params[TAVRAWCAM_PARAM_GAIN].value;
    const double kelvin = m_params[TAVRAWCAM_PARAM_COLOR_TEMPERATURE].value;
    const bool automatic = m_params[TAVRAWCAM_PARAM_AUTO_WHITE_BALANCE].value != 0;
    const std::array<double, 3> colorTemperature{
        automatic ? 1.0 : std::pow(kelvin / 6500.0, 0.8), 1.0,
        automatic ? 1.0 : std::pow(6500.0 / kelvin, 0.8)};
    const double gains[3] = {m_params[TAVRAWCAM_PARAM_RED_GAIN].value / 100.0,
                             m_params[TAVRAWCAM_PARAM_GREEN_GAIN].value / 100.0,
                             m_params[TAVRAWCAM_PARAM_BLUE_GAIN].value / 100.0};
    std::array<double, 3> factors{};
    for (int c = 0; c < 3; ++c)
        factors[c] = exposure * kLampColour[c] * colorTemperature[c] * gains[c];
    return factors;
}

// Draws the specimen on first use of a resolution and keeps it, so only the first frame at each
// size pays for the drawing. The reference stays valid because a filled slot is not replaced.
const SpecimenImage& SimCamera::specimen()
{
    auto& slot = m_specimens[m_resolution];
    if (!slot) {
        const Resolution size = resolutions()[std::size_t(m_resolution)];
        slot = std::make_unique<SpecimenImage>(renderSpecimen(size.width, size.height));
    }
    return *slot;
}

void SimCamera::renderFrame(double seconds, std::vector<std::uint8_t>* rgb, int* width, int* height)
{
    Changes changes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const SpecimenImage& image = specimen();
        // Both automatics run before the factors are computed, so their new values already apply
        // to this frame.
        runAutoExposure(&changes);
        runAutoWhiteBalance(&changes);
        const int w = image.width - 2 * image.margin;
        const int h = image.height - 2 * image.margin;

        // Exposure, gains, brightness and contrast fold into one table per channel.
        const auto factors = channelFactors();
        // Contrast turns around mid-grey 128: 64 doubles the distance from it, -64 flattens
        // everything to 128 plus brightness.
        const double contrast = (64.0 + m_params[TAVRAWCAM_PARAM_CONTRAST].value) / 64.0;
        const double brightness = 2.0 * m_params[TAVRAWCAM_PARAM_BRIGHTNESS].value;
        std::array<std::array<std::uint8_t, 256>, 3> table{};
        // The cut at 255 comes before contrast, as on a saturated sensor, so lower contrast greys
        // a clipped highlight. With factor 1.5 and contrast -32, input 200 gives 300, is cut to
        // 255 and ends at 191.
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 256; ++v)
                table[c][v] = clampByte((std::min(v * factors[c], 255.0) - 128.0) * contrast + 128.0 + brightness);

        const double hue = m_params[TAVRAWCAM_PARAM_HUE].value * M_PI / 180.0;
        const double saturation = m_params[TAVRAWCAM_PARAM_SATURATION].value / 128.0;
        // Fixed point with 256 as 1.0. Hue 0 and saturation 128 give exactly 256 and 0, and the
        // colour step is skipped.
        const int cosHue = int(std::lround(std::cos(hue) * saturation * 256));
        const int sinHue = int(std::lround(std::sin(hue) * saturation * 256));
        const bool adjustColour = cosHue != 256 || sinHue != 0;
        const bool mono = m_params[TAVRAWCAM_PARAM_MONOCHROME].value != 0;
        const bool hflip = m_params[TAVRAWCAM_PARAM_HFLIP].value != 0;
        const bool vflip = m_params[TAVRAWCAM_PARAM_VFLIP].value != 0;

        // The stage drifts slowly, so the picture is visibly live.
        const int dx = image.margin + int(image.margin * 0.8 * std::sin(seconds * 0.35));
        // Drift is at most 0.8 of the margin either way, so the offset stays between 0 and twice
        // the margin and the window never leaves the image.
        const int dy = image.margin + int(image.margin * 0.8 * std::cos(seconds * 0.27));

        rgb->resize(std::size_t(w) * h * 3);
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* src = &image.rgb[(std::size_t(y + dy) * image.width + dx) * 3];
            // The mask is indexed without the drift: the specimen moves while the round field of
            // view stands still.
            const std::uint16_t* mask = &image.fieldStop[std::size_t(y) * w];
            const int outY = vflip ? h - 1 - y : y;
            for (int x = 0; x < w; ++x, src += 3) {
                // The mask reaches 256, not 255, so a full-light pixel passes unchanged and the
                // index cannot exceed 255.
                int r = table[0][(src[0] * mask[x]) >> 8];
                int g = table[1][(src[1] * mask[x]) >> 8];
                int b = table[2][(src[2] * mask[x]) >> 8];
                // The weights add up to 256, so white stays at 255.
                const int luma = (77 * r + 150 * g + 29 * b) >> 8;
                if (mono) {
                    r = g = b = luma;
                } else if (adjustColour) {
                    const int cb = b - luma;
                    const int cr = r - luma;
                    // Rotates the two colour differences by the hue angle and scales them by
                    // saturation; luma is not touched.
                    const int cb2 = (cb * cosHue - cr * sinHue) >> 8;
                    const int cr2 = (cb * sinHue + cr * cosHue) >> 8;
                    r = std::clamp(luma + cr2, 0, 255);
                    b = std::clamp(luma + cb2, 0, 255);
                    // Green balances the red and blue shifts so that luma holds: a red shift of 50
                    // takes 77 * 50 / 150, about 25, off green.
                    g = std::clamp(luma - (77 * cr2 + 29 * cb2) / 150, 0, 255);
                }
                const int outX = hflip ? w - 1 - x : x;
                std::uint8_t* out = &(*rgb)[(std::size_t(outY) * w + outX) * 3];
                out[0] = std::uint8_t(r);
                out[1] = std::uint8_t(g);
                out[2] = std::uint8_t(b);
            }
        }
        *width = w;
        *height = h;
    }
    report(changes);
}
