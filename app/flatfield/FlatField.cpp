#include "FlatField.h"

#include "Logging.h"

#include <QRgba64>

#include <algorithm>
#include <array>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "RGB32 rows are read as blue, green, red, fourth byte");

namespace {

constexpr int kGainShift = 12;  // gains in 1/4096
constexpr double kGainOne = 1 << kGainShift;
// A pixel may be brightened this much at most; darker references are dust or dirt so
// thick that nothing useful lies behind them.
constexpr double kMaxGain = 15.9;
// A channel of the blank field needs this mean level above the dark one (of 255).
constexpr double kMinMeanLevel = 24.0;
// A blank field clips when more than this share of its pixels reach kClippedLevel.
constexpr double kClippedLevel = 250.0;
constexpr double kMaxClippedShare = 0.005;
// Frames that differ from their mean by this share of the level on average show noise,
// not light: a field without light that a camera's automatic gain lifted to a level.
constexpr double kMaxFrameNoise = 0.15;
constexpr int kNoiseSampleStep = 7;
constexpr double kLevelOf16Bits = 1.0 / 257.0;

using Levels = std::array<double, 3>;  // blue, green, red, as the gains are ordered

Levels levelsOf(const QRgba64& pixel)
{
    return {pixel.blue() * kLevelOf16Bits, pixel.green() * kLevelOf16Bits, pixel.red() * kLevelOf16Bits};
}

const QRgba64* rowOf(const QImage& image, int y)
{
    return reinterpret_cast<const QRgba64*>(image.constScanLine(y));
}

// The mean of the frames per channel, at 16 bits per channel.
QImage averageOf(const QList<QImage>& frames)
{
    const QSize size = frames.first().size();
    const size_t pixels = size_t(size.width()) * size_t(size.height());
    std::vector<uint32_t> sums(pixels * 3, 0);
    for (const QImage& frame : frames) {
        const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            uint32_t* sum = &sums[size_t(y) * size_t(size.width()) * 3];
            for (int x = 0; x < size.width(); ++x) {
                sum[3 * x] += uint32_t(qRed(line[x]));
                sum[3 * x + 1] += uint32_t(qGreen(line[x]));
                sum[3 * x + 2] += uint32_t(qBlue(line[x]));
            }
        }
    }
    QImage average(size, QImage::Format_RGBX64);
    const double scale = 257.0 / double(frames.size());
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgba64*>(average.scanLine(y));
        const uint32_t* sum = &sums[size_t(y) * size_t(size.width()) * 3];
        for (int x = 0; x < size.width(); ++x) {
            const auto channel = [&](int c) { return quint16(std::lround(sum[3 * x + c] * scale)); };
            line[x] = QRgba64::fromRgba64(channel(0), channel(1), channel(2), 65535);
        }
    }
    return average;
}

// How far the frames lie from their mean, on average, as a share of the mean level;
// sampled on a sparse grid, as noise is the same all over.
double frameNoise(const QList<QImage>& frames, const QImage& average)
{
    double distance = 0.0;
    double level = 0.0;
    for (const QImage& frame : frames) {
        const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); y += kNoiseSampleStep) {
            const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            const auto* mean = reinterpret_cast<const QRgba64*>(average.constScanLine(y));
            for (int x = 0; x < rgb.width(); x += kNoiseSampleStep) {
                const double meanGreen = mean[x].green() / 257.0;
                distance += std::abs(qGreen(line[x]) - meanGreen);
                level += meanGreen;
            }
        }
    }
    return level > 0.0 ? distance / level : 1.0;
}

bool allOfSize(const QList<QImage>& frames, const QSize& size)
{
    return std::all_of(frames.begin(), frames.end(), [&](const QImage& frame) { return frame.size() == size; });
}

FlatField::Refusal sizeRefusal(const QList<QImage>& blank, const QList<QImage>& dark)
{
    if (blank.isEmpty() || blank.first().isNull())
        return FlatField::Refusal::NoFrames;
    const QSize size = blank.first().size();
    if (!allOfSize(blank, size))
        return FlatField::Refusal::MixedSizes;
    if (!dark.isEmpty() && !allOfSize(dark, dark.first().size()))
        return FlatField::Refusal::MixedSizes;
    if (!dark.isEmpty() && dark.first().size() != size)
        return FlatField::Refusal::WrongSize;
    return FlatField::Refusal::None;
}

// The blank field's level above the dark one at (x, y) of a row pair.
Levels netLevels(const QRgba64* flat, const QRgba64* dark, int x)
{
    Levels levels = levelsOf(flat[x]);
    if (dark) {
        const Levels offset = levelsOf(dark[x]);
        for (int c = 0; c < 3; ++c)
            levels[size_t(c)] -= offset[size_t(c)];
    }
    return levels;
}

