#pragma once
// Spread of a set of samples: minimum, maximum, range, mean and the
// population standard deviation, in double precision over the samples
// actually taken.

#include <cstddef>
#include <vector>

namespace meridot {

struct NoiseStatistics {
  std::size_t count = 0;
  double minimum = 0;
  double maximum = 0;
  double range = 0;
  double mean = 0;
  double sigma = 0;  // sqrt(sum((x - mean)^2) / count)
};

// All zero (count 0) for no samples.
NoiseStatistics ComputeNoiseStatistics(const std::vector<double>& samples);

}  // namespace meridot
