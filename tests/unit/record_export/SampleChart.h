#pragma once
// A small chart with a line that leaves the plot, points and titles.

#include <cmath>

#include "record/ChartExportDescription.h"

namespace meridot::testing {

inline ChartDescription SampleChart() {
  ChartDescription c;
  c.width = 400;
  c.height = 300;
  c.plotArea = {60, 40, 380, 250};  // 320 x 210 pixels
  c.title = "Air gap";
  ChartAxis x;
  x.side = ChartAxisSide::Bottom;
  x.min = 0;
  x.max = 360;
  x.title = "Angle (°)";
  x.ticks = EvenTicks(0, 360, 5);
  x.tickLabels = TickLabels(x.ticks);
  ChartAxis y;
  y.side = ChartAxisSide::Left;
  y.min = -1;
  y.max = 1;
  y.title = "Gap (µm)";
  y.ticks = EvenTicks(-1, 1, 5);
  y.tickLabels = TickLabels(y.ticks);
  c.axes = {x, y};
  ChartSeries line;
  line.name = "gap";
  line.color = {0, 0, 255};
  line.points = {{0, 0}, {90, 2}, {180, 0}, {270, -0.5}, {360, 0}};  // 90 lies above the range
  ChartSeries dots;
  dots.name = "marks";
  dots.kind = ChartSeriesKind::Points;
  dots.color = {255, 0, 0};
  dots.points = {{45, 0.5}, {135, 5}, {225, -0.5}};  // 135 lies outside
  c.series = {line, dots};
  return c;
}

}  // namespace meridot::testing