struct ReferenceSurvey {
    Levels meanLevel{};  // of (flat - dark), per channel
    double clippedShare = 0.0;
};

ReferenceSurvey survey(const QImage& flat, const QImage& dark)
{
    ReferenceSurvey result;
    double clipped = 0.0;
    for (int y = 0; y < flat.height(); ++y) {
        const QRgba64* flatRow = rowOf(flat, y);
        const QRgba64* darkRow = dark.isNull() ? nullptr : rowOf(dark, y);
        for (int x = 0; x < flat.width(); ++x) {
            const Levels raw = levelsOf(flatRow[x]);
            if (*std::max_element(raw.begin(), raw.end()) >= kClippedLevel)
                ++clipped;
            const Levels net = netLevels(flatRow, darkRow, x);
            for (int c = 0; c < 3; ++c)
                result.meanLevel[size_t(c)] += net[size_t(c)];
        }
    }
    const double pixels = double(flat.width()) * double(flat.height());
    for (double& mean : result.meanLevel)
        mean /= pixels;
    result.clippedShare = clipped / pixels;
    return result;
}

void refuse(FlatField::Refusal* refusal, FlatField::Refusal reason)
{
    if (refusal)
        *refusal = reason;
}

// One byte scaled by its gain, rounded, clipped at 255.
inline uint8_t corrected(uint8_t value, uint16_t gain)
{
    const uint32_t scaled = (uint32_t(value) * gain + (1u << (kGainShift - 1))) >> kGainShift;
    return uint8_t(std::min<uint32_t>(scaled, 255));
}

#ifdef __SSE2__
// Eight bytes widened to 16 bits times their gains: the 32-bit product is split into its
// high and low halves (pmulhuw, pmullw), the shift and rounding done on each.
inline __m128i correctedWords(__m128i values, __m128i gains)
{
    const __m128i low = _mm_mullo_epi16(values, gains);
    const __m128i high = _mm_mulhi_epu16(values, gains);
    const __m128i whole = _mm_add_epi16(_mm_slli_epi16(high, 16 - kGainShift), _mm_srli_epi16(low, kGainShift));
    const __m128i roundUp = _mm_and_si128(_mm_srli_epi16(low, kGainShift - 1), _mm_set1_epi16(1));
    return _mm_add_epi16(whole, roundUp);
}
#endif

// One row in RGB32 byte order, each byte above its dark level (none when dark is null)
// scaled by its gain. Sixteen bytes at a time where SSE2 is there: a plain loop does not
// vectorise this well enough to keep a 5 MP frame within a few milliseconds.
void correctRow(uint8_t* __restrict row, const uint8_t* __restrict dark, const uint16_t* __restrict gain, int bytes)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= bytes; i += 16) {
        __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        if (dark)
            values = _mm_subs_epu8(values, _mm_loadu_si128(reinterpret_cast<const __m128i*>(dark + i)));
        const __m128i low = correctedWords(_mm_unpacklo_epi8(values, zero),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(gain + i)));
        const __m128i high = correctedWords(_mm_unpackhi_epi8(values, zero),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(gain + i + 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < bytes; ++i) {
        const uint8_t above = dark ? (row[i] > dark[i] ? uint8_t(row[i] - dark[i]) : uint8_t(0)) : row[i];
        row[i] = corrected(above, gain[i]);
    }
}

} // namespace

FlatField::FlatField(QImage flat, QImage dark, double commonLevel)
    : m_size(flat.size()), m_flat(std::move(flat)), m_dark(std::move(dark))
{
    computeGains(commonLevel);
    // Kept at 8 bits from here on, as they are stored: the 16-bit averages cost twice the
    // memory, and only the gains needed their precision.
    m_flat = std::move(m_flat).convertToFormat(QImage::Format_RGB32);
    if (!m_dark.isNull())
        m_dark = std::move(m_dark).convertToFormat(QImage::Format_RGB32);
}

std::optional<FlatField> FlatField::fromFrames(const QList<QImage>& blank, const QList<QImage>& dark,
                                               Refusal* refusal)
{
    const Refusal sizes = sizeRefusal(blank, dark);
    if (sizes != Refusal::None) {
        refuse(refusal, sizes);
        return std::nullopt;
    }
    QImage flat = averageOf(blank);
    if (blank.size() > 1 && dark.isEmpty()) {
        const double noise = frameNoise(blank, flat);
        if (noise > kMaxFrameNoise) {
            qCInfo(lcPictures) << "Flat field refused: the frames are mostly noise" << noise;
            refuse(refusal, Refusal::TooDark);
            return std::nullopt;
        }
    }
    return fromReferences(std::move(flat), dark.isEmpty() ? QImage() : averageOf(dark), refusal);
}

