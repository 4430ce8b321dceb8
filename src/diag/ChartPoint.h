#pragma once
// One point of a chart series.

namespace meridot {

struct ChartPoint {
  double x = 0;
  double y = 0;
  bool operator==(const ChartPoint&) const = default;
};

}  // namespace meridot
