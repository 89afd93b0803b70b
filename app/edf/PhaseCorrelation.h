// Where one picture window stands against another of the same size: phase correlation
// through FFTW, with a sub-pixel peak and measures of how clear the peak is.
#pragma once

#include <complex>
#include <vector>

class PhaseCorrelation {
public:
    struct Peak {
        double dx = 0.0;  // frame window pixel (x + dx, y + dy) shows reference pixel (x, y)
        double dy = 0.0;
        double strength = 0.0;    // 1 for identical windows, near 0 for unrelated ones
        double prominence = 0.0;  // the peak over the root mean square of the whole correlation
    };

    // Fine frequencies are faded out by a Gaussian of `frequencySpread` cycles per pixel;
    // the coarsest, below about `lowestCycles` cycles a window, too, when it is not 0.
    PhaseCorrelation(int width, int height, double frequencySpread, double lowestCycles = 0.0);
    ~PhaseCorrelation();
    PhaseCorrelation(const PhaseCorrelation&) = delete;
    PhaseCorrelation& operator=(const PhaseCorrelation&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // The two windows, width x height values in rows, for the caller to fill.
    float* reference() { return m_reference; }
    float* frame() { return m_frame; }

    // The strongest correlation no farther than reachX, reachY from no shift.
    Peak correlate(int reachX, int reachY);

private:
    void weighCrossPower();
    Peak findPeak(int reachX, int reachY) const;
    double subPixel(int x, int y, int stepX, int stepY) const;
    float valueAt(int x, int y) const;

    int m_width, m_height, m_spectrumWidth;
    float* m_reference;
    float* m_frame;
    std::complex<float>* m_referenceSpectrum;
    std::complex<float>* m_frameSpectrum;
    std::vector<float> m_weights;
    double m_weightSum = 0.0;
    struct Plans;
    Plans* m_plans;
};
