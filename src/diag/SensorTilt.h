#pragma once
// Straight lines fitted to the upper and lower sensor envelope, and the
// sensor tilt they show.

#include <cstddef>
#include <string>
#include <vector>

#include "diag/ChartPoint.h"
#include "diag/SensorEnvelope.h"
#include "monitor/IndicatorColour.h"
#include "tools/NumberFormat.h"

namespace meridot {

struct LineFit {
  double slope = 0;
  double intercept = 0;
  double correlation = 0;
  double At(double x) const { return slope * x + intercept; }
};

// Least squares over the points; sums in extended precision. When all x or
// all y are equal, slope and intercept (and the correlation) are 0.
LineFit FitLine(const std::vector<ChartPoint>& points);

struct SensorTiltResult {
  LineFit upper;  // fit of (i, max i), i = 1 .. count - 1
  LineFit lower;  // fit of (i, min i)
  std::vector<ChartPoint> line1;  // (2, f(1)), (count, f(count - 1)) of the upper fit
  std::vector<ChartPoint> line2;  // the same for the lower fit
  double tilt = 0;                // (upper slope - lower slope) * 100
  std::string text;               // "Sensor tilt = " + tilt with one decimal
  IndicatorColour colour = IndicatorColour::VerdictMatch;
};

SensorTiltResult SensorTilt(const MisValues& max, const MisValues& min, std::size_t count,
                            const FormatSettings& format);

// Light green below 10, yellow from 10 to below 20, light red from 20.
IndicatorColour TiltColour(double tilt);

}  // namespace meridot
