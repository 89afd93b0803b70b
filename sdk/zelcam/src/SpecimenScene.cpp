/*
 * Draws a synthetic microscope slide from a seed and turns it into what each sensor site sees.
 * Objects are painted as optical density onto one canvas per depth, each canvas is converted to
 * transmission, and composing a scene blurs every depth by its distance from the focus and
 * multiplies the results. The field around the origin holds a smear placed once per layout; beyond
 * it, objects are drawn again for each tile from hashes of their place. Tiles therefore match at
 * their borders only as long as everything painted depends on slide position and seed, not on the
 * tile.
 */
#include "SpecimenScene.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zelcam {
// The objects of the slide.
struct Ellipse {
    // Centre and semi-axes in micrometres, angle in radians. The placement code draws ry no larger
    // than rx, and the overlap tests and paint boxes rely on that by using rx alone as the reach.
    double cx, cy, rx, ry, angle;

    // 0 at the centre, 1 on the outline.
    double normalisedRadius(double x, double y) const {
        const double dx = x - cx;
        const double dy = y - cy;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        // Turns the offset into the ellipse's own axes, then scales each by its semi-axis. With rx
        // 10, ry 8 and angle 0, a point 5 um to the right gives u = 0.5 and v = 0, so 0.5.
        const double u = (dx * c + dy * s) / rx;
        const double v = (-dx * s + dy * c) / ry;
        return std::sqrt(u * u + v * v);
    }
};

// The stain factor scales the densities of body and nucleus together, so one cell looks paler or
// darker as a whole; the nucleolus is added without it.
struct NucleatedCell {
    Ellipse body;
    Ellipse nucleus;
    double nucleolusX, nucleolusY;
    double stain;
};

struct RedCell {
    double cx, cy, r;
};

// An object's index in its vector also picks its depth, so reordering or removing entries moves
// the later ones to other depths.
struct HomeSmear {
    std::vector<NucleatedCell> cells;
    std::vector<RedCell> redCells;
};

namespace {

using Density = std::array<float, 3>;  // optical density for red, green, blue light

// Densities are indexed by the channel of the site being painted, so a site receives only the
// density for its own colour.
constexpr Density kEosin{0.05f, 0.45f, 0.18f};
constexpr Density kHaematoxylin{0.55f, 0.65f, 0.25f};
constexpr Density kHaemoglobin{0.04f, 0.42f, 0.30f};
constexpr float kInkDensity = 1.4f;

// The stage micrometer.
constexpr double kScaleYUm = 50.0;
constexpr double kScaleHalfLengthUm = 100.0;
constexpr double kScaleDivisionUm = 10.0;
constexpr double kScaleLineUm = 0.8;
// The longest line reaches 12 um up from the scale's base line. A home cell of radius 8 um must
// have its centre 20 um or more from that line, so its outline stays clear of the marks.
constexpr double kScaleKeepOutUm = 12.0;

// Where specimen objects may lie: the widest field plus the drift.
constexpr double kSpreadXUm = 140.0;
constexpr double kSpreadYUm = 115.0;
constexpr int kNucleatedCells = 28;
constexpr int kRedCells = 120;
constexpr double kRedCellRadiusUm = 3.75;

// The sequence depends only on the seed and the number of draws taken so far. Adding, removing or
// reordering a draw changes everything drawn after it from the same generator.
class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    double uniform(double low, double high) {
        // Dropping 11 bits leaves 53, as many as a double holds exactly; the factor is 2 to the
        // power -53, so the scaled value runs from 0 to just below 1.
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

// The edges may be given in falling order, which the painters use to get 1 inside and 0 outside:
// smoothstep(1.1, 0.9, 0.9) has t = -0.2 / -0.2 = 1. They must not be equal, as their difference
// is the divisor.
double smoothstep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Hashes a lattice point to a fixed value from 0 to 1, both included. Negative coordinates wrap to
// large unsigned numbers, which is well defined, so the pattern carries on across the origin.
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
    // Floor and not a cast, which would round negative positions towards zero and break the
    // pattern at the axes.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = int64_t(fx);
    const auto iy = int64_t(fy);
    // The eased weights have zero slope at the lattice points, so neighbouring squares join
    // without a visible crease.
    const double tx = smoothstep(0.0, 1.0, x - fx);
    const double ty = smoothstep(0.0, 1.0, y - fy);
    const double top = latticeValue(ix, iy, seed) * (1 - tx) + latticeValue(ix + 1, iy, seed) * tx;
    const double bottom =
        latticeValue(ix, iy + 1, seed) * (1 - tx) + latticeValue(ix + 1, iy + 1, seed) * tx;
    return top * (1 - ty) + bottom * ty;
}

// Optical density accumulated per sensor site over a window of the slide. Slide pixels
// are specimen micrometres times the mode's pixels per micrometre; the window's origin is
// even, so a site's colour is that of its slide pixel.
class DensityCanvas {
public:
    // Painting picks colours from window positions, so an odd origin would swap the colours
    // against the slide.
    DensityCanvas(const SensorMode& mode, int originX, int originY, int width, int height)
        : m_width(width),
          m_height(height),
          m_originX(originX),
          m_originY(originY),
          m_pixelsPerUm(pixelsPerMicrometre(mode)),
          m_density(size_t(m_width) * m_height, 0.0f) {}

