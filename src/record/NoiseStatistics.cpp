#include "record/NoiseStatistics.h"

#include <algorithm>
#include <cmath>

namespace meridot {

NoiseStatistics ComputeNoiseStatistics(const std::vector<double>& samples) {
  NoiseStatistics s;
  s.count = samples.size();
  if (samples.empty()) return s;
  const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
  s.minimum = *lo;
  s.maximum = *hi;
  s.range = s.maximum - s.minimum;
  // Summing the distances from the first sample keeps large counts (a 32-bit
  // single-turn value) from swamping the small spread.
  const double origin = samples.front();
  double sum = 0;
  for (double x : samples) sum += x - origin;
  const double offset = sum / static_cast<double>(s.count);
  s.mean = origin + offset;
  double squares = 0;
  for (double x : samples) {
    const double d = (x - origin) - offset;
    squares += d * d;
  }
  s.sigma = std::sqrt(squares / static_cast<double>(s.count));
  return s;
}

}  // namespace meridot
