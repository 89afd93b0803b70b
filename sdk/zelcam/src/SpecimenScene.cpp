#include "SpecimenScene.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zelcam {
namespace {

using Density = std::array<float, 3>;  // optical density for red, green, blue light

constexpr Density kEosin{0.05f, 0.45f, 0.18f};
constexpr Density kHaematoxylin{0.55f, 0.65f, 0.25f};
constexpr Density kHaemoglobin{0.04f, 0.42f, 0.30f};
constexpr float kInkDensity = 1.4f;

// The stage micrometer.
constexpr double kScaleYUm = 50.0;
constexpr double kScaleHalfLengthUm = 100.0;
constexpr double kScaleDivisionUm = 10.0;
constexpr double kScaleLineUm = 0.8;
constexpr double kScaleKeepOutUm = 12.0;

// Where specimen objects may lie: the widest field plus the drift.
constexpr double kSpreadXUm = 140.0;
constexpr double kSpreadYUm = 115.0;
constexpr int kNucleatedCells = 28;
constexpr int kRedCells = 120;
constexpr double kRedCellRadiusUm = 3.75;

class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    double uniform(double low, double high) {
        return low + (high - low) * (double(next() >> 11) * (1.0 / 9007199254740992.0));
    }

private:
    uint64_t next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint64_t m_state;
};

double smoothstep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

double latticeValue(int64_t ix, int64_t iy, uint32_t seed) {
    uint64_t h = uint64_t(ix) * 0x8DA6B343ull ^ uint64_t(iy) * 0xD8163841ull ^
                 uint64_t(seed) * 0xCB1AB31Full;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return double(h & 0xFFFF) / 65535.0;
}

// Smooth noise in [0, 1] with features about one unit across: stain texture.
double valueNoise(double x, double y, uint32_t seed) {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = int64_t(fx);
    const auto iy = int64_t(fy);
    const double tx = smoothstep(0.0, 1.0, x - fx);
    const double ty = smoothstep(0.0, 1.0, y - fy);
    const double top = latticeValue(ix, iy, seed) * (1 - tx) + latticeValue(ix + 1, iy, seed) * tx;
    const double bottom =
        latticeValue(ix, iy + 1, seed) * (1 - tx) + latticeValue(ix + 1, iy + 1, seed) * tx;
    return top * (1 - ty) + bottom * ty;
}

struct Ellipse {
    double cx, cy, rx, ry, angle;

    // 0 at the centre, 1 on the outline.
    double normalisedRadius(double x, double y) const {
        const double dx = x - cx;
        const double dy = y - cy;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        const double u = (dx * c + dy * s) / rx;
        const double v = (-dx * s + dy * c) / ry;
        return std::sqrt(u * u + v * v);
    }
};

struct NucleatedCell {
    Ellipse body;
    Ellipse nucleus;
    double nucleolusX, nucleolusY;
    double stain;
};

struct RedCell {
    double cx, cy, r;
};

// Optical density accumulated per sensor site of the mosaic.
class DensityCanvas {
public:
    DensityCanvas(const SensorMode& mode, int margin)
        : m_width(mode.width + 2 * margin),
          m_height(mode.height + 2 * margin),
          m_margin(margin),
          m_mode(mode),
          m_pixelsPerUm(pixelsPerMicrometre(mode)),
          m_density(size_t(m_width) * m_height, 0.0f) {}

    int width() const { return m_width; }
    int height() const { return m_height; }
    double pixelsPerUm() const { return m_pixelsPerUm; }
    float density(int px, int py) const { return m_density[size_t(py) * m_width + px]; }

    // Specimen coordinates of a pixel's left or top edge.
    double umX(double px) const { return (px - m_margin - m_mode.width / 2.0) / m_pixelsPerUm; }
    double umY(double py) const {
        return (py - m_margin - m_mode.height / 2.0) / m_pixelsPerUm + m_mode.centreYUm;
    }
    double pxX(double um) const { return um * m_pixelsPerUm + m_margin + m_mode.width / 2.0; }
    double pxY(double um) const {
        return (um - m_mode.centreYUm) * m_pixelsPerUm + m_margin + m_mode.height / 2.0;
    }

