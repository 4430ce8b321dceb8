/*
 * Checks LayOutChart, which turns a ChartDescription into a ChartDrawing: lines, dots, fills and
 * texts in pixel coordinates, in drawing order. The helpers pick steps of one type or one colour
 * out of that list. SampleChart maps angles 0 to 360 onto x 60 to 380 and values -1 to 1 onto y
 * 250 to 40, and each test traces expected pixels through that mapping. The tests cover clipping
 * at the plot edge, gaps, step shapes, axes and labels, the background fills, the legend and the
 * tick-label decimals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SampleChart.h"
#include "record/ChartExportDrawing.h"

namespace meridot {
namespace {

using testing::SampleChart;

// Keeps matching steps in drawing order, so later indexes follow the layout order.
template <typename T>
std::vector<T> StepsOf(const ChartDrawing& d) {
  std::vector<T> out;
  for (const auto& s : d.steps)
    if (auto p = std::get_if<T>(&s)) out.push_back(*p);
  return out;
}

std::vector<DrawLine> LinesOf(const ChartDrawing& d, ChartColor color) {
  std::vector<DrawLine> out;
  for (const auto& l : StepsOf<DrawLine>(d))
    if (l.color == color) out.push_back(l);
  return out;
}

// Clipped points are computed, so they are compared within 1e-6.
void ExpectPoint(const ChartPoint& p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-6);
  EXPECT_NEAR(p.y, y, 1e-6);
}

// The y axis is flipped: -1 lies at the bottom (250), 1 at the top (40), and 0 halfway at 145.
TEST(ChartLayout, AxisEndsMeetThePlotCorners) {
  const ChartDescription c = SampleChart();
  EXPECT_DOUBLE_EQ(AxisToPixel(c, c.axes[0], 0), 60);
  EXPECT_DOUBLE_EQ(AxisToPixel(c, c.axes[0], 360), 380);
  EXPECT_DOUBLE_EQ(AxisToPixel(c, c.axes[1], -1), 250);
  EXPECT_DOUBLE_EQ(AxisToPixel(c, c.axes[1], 1), 40);
  EXPECT_DOUBLE_EQ(AxisToPixel(c, c.axes[1], 0), 145);
}

// At 320/360 pixels per degree, 45 degrees lands at x 100 and 135 degrees at x 180. The line
// leaves through y 40 at the first and re-enters at the second.
TEST(ChartLayout, LineLeavingThePlotIsCutAtItsEdge) {
  const ChartDrawing d = LayOutChart(SampleChart());
  const auto lines = LinesOf(d, {0, 0, 255});
  ASSERT_EQ(lines.size(), 2u);
  // from (0,0) up towards (90,2): leaves the top edge (y = 1) at angle 45
  ASSERT_EQ(lines[0].points.size(), 2u);
  ExpectPoint(lines[0].points[0], 60, 145);
  ExpectPoint(lines[0].points[1], 100, 40);
  // comes back in at angle 135 and goes on through the rest
  ASSERT_EQ(lines[1].points.size(), 4u);
  ExpectPoint(lines[1].points[0], 180, 40);
  ExpectPoint(lines[1].points[1], 220, 145);
  ExpectPoint(lines[1].points[3], 380, 145);
}

// Only the two in-range red points stay: 45 degrees at 0.5 gives (100, 92.5), and 225 degrees at
// -0.5 gives (260, 197.5).
TEST(ChartLayout, PointsOutsideThePlotAreLeftOut) {
  const ChartDrawing d = LayOutChart(SampleChart());
  std::vector<DrawDot> dots;
  for (const auto& dot : StepsOf<DrawDot>(d))
    if (dot.color == ChartColor{255, 0, 0}) dots.push_back(dot);
  ASSERT_EQ(dots.size(), 2u);
  ExpectPoint(dots[0].center, 100, 92.5);
  ExpectPoint(dots[1].center, 260, 197.5);
}

// The NaN at 180 splits the series into two lines. Steps run along first and then up or down at
// the next x: 0 to 90 gives (60,145), (140,145), (140,92.5). The second line starts at 270 and
// ends at 360 at -1, which is y 250.
TEST(ChartLayout, GapInTheDataAndStepsShape) {
  ChartDescription c = SampleChart();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  c.series = {c.series[0]};
  c.series[0].kind = ChartSeriesKind::Steps;
  c.series[0].points = {{0, 0}, {90, 0.5}, {180, nan}, {270, 0}, {360, -1}};
  const auto lines = LinesOf(LayOutChart(c), {0, 0, 255});
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[0].points.size(), 3u);  // 0 -> along -> up at 90
  ExpectPoint(lines[0].points[1], 140, 145);
  ExpectPoint(lines[0].points[2], 140, 92.5);
  ASSERT_EQ(lines[1].points.size(), 3u);
  ExpectPoint(lines[1].points[1], 380, 145);
  ExpectPoint(lines[1].points[2], 380, 250);
}

TEST(ChartLayout, AxesCarryTickLabelsAndTitles) {
  const ChartDrawing d = LayOutChart(SampleChart());
  std::vector<std::string> texts;
  for (const auto& t : StepsOf<ChartText>(d)) texts.push_back(t.text);
  for (const char* want : {"0", "90", "180", "270", "360", "-1.0", "-0.5", "0.0", "0.5", "1.0", "Angle (°)", "Gap (µm)", "Air gap"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
  for (const auto& t : StepsOf<ChartText>(d)) {
    if (t.text == "Gap (µm)") {
      EXPECT_TRUE(t.vertical);
    }
  }
  // the axis lines themselves, along the bottom and the left edge
  const auto black = LinesOf(d, {0, 0, 0});
  // Matches only a two-point black line with exactly these ends in this order.
  auto has = [&](ChartPoint a, ChartPoint b) {
    for (const auto& l : black)
      if (l.points.size() == 2 && std::hypot(l.points[0].x - a.x, l.points[0].y - a.y) < 1e-6 &&
          std::hypot(l.points[1].x - b.x, l.points[1].y - b.y) < 1e-6)
        return true;
    return false;
  };
  EXPECT_TRUE(has({60, 250}, {380, 250}));
  EXPECT_TRUE(has({60, 40}, {60, 250}));
}

// Fills come in this order: the surround over the whole 400 wide image, the chart area (white,
// since it is not set here) from x 9, then the plot background from x 60.
TEST(ChartLayout, ChartRectangleSitsOnItsSurround) {
  ChartDescription c = SampleChart();
  c.surround = {239, 239, 239};
  c.chartArea = {9, 9, 391, 291};
  c.plotBackground = {250, 250, 250};
  const auto fills = StepsOf<DrawFill>(LayOutChart(c));
  ASSERT_EQ(fills.size(), 3u);
  EXPECT_EQ(fills[0].color, (ChartColor{239, 239, 239}));
  EXPECT_EQ(fills[0].rect.right, 400);
  EXPECT_EQ(fills[1].color, (ChartColor{255, 255, 255}));
  EXPECT_EQ(fills[1].rect.left, 9);
  EXPECT_EQ(fills[2].color, (ChartColor{250, 250, 250}));
  EXPECT_EQ(fills[2].rect.left, 60);
}

// Names sit at the vertical middle of the legend area ((10 + 30) / 2 = 20), inside it
// horizontally, in series order.
TEST(ChartLayout, LegendNamesEverySeriesInItsArea) {
  ChartDescription c = SampleChart();
  c.legend = true;
  c.legendArea = {100, 10, 300, 30};
  std::vector<ChartText> names;
  for (const auto& t : StepsOf<ChartText>(LayOutChart(c)))
    if (t.text == "gap" || t.text == "marks") names.push_back(t);
  ASSERT_EQ(names.size(), 2u);
  for (const auto& n : names) {
    EXPECT_NEAR(n.y, 20, 1e-9);
    EXPECT_GT(n.x, 100);
    EXPECT_LT(n.x, 300);
  }
  EXPECT_LT(names[0].x, names[1].x);
}

// The decimals follow the tick spacing: 0.25 needs two, 0.5 one, and 90 none. EvenTicks(0, 10, 5)
// steps by 2.5 and so needs one.
TEST(ChartLayout, TickLabelsTakeTheDecimalsTheSpacingNeeds) {
  EXPECT_EQ(TickLabels({0, 0.25, 0.5}), (std::vector<std::string>{"0.00", "0.25", "0.50"}));
  EXPECT_EQ(TickLabels({0, 90, 180}), (std::vector<std::string>{"0", "90", "180"}));
  EXPECT_EQ(TickLabels({-1, -0.5, 0}), (std::vector<std::string>{"-1.0", "-0.5", "0.0"}));
  EXPECT_EQ(TickLabels(EvenTicks(0, 10, 5)), (std::vector<std::string>{"0.0", "2.5", "5.0", "7.5", "10.0"}));
}

}  // namespace
}  // namespace meridot
