/*
 * Transforms a square array in place by running fft1d over its rows and then its columns. fft1d
 * reorders the values by reversed index bits, then combines them in blocks of doubling length.
 * size must be a power of two and data must hold size * size values.
 */
#include "Fft.h"

#include <cmath>
#include <utility>

namespace {

// std::complex's operator* checks for infinities through a library call; these values
// are always finite.
inline std::complex<float> times(std::complex<float> a, std::complex<float> b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

void fft1d(std::complex<float>* data, int count, int stride, bool inverse) {
    // j counts along as the bit reversal of i: for count 8, index 1 pairs with 4 and 3 with 6.
    // Testing i < j swaps each pair once; twice would undo it.
    for (int i = 1, j = 0; i < count; ++i) {
        int bit = count >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(data[size_t(i) * stride], data[size_t(j) * stride]);
    }
    for (int length = 2; length <= count; length <<= 1) {
        const double angle = (inverse ? 2.0 : -2.0) * M_PI / length;
        const std::complex<float> step(float(std::cos(angle)), float(std::sin(angle)));
        for (int start = 0; start < count; start += length) {
            // The factor starts at 1 and turns by step for each k, which saves a sine and cosine
            // per element.
            std::complex<float> twiddle(1.0f, 0.0f);
            for (int k = 0; k < length / 2; ++k) {
                auto& a = data[size_t(start + k) * stride];
                auto& b = data[size_t(start + k + length / 2) * stride];
                const std::complex<float> t = times(b, twiddle);
                b = a - t;
                a += t;
                twiddle = times(twiddle, step);
            }
        }
    }
}

}  // namespace

void fft2d(std::vector<std::complex<float>>& data, int size, bool inverse) {
    for (int row = 0; row < size; ++row) fft1d(&data[size_t(row) * size], size, 1, inverse);
    // A column's neighbours lie size apart: for size 256, column 3 visits 3, 259, 515.
    for (int column = 0; column < size; ++column) fft1d(&data[size_t(column)], size, size, inverse);
}