    // Adds densityAt(x_um, y_um, channel) over the sites of a box given in micrometres.
    template <typename DensityAt>
    void add(double x0, double y0, double x1, double y1, DensityAt densityAt) {
        const int px0 = std::max(0, int(std::floor(pxX(x0))));
        const int px1 = std::min(m_width, int(std::ceil(pxX(x1))));
        const int py0 = std::max(0, int(std::floor(pxY(y0))));
        const int py1 = std::min(m_height, int(std::ceil(pxY(y1))));
        for (int py = py0; py < py1; ++py) {
            const double y = umY(py + 0.5);
            float* row = &m_density[size_t(py) * m_width];
            for (int px = px0; px < px1; ++px) {
                row[px] += float(densityAt(umX(px + 0.5), y, bayerChannel(px, py)));
            }
        }
    }

    // Ink over an axis-aligned box, anti-aliased by the covered fraction of each pixel.
    void ink(double x0, double y0, double x1, double y1, float inkDensity) {
        const double left = pxX(x0), right = pxX(x1), top = pxY(y0), bottom = pxY(y1);
        const int px0 = std::max(0, int(std::floor(left)));
        const int px1 = std::min(m_width, int(std::ceil(right)));
        const int py0 = std::max(0, int(std::floor(top)));
        const int py1 = std::min(m_height, int(std::ceil(bottom)));
        for (int py = py0; py < py1; ++py) {
            const double coverY = std::min(py + 1.0, bottom) - std::max(double(py), top);
            float* row = &m_density[size_t(py) * m_width];
            for (int px = px0; px < px1; ++px) {
                const double coverX = std::min(px + 1.0, right) - std::max(double(px), left);
                row[px] = std::max(row[px], float(inkDensity * coverX * coverY));
            }
        }
    }

private:
    int m_width;
    int m_height;
    int m_margin;
    SensorMode m_mode;
    double m_pixelsPerUm;
    std::vector<float> m_density;
};

bool inScaleBand(double y, double radius) {
    return std::abs(y - kScaleYUm) < kScaleKeepOutUm + radius;
}

std::vector<NucleatedCell> placeNucleatedCells(Random& random) {
    std::vector<NucleatedCell> cells;
    for (int attempt = 0; attempt < 4000 && int(cells.size()) < kNucleatedCells; ++attempt) {
        const double rx = random.uniform(6.0, 11.0);
        const double ry = rx * random.uniform(0.7, 1.0);
        const double cx = random.uniform(-kSpreadXUm, kSpreadXUm);
        const double cy = random.uniform(-kSpreadYUm, kSpreadYUm);
        if (inScaleBand(cy, rx)) continue;
        const bool overlaps = std::any_of(cells.begin(), cells.end(), [&](const NucleatedCell& o) {
            return std::hypot(o.body.cx - cx, o.body.cy - cy) < 1.1 * (o.body.rx + rx);
        });
        if (overlaps) continue;
        const double angle = random.uniform(0.0, M_PI);
        const double nr = rx * random.uniform(0.35, 0.5);
        const double nx = cx + random.uniform(-0.25, 0.25) * rx;
        const double ny = cy + random.uniform(-0.25, 0.25) * ry;
        cells.push_back({{cx, cy, rx, ry, angle},
                         {nx, ny, nr, nr * random.uniform(0.75, 1.0), random.uniform(0.0, M_PI)},
                         nx + random.uniform(-0.3, 0.3) * nr,
                         ny + random.uniform(-0.3, 0.3) * nr,
                         random.uniform(0.8, 1.3)});
    }
    return cells;
}

std::vector<RedCell> placeRedCells(Random& random, const std::vector<NucleatedCell>& cells) {
    std::vector<RedCell> redCells;
    for (int attempt = 0; attempt < 20000 && int(redCells.size()) < kRedCells; ++attempt) {
        const double r = kRedCellRadiusUm * random.uniform(0.95, 1.05);
        const double cx = random.uniform(-kSpreadXUm, kSpreadXUm);
        const double cy = random.uniform(-kSpreadYUm, kSpreadYUm);
        if (inScaleBand(cy, r)) continue;
        const bool nearCell = std::any_of(cells.begin(), cells.end(), [&](const NucleatedCell& o) {
            return std::hypot(o.body.cx - cx, o.body.cy - cy) < o.body.rx + r;
        });
        const bool nearRed = std::any_of(redCells.begin(), redCells.end(), [&](const RedCell& o) {
            return std::hypot(o.cx - cx, o.cy - cy) < 1.6 * (o.r + r);
        });
        if (!nearCell && !nearRed) redCells.push_back({cx, cy, r});
    }
    return redCells;
}

