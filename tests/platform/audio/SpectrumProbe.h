// Measures rendered sound in tests: loudness, and the dominant frequency of a stretch of it.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace bw::test {

// The left channel of interleaved stereo, as floats in [-1, 1].
inline std::vector<float> LeftChannel(const std::vector<int16_t>& stereo) {
  std::vector<float> out(stereo.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i] / 32768.0f;
  return out;
}

inline double Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += double(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / s.size());
}

// The frequency (Hz) of the strongest spectral peak of the first power-of-two stretch of `s`
// (Hann window, parabolic interpolation between bins). Frequencies below `floorHz` are ignored.
inline double DominantFrequency(const std::vector<float>& s, double rate, double floorHz = 20) {
  size_t n = 1;
  while (n * 2 <= s.size()) n *= 2;
  std::vector<std::complex<double>> a(n);
  for (size_t i = 0; i < n; ++i)
    a[i] = s[i] * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1)));
  for (size_t i = 1, j = 0; i < n; ++i) {  // bit reversal
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (size_t k = 0; k < len / 2; ++k, wk *= w) {
        auto u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  size_t first = std::max<size_t>(1, size_t(floorHz * double(n) / rate));
  size_t best = first;
  for (size_t k = first; k < n / 2 - 1; ++k)
    if (std::abs(a[k]) > std::abs(a[best])) best = k;
  double l = std::log(std::abs(a[best - 1]) + 1e-12), c = std::log(std::abs(a[best]) + 1e-12),
         r = std::log(std::abs(a[best + 1]) + 1e-12);
  double offset = (l - r) / (2 * (l - 2 * c + r));
  return (double(best) + offset) * rate / double(n);
}

}  // namespace bw::test