    int width() const { return m_width; }
    int height() const { return m_height; }
    double pixelsPerUm() const { return m_pixelsPerUm; }
    bool painted() const { return m_painted; }
    float density(int px, int py) const { return m_density[size_t(py) * m_width + px]; }

    // Specimen coordinates of a pixel's left or top edge.
    double umX(double px) const { return (px + m_originX) / m_pixelsPerUm; }
    double umY(double py) const { return (py + m_originY) / m_pixelsPerUm; }
    double pxX(double um) const { return um * m_pixelsPerUm - m_originX; }
    double pxY(double um) const { return um * m_pixelsPerUm - m_originY; }
    // The window in micrometres.
    double leftUm() const { return umX(0); }
    double topUm() const { return umY(0); }
    double rightUm() const { return umX(m_width); }
    double bottomUm() const { return umY(m_height); }

    // Adds densityAt(x_um, y_um, channel) over the sites of a box given in micrometres.
    template <typename DensityAt>
    void add(double x0, double y0, double x1, double y1, DensityAt densityAt) {
        // Boxes are clipped to the window, so callers may pass objects that lie partly or wholly
        // outside it.
        const int px0 = std::max(0, int(std::floor(pxX(x0))));
        const int px1 = std::min(m_width, int(std::ceil(pxX(x1))));
        const int py0 = std::max(0, int(std::floor(pxY(y0))));
        const int py1 = std::min(m_height, int(std::ceil(pxY(y1))));
        if (px0 >= px1 || py0 >= py1) return;
        // Set as soon as a box meets the window, even if every density added turns out to be zero.
        // Canvases left unset yield an empty layer, which composing skips.
        m_painted = true;
        for (int py = py0; py < py1; ++py) {
            // Samples at the site's centre, so a place on the slide gets the same density in
            // whichever window it is drawn.
            const double y = umY(py + 0.5);
            float* row = &m_density[size_t(py) * m_width];
            for (int px = px0; px < px1; ++px) {
                // Densities of overlapping objects add up, which equals multiplying their
                // transmissions.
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
        if (px0 >= px1 || py0 >= py1) return;
        m_painted = true;
        for (int py = py0; py < py1; ++py) {
            // The covered part of the pixel in this direction, 0 to 1. A box starting at 2.25
            // covers 3.0 - 2.25 = 0.75 of pixel 2.
            const double coverY = std::min(py + 1.0, bottom) - std::max(double(py), top);
            float* row = &m_density[size_t(py) * m_width];
            for (int px = px0; px < px1; ++px) {
                const double coverX = std::min(px + 1.0, right) - std::max(double(px), left);
                // Takes the larger value instead of adding, so places where a division line
                // crosses the base line are no darker than the rest of the ink.
                row[px] = std::max(row[px], float(inkDensity * coverX * coverY));
            }
        }
    }

private:
    int m_width;
    int m_height;
    int m_originX;
    int m_originY;
    double m_pixelsPerUm;
    bool m_painted = false;
    std::vector<float> m_density;
};

bool inScaleBand(double y, double radius) {
    return std::abs(y - kScaleYUm) < kScaleKeepOutUm + radius;
}

std::vector<NucleatedCell> placeNucleatedCells(Random& random) {
    std::vector<NucleatedCell> cells;
    // The attempt limit ends the loop when the field gets too crowded, so fewer cells than asked
    // for may come back.
    for (int attempt = 0; attempt < 4000 && int(cells.size()) < kNucleatedCells; ++attempt) {
        const double rx = random.uniform(6.0, 11.0);
        const double ry = rx * random.uniform(0.7, 1.0);
        const double cx = random.uniform(-kSpreadXUm, kSpreadXUm);
        const double cy = random.uniform(-kSpreadYUm, kSpreadYUm);
        if (inScaleBand(cy, rx)) continue;
        const bool overlaps = std::any_of(cells.begin(), cells.end(), [&](const NucleatedCell& o) {
            // Treats both cells as circles of their longer semi-axis, so the test holds for any
            // angle. Cells with rx 8 and 10 must be at least 1.1 * 18 = 19.8 um apart.
            return std::hypot(o.body.cx - cx, o.body.cy - cy) < 1.1 * (o.body.rx + rx);
        });
        if (overlaps) continue;
        const double angle = random.uniform(0.0, M_PI);
        const double nr = rx * random.uniform(0.35, 0.5);
        const double nx = cx + random.uniform(-0.25, 0.25) * rx;
        const double ny = cy + random.uniform(-0.25, 0.25) * ry;
        // Draws inside the braces are taken from left to right, as the language guarantees for
        // braced lists. Turning them into arguments of an ordinary call would lose that order.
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
        // Red cells may touch a nucleated cell's bounding circle but not enter it, so the
        // nucleated cells have to be placed first.
        const bool nearCell = std::any_of(cells.begin(), cells.end(), [&](const NucleatedCell& o) {
            return std::hypot(o.body.cx - cx, o.body.cy - cy) < o.body.rx + r;
        });
        const bool nearRed = std::any_of(redCells.begin(), redCells.end(), [&](const RedCell& o) {
            // Two red cells of 3.75 um radius need 1.6 * 7.5 = 12 um between centres, which leaves
            // a gap of 4.5 um.
            return std::hypot(o.cx - cx, o.cy - cy) < 1.6 * (o.r + r);
        });
        if (!nearCell && !nearRed) redCells.push_back({cx, cy, r});
    }
    return redCells;
}

void paintNucleatedCell(DensityCanvas& canvas, const NucleatedCell& cell, uint32_t seed) {
    const double reach = cell.body.rx * 1.2;
    // A soft edge of fixed width in micrometres, expressed in normalised radius. With ry 7 it is
    // 0.05, so the body fades from full at r = 0.95 to nothing at 1.05.
    const double edge = 0.35 / cell.body.ry;
    const double nucleusEdge = 0.3 / cell.nucleus.ry;
    canvas.add(cell.body.cx - reach, cell.body.cy - reach, cell.body.cx + reach,
               cell.body.cy + reach, [&](double x, double y, int channel) {
        const double r = cell.body.normalisedRadius(x, y);
        // Also cuts off the nucleus wherever it would stick out of the body.
        if (r > 1.0 + edge) return 0.0;
        const double cover = smoothstep(1.0 + edge, 1.0 - edge, r);
        const double texture = valueNoise(x / 1.5, y / 1.5, seed);
        // A narrow bell curve around r = 0.97 that darkens a ring just inside the outline.
        const double membrane = std::exp(-std::pow((r - 0.97) / 0.05, 2.0));
        // Texture moves the body's strength between 0.75 and 1.25 of the stain.
        double density = kEosin[channel] * cell.stain * ((0.75 + 0.5 * texture) * cover + 0.6 * membrane);
        const double rn = cell.nucleus.normalisedRadius(x, y);
        if (rn < 1.0 + nucleusEdge) {
            const double chromatin = valueNoise(x / 0.8, y / 0.8, seed + 1);
            density += kHaematoxylin[channel] * cell.stain * (0.6 + 0.7 * chromatin) *
                       smoothstep(1.0 + nucleusEdge, 1.0 - nucleusEdge, rn);
            // Distance in units of 0.7 um: fully dark up to 0.6, about 0.42 um from its centre,
            // and gone at 1.2, or 0.84 um.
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
        // In green light the middle has a density of 0.42 * 0.55 = 0.231, rising to the full 0.42
        // from r = 0.75 until the soft edge begins.
        return kHaemoglobin[channel] * thickness * smoothstep(1.0 + edge, 1.0 - edge, r);
    });
}

void paintStageMicrometer(DensityCanvas& canvas) {
    const double half = kScaleLineUm / 2.0;
    // Half a line width longer at each end, so the base line finishes flush with the outer sides
    // of the first and last division lines.
    canvas.ink(-kScaleHalfLengthUm - half, kScaleYUm - half, kScaleHalfLengthUm + half,
               kScaleYUm + half, kInkDensity);
    const int divisions = int(2 * kScaleHalfLengthUm / kScaleDivisionUm);
    // 200 um in steps of 10 gives 20 divisions and, with both ends counted, 21 lines. The longest
    // stand at -100, 0 and 100 um, the middle ones at -50 and 50.
    for (int i = 0; i <= divisions; ++i) {
        const double x = -kScaleHalfLengthUm + i * kScaleDivisionUm;
        const double length = (i % 10 == 0) ? 12.0 : (i % 5 == 0) ? 8.0 : 5.0;
        canvas.ink(x - half, kScaleYUm - length, x + half, kScaleYUm + half, kInkDensity);
    }
}

// Transmission of one depth's objects per site, 65535 = clear glass; empty when the
// depth holds nothing in the window.
std::vector<uint16_t> transmissionOf(const DensityCanvas& canvas) {
    if (!canvas.painted()) return {};
    std::vector<uint16_t> transmission(size_t(canvas.width()) * canvas.height(), 65535);
    for (int py = 0; py < canvas.height(); ++py)
        for (int px = 0; px < canvas.width(); ++px) {
            // Density is a power of ten: ink at 1.4 lets through 10^-1.4, about 0.04, stored as
            // 2609. Sites with no density keep the 65535 set above.
            const float density = canvas.density(px, py);
            if (density > 0.0f)
                transmission[size_t(py) * canvas.width() + px] =
                    uint16_t(std::lround(65535.0 * std::pow(10.0, -density)));
        }
    return transmission;
}

// Each object lies at one of the specimen's depths; chosen by its index so that the
// layout drawn from the seed stays what it always was.
int depthIndexOfCell(size_t index) { return int(index % kCellDepthsUm.size()); }
int depthIndexOfRedCell(size_t index) { return int((index * 7 + 3) % kCellDepthsUm.size()); }

// Running box average of `radius` along one line of `count` samples `stride` apart,
// edges repeated.
void boxLine(float* line, int count, int stride, int radius, std::vector<float>& scratch) {
    // The line is overwritten in place while the running sum still needs the old values, hence the
    // copy.
    scratch.resize(size_t(count));
    for (int i = 0; i < count; ++i) scratch[size_t(i)] = line[size_t(i) * stride];
    const auto at = [&](int i) { return scratch[size_t(std::clamp(i, 0, count - 1))]; };
    double sum = 0.0;
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    const double norm = 1.0 / (2 * radius + 1);
    for (int i = 0; i < count; ++i) {
        line[size_t(i) * stride] = float(sum * norm);
        // Slides the window one sample on by adding the one that enters and taking off the one
        // that leaves, so the cost does not grow with the radius.
        sum += at(i + radius + 1) - at(i - radius);
    }
}

// Gaussian blur of one colour's sites of the mosaic (every second site in both
// directions, starting at x0, y0), approximated by three box passes each way.
void blurColourSites(std::vector<float>& sites, int width, int height, int x0, int y0,
                     double sigmaSites) {
    // Three box passes of radius r have a combined variance of r * r + r; solving that for sigma
    // squared gives this formula. Sigma 2 gives (4.12 - 1) / 2 = 1.56, rounded to 2.
    const int radius = int(std::lround((std::sqrt(4.0 * sigmaSites * sigmaSites + 1.0) - 1.0) / 2.0));
    // Below a sigma of about 0.87 the radius rounds to 0 and the sites stay as they are.
    if (radius < 1) return;
    // Counts the sites of this colour, rounding up: a width of 7 holds 4 from x0 = 0 and 3 from x0
    // = 1.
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

// Paints every home object for every tile; the canvases drop those outside their window. All
// canvases must cover the same window, one per depth.
void paintHomeSmear(const SlideLayout& layout, std::vector<DensityCanvas>& depths) {
    const HomeSmear& home = layout.home();
    for (size_t i = 0; i < home.cells.size(); ++i)
        paintNucleatedCell(depths[size_t(depthIndexOfCell(i))], home.cells[i], layout.seed());
    for (size_t i = 0; i < home.redCells.size(); ++i)
        paintRedCell(depths[size_t(depthIndexOfRedCell(i))], home.redCells[i]);
}

// Beyond the home field the slide is drawn region cell by region cell, each from the seed
// and its place, so any window of it renders alike whenever it is asked for.
constexpr double kRegionCellUm = 24.0;
// The widest paint box is a fibre's, 20 + 1.5 = 21.5 um from its centre. Anything painted further
// out than this value would be cut at tile borders, because the neighbouring tile would not look
// for it.
constexpr double kObjectReachUm = 25.0;  // farthest an object reaches from its centre
// Home centres lie within 140 by 115 um and cells are at most 11 um in radius, so the whole smear
// fits inside this box.
constexpr double kHomeHalfWidthUm = 165.0;
constexpr double kHomeHalfHeightUm = 140.0;
constexpr int kTissueDepthIndex = 2;
constexpr Density kDebris{0.45f, 0.5f, 0.55f};

bool inHome(double x, double y) {
    return std::abs(x) < kHomeHalfWidthUm && std::abs(y) < kHomeHalfHeightUm;
}

// The regions thin out towards home instead of meeting its smear along a straight edge.
double homeFade(double x, double y) {
    constexpr double kFadeUm = 90.0;
    const double outside = std::hypot(std::max(0.0, std::abs(x) - kHomeHalfWidthUm),
                                      std::max(0.0, std::abs(y) - kHomeHalfHeightUm));
    // Zero on the border of the home box and full 90 um outside it. At x = 210, y = 0 the distance
    // is 45 um, so the fade is 0.5.
    return smoothstep(0.0, kFadeUm, outside);
}

bool onClearGlass(double x, double y) {
    const bool offSlide = x < kSlideLeftUm || x > kSlideRightUm || y < kSlideTopUm || y > kSlideBottomUm;
    // Region objects are tested by their centres only, so one centred just outside the clear area
    // can still reach into it.
    const bool inClearArea = std::abs(x - ZELCAM_DEMO_CLEAR_AREA_X_UM) < kClearAreaHalfWidthUm &&
                             std::abs(y - ZELCAM_DEMO_CLEAR_AREA_Y_UM) < kClearAreaHalfHeightUm;
    return offSlide || inClearArea;
}

// Which kind of region a place belongs to: below 0.3 bare glass, then smear, above 0.6
// a tissue section. Two scales, so regions are a few fields wide with ragged edges.
double regionLevel(double x, double y, uint32_t seed) {
    // The weights add up to 1, so the level stays between 0 and 1. The changed seeds keep the two
    // scales from sharing a pattern.
    return 0.65 * valueNoise(x / 600.0, y / 600.0, seed ^ 0x5A11u) +
           0.35 * valueNoise(x / 170.0, y / 170.0, seed ^ 0x77u);
}
double tissueWeight(double level) { return smoothstep(0.58, 0.66, level); }
// Smear gives way to tissue as the level rises: at 0.62 the tissue weight is 0.5 and the smear
// weight 1.0 * 0.5 = 0.5.
double smearWeight(double level) { return smoothstep(0.30, 0.36, level) * (1.0 - tissueWeight(level)); }
bool isBareGlass(double level) { return level < 0.30; }
double debrisWeight(double x, double y, uint32_t seed) {
    return smoothstep(0.66, 0.8, valueNoise(x / 300.0, y / 300.0, seed ^ 0xDEB0u));
}

// The slide seed fills the upper half and the cell's place is mixed in, so each region cell's
// objects can be drawn without drawing its neighbours first.
uint64_t regionCellSeed(int64_t cx, int64_t cy, uint32_t seed) {
    return uint64_t(cx) * 0x9E3779B1ull ^ uint64_t(cy) * 0x85EBCA77ull ^ (uint64_t(seed) << 32);
}

// Uses the same ranges as the home cells but draws in another order, since the centre is already
// given. Sharing one routine would change the home layout.
NucleatedCell nucleatedCellAt(double cx, double cy, Random& random) {
    const double rx = random.uniform(6.0, 11.0);
    const double ry = rx * random.uniform(0.7, 1.0);
    const double nr = rx * random.uniform(0.35, 0.5);
    const double nx = cx + random.uniform(-0.25, 0.25) * rx;
    const double ny = cy + random.uniform(-0.25, 0.25) * ry;
    return {{cx, cy, rx, ry, random.uniform(0.0, M_PI)},
            {nx, ny, nr, nr * random.uniform(0.75, 1.0), random.uniform(0.0, M_PI)},
            nx + random.uniform(-0.3, 0.3) * nr,
            ny + random.uniform(-0.3, 0.3) * nr,
            random.uniform(0.8, 1.3)};
}

// A nucleus of a tissue section, stained dark blue.
void paintTissueNucleus(DensityCanvas& canvas, const Ellipse& nucleus, double stain, uint32_t seed) {
    const double reach = nucleus.rx * 1.3;
    const double edge = 0.3 / nucleus.ry;
    canvas.add(nucleus.cx - reach, nucleus.cy - reach, nucleus.cx + reach, nucleus.cy + reach,
               [&](double x, double y, int channel) {
        const double r = nucleus.normalisedRadius(x, y);
        if (r > 1.0 + edge) return 0.0;
        const double chromatin = valueNoise(x / 0.7, y / 0.7, seed + 2);
        return kHaematoxylin[channel] * stain * (0.7 + 0.6 * chromatin) * smoothstep(1.0 + edge, 1.0 - edge, r);
    });
}

// Dust and crumbs: a lumpy dark particle.
void paintDebrisSpeck(DensityCanvas& canvas, double cx, double cy, double radius, double phase) {
    const double reach = radius * 1.5;
    canvas.add(cx - reach, cy - reach, cx + reach, cy + reach, [&](double x, double y, int channel) {
        const double angle = std::atan2(y - cy, x - cx);
        // The lobes change the radius by at most 45 percent, so it stays above half the nominal
        // value and the division below is by a positive number.
        const double lumpy = radius * (1.0 + 0.3 * std::sin(3.0 * angle + phase) + 0.15 * std::sin(5.0 * angle - phase));
        const double r = std::hypot(x - cx, y - cy) / lumpy;
        return kDebris[channel] * 2.0 * smoothstep(1.1, 0.8, r);
    });
}

// A fibre lying across the slide.
void paintFibre(DensityCanvas& canvas, double cx, double cy, double halfLength, double angle, double width) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double reach = halfLength + width;
    canvas.add(cx - reach, cy - reach, cx + reach, cy + reach, [&](double x, double y, int channel) {
        // Position measured along the fibre and across it. The ends are cut straight at
        // halfLength, while the sides fade out between 0.4 of the width and the full width from
        // the axis.
        const double along = (x - cx) * c + (y - cy) * s;
        const double across = -(x - cx) * s + (y - cy) * c;
        if (std::abs(along) > halfLength) return 0.0;
        return kDebris[channel] * 0.8 * smoothstep(width, width * 0.4, std::abs(across));
    });
}

// The objects of one region cell, each painted into its depth.
void paintRegionCell(int64_t cx, int64_t cy, uint32_t seed, std::vector<DensityCanvas>& depths) {
    // A fresh generator for each region cell, so its objects come out the same whichever tile asks
    // for them.
    Random random(regionCellSeed(cx, cy, seed));
    std::vector<RedCell> redCells;
    for (int k = 0; k < 6; ++k) {
        const double x = (double(cx) + random.uniform(0.0, 1.0)) * kRegionCellUm;
        const double y = (double(cy) + random.uniform(0.0, 1.0)) * kRegionCellUm;
        const double pick = random.uniform(0.0, 1.0);
        // Gives an index from 0 to 3, so there must be at least four depths.
        DensityCanvas& depth = depths[size_t(random.uniform(0.0, 3.999))];
        if (inHome(x, y) || onClearGlass(x, y)) continue;
        const double level = regionLevel(x, y, seed);
        if (isBareGlass(level)) continue;
        const double fade = homeFade(x, y);
        const double smear = fade * smearWeight(level);
        const double tissue = fade * tissueWeight(level);
        const double debris = fade * (0.03 + 0.3 * debrisWeight(x, y, seed));
        // One draw chooses the object by bounds that all start from the debris share. In pure
        // smear with debris at 0.03, values below 0.03 give debris, up to 0.09 a nucleated cell,
        // up to 0.83 a red cell, and the rest nothing. In pure tissue, 0.03 to 0.53 gives a
        // nucleus.
        if (pick < debris) {
            if (random.uniform(0.0, 1.0) < 0.25)
                paintFibre(depth, x, y, random.uniform(5.0, 20.0), random.uniform(0.0, M_PI), random.uniform(0.6, 1.5));
            else
                paintDebrisSpeck(depth, x, y, random.uniform(0.8, 5.0), random.uniform(0.0, 6.28));
        } else if (pick < debris + 0.5 * tissue) {
            const double rx = random.uniform(2.5, 4.5);
            paintTissueNucleus(depth, {x, y, rx, rx * random.uniform(0.6, 1.0), random.uniform(0.0, M_PI)},
                               random.uniform(0.8, 1.2), seed);
        } else if (pick < debris + 0.06 * smear) {
            paintNucleatedCell(depth, nucleatedCellAt(x, y, random), seed);
        } else if (pick < debris + 0.8 * smear) {
            const RedCell cell{x, y, kRedCellRadiusUm * random.uniform(0.95, 1.05)};
            // Compares only with red cells of this region cell. Looking at neighbours would make
            // the outcome depend on which cells a tile happens to draw.
            const bool crowded = std::any_of(redCells.begin(), redCells.end(), [&](const RedCell& o) {
                return std::hypot(o.cx - x, o.cy - y) < 1.6 * (o.r + cell.r);
            });
            if (crowded) continue;
            redCells.push_back(cell);
            paintRedCell(depth, cell);
        }
    }
}

void paintRegions(uint32_t seed, std::vector<DensityCanvas>& depths) {
    const DensityCanvas& window = depths.front();
    // Widens the window by the reach before finding its region cells. For a left edge at -10 um,
    // (-10 - 25) / 24 is -1.46, so the search starts at cell -2.
    const auto first = [](double um) { return int64_t(std::floor((um - kObjectReachUm) / kRegionCellUm)); };
    const auto last = [](double um) { return int64_t(std::floor((um + kObjectReachUm) / kRegionCellUm)); };
    for (int64_t cy = first(window.topUm()); cy <= last(window.bottomUm()); ++cy)
        for (int64_t cx = first(window.leftUm()); cx <= last(window.rightUm()); ++cx)
            paintRegionCell(cx, cy, seed, depths);
}

// Whether any of the window may lie in a tissue section; sampled finer than the regions vary.
bool mayHoldTissue(const DensityCanvas& canvas, uint32_t seed) {
    // The loops run a step past the far edges so that these are covered too. The threshold of 0.55
    // lies below the 0.58 where tissue begins, to allow for levels that rise between two samples.
    constexpr double kStepUm = 8.0;
    for (double y = canvas.topUm(); y <= canvas.bottomUm() + kStepUm; y += kStepUm)
        for (double x = canvas.leftUm(); x <= canvas.rightUm() + kStepUm; x += kStepUm)
            if (regionLevel(x, y, seed) > 0.55) return true;
    return false;
}

// The stained ground of a tissue section: pink, fibrous, fading at the section's edge.
void paintTissueGround(uint32_t seed, DensityCanvas& canvas) {
    // Leaving early spares the noise for every site and does not mark the canvas as painted, so
    // the depth can stay empty.
    if (!mayHoldTissue(canvas, seed)) return;
    canvas.add(canvas.leftUm(), canvas.topUm(), canvas.rightUm(), canvas.bottomUm(),
               [&](double x, double y, int channel) {
        // Tested at each site, so the ground stops exactly at the clear glass, whereas objects are
        // tested by centre.
        if (inHome(x, y) || onClearGlass(x, y)) return 0.0;
        const double weight = homeFade(x, y) * tissueWeight(regionLevel(x, y, seed));
        if (weight <= 0.0) return 0.0;
        // The noise changes fastest along x and slowly along y, with each axis skewed by the
        // other, which draws it out into slanted strands.
        const double fibres = valueNoise(x / 1.5 + y / 6.0, y / 5.0 - x / 9.0, seed ^ 0xF1B3u);
        const double grain = valueNoise(x / 0.9, y / 0.9, seed ^ 0x6A1Au);
        // Fibres and grain move the strength between 0.4 and 1.35 before the weight is applied.
        return kEosin[channel] * weight * (0.4 + 0.7 * fibres + 0.25 * grain);
    });
}

}  // namespace

// No blur within half the depth of field on either side of the focus, then growing linearly with
// the distance beyond it, alike above and below.
double defocusBlurUm(double distanceUm) {
    return kDefocusBlurPerUm * std::max(0.0, std::abs(distanceUm) - kDepthOfFieldUm / 2.0);
}

SlideLayout::SlideLayout(uint32_t seed) : m_seed(seed) {
    Random random(seed);
    auto home = std::make_shared<HomeSmear>();
    home->cells = placeNucleatedCells(random);
    // Takes the finished nucleated cells and goes on with the same generator, so the order of
    // these two calls is part of the layout.
    home->redCells = placeRedCells(random, home->cells);
    m_home = std::move(home);
}

int tileSites(const SensorMode& mode) { return evenSites(kTileUm, mode); }
int tileMargin(const SensorMode& mode) { return evenSites(kTileMarginUm, mode); }

// Renders a tile with a margin on all sides, so neighbouring windows overlap and the blur near a
// tile's border sees the real slide there instead of repeated edge values. With 100 sites and a
// margin of 10, tile -1 starts at -110 and is 120 wide.
SpecimenLayers renderTileLayers(const SlideLayout& layout, const SensorMode& mode, int tileX, int tileY) {
    const int size = tileSites(mode);
    const int margin = tileMargin(mode);
    const int extent = size + 2 * margin;
    const DensityCanvas blank(mode, tileX * size - margin, tileY * size - margin, extent, extent);
    std::vector<DensityCanvas> depths(kCellDepthsUm.size(), blank);
    paintHomeSmear(layout, depths);
    paintRegions(layout.seed(), depths);
    paintTissueGround(layout.seed(), depths[kTissueDepthIndex]);
    SpecimenLayers layers;
    for (size_t depth = 0; depth < depths.size(); ++depth)
        layers.depths.push_back({kCellDepthsUm[depth], transmissionOf(depths[depth])});
    // The micrometer has a depth of its own, so it comes into focus separately from the specimen.
    // Tiles it does not cross get an empty layer.
    DensityCanvas scale = blank;
    paintStageMicrometer(scale);
    layers.depths.push_back({kMicrometerDepthUm, transmissionOf(scale)});
    layers.width = extent;
    layers.height = extent;
    layers.margin = margin;
    layers.pixelsPerUm = blank.pixelsPerUm();
    return layers;
}

SceneImage composeScene(const SpecimenLayers& layers, std::optional<double> focusUm) {
    const size_t sites = size_t(layers.width) * layers.height;
    // Starts as clear glass and is multiplied by each depth's transmission, so two layers that
    // each pass half the light leave a quarter.
    std::vector<float> light(sites, 1.0f);
    std::vector<float> depth(sites);
    for (const DepthLayer& layer : layers.depths) {
        if (layer.transmission.empty()) continue;
        for (size_t i = 0; i < sites; ++i) depth[i] = layer.transmission[i] * (1.0f / 65535.0f);
        if (focusUm) {
            // Halved because sites of one colour are two pixels apart. A blur of 1 um at 4 pixels
            // per um gives a sigma of 2 sites.
            const double sigmaSites = defocusBlurUm(layer.depthUm - *focusUm) * layers.pixelsPerUm / 2.0;
            // Each of the four site positions of the mosaic is blurred on its own; averaging
            // direct neighbours would mix the colours.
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
    // Rounding in the running sums can push a value slightly past 1, which would wrap to near
    // black in 16 bits without the clamp.
    for (size_t i = 0; i < sites; ++i)
        scene.pixels[i] = uint16_t(std::lround(65535.0f * std::clamp(light[i], 0.0f, 1.0f)));
    return scene;
}

}  // namespace zelcam