void paintNucleatedCell(DensityCanvas& canvas, const NucleatedCell& cell, uint32_t seed) {
    const double reach = cell.body.rx * 1.2;
    const double edge = 0.35 / cell.body.ry;
    const double nucleusEdge = 0.3 / cell.nucleus.ry;
    canvas.add(cell.body.cx - reach, cell.body.cy - reach, cell.body.cx + reach,
               cell.body.cy + reach, [&](double x, double y, int channel) {
        const double r = cell.body.normalisedRadius(x, y);
        if (r > 1.0 + edge) return 0.0;
        const double cover = smoothstep(1.0 + edge, 1.0 - edge, r);
        const double texture = valueNoise(x / 1.5, y / 1.5, seed);
        const double membrane = std::exp(-std::pow((r - 0.97) / 0.05, 2.0));
        double density = kEosin[channel] * cell.stain * ((0.75 + 0.5 * texture) * cover + 0.6 * membrane);
        const double rn = cell.nucleus.normalisedRadius(x, y);
        if (rn < 1.0 + nucleusEdge) {
            const double chromatin = valueNoise(x / 0.8, y / 0.8, seed + 1);
            density += kHaematoxylin[channel] * cell.stain * (0.6 + 0.7 * chromatin) *
                       smoothstep(1.0 + nucleusEdge, 1.0 - nucleusEdge, rn);
            const double nucleolus =
                std::hypot(x - cell.nucleolusX, y - cell.nucleolusY) / 0.7;
            density += kHaematoxylin[channel] * 0.8 * smoothstep(1.2, 0.6, nucleolus);
        }
        return density;
    });
}

void paintRedCell(DensityCanvas& canvas, const RedCell& cell) {
    const double reach = cell.r * 1.2;
    const double edge = 0.3 / cell.r;
    canvas.add(cell.cx - reach, cell.cy - reach, cell.cx + reach, cell.cy + reach,
               [&](double x, double y, int channel) {
        const double r = std::hypot(x - cell.cx, y - cell.cy) / cell.r;
        if (r > 1.0 + edge) return 0.0;
        // The biconcave disc is thinner in the middle: a paler centre.
        const double thickness = 0.55 + 0.45 * smoothstep(0.15, 0.75, r);
        return kHaemoglobin[channel] * thickness * smoothstep(1.0 + edge, 1.0 - edge, r);
    });
}

void paintStageMicrometer(DensityCanvas& canvas) {
    const double half = kScaleLineUm / 2.0;
    canvas.ink(-kScaleHalfLengthUm - half, kScaleYUm - half, kScaleHalfLengthUm + half,
               kScaleYUm + half, kInkDensity);
    const int divisions = int(2 * kScaleHalfLengthUm / kScaleDivisionUm);
    for (int i = 0; i <= divisions; ++i) {
        const double x = -kScaleHalfLengthUm + i * kScaleDivisionUm;
        const double length = (i % 10 == 0) ? 12.0 : (i % 5 == 0) ? 8.0 : 5.0;
        canvas.ink(x - half, kScaleYUm - length, x + half, kScaleYUm + half, kInkDensity);
    }
}

// Transmission of one depth's objects per site, 65535 = clear glass.
std::vector<uint16_t> transmissionOf(const DensityCanvas& canvas) {
    std::vector<uint16_t> transmission(size_t(canvas.width()) * canvas.height());
    for (int py = 0; py < canvas.height(); ++py)
        for (int px = 0; px < canvas.width(); ++px)
            transmission[size_t(py) * canvas.width() + px] =
                uint16_t(std::lround(65535.0 * std::pow(10.0, -canvas.density(px, py))));
    return transmission;
}

// Each object lies at one of the specimen's depths; chosen by its index so that the
// layout drawn from the seed stays what it always was.
int depthIndexOfCell(size_t index) { return int(index % kCellDepthsUm.size()); }
int depthIndexOfRedCell(size_t index) { return int((index * 7 + 3) % kCellDepthsUm.size()); }

