#pragma once
// A chart as plain data, as the window shows it: its size in pixels, the
// plot rectangle, axes with ranges, ticks and titles, series of points or
// lines with their colours, and free texts. The metafile writers draw from
// this; the window fills it from its chart widget.

#include <cstdint>
#include <string>
#include <vector>

namespace meridot {

struct ChartColor {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const ChartColor&, const ChartColor&) = default;
};

struct ChartRect {
  double left = 0, top = 0, right = 0, bottom = 0;  // pixels, y grows downwards
  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
};

enum class ChartTextAlign { Left, Center, Right };
enum class ChartTextBase { Top, Middle, Bottom };

struct ChartText {
  std::string text;  // UTF-8
  double x = 0, y = 0;  // anchor in pixels
  double height = 12;   // character height in pixels
  ChartColor color{};
  ChartTextAlign align = ChartTextAlign::Left;
  ChartTextBase base = ChartTextBase::Top;
  bool bold = false;
  bool vertical = false;  // turned 90 degrees counter-clockwise (y-axis titles)
};

enum class ChartAxisSide { Bottom, Left, Top, Right };

struct ChartAxis {
  ChartAxisSide side = ChartAxisSide::Bottom;
  double min = 0, max = 1;
  std::string title;
  // Tick positions in axis units and their labels (labels may be fewer or empty).
  std::vector<double> ticks;
  std::vector<std::string> tickLabels;
  bool visible = true;
  bool grid = true;
  bool line = true;  // the axis line along the plot edge, with its tick marks
  ChartColor lineColor{0, 0, 0};
  ChartColor gridColor{220, 220, 220};
  ChartColor labelColor{0, 0, 0};
  double labelHeight = 11;
  double titleHeight = 12;
  bool titleBold = true;
};

enum class ChartSeriesKind { Line, Points, Steps };

struct ChartPoint {
  double x = 0, y = 0;
};

struct ChartSeries {
  std::string name;
  ChartSeriesKind kind = ChartSeriesKind::Line;
  ChartColor color{};
  double lineWidth = 1;   // pixels
  double markerSize = 6;  // pixel diameter of a point marker
  std::vector<ChartPoint> points;  // a NaN coordinate breaks a line
  int xAxis = 0;  // indexes into ChartDescription::axes
  int yAxis = 1;
};

struct ChartDescription {
  int width = 640, height = 480;  // pixels
  ChartColor surround{255, 255, 255};  // around the chart's own rectangle
  ChartRect chartArea{};                 // the chart's rectangle; empty for the whole picture
  ChartColor background{255, 255, 255};
  ChartColor plotBackground{255, 255, 255};
  ChartRect plotArea{60, 40, 620, 440};
  std::string title;
  double titleHeight = 14;
  bool titleBold = true;
  ChartColor titleColor{0, 0, 0};
  bool legend = false;  // one row of series names, centred in legendArea (above the plot when empty)
  double legendHeight = 11;
  ChartRect legendArea{};
  std::vector<ChartAxis> axes;
  std::vector<ChartSeries> series;
  std::vector<ChartText> texts;
};

// Evenly spaced ticks from min to max inclusive, as a chart with a fixed tick
// count shows them; count below 2 gives the two ends.
std::vector<double> EvenTicks(double min, double max, int count);
// Short labels for evenly spaced ticks: as many decimals as the spacing needs.
std::vector<std::string> TickLabels(const std::vector<double>& ticks);

}  // namespace meridot