std::optional<FlatField> FlatField::fromReferences(QImage flat, QImage dark, Refusal* refusal)
{
    if (!dark.isNull() && dark.size() != flat.size()) {
        refuse(refusal, Refusal::WrongSize);
        return std::nullopt;
    }
    const ReferenceSurvey found = survey(flat, dark);
    if (found.clippedShare > kMaxClippedShare) {
        qCInfo(lcPictures) << "Flat field refused: clipped share" << found.clippedShare;
        refuse(refusal, Refusal::Saturated);
        return std::nullopt;
    }
    if (*std::min_element(found.meanLevel.begin(), found.meanLevel.end()) < kMinMeanLevel) {
        qCInfo(lcPictures) << "Flat field refused: channel means" << found.meanLevel[0] << found.meanLevel[1]
                           << found.meanLevel[2];
        refuse(refusal, Refusal::TooDark);
        return std::nullopt;
    }
    refuse(refusal, Refusal::None);
    const double common = (found.meanLevel[0] + found.meanLevel[1] + found.meanLevel[2]) / 3.0;
    return FlatField(std::move(flat), std::move(dark), common);
}

void FlatField::computeGains(double common)
{
    const double floor = common / kMaxGain;
    const size_t bytes = size_t(m_size.width()) * size_t(m_size.height()) * 4;
    m_gain.assign(bytes, uint16_t(kGainOne));  // the fourth byte keeps its value
    m_darkLevel.assign(m_dark.isNull() ? 0 : bytes, 0);
    for (int y = 0; y < m_size.height(); ++y) {
        const QRgba64* flatRow = rowOf(m_flat, y);
        const QRgba64* darkRow = m_dark.isNull() ? nullptr : rowOf(m_dark, y);
        const size_t rowStart = size_t(y) * size_t(m_size.width()) * 4;
        for (int x = 0; x < m_size.width(); ++x) {
            const Levels net = netLevels(flatRow, darkRow, x);
            const Levels dark = darkRow ? levelsOf(darkRow[x]) : Levels{};
            for (size_t c = 0; c < 3; ++c) {
                const size_t at = rowStart + size_t(x) * 4 + c;
                m_gain[at] = uint16_t(std::lround(kGainOne * common / std::max(net[c], floor)));
                if (darkRow)
                    m_darkLevel[at] = uint8_t(std::lround(dark[c]));
            }
        }
    }
}

void FlatField::apply(QImage& frame) const
{
    if (frame.size() != m_size) {
        qCWarning(lcPictures) << "Flat field of" << m_size << "not applied to a frame of" << frame.size();
        return;
    }
    switch (frame.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        applyRgb32(frame);
        break;
    case QImage::Format_RGB888:
        applyRgb888(frame);
        break;
    default:
        frame = std::move(frame).convertToFormat(QImage::Format_RGB32);
        applyRgb32(frame);
    }
}

void FlatField::applyRgb32(QImage& frame) const
{
    const int bytes = m_size.width() * 4;
    for (int y = 0; y < m_size.height(); ++y) {
        const size_t start = size_t(y) * size_t(bytes);
        correctRow(frame.scanLine(y), m_darkLevel.empty() ? nullptr : &m_darkLevel[start], &m_gain[start], bytes);
    }
}

// Red, green, blue bytes against gains kept in RGB32 order; cameras that deliver these
// rows (the WiFi ones) have small frames, so a plain loop serves.
void FlatField::applyRgb888(QImage& frame) const
{
    static constexpr int kGainOfByte[3] = {2, 1, 0};
    for (int y = 0; y < m_size.height(); ++y) {
        uint8_t* row = frame.scanLine(y);
        const size_t start = size_t(y) * size_t(m_size.width()) * 4;
        for (int x = 0; x < m_size.width(); ++x) {
            for (int c = 0; c < 3; ++c) {
                const size_t at = start + size_t(x) * 4 + size_t(kGainOfByte[c]);
                uint8_t& value = row[3 * x + c];
                const uint8_t dark = m_darkLevel.empty() ? 0 : m_darkLevel[at];
                value = corrected(value > dark ? uint8_t(value - dark) : uint8_t(0), m_gain[at]);
            }
        }
    }
}

std::optional<FlatField> FlatField::rescaled(const QSize& size, Refusal* refusal) const
{
    const bool sameAspect = qint64(size.width()) * m_size.height() == qint64(m_size.width()) * size.height();
    if (size.isEmpty() || !sameAspect) {
        refuse(refusal, Refusal::WrongSize);
        return std::nullopt;
    }
    const auto resample = [&](const QImage& reference) {
        // Averaged at 16 bits, so the resampled levels keep their fractions.
        return reference.isNull() ? QImage()
                                  : reference.convertToFormat(QImage::Format_RGBX64)
                                        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    return fromReferences(resample(m_flat), resample(m_dark), refusal);
}

QImage FlatField::flatReference() const
{
    return m_flat;
}

QImage FlatField::darkReference() const
{
    return m_dark;
}
