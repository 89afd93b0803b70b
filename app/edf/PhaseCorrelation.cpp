#include "PhaseCorrelation.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace {

// FFTW's planner is not thread-safe; its plans, once made, are.
std::mutex& plannerMutex() {
    static std::mutex mutex;
    return mutex;
}

int signedIndex(int index, int size) { return index < size / 2 ? index : index - size; }

}  // namespace

struct PhaseCorrelation::Plans {
    fftwf_plan reference, frame, inverse;
};

PhaseCorrelation::PhaseCorrelation(int width, int height, double frequencySpread, double lowestCycles)
    : m_width(width), m_height(height), m_spectrumWidth(width / 2 + 1) {
    const size_t values = size_t(width) * height, spectrum = size_t(m_spectrumWidth) * height;
    m_reference = fftwf_alloc_real(values);
    m_frame = fftwf_alloc_real(values);
    m_referenceSpectrum = reinterpret_cast<std::complex<float>*>(fftwf_alloc_complex(spectrum));
    m_frameSpectrum = reinterpret_cast<std::complex<float>*>(fftwf_alloc_complex(spectrum));
    auto* referenceSpectrum = reinterpret_cast<fftwf_complex*>(m_referenceSpectrum);
    auto* frameSpectrum = reinterpret_cast<fftwf_complex*>(m_frameSpectrum);
    {
        // Measured plans ran no faster here and cost 0.2 s for the first window of a size.
        std::lock_guard<std::mutex> lock(plannerMutex());
        m_plans = new Plans{
            fftwf_plan_dft_r2c_2d(height, width, m_reference, referenceSpectrum, FFTW_ESTIMATE),
            fftwf_plan_dft_r2c_2d(height, width, m_frame, frameSpectrum, FFTW_ESTIMATE),
            fftwf_plan_dft_c2r_2d(height, width, frameSpectrum, m_frame, FFTW_ESTIMATE)};
    }
    // Pure phase correlation weighs every frequency alike, but a blurred window keeps
    // only the coarse ones; fading the fine ones keeps noise from outvoting structure.
    // The coarsest ones carry the windows' taper and overall shading, which agree at no
    // shift whatever the content does.
    const double spreadX = frequencySpread * width, spreadY = frequencySpread * height;
    m_weights.resize(spectrum);
    for (int v = 0; v < height; ++v) {
        const double fy = signedIndex(v, height);
        for (int u = 0; u < m_spectrumWidth; ++u) {
            const double fx = u;
            const double fine = (fx * fx) / (spreadX * spreadX) + (fy * fy) / (spreadY * spreadY);
            const double coarse = lowestCycles > 0.0 ? (fx * fx + fy * fy) / (lowestCycles * lowestCycles) : 1e9;
            m_weights[size_t(v) * m_spectrumWidth + u] = float(std::exp(-fine / 2.0) * (1.0 - std::exp(-coarse / 2.0)));
        }
    }
}

PhaseCorrelation::~PhaseCorrelation() {
    {
        std::lock_guard<std::mutex> lock(plannerMutex());
        fftwf_destroy_plan(m_plans->reference);
        fftwf_destroy_plan(m_plans->frame);
        fftwf_destroy_plan(m_plans->inverse);
    }
    delete m_plans;
    fftwf_free(m_reference);
    fftwf_free(m_frame);
    fftwf_free(m_referenceSpectrum);
    fftwf_free(m_frameSpectrum);
}

PhaseCorrelation::Peak PhaseCorrelation::correlate(int reachX, int reachY) {
    fftwf_execute(m_plans->reference);
    fftwf_execute(m_plans->frame);
    weighCrossPower();
    fftwf_execute(m_plans->inverse);
    return findPeak(reachX, reachY);
}

void PhaseCorrelation::weighCrossPower() {
    m_weightSum = 0.0;
    for (int v = 0; v < m_height; ++v) {
        for (int u = 0; u < m_spectrumWidth; ++u) {
            const size_t i = size_t(v) * m_spectrumWidth + u;
            // The frame's spectrum times the reference's conjugate.
            const std::complex<float> f = m_frameSpectrum[i], r = m_referenceSpectrum[i];
            const std::complex<float> cross(f.real() * r.real() + f.imag() * r.imag(),
                                            f.imag() * r.real() - f.real() * r.imag());
            const float magnitude = std::sqrt(cross.real() * cross.real() + cross.imag() * cross.imag());
            // Each frequency counts by the square root of its strength, so a frequency
            // where the windows have no detail cannot outvote those where they have.
            const float kept = m_weights[i] * std::sqrt(magnitude);
            m_frameSpectrum[i] = magnitude > 1e-12f ? cross * (kept / magnitude) : std::complex<float>();
            // The half spectrum stands for its mirror too, but for the columns that are their own.
            const bool ownMirror = u == 0 || (m_width % 2 == 0 && u == m_width / 2);
            m_weightSum += ownMirror ? kept : 2.0 * kept;
        }
    }
}

float PhaseCorrelation::valueAt(int x, int y) const {
    x = (x % m_width + m_width) % m_width;
    y = (y % m_height + m_height) % m_height;
    return m_frame[size_t(y) * m_width + x];
}

PhaseCorrelation::Peak PhaseCorrelation::findPeak(int reachX, int reachY) const {
    float highest = -std::numeric_limits<float>::infinity();
    int peakX = 0, peakY = 0;
    double squares = 0.0;
    for (int y = 0; y < m_height; ++y) {
        const int sy = signedIndex(y, m_height);
        const float* row = m_frame + size_t(y) * m_width;
        for (int x = 0; x < m_width; ++x) {
            const float value = row[x];
            squares += double(value) * value;
            const int sx = signedIndex(x, m_width);
            if (value > highest && std::abs(sx) <= reachX && std::abs(sy) <= reachY) {
                highest = value;
                peakX = sx;
                peakY = sy;
            }
        }
    }
    const double rms = std::sqrt(squares / (double(m_width) * m_height));
    Peak peak;
    peak.dx = peakX + subPixel(peakX, peakY, 1, 0);
    peak.dy = peakY + subPixel(peakX, peakY, 0, 1);
    peak.strength = m_weightSum > 0.0 ? highest / m_weightSum : 0.0;
    peak.prominence = rms > 0.0 ? highest / rms : 0.0;
    return peak;
}

// The peak's weights fall off as a Gaussian, and so does the peak: a parabola through
// the logarithms of it and its two neighbours along one axis has its top at the centre.
double PhaseCorrelation::subPixel(int x, int y, int stepX, int stepY) const {
    const double at = valueAt(x, y);
    if (at <= 0.0) return 0.0;
    const double floor = at * 1e-6;
    const double before = std::log(std::max<double>(valueAt(x - stepX, y - stepY), floor));
    const double after = std::log(std::max<double>(valueAt(x + stepX, y + stepY), floor));
    const double curvature = before - 2.0 * std::log(at) + after;
    if (curvature >= 0.0) return 0.0;
    return std::clamp(0.5 * (before - after) / curvature, -0.5, 0.5);
}
