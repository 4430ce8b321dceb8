/*
 * Fits least-squares lines to the upper and lower sensor envelope, takes the difference of their
 * slopes as the tilt, and picks the tilt's colour from its size.
 */
#include "diag/SensorTilt.h"

#include <algorithm>
#include <cmath>

namespace meridot {

LineFit FitLine(const std::vector<ChartPoint>& points) {
  long double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (const ChartPoint& p : points) {
    const long double x = p.x, y = p.y;
    sx += x;
    sy += y;
    sxx += x * x;
    syy += y * y;
    sxy += x * y;
  }
  const auto n = static_cast<long double>(points.size());
  LineFit f;
  // n·Σx² equals (Σx)² exactly when all x are equal (and also for no points), and likewise for y.
  // Either case leaves all fields 0; the test is exact, so nearly equal values still get a fit.
  if (sx * sx != n * sxx && sy * sy != n * syy) {
    const long double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    f.slope = static_cast<double>(slope);
    f.intercept = static_cast<double>((sy - slope * sx) / n);
    f.correlation =
        static_cast<double>((sxy - sx * sy / n) / (std::sqrt(sxx - sx * sx / n) * std::sqrt(syy - sy * sy / n)));
  }
  return f;
}

IndicatorColour TiltColour(double tilt) {
  const double a = std::fabs(tilt);
  // Exactly 10 is already yellow, and exactly 20 already takes the mismatch colour.
  if (a < 10) return IndicatorColour::VerdictMatch;
  if (a < 20) return IndicatorColour::Yellow;
  return IndicatorColour::VerdictMismatch;
}

SensorTiltResult SensorTilt(const MisValues& max, const MisValues& min, std::size_t count,
                            const FormatSettings& format) {
  count = std::min(count, max.size());
  std::vector<ChartPoint> upper, lower;
  // The loop starts at 1, so sensor 0 never enters either fit.
  for (std::size_t i = 1; i < count; ++i) {
    upper.push_back({static_cast<double>(i), static_cast<double>(max[i])});
    lower.push_back({static_cast<double>(i), static_cast<double>(min[i])});
  }
  SensorTiltResult r;
  r.upper = FitLine(upper);
  r.lower = FitLine(lower);
  const double last = static_cast<double>(count);
  // Drawn one place to the right of the fitted x: count 40 draws from (2, f(1)) to (40, f(39)).
  r.line1 = {{2, r.upper.At(1)}, {last, r.upper.At(last - 1)}};
  r.line2 = {{2, r.lower.At(1)}, {last, r.lower.At(last - 1)}};
  // Example: upper slope 0.15 and lower slope -0.05 give a tilt of 20, which is coloured
  // VerdictMismatch.
  r.tilt = (r.upper.slope - r.lower.slope) * 100;
  r.text = "Sensor tilt = " + FormatFixed(r.tilt, 17, 1, format);
  r.colour = TiltColour(r.tilt);
  return r;
}

}  // namespace meridot
