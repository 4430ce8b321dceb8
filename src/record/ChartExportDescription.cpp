/*
 * Computes evenly spaced ticks from min to max and labels them all with the one decimal count
 * their spacing needs.
 */
#include "record/ChartExportDescription.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace meridot {

std::vector<double> EvenTicks(double min, double max, int count) {
  // A count below 2 is raised to 2, which keeps count - 1 non-zero.
  count = std::max(count, 2);
  std::vector<double> ticks;
  ticks.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) ticks.push_back(min + (max - min) * i / (count - 1));
  return ticks;
}

std::vector<std::string> TickLabels(const std::vector<double>& ticks) {
  int decimals = 0;
  if (ticks.size() >= 2) {
    const double step = std::fabs(ticks[1] - ticks[0]);
    // For step 2.5 the magnitude gives 0 decimals, but "2" misses 2.5, so one decimal is added.
    // Step 0.01 gives 2 decimals.
    if (step > 0 && std::isfinite(step)) decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 6);
    // a step like 2.5 needs one decimal more than its magnitude says
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, step);
    if (std::fabs(std::atof(buf) - step) > step * 1e-6 && decimals < 6) ++decimals;
  }
  std::vector<std::string> labels;
  for (double t : ticks) {
    char buf[64];
    // Values within 1e-12 of zero print as 0, not as "-0.0".
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(t) < 1e-12 ? 0.0 : t);
    labels.emplace_back(buf);
  }
  return labels;
}

}  // namespace meridot