// Running box average of `radius` along one line of `count` samples `stride` apart,
// edges repeated.
void boxLine(float* line, int count, int stride, int radius, std::vector<float>& scratch) {
    scratch.resize(size_t(count));
    for (int i = 0; i < count; ++i) scratch[size_t(i)] = line[size_t(i) * stride];
    const auto at = [&](int i) { return scratch[size_t(std::clamp(i, 0, count - 1))]; };
    double sum = 0.0;
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    const double norm = 1.0 / (2 * radius + 1);
    for (int i = 0; i < count; ++i) {
        line[size_t(i) * stride] = float(sum * norm);
        sum += at(i + radius + 1) - at(i - radius);
    }
}

// Gaussian blur of one colour's sites of the mosaic (every second site in both
// directions, starting at x0, y0), approximated by three box passes each way.
void blurColourSites(std::vector<float>& sites, int width, int height, int x0, int y0,
                     double sigmaSites) {
    const int radius = int(std::lround((std::sqrt(4.0 * sigmaSites * sigmaSites + 1.0) - 1.0) / 2.0));
    if (radius < 1) return;
    const int columns = (width - x0 + 1) / 2;
    const int rows = (height - y0 + 1) / 2;
    std::vector<float> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int r = 0; r < rows; ++r)
            boxLine(&sites[size_t(y0 + 2 * r) * width + x0], columns, 2, radius, scratch);
        for (int c = 0; c < columns; ++c)
            boxLine(&sites[size_t(y0) * width + x0 + 2 * c], rows, 2 * width, radius, scratch);
    }
}

}  // namespace

double defocusBlurUm(double distanceUm) {
    return kDefocusBlurPerUm * std::max(0.0, std::abs(distanceUm) - kDepthOfFieldUm / 2.0);
}

SpecimenLayers renderSpecimenLayers(const SensorMode& mode, uint32_t seed) {
    const int margin = 2 * int(std::ceil(kStageDriftUm * pixelsPerMicrometre(mode) / 2.0)) + 2;
    Random random(seed);
    const auto cells = placeNucleatedCells(random);
    const auto redCells = placeRedCells(random, cells);
    SpecimenLayers layers;
    for (size_t depth = 0; depth < kCellDepthsUm.size(); ++depth) {
        DensityCanvas canvas(mode, margin);
        for (size_t i = 0; i < cells.size(); ++i)
            if (depthIndexOfCell(i) == int(depth)) paintNucleatedCell(canvas, cells[i], seed);
        for (size_t i = 0; i < redCells.size(); ++i)
            if (depthIndexOfRedCell(i) == int(depth)) paintRedCell(canvas, redCells[i]);
        layers.depths.push_back({kCellDepthsUm[depth], transmissionOf(canvas)});
    }
    DensityCanvas scale(mode, margin);
    paintStageMicrometer(scale);
    layers.depths.push_back({kMicrometerDepthUm, transmissionOf(scale)});
    layers.width = scale.width();
    layers.height = scale.height();
    layers.margin = margin;
    layers.pixelsPerUm = scale.pixelsPerUm();
    return layers;
}

SceneImage composeScene(const SpecimenLayers& layers, std::optional<double> focusUm) {
    const size_t sites = size_t(layers.width) * layers.height;
    std::vector<float> light(sites, 1.0f);
    std::vector<float> depth(sites);
    for (const DepthLayer& layer : layers.depths) {
        for (size_t i = 0; i < sites; ++i) depth[i] = layer.transmission[i] * (1.0f / 65535.0f);
        if (focusUm) {
            const double sigmaSites = defocusBlurUm(layer.depthUm - *focusUm) * layers.pixelsPerUm / 2.0;
            for (int y0 = 0; y0 < 2; ++y0)
                for (int x0 = 0; x0 < 2; ++x0)
                    blurColourSites(depth, layers.width, layers.height, x0, y0, sigmaSites);
        }
        for (size_t i = 0; i < sites; ++i) light[i] *= depth[i];
    }
    SceneImage scene;
    scene.width = layers.width;
    scene.height = layers.height;
    scene.margin = layers.margin;
    scene.pixels.resize(sites);
    for (size_t i = 0; i < sites; ++i)
        scene.pixels[i] = uint16_t(std::lround(65535.0f * std::clamp(light[i], 0.0f, 1.0f)));
    return scene;
}

}  // namespace zelcam
