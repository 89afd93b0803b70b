// In-place radix-2 fast Fourier transform of square power-of-two arrays, enough for
// correlating picture windows.
#pragma once

#include <complex>
#include <vector>

// Transforms size x size values, rows first; inverse leaves the result unscaled.
void fft2d(std::vector<std::complex<float>>& data, int size, bool inverse);
