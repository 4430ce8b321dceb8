#pragma once
// A chart laid out into plain drawing steps in pixel coordinates: filled
// rectangles, lines, dots and texts. The metafile writers turn each step into
// their records, so both draw exactly the same picture.

#include <string>
#include <variant>
#include <vector>

#include "record/ChartExportDescription.h"

namespace meridot {

struct DrawFill {
  ChartRect rect;
  ChartColor color;
};

struct DrawLine {
  ChartColor color;
  double width = 1;
  std::vector<ChartPoint> points;  // pixels, at least two
};

struct DrawDot {
  ChartPoint center;
  double radius = 3;
  ChartColor color;
};

using DrawStep = std::variant<DrawFill, DrawLine, DrawDot, ChartText>;

struct ChartDrawing {
  int width = 0, height = 0;
  std::vector<DrawStep> steps;
};

// Background, plot area, grid, series (clipped to the plot area), axes with
// ticks, labels and titles, the chart title, the legend and the free texts.
ChartDrawing LayOutChart(const ChartDescription& chart);

// Pixel position of a value on an axis of the chart (x for bottom and top
// axes, y for left and right ones).
double AxisToPixel(const ChartDescription& chart, const ChartAxis& axis, double value);

}  // namespace meridot
