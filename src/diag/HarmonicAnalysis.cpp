/*
 * For the three orders around the code length, computes a windowed single-frequency DFT magnitude
 * of the MIS sensor values. It uses the Tukey table built for the same sample count.
 */
#include "diag/HarmonicAnalysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/NumberFormat.h"

namespace meridot {

int HarmonicSampleCount(int32_t codeLength) { return window::TukeySampleCount(codeLength); }

std::array<int64_t, 3> HarmonicAmplitudes(const MisValues& mis, std::size_t misCount, int32_t codeLength,
                                          const window::TukeyTable& weights) {
  // Example: N 54 and misCount 40 give last = 39, so j runs 1..39 and mis[0] never contributes;
  // misCount 0 gives last 0 and all three amplitudes 0.
  const int n = HarmonicSampleCount(codeLength);
  // j runs to N, but never past the values read nor the window's entries.
  const auto last = static_cast<int>(std::min<std::size_t>({static_cast<std::size_t>(n),
                                                             misCount == 0 ? 0 : misCount - 1, mis.size() - 1,
                                                             weights.size()}));
  std::array<int64_t, 3> amplitudes{};
  for (int o = 0; o < 3; ++o) {
    // Code length 9 gives the orders 8, 9 and 10.
    const double k = static_cast<double>(codeLength) - 1 + o;
    double ssin = 0, scos = 0;
    for (int j = 1; j <= last; ++j) {
      const double angle = 2 * std::numbers::pi * k * (j - 1) / n;
      const double v = static_cast<double>(mis[static_cast<std::size_t>(j)]) * weights[static_cast<std::size_t>(j - 1)];
      ssin += std::sin(angle) * v;
      scos += std::cos(angle) * v;
    }
    // Ties round to even: a magnitude of 10 gives 2.5, which becomes 2.
    amplitudes[static_cast<std::size_t>(o)] = RoundHalfEven(std::sqrt(ssin * ssin + scos * scos) / 4);
  }
  return amplitudes;
}

}  // namespace meridot
