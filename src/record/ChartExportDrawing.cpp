/*
 * Lays out a ChartDescription as an ordered list of pixel drawing steps, where later steps paint
 * over earlier ones: fills, grid, series, axes, title, legend and free texts. AxisToPixel maps
 * values linearly into the plot rectangle. Line and step series are cut into separate runs inside
 * the plot, and points outside it are dropped. Text widths are only estimated from the code point
 * count; they place vertical axis titles and legend entries.
 */
#include "record/ChartExportDrawing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace meridot {

namespace {

constexpr double kTickLength = 5;
constexpr double kGap = 4;

bool Horizontal(ChartAxisSide side) { return side == ChartAxisSide::Bottom || side == ChartAxisSide::Top; }

size_t CodePoints(const std::string& s) {
  size_t n = 0;
  // Counts every byte that is not a UTF-8 continuation byte, so "µm" counts 2, not its 3 bytes.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Rough width of a text in a proportional sans font.
double TextWidth(const std::string& s, double height) { return CodePoints(s) * height * 0.55; }

bool Finite(const ChartPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Cuts the segment a-b to the rectangle (Liang-Barsky); nullopt when nothing is inside.
std::optional<std::pair<ChartPoint, ChartPoint>> Clip(ChartPoint a, ChartPoint b, const ChartRect& r) {
  // Per edge, p is the motion towards the outside and q how far a lies inside. q/p is where the
  // line crosses that edge: an entry when p is negative, an exit otherwise. Example: a (0,0), b
  // (10,0), left edge at 5: t0 becomes 0.5, giving (5,0)-(10,0).
  const double dx = b.x - a.x, dy = b.y - a.y;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - r.left, r.right - a.x, a.y - r.top, r.bottom - a.y};
  for (int i = 0; i < 4; ++i) {
    // A segment parallel to an edge is wholly out when its start lies beyond that edge; otherwise
    // that edge sets no bound.
    if (p[i] == 0) {
      if (q[i] < 0) return std::nullopt;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return std::nullopt;
  }
  return std::make_pair(ChartPoint{a.x + t0 * dx, a.y + t0 * dy}, ChartPoint{a.x + t1 * dx, a.y + t1 * dy});
}

bool Same(const ChartPoint& a, const ChartPoint& b) { return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9; }

// The pixel path of a line or step series, cut into the pieces that lie in the plot.
std::vector<std::vector<ChartPoint>> ClippedRuns(const std::vector<ChartPoint>& px, const ChartRect& r) {
  std::vector<std::vector<ChartPoint>> runs;
  std::vector<ChartPoint> run;
  auto flush = [&] {
    if (run.size() >= 2) runs.push_back(std::move(run));
    run.clear();
  };
  // A segment with a non-finite end, such as a NaN break, ends the current run and is not drawn.
  for (size_t i = 1; i < px.size(); ++i) {
    if (!Finite(px[i - 1]) || !Finite(px[i])) {
      flush();
      continue;
    }
    auto piece = Clip(px[i - 1], px[i], r);
    if (!piece) {
      flush();
      continue;
    }
    // A piece joins the run only when it starts where the run ends; a segment coming in from
    // outside the plot starts a new run.
    if (run.empty() || !Same(run.back(), piece->first)) {
      flush();
      run.push_back(piece->first);
    }
    run.push_back(piece->second);
    // A piece cut short at the plot edge closes the run, so a later re-entry elsewhere is not
    // joined to it across the plot.
    if (!Same(piece->second, px[i])) flush();
  }
  flush();
  return runs;
}

const ChartAxis* AxisAt(const ChartDescription& c, int index) {
  if (index < 0 || index >= static_cast<int>(c.axes.size())) return nullptr;
  return &c.axes[static_cast<size_t>(index)];
}

void AddAxis(const ChartDescription& c, const ChartAxis& axis, ChartDrawing& d) {
  const ChartRect& r = c.plotArea;
  const bool horizontal = Horizontal(axis.side);
  double edge = 0;
  switch (axis.side) {
    case ChartAxisSide::Bottom: edge = r.bottom; break;
    case ChartAxisSide::Top: edge = r.top; break;
    case ChartAxisSide::Left: edge = r.left; break;
    case ChartAxisSide::Right: edge = r.right; break;
  }
  // out points away from the plot: down for Bottom, right for Right, up for Top, left for Left.
  const double out = (axis.side == ChartAxisSide::Bottom || axis.side == ChartAxisSide::Right) ? 1 : -1;
  if (axis.line && horizontal) d.steps.push_back(DrawLine{axis.lineColor, 1, {{r.left, edge}, {r.right, edge}}});
  if (axis.line && !horizontal) d.steps.push_back(DrawLine{axis.lineColor, 1, {{edge, r.top}, {edge, r.bottom}}});

  double widest = 0;
  const double lo = std::min(axis.min, axis.max), hi = std::max(axis.min, axis.max);
  // The slack keeps a computed tick that rounding put a hair outside the range.
  const double slack = (hi - lo) * 1e-9;
  for (size_t i = 0; i < axis.ticks.size(); ++i) {
    const double v = axis.ticks[i];
    if (!std::isfinite(v) || v < lo - slack || v > hi + slack) continue;
    const double p = AxisToPixel(c, axis, v);
    const double labelAt = edge + out * (kTickLength + 2);
    ChartText label;
    // A tick without a label still gets its mark; an empty label adds no text step.
    label.text = i < axis.tickLabels.size() ? axis.tickLabels[i] : std::string();
    label.height = axis.labelHeight;
    label.color = axis.labelColor;
    if (horizontal) {
      if (axis.line) d.steps.push_back(DrawLine{axis.lineColor, 1, {{p, edge}, {p, edge + out * kTickLength}}});
      label.x = p;
      label.y = labelAt;
      label.align = ChartTextAlign::Center;
      label.base = out > 0 ? ChartTextBase::Top : ChartTextBase::Bottom;
    } else {
      if (axis.line) d.steps.push_back(DrawLine{axis.lineColor, 1, {{edge, p}, {edge + out * kTickLength, p}}});
      label.x = labelAt;
      label.y = p;
      label.align = out > 0 ? ChartTextAlign::Left : ChartTextAlign::Right;
      label.base = ChartTextBase::Middle;
    }
    // widest pushes a vertical title past the longest label. "0.25" at height 11 estimates 4 × 11
    // × 0.55 = 24.2, so a left title sits 5 + 2 + 24.2 + 4 = 35.2 pixels left of the edge.
    widest = std::max(widest, TextWidth(label.text, label.height));
    if (!label.text.empty()) d.steps.push_back(std::move(label));
  }

  if (axis.title.empty()) return;
  ChartText title;
  title.text = axis.title;
  title.height = axis.titleHeight;
  title.color = axis.labelColor;
  title.align = ChartTextAlign::Center;
  title.bold = axis.titleBold;
  if (horizontal) {
    title.x = (r.left + r.right) / 2;
    title.y = edge + out * (kTickLength + 2 + axis.labelHeight + kGap);
    title.base = out > 0 ? ChartTextBase::Top : ChartTextBase::Bottom;
  } else {
    // Turned text: its top faces left, so "Bottom" keeps it outside the anchor on the left.
    title.vertical = true;
    title.x = edge + out * (kTickLength + 2 + widest + kGap);
    title.y = (r.top + r.bottom) / 2;
    title.base = out > 0 ? ChartTextBase::Top : ChartTextBase::Bottom;
  }
  d.steps.push_back(std::move(title));
}

void AddLegend(const ChartDescription& c, ChartDrawing& d) {
  const double h = c.legendHeight;
  const double mark = 12;
  double total = 0;
  // series without a name (the points of a line that shows them) have no entry
  for (const auto& s : c.series)
    if (!s.name.empty()) total += mark + kGap + TextWidth(s.name, h) + 3 * kGap;
  const ChartRect& area = c.legendArea;
  const bool placed = area.Width() > 0 && area.Height() > 0;
  // The row is centred on its estimated width. One series "pos" at height 11 takes 12 + 4 + 18.15
  // + 12 = 46.15 pixels and starts at 296.9 in a 640-wide picture. With plot top 40 the row sits
  // at 40 − 11 − 8 = 21.
  double x = placed ? (area.left + area.right - total) / 2 : (c.width - total) / 2;
  const double y = placed ? (area.top + area.bottom - h) / 2 : c.plotArea.top - h - 2 * kGap;
  for (const auto& s : c.series) {
    if (s.name.empty()) continue;
    // Point series show a dot, lines and steps a short stroke no thinner than 2 pixels.
    if (s.kind == ChartSeriesKind::Points) d.steps.push_back(DrawDot{{x + mark / 2, y + h / 2}, s.markerSize / 2, s.color});
    else d.steps.push_back(DrawLine{s.color, std::max(2.0, s.lineWidth), {{x, y + h / 2}, {x + mark, y + h / 2}}});
    ChartText name;
    name.text = s.name;
    name.x = x + mark + kGap;
    name.y = y + h / 2;
    name.height = h;
    name.base = ChartTextBase::Middle;
    d.steps.push_back(std::move(name));
    x += mark + kGap + TextWidth(s.name, h) + 3 * kGap;
  }
}

}  // namespace

double AxisToPixel(const ChartDescription& chart, const ChartAxis& axis, double value) {
  const ChartRect& r = chart.plotArea;
  const double span = axis.max - axis.min;
  // A zero span puts every value in the middle. Axis 0 to 10, value 2.5, default plot: x = 60 +
  // 0.25 × 560 = 200, y = 440 − 0.25 × 400 = 340.
  const double f = span != 0 ? (value - axis.min) / span : 0.5;
  return Horizontal(axis.side) ? r.left + f * r.Width() : r.bottom - f * r.Height();
}

ChartDrawing LayOutChart(const ChartDescription& c) {
  ChartDrawing d;
  d.width = c.width;
  d.height = c.height;
  const ChartRect& r = c.plotArea;
  const ChartRect whole{0, 0, double(c.width), double(c.height)};
  const bool framed = c.chartArea.Width() > 0 && c.chartArea.Height() > 0;
  // With a chart rectangle the picture gets surround and the rectangle the background; without one
  // the whole picture is background.
  d.steps.push_back(DrawFill{whole, framed ? c.surround : c.background});
  if (framed) d.steps.push_back(DrawFill{c.chartArea, c.background});
  if (!(c.plotBackground == c.background)) d.steps.push_back(DrawFill{r, c.plotBackground});

  for (const auto& axis : c.axes) {
    if (!axis.visible || !axis.grid) continue;
    const double lo = std::min(axis.min, axis.max), hi = std::max(axis.min, axis.max);
    for (double v : axis.ticks) {
      if (!std::isfinite(v) || v < lo || v > hi) continue;
      const double p = AxisToPixel(c, axis, v);
      if (Horizontal(axis.side)) d.steps.push_back(DrawLine{axis.gridColor, 1, {{p, r.top}, {p, r.bottom}}});
      else d.steps.push_back(DrawLine{axis.gridColor, 1, {{r.left, p}, {r.right, p}}});
    }
  }

  for (const auto& s : c.series) {
    const ChartAxis* ax = AxisAt(c, s.xAxis);
    const ChartAxis* ay = AxisAt(c, s.yAxis);
    // A series needs a horizontal x axis and a vertical y axis; any other series is left out.
    if (!ax || !ay || !Horizontal(ax->side) || Horizontal(ay->side)) continue;
    std::vector<ChartPoint> px;
    px.reserve(s.points.size() * (s.kind == ChartSeriesKind::Steps ? 2 : 1));
    for (size_t i = 0; i < s.points.size(); ++i) {
      const ChartPoint p{AxisToPixel(c, *ax, s.points[i].x), AxisToPixel(c, *ay, s.points[i].y)};
      // A step series goes across, then vertically: pixel points (0,0), (10,5) become (0,0),
      // (10,0), (10,5). No corner is added next to a non-finite point.
      if (s.kind == ChartSeriesKind::Steps && i > 0 && Finite(p) && Finite(px.back()))
        px.push_back({p.x, px.back().y});
      px.push_back(p);
    }
    if (s.kind == ChartSeriesKind::Points) {
      // Markers are drawn only when their centre lies in the plot, and are not cut at its edge.
      for (const auto& p : px)
        if (Finite(p) && p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom)
          d.steps.push_back(DrawDot{p, s.markerSize / 2, s.color});
      continue;
    }
    for (auto& run : ClippedRuns(px, r)) d.steps.push_back(DrawLine{s.color, s.lineWidth, std::move(run)});
  }

  // Axes come after the series, so axis lines, ticks and labels stay on top of the data.
  for (const auto& axis : c.axes)
    if (axis.visible) AddAxis(c, axis, d);

  if (!c.title.empty()) {
    ChartText t;
    t.text = c.title;
    t.x = (r.left + r.right) / 2;
    t.y = 2 * kGap;
    t.height = c.titleHeight;
    t.color = c.titleColor;
    t.align = ChartTextAlign::Center;
    t.bold = c.titleBold;
    d.steps.push_back(std::move(t));
  }
  if (c.legend && !c.series.empty()) AddLegend(c, d);
  for (const auto& t : c.texts) d.steps.push_back(t);
  return d;
}

}  // namespace meridot
